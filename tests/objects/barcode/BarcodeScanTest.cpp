// Symbols drawn by the barcode objects, read back by independent readers at print and at
// screen resolution.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "objects/barcode/vqxBarcode.h"
#include "platform/vqxQtCanvas.h"
#include "tests/objects/barcode/Scanners.h"
#include "tests/support/ToolRunner.h"

namespace vqx {
namespace {

// Draws `view` with a white margin (the quiet zone) at `dpi` into a PNG file.
std::string Render(TvqxView& view, double dpi, const std::string& path, double margin = 24) {
  const double scale = dpi / 96;
  {
    // A first drawing sizes an auto-sized object.
    auto scratch = QtCanvas::CreateImage(8, 8);
    view.Draw(*scratch, 1, 1, 0, 0);
  }
  const int w = static_cast<int>((view.Width() + 2 * margin) * scale) + 1;
  const int h = static_cast<int>((view.Height() + 2 * margin) * scale) + 1;
  auto canvas = QtCanvas::CreateImage(w, h, clWhite, dpi);
  view.Draw(*canvas, scale, scale, margin * scale - view.Left() * scale, margin * scale - view.Top() * scale);
  canvas->End();
  canvas->SaveImage(path);
  return path;
}

struct LinearCase {
  TvqxBarcodeType Type;
  std::string Text;
  bool CheckSum;
  std::string Format;  // the reader library's name of the symbology
  std::string Read;    // what a reader finds
  bool Zbar;           // the second reader knows the symbology too
};

class LinearScan : public ::testing::TestWithParam<LinearCase> {};

TEST_P(LinearScan, ReadersFindTheText) {
  const LinearCase& c = GetParam();
  test::TempFolder dir;
  for (const double dpi : {300.0, 96.0}) {
    TvqxBarCodeView view(nullptr);
    view.SetBarType(c.Type);
    view.SetText(c.Text);
    view.FCalcCheckSum = c.CheckSum;
    view.SetHeight(60);
    // At screen resolution a narrow module is two pixels.
    view.FZoom = dpi < 100 ? 2 : 1;
    const std::string png = Render(view, dpi, dir.File("bar.png"));
    ASSERT_TRUE(view.DrawError().empty()) << view.DrawError();
    EXPECT_EQ(test::ReadWithLibrary(png, c.Format), c.Read) << c.Text << " at " << dpi << " dpi";
    if (c.Zbar) {
      EXPECT_EQ(test::ReadWithZbar(png), c.Read) << c.Text << " at " << dpi << " dpi";
    }
  }
}

const std::string kAscii = [] {
  std::string s;
  for (int c = 32; c < 127; ++c) s += static_cast<char>(c);
  return s;
}();

INSTANTIATE_TEST_SUITE_P(
    Symbologies, LinearScan,
    ::testing::Values(
        LinearCase{bcCode_2_5_interleaved, "1234567890", false, "ITF", "1234567890", true},
        LinearCase{bcCode_2_5_interleaved, "12345", true, "ITF", "123457", true},
        LinearCase{bcCode39, "CODE 39-$/+%.", false, "Code39", "CODE 39-$/+%.", true},
        LinearCase{bcCode39, "12345678", true, "Code39", "12345678-", false},
        LinearCase{bcCode39Extended, "Full ascii: a~{}", false, "Code39 full ASCII", "Full ascii: a~{}", false},
        LinearCase{bcCode128, "ABC12345678", false, "Code128", "ABC12345678", true},
        LinearCase{bcCode128, "a\tb", false, "Code128", "a\tb", true},
        LinearCase{bcCode128, kAscii, false, "Code128", kAscii, true},
        LinearCase{bcCode128, "\x01\x02lower UPPER 0123456789 x", false, "Code128", "\x01\x02lower UPPER 0123456789 x", true},
        LinearCase{bcCode128A, "CODE A\x1f", false, "Code128", "CODE A\x1f", true},
        LinearCase{bcCode128B, "Code b 12", false, "Code128", "Code b 12", true},
        LinearCase{bcCode128C, "12345678901234", false, "Code128", "12345678901234", true},
        LinearCase{bcCode93, "CODE 93-$/+%.", false, "Code93", "CODE 93-$/+%.", true},
        LinearCase{bcCode93Extended, "Code 93 ext!", false, "Code93", "Code 93 ext!", false},
        LinearCase{bcCodeCodabar, "&C;123-$:/.+456&D;", false, "Codabar", "123-$:/.+456", false},
        LinearCase{bcCodeEAN8, "1234567", true, "EAN-8", "12345670", true},
        LinearCase{bcCodeEAN13, "400638133393", true, "EAN-13", "4006381333931", true},
        LinearCase{bcCodeEAN13, "9780201379624", false, "EAN-13", "9780201379624", true},
        LinearCase{bcCodeUPC_A, "036000291450", true, "UPC-A", "036000291452", false},
        LinearCase{bcCodeUPC_E0, "0425261", false, "UPC-E", "00425261", false},
        LinearCase{bcCodeUPC_E1, "1234560", true, "UPC-E", "11234562", false},
        LinearCase{bcCodeEAN128, "&1;0112345678901231", false, "Code128", "0112345678901231", false},
        LinearCase{bcCodeEAN128C, "(01)12345678901231", false, "Code128", "0112345678901231", false},
        LinearCase{bcGS1Code128, "(01)12345678901231(10)ABC(17)201231", false, "Code128",
                   "0112345678901231" "10ABC\x1d" "17201231", false}));

}  // namespace
}  // namespace vqx
