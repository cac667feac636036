// The shipped sample's output stays what it was. Its PDF with every page built before it is
// drawn (the way pages were always drawn) is the reference: the PDF drawn from the stored
// records, and the one exported from its .vp3 loaded back, must read and look the same, to
// pdftotext and to pdftoppm at 150 dpi. The own PDF writer's files are held against cairo's
// the same way, on the sample and on a page of pictures, turned text, shapes and links.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <filesystem>
#include <string>
#include <vector>

#include "base/vqxStream.h"
#include "output/vqxPdfExport.h"
#include "output/vqxPreviewPages.h"
#include "platform/vqxPicture.h"
#include "report/vqxLineView.h"
#include "report/vqxPictureView.h"
#include "report/vqxShapeView.h"
#include "tests/engine/EngineFixture.h"
#include "tests/support/PdfComparison.h"
#include "tests/support/ToolRunner.h"

namespace vqx::test {
namespace {

class SampleOutput : public EngineReport {
protected:
  TvqxPreviewPages& Pages(TvqxReport& r) { return static_cast<TvqxPreviewPages&>(*r.PreviewPages()); }
  std::string Pdf(TvqxPreviewPages& pages, const std::string& name, bool cairo = false) {
    TvqxPdfExport pdf;
    pdf.SetCairoWriter(cairo);
    pages.SaveToFilter(pdf, folder.File(name));
    return folder.File(name);
  }
  // The pages at 150 dpi, one picture's bytes each.
  std::vector<std::string> Pictures(const std::string& pdf) {
    return RenderedPages(pdf, folder.File(std::filesystem::path(pdf).stem().string()));
  }
  // The two writers' files of `pages`, which must read and look alike.
  void ExpectWritersAlike(TvqxPreviewPages& pages, const std::string& name) {
    const std::string cairo = Pdf(pages, name + "-cairo.pdf", true), own = Pdf(pages, name + "-own.pdf");
    EXPECT_EQ(PdfDifferences(own, cairo, folder.File(name)), "");
    const std::string info = RunTool("pdfinfo", {own}).Output;
    EXPECT_NE(info.find("Pages:           " + std::to_string(pages.GetCount()) + "\n"), std::string::npos) << info;
  }
  TempFolder folder;
};

TEST_F(SampleOutput, ThePdfFromStoredRecordsAndFromALoadedFileLooksAsTheBuiltPagesPdf) {
  TvqxReport sample;
  sample.EngineOptions().NewSilentMode = simSilent;
  sample.LoadFromFile(std::string(VQX_SOURCE_DIR) + "/samples/sales.vq3");
  ASSERT_TRUE(sample.PrepareReport()) << sample.Errors().Text();
  TvqxPreviewPages& pages = Pages(sample);
  ASSERT_GT(pages.GetCount(), 3);
  pages.SetDrawsFromRecords(false);
  const std::string built = Pdf(pages, "built.pdf");
  pages.SetDrawsFromRecords(true);
  const std::string records = Pdf(pages, "records.pdf");
  const std::string vp3 = folder.File("sales.vp3");
  pages.SaveToFile(vp3);
  TvqxReport loaded;
  TvqxPreviewPages& again = Pages(loaded);
  ASSERT_TRUE(again.LoadFromFile(vp3));
  ASSERT_EQ(again.GetCount(), pages.GetCount());
  const std::string fromFile = Pdf(again, "loaded.pdf");
  // The file loaded back saves as it was.
  again.SaveToFile(folder.File("again.vp3"));
  EXPECT_TRUE(ReadFileBytes(folder.File("again.vp3")) == ReadFileBytes(vp3));

  const std::string text = RunTool("pdftotext", {"-layout", built, "-"}).Output;
  EXPECT_NE(text.find("Page 1 of"), std::string::npos) << text.substr(0, 400);
  const std::vector<std::string> look = Pictures(built);
  ASSERT_EQ(look.size(), static_cast<size_t>(pages.GetCount()));
  for (const std::string& pdf : {records, fromFile}) {
    SCOPED_TRACE(pdf);
    EXPECT_EQ(RunTool("pdftotext", {"-layout", pdf, "-"}).Output, text);
    const std::vector<std::string> pictures = Pictures(pdf);
    ASSERT_EQ(pictures.size(), look.size());
    for (size_t i = 0; i < look.size(); ++i) EXPECT_TRUE(pictures[i] == look[i]) << "page " << i + 1;
  }
}

TEST_F(SampleOutput, TheOwnWriterReadsAndLooksAsCairo) {
  TvqxReport sample;
  sample.EngineOptions().NewSilentMode = simSilent;
  sample.LoadFromFile(std::string(VQX_SOURCE_DIR) + "/samples/sales.vq3");
  ASSERT_TRUE(sample.PrepareReport()) << sample.Errors().Text();
  ExpectWritersAlike(Pages(sample), "sales");
  EXPECT_EQ(RunTool("pdftotext", {"-layout", folder.File("sales-own.pdf"), "-"}).Output,
            RunTool("pdftotext", {"-layout", folder.File("sales-cairo.pdf"), "-"}).Output);
}

// Pictures (a PNG with transparent parts, a JPEG), text turned a quarter and an eighth,
// shapes, a line, links and the outline of two bands.
TEST_F(SampleOutput, TheOwnWriterDrawsPicturesTurnedTextShapesLinksAndTheOutlineAsCairo) {
  Memo(Band<TvqxReportTitle>("Title", 0, 40), "Heading", "Pictures, shapes and links")->SetURL("https://example.org/a?b=(1)");
  TvqxBand* body = Band<TvqxMasterData>("Body", 60, 300, Csv("Rows", Numbers(2)));
  body->SetOutlineText("<Rows.\"id\">");
  auto* turned = Memo(body, "Turned", "Turned text [Rows.\"id\"]", 0, 40);
  turned->SetRotation(90);
  auto* slanted = Memo(body, "Slanted", "Slanted \xC3\xA9t\xC3\xA9 \xE2\x82\xAC 5", 420, 200);
  slanted->SetRotation(45);
  auto* ellipse = new TvqxShapeView(body);
  ellipse->SetName("Round");
  ellipse->SetShape(skEllipse);
  ellipse->SetBounds(60, 10, 80, 50);
  auto* rounded = new TvqxShapeView(body);
  rounded->SetName("Rounded");
  rounded->SetShape(skRoundRectangle);
  rounded->SetBounds(60, 80, 80, 50);
  auto* line = new TvqxLineView(body);
  line->SetName("Rule");
  line->SetBounds(60, 150, 300, 0);
  const auto picture = [&](const std::string& name, const char* format, double top, bool alpha) {
    QImage image(40, 30, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        image.setPixel(x, y, qRgba(x * 6, y * 8, 120, alpha && x < 10 ? 0 : 255));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 100);
    Picture p;
    p.LoadFromBytes(std::string(bytes.constData(), static_cast<size_t>(bytes.size())));
    auto* view = new TvqxPictureView(body);
    view->SetName(name);
    view->SetBounds(160, top, 120, 90);
    view->SetPicture(std::move(p));
  };
  picture("Png", "PNG", 10, true);
  picture("Jpeg", "JPEG", 160, false);
  ASSERT_TRUE(Prepare()) << Errors();
  ExpectWritersAlike(Store(), "things");
  // The JPEG goes into the file as it is.
  const std::string images = RunTool("pdfimages", {"-list", folder.File("things-own.pdf")}).Output;
  EXPECT_NE(images.find("jpeg"), std::string::npos) << images;
  EXPECT_NE(images.find("smask"), std::string::npos) << images;
}

}  // namespace
}  // namespace vqx::test
