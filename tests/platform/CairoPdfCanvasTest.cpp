// The PDF canvas gathers text runs and leaves out clips that cut nothing; these tests look at
// the rendered pages (poppler's pdftoppm) and the text (pdftotext) to see that nothing drawn
// moved in front of or behind something else and that clips still cut where they should.

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <string>

#include "base/vqxStream.h"
#include "platform/vqxCairoPdfCanvas.h"
#include "tests/support/ToolRunner.h"

namespace vqx::test {
namespace {

// A page of 100 x 100 mm drawn at 96 pixels per inch, rendered back at 96 dpi, so a canvas
// pixel is a rendered pixel.
class CairoPdf : public ::testing::Test {
protected:
  static constexpr double kMm = 100;
  void SetUp() override {
    canvas = std::make_unique<CairoPdfCanvas>(folder.File("page.pdf"), kMm, kMm, 96);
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
  std::unique_ptr<CairoPdfCanvas> canvas;
};

TEST_F(CairoPdf, TextKeepsItsPlaceAmongOtherDrawing) {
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

TEST_F(CairoPdf, ClipsCutTextThatReachesPastThemAndOnlyThat) {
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

TEST_F(CairoPdf, ABlankLastPageIsStillAPageAndTheVisibleAreaIsThePagesClip) {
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

TEST_F(CairoPdf, RunsOfSeveralFontsAndColoursReadBackInOrder) {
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

}  // namespace
}  // namespace vqx::test
