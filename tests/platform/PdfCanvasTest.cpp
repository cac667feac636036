// The PDF canvases (cairo's and the own writer) gather text runs and leave out clips that cut
// nothing; these tests look at the rendered pages (poppler's pdftoppm) and the text
// (pdftotext) to see that nothing drawn moved in front of or behind something else and that
// clips still cut where they should. Each runs on both writers.

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <filesystem>
#include <string>

#include "base/vqxStream.h"
#include "platform/vqxCairoPdfCanvas.h"
#include "platform/vqxPdfCanvas.h"
#include "tests/support/ToolRunner.h"

namespace vqx::test {
namespace {

// A page of 100 x 100 mm drawn at 96 pixels per inch, rendered back at 96 dpi, so a canvas
// pixel is a rendered pixel.
enum class Writer { Cairo, Own };

class PdfWriters : public ::testing::TestWithParam<Writer> {
protected:
  static constexpr double kMm = 100;
  void SetUp() override {
    if (GetParam() == Writer::Cairo) canvas = std::make_unique<CairoPdfCanvas>(folder.File("page.pdf"), kMm, kMm, 96);
    else canvas = std::make_unique<PdfCanvas>(folder.File("page.pdf"), kMm, kMm, 96);
    TFont font;
    font.SetName("Liberation Sans");
    font.SetSize(20);
    canvas->SetFont(font);
  }
  QImage Render() {
    canvas->End();
    const ToolResult r = RunTool("pdftoppm", {"-r", "96", "-png", "-singlefile", folder.File("page.pdf"), folder.File("page")});
    EXPECT_EQ(r.Status, 0) << r.Output;
    return QImage(QString::fromStdString(folder.File("page.png"))).convertToFormat(QImage::Format_RGB32);
  }
  std::string Text() {
    canvas->End();
    return RunTool("pdftotext", {folder.File("page.pdf"), "-"}).Output;
  }
  // Pixels darker than light grey inside the rectangle.
  static int Ink(const QImage& image, int left, int top, int right, int bottom) {
    int count = 0;
    for (int y = top; y < bottom && y < image.height(); ++y)
      for (int x = left; x < right && x < image.width(); ++x)
        if (qGray(image.pixel(x, y)) < 160) ++count;
    return count;
  }
  TempFolder folder;
  std::unique_ptr<PdfDocumentCanvas> canvas;
};

TEST_P(PdfWriters, TextKeepsItsPlaceAmongOtherDrawing) {
  // Text, then a white box over it: the text is hidden; then text over a black box shows white.
  canvas->TextOut(20, 20, "Hidden");
  canvas->Brush().Color = clWhite;
  canvas->Pen().Style = psClear;
  canvas->FillRect({10, 10, 200, 60});
  canvas->Brush().Color = clBlack;
  canvas->FillRect({10, 150, 200, 200});
  canvas->Font().SetColor(clWhite);
  canvas->TextOut(20, 155, "Shown");
  const QImage page = Render();
  EXPECT_EQ(Ink(page, 10, 10, 200, 60), 0);
  EXPECT_LT(Ink(page, 10, 150, 200, 200), 50 * 190);  // white letters in the black box
  EXPECT_GT(Ink(page, 10, 150, 200, 200), 40 * 150);
}

TEST_P(PdfWriters, ClipsCutTextThatReachesPastThemAndOnlyThat) {
  // One run clipped half way through, one well inside its clip, one after a restored clip.
  TextOutOptions cut;
  cut.ClipToRect = true;
  cut.Clip = {10, 10, 60, 60};
  canvas->TextOut(20, 20, "WWWWWW", cut);
  TextOutOptions roomy;
  roomy.ClipToRect = true;
  roomy.Clip = {10, 80, 300, 140};
  canvas->TextOut(20, 90, "WWW", roomy);
  canvas->Save();
  canvas->IntersectClipRect({0, 200, 40, 260});
  canvas->TextOut(20, 210, "WWW");
  canvas->Restore();
  canvas->TextOut(20, 280, "WWW");
  const QImage page = Render();
  EXPECT_GT(Ink(page, 20, 20, 60, 60), 100);
  EXPECT_EQ(Ink(page, 61, 10, 300, 70), 0);
  EXPECT_GT(Ink(page, 20, 90, 100, 140), 200);
  EXPECT_GT(Ink(page, 20, 210, 40, 260), 50);
  EXPECT_EQ(Ink(page, 41, 200, 300, 260), 0);
  EXPECT_GT(Ink(page, 60, 280, 100, 330), 100);  // the restore took the narrow clip away
}

TEST_P(PdfWriters, ABlankLastPageIsStillAPageAndTheVisibleAreaIsThePagesClip) {
  // The file's own grid is the point, three quarters of a pixel here.
  const auto near = [](const RectD& a, const RectD& b) {
    return std::abs(a.Left - b.Left) < 1 && std::abs(a.Top - b.Top) < 1 && std::abs(a.Right - b.Right) < 1 &&
           std::abs(a.Bottom - b.Bottom) < 1;
  };
  RectD area;
  ASSERT_TRUE(canvas->VisibleArea(area));
  const double side = kMm / 25.4 * 96;
  EXPECT_TRUE(near(area, {0, 0, side, side}));
  canvas->IntersectClipRect({10, 20, 30, 40});
  ASSERT_TRUE(canvas->VisibleArea(area));
  EXPECT_TRUE(near(area, {10, 20, 30, 40}));
  canvas->TextOut(20, 20, "First");
  canvas->NewPage(kMm, kMm);
  canvas->NewPage(kMm, kMm);  // both sheets left blank
  canvas->End();
  const std::string info = RunTool("pdfinfo", {folder.File("page.pdf")}).Output;
  EXPECT_NE(info.find("Pages:           3"), std::string::npos) << info;
  EXPECT_EQ(Render().pixel(0, 0), qRgb(255, 255, 255));
}

TEST_P(PdfWriters, RunsOfSeveralFontsAndColoursReadBackInOrder) {
  const char* words[] = {"alpha", "beta", "gamma", "delta"};
  for (int i = 0; i < 4; ++i) {
    canvas->Font().SetColor(i % 2 ? clRed : clBlack);
    canvas->Font().SetStyle(i > 1 ? TFontStyles{fsBold} : TFontStyles{});
    canvas->TextOut(20, 20 + i * 40, words[i]);
  }
  // A stray byte is shown as the replacement character instead of losing its run.
  canvas->TextOut(20, 200, "caf\xE9 ok");
  const std::string text = Text();
  size_t at = 0;
  for (const char* w : words) {
    at = text.find(w, at);
    EXPECT_NE(at, std::string::npos) << w << " in " << text;
  }
  EXPECT_NE(text.find("caf\xEF\xBF\xBD ok"), std::string::npos) << text;
}

TEST_P(PdfWriters, TextOfManyScriptsAndTurnedTextReadsBackFromEmbeddedSubsets) {
  canvas->TextOut(20, 20, "Gr\xC3\xBC\xC3\x9F" "e \xE2\x80\x93 \xE2\x82\xAC" "5");
  canvas->TextOut(20, 60, "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xCE\xA9");
  canvas->Font().SetOrientation(900);
  canvas->TextOut(40, 300, "Upward");
  const std::string text = Text();
  EXPECT_NE(text.find("Gr\xC3\xBC\xC3\x9F" "e \xE2\x80\x93 \xE2\x82\xAC" "5"), std::string::npos) << text;
  EXPECT_NE(text.find("\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xCE\xA9"), std::string::npos) << text;
  EXPECT_NE(text.find("Upward"), std::string::npos) << text;
  // Every font is embedded as a subset with its ToUnicode map.
  const std::string fonts = RunTool("pdffonts", {folder.File("page.pdf")}).Output;
  EXPECT_NE(fonts.find("Liberation"), std::string::npos) << fonts;
  EXPECT_NE(fonts.find("yes yes yes"), std::string::npos) << fonts;
  EXPECT_EQ(fonts.find(" no "), std::string::npos) << fonts;
}

TEST_P(PdfWriters, ACanvasGivenUpLeavesTheFileItWouldReplaceAsItWas) {
  const std::string path = folder.File("kept.pdf");
  WriteFileBytes(path, "old bytes");
  {
    std::unique_ptr<PdfDocumentCanvas> unfinished;
    if (GetParam() == Writer::Cairo) unfinished = std::make_unique<CairoPdfCanvas>(path, kMm, kMm, 96);
    else unfinished = std::make_unique<PdfCanvas>(path, kMm, kMm, 96);
    unfinished->TextOut(10, 10, "never written");
    unfinished->NewPage(kMm, kMm);
  }
  EXPECT_EQ(ReadFileBytes(path), "old bytes");
  int kept = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
    kept += entry.path().filename().string().find("kept") != std::string::npos;
  EXPECT_EQ(kept, 1) << "no file left beside it";
}

INSTANTIATE_TEST_SUITE_P(Both, PdfWriters, ::testing::Values(Writer::Cairo, Writer::Own),
                         [](const auto& info) { return info.param == Writer::Cairo ? "Cairo" : "Own"; });

}  // namespace
}  // namespace vqx::test
