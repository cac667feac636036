// The barcode sample exported by the command-line tool: vector rectangles in PDF, symbols
// that readers find in the PDF's raster and in the PNG export of the prepared report; the
// own PDF writer's file reads and looks as cairo's.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "objects/barcode/vqxBarcodeRegistration.h"
#include "output/vqxPdfExport.h"
#include "tests/engine/EngineFixture.h"
#include "tests/objects/barcode/Scanners.h"
#include "tests/support/PdfComparison.h"
#include "tests/support/ToolRunner.h"

namespace vqx {
namespace {

const std::string kSample = VQX_SAMPLES "/barcodes/22.vq3";
constexpr double kDpi = 300;
constexpr double kMargin = 37.7953;  // the sample's 10 mm page margins, in units

// Where some of the sample's symbols stand on their page (report units, within the
// margins) and what they read as.
struct Placed {
  int Page;
  std::string Format;  // the first reader's name of the symbology, or "zbar" for the second reader
  double X, Y, W, H;
  std::string Read;
};
// Linear symbols: 14 rows of 70 units in two columns 364 units apart; two-dimensional ones:
// rows of 250 units, 30 units below their captions.
Placed Linear(int index, std::string format, std::string read) {
  return {1, std::move(format), (index / 14) * 364.0 - 12, 36 + (index % 14) * 70.0 + 12, 370, 62, std::move(read)};
}
Placed Matrix(int index, std::string format, std::string read, double w = 150, double h = 150) {
  return {2, std::move(format), (index % 2) * 364.0 - 12, 36 + (index / 2) * 250.0 + 18, w, h, std::move(read)};
}
const Placed kSymbols[] = {
    Linear(0, "ITF", "1234567890"),
    Linear(3, "Code39", "CODE 39R"),
    Linear(5, "Code128", "Code 128 12345678"),
    Linear(9, "Code93", "CODE 93"),
    Linear(13, "Codabar", "123456"),
    Linear(15, "EAN-13", "4006381333931"),
    Linear(16, "UPC-A", "036000291452"),
    Linear(26, "Code128", "0112345678901231" "10ABC123"),
    Matrix(0, "PDF417", "Velquin prints PDF417 symbols as vector rectangles.", 370, 150),
    Matrix(1, "DataMatrix", "Data Matrix ECC 200"),
    Matrix(2, "QRCode", "https://example.org/velquin"),
    Matrix(3, "Aztec", "Aztec Code 12345"),
    // The first reader misses this one in anti-aliased rasters of some resolutions; the
    // second reads it.
    Matrix(5, "zbar", "0112345678901231" "10ABC123", 370, 90),
};

void ExpectSymbols(const std::string& page1, const std::string& page2, const std::string& where) {
  const double k = kDpi / 96;
  for (const Placed& p : kSymbols) {
    const auto px = [&](double v) { return static_cast<int>(v * k); };
    const std::string& page = p.Page == 1 ? page1 : page2;
    const int x = px(kMargin + p.X), y = px(kMargin + p.Y), w = px(p.W), h = px(p.H);
    EXPECT_EQ(p.Format == "zbar" ? test::ReadRegionWithZbar(page, x, y, w, h)
                                 : test::ReadRegionWithLibrary(page, p.Format, x, y, w, h),
              p.Read)
        << p.Format << " in " << where;
  }
}

TEST(BarcodeExport, PdfHoldsBarsAsVectorsThatReadBack) {
  test::TempFolder dir;
  const std::string pdf = dir.File("22.pdf");
  const test::ToolResult run = test::RunTool(VELQUIN, {"export", kSample, "--pdf", pdf});
  ASSERT_EQ(run.Status, 0) << run.Output;
  // No raster image anywhere: the list has its two heading lines only.
  const test::ToolResult images = test::RunTool("pdfimages", {"-list", pdf});
  ASSERT_EQ(images.Status, 0) << images.Output;
  EXPECT_EQ(std::count(images.Output.begin(), images.Output.end(), '\n'), 2) << images.Output;
  // Sharp at any zoom: the pages rendered at print resolution read back.
  ASSERT_EQ(test::RunTool("pdftoppm", {"-r", "300", "-png", pdf, dir.File("page")}).Status, 0);
  ExpectSymbols(dir.File("page-1.png"), dir.File("page-2.png"), "the PDF");
}

TEST(BarcodeExport, PreparedPagesKeepTheSymbolsForThePngExport) {
  test::TempFolder dir;
  // Through a prepared report file: the copies on its pages keep type, settings and text.
  const std::string vp3 = dir.File("22.vp3");
  const test::ToolResult prepare = test::RunTool(VELQUIN, {"prepare", kSample, "-o", vp3});
  ASSERT_EQ(prepare.Status, 0) << prepare.Output;
  const test::ToolResult run = test::RunTool(VELQUIN, {"export", vp3, "--png", dir.Path().string(), "--dpi", "300"});
  ASSERT_EQ(run.Status, 0) << run.Output;
  ExpectSymbols(dir.File("page0001.png"), dir.File("page0002.png"), "the PNG export");
}

class BarcodePdfWriters : public test::EngineReport {
protected:
  static void SetUpTestSuite() {
    EngineReport::SetUpTestSuite();
    vqxRegisterBarcodeObjects();
  }
};

TEST_F(BarcodePdfWriters, TheOwnWriterDrawsTheSymbolsAsCairo) {
  report.LoadFromFile(kSample);
  ASSERT_TRUE(Prepare()) << Errors();
  const auto write = [&](const std::string& name, bool cairo) {
    TvqxPdfExport pdf;
    pdf.SetCairoWriter(cairo);
    Store().SaveToFilter(pdf, folder.File(name));
    return folder.File(name);
  };
  const std::string own = write("own.pdf", false), cairo = write("cairo.pdf", true);
  EXPECT_EQ(test::PdfDifferences(own, cairo, folder.File("page")), "");
}

}  // namespace
}  // namespace vqx
