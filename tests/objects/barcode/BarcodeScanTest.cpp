// Symbols drawn by the barcode objects, read back by independent readers at print and at
// screen resolution.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/vqxStream.h"
#include "objects/barcode/vqxBarcode.h"
#include "objects/barcode/vqxBarcode2D.h"
#include "platform/vqxQtCanvas.h"
#include "tests/objects/barcode/Scanners.h"
#include "tests/support/ToolRunner.h"

namespace vqx {
namespace {

// Draws `view` with a white margin (the quiet zone) at `dpi` into a PNG file.
std::string Render(TvqxView& view, double dpi, const std::string& path, double margin = 24) {
  // Report units are 1/96 inch, so 300 dpi gives 3.125 pixels a unit and 96 dpi gives one.
  const double scale = dpi / 96;
  {
    // A first drawing sizes an auto-sized object.
    auto scratch = QtCanvas::CreateImage(8, 8);
    view.Draw(*scratch, 1, 1, 0, 0);
  }
  // The cast drops the fraction and the 1 makes up for it: a width of 100 with margins of 24 is
  // 462.5 pixels at 300 dpi, so the image gets 463.
  const int w = static_cast<int>((view.Width() + 2 * margin) * scale) + 1;
  const int h = static_cast<int>((view.Height() + 2 * margin) * scale) + 1;
  auto canvas = QtCanvas::CreateImage(w, h, clWhite, dpi);
  // Subtracting Left and Top puts the symbol at the margin wherever the object stands, 75 pixels
  // in at 300 dpi with the default margin.
  view.Draw(*canvas, scale, scale, margin * scale - view.Left() * scale, margin * scale - view.Top() * scale);
  // Painting has to be finished before the image is encoded.
  canvas->End();
  WriteFileBytes(path, canvas->PngBytes());
  return path;
}

// One text and what has to come back from it. Read differs from Text where the encoder adds a
// check digit, or where start characters, function codes or brackets are not delivered as data.
struct LinearCase {
  TvqxBarcodeType Type;
  std::string Text;
  bool CheckSum;
  std::string Format;  // the reader library's name of the symbology
  std::string Read;    // what a reader finds
  bool Zbar;           // the second reader knows the symbology too
};

class LinearScan : public ::testing::TestWithParam<LinearCase> {};

// Each resolution gets a fresh view, so no size or zoom carries over from the other. The PNG file
// is simply overwritten.
TEST_P(LinearScan, ReadersFindTheText) {
  const LinearCase& c = GetParam();
  test::TempFolder dir;
  for (const double dpi : {300.0, 96.0}) {
    TvqxBarCodeView view(nullptr);
    view.SetBarType(c.Type);
    view.SetText(c.Text);
    view.SetCalcCheckSum(c.CheckSum);
    view.SetHeight(60);
    // At screen resolution a narrow module is two pixels.
    view.SetZoom(dpi < 100 ? 2 : 1);
    // The narrow module comes out 3.125 pixels wide at 300 dpi and 2 pixels at 96.
    const std::string png = Render(view, dpi, dir.File("bar.png"));
    // An invalid text is drawn as its message, and the readers would then just find nothing.
    // Stopping here reports the real cause.
    ASSERT_TRUE(view.DrawError().empty()) << view.DrawError();
    EXPECT_EQ(test::ReadWithLibrary(png, c.Format), c.Read) << c.Text << " at " << dpi << " dpi";
    if (c.Zbar) {
      EXPECT_EQ(test::ReadWithZbar(png), c.Read) << c.Text << " at " << dpi << " dpi";
    }
  }
}

// The 95 printable ASCII characters from blank to tilde, which take an encoder through upper case,
// lower case, digits and punctuation in one symbol.
const std::string kAscii = [] {
  std::string s;
  for (int c = 32; c < 127; ++c) s += static_cast<char>(c);
  return s;
}();

// Check digits: 12345 gets a 7, since 3*(5+3+1) + 4 + 2 = 33, and this also makes the digit count
// even, as interleaved pairs need. Code 39 adds up to 36, the value of "-". For UPC-A the twelfth
// digit given, 0, is replaced by the computed 2. Codabar's start and stop letters and a leading
// FNC1 are not read back. In GS1 data the brackets are not encoded, and a separator, \x1d, follows
// only the field of variable length, (10). The literal is split there because 1 and 7 would
// continue the hex escape.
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

// The settings are text so that one table can serve all symbologies, whose properties are of
// different classes. The first reader checks every row; the other two only where a row turns them
// on.
struct MatrixCase {
  TvqxBarcode2DType Type;
  std::string Text;
  std::string Settings;  // "Name=value" of BarProperties, ";"-separated
  std::string Format;
  std::string Read;  // the bytes a reader finds
  bool Zbar = false, Dmtx = false;
  std::string ZbarRead = {};  // when the second reader writes the element string its own way
};

void ApplySettings(TvqxBarcode2DView& view, const std::string& settings) {
  size_t pos = 0;
  while (pos < settings.size()) {
    // The last item has no semicolon, so the search fails and the length is used instead. With
    // "Columns=4;Rows=10" the first item ends at 9 and the next starts at 10; that one ends at 17,
    // and 18 ends the loop.
    const size_t end = std::min(settings.find(';', pos), settings.size());
    const std::string item = settings.substr(pos, end - pos);
    const size_t eq = item.find('=');
    const PropInfo* p = view.BarProperties().ClassType().FindProperty(item.substr(0, eq));
    // ASSERT works only in a function returning void, and it leaves just this function; the
    // failure still counts against the running test.
    ASSERT_NE(p, nullptr) << item;
    // An enumeration is set by the index of its name, as in ErrorLevels=ecH, and other properties
    // by their number, as in CodePage=65001.
    p->Set(view.BarProperties(), p->Enum ? Variant(static_cast<std::int32_t>(p->Enum->IndexOf(item.substr(eq + 1))))
                                         : Variant(std::stoi(item.substr(eq + 1))));
    pos = end + 1;
  }
}

class MatrixScan : public ::testing::TestWithParam<MatrixCase> {};

TEST_P(MatrixScan, ReadersFindTheText) {
  const MatrixCase& c = GetParam();
  test::TempFolder dir;
  for (const double dpi : {300.0, 96.0}) {
    TvqxBarcode2DView view(nullptr);
    // The order matters: the type decides which properties exist, and the settings are in place
    // before the text, so the text is encoded with them from the start.
    view.SetBarType(c.Type);
    ApplySettings(view, c.Settings);
    view.SetShowText(false);
    view.SetText(c.Text);
    // At 96 dpi the two DataBar types are drawn at double size, while the other symbologies have
    // to read at their normal size.
    if (dpi < 100 && (c.Type == bcGS1DatabarE || c.Type == bcGS1DatabarES)) view.SetZoom(2);
    const std::string png = Render(view, dpi, dir.File("matrix.png"));
    EXPECT_EQ(test::ReadWithLibrary(png, c.Format), c.Read) << c.Text << " at " << dpi << " dpi";
    if (c.Zbar) {
      // The two readers may present the same GS1 data differently: the library puts brackets round
      // the identifiers, the second reader gives the bare digits.
      EXPECT_EQ(test::ReadWithZbar(png), c.ZbarRead.empty() ? c.Read : c.ZbarRead) << c.Text << " at " << dpi << " dpi";
    }
    if (c.Dmtx) {
      EXPECT_EQ(test::ReadWithDmtx(png), c.Read) << c.Text << " at " << dpi << " dpi";
    }
  }
}

// Whole sentences are added until there are at least 1200 characters. Sentences 0 to 9 have 25 and
// later ones 26, so it stops at 1212, after number 46.
const std::string kLongText = [] {
  std::string s;
  for (int i = 0; s.size() < 1200; ++i) s += "Line " + std::to_string(i) + " of a longer text; ";
  return s;
}();

// Read holds the reader's bytes, which depend on the encoding chosen. For QR an e acute fits
// Latin-1 and comes back as the single byte E9, while Japanese text with a euro sign comes back as
// UTF-8, and as two bytes a character under qrShift_JIS. The &ECI26; prefix is an instruction and
// is not part of the data. In Data Matrix the first &1; marks GS1 data and disappears; the second
// is a separator and reads as \x1d. The letter e is written \x65 after \x9f because a plain e
// would be taken as another hex digit.
INSTANTIATE_TEST_SUITE_P(
    Symbologies, MatrixScan,
    ::testing::Values(
        MatrixCase{bcCodePDF417, "12345678", "", "PDF417", "12345678"},
        MatrixCase{bcCodePDF417, kAscii, "", "PDF417", kAscii},
        MatrixCase{bcCodePDF417, "Gr\xc3\xbc\xc3\x9f\x65 \xe2\x82\xac", "CodePage=65001", "PDF417",
                   "Gr\xc3\xbc\xc3\x9f\x65 \xe2\x82\xac"},
        MatrixCase{bcCodePDF417, kLongText, "ErrorCorrection=Level5", "PDF417", kLongText},
        MatrixCase{bcCodePDF417, "caf\xc3\xa9", "", "PDF417", "caf\x82"},  // code page 437
        MatrixCase{bcCodePDF417, "ABC1234567890123", "Columns=4;Rows=10", "PDF417", "ABC1234567890123"},
        MatrixCase{bcCodeDataMatrix, "12345678", "", "DataMatrix", "12345678", false, true},
        MatrixCase{bcCodeDataMatrix, "Data Matrix ECC 200", "Encoding=Ascii", "DataMatrix", "Data Matrix ECC 200", false, true},
        MatrixCase{bcCodeDataMatrix, kAscii, "", "DataMatrix", kAscii, false, true},
        MatrixCase{bcCodeDataMatrix, "&1;0101234567890128&1;10ABC", "", "DataMatrix",
                   "0101234567890128\x1d" "10ABC"},
        MatrixCase{bcCodeDataMatrix, "CODE 40 C40 TEXT", "Encoding=C40", "DataMatrix", "CODE 40 C40 TEXT", false, true},
        MatrixCase{bcCodeDataMatrix, "lower case text", "Encoding=Txt", "DataMatrix", "lower case text", false, true},
        MatrixCase{bcCodeDataMatrix, "X12*ANSI>DATA", "Encoding=X12", "DataMatrix", "X12*ANSI>DATA", false, true},
        MatrixCase{bcCodeDataMatrix, "EDIFACT@DATA", "Encoding=Edifact", "DataMatrix", "EDIFACT@DATA", false, true},
        MatrixCase{bcCodeDataMatrix, "bytes\x01\x02", "Encoding=Base256", "DataMatrix", "bytes\x01\x02", false, true},
        MatrixCase{bcCodeDataMatrix, "\xe6\x97\xa5\xe6\x9c\xac", "CodePage=65001", "DataMatrix",
                   "\xe6\x97\xa5\xe6\x9c\xac", false, true},
        MatrixCase{bcCodeDataMatrix, "Size 16x48", "SymbolSize=Size16x48", "DataMatrix", "Size 16x48", false, true},
        MatrixCase{bcCodeDataMatrix, kLongText, "", "DataMatrix", kLongText, false, true},
        MatrixCase{bcCodeQR, "12345", "", "QRCode", "12345", true},
        MatrixCase{bcCodeQR, "HELLO WORLD", "ErrorLevels=ecH", "QRCode", "HELLO WORLD", true},
        MatrixCase{bcCodeQR, kAscii, "QuietZone=4", "QRCode", kAscii, true},
        MatrixCase{bcCodeQR, "h\xc3\xa9llo", "", "QRCode", "h\xe9llo"},
        MatrixCase{bcCodeQR, "\xe6\x97\xa5\xe6\x9c\xac \xe2\x82\xac", "", "QRCode",
                   "\xe6\x97\xa5\xe6\x9c\xac \xe2\x82\xac"},
        MatrixCase{bcCodeQR, "&ECI26;\xe2\x82\xac uro", "", "QRCode", "\xe2\x82\xac uro"},
        MatrixCase{bcCodeQR, "\xe6\xbc\xa2\xe5\xad\x97", "Encoding=qrShift_JIS", "QRCode", "\x8a\xbf\x8e\x9a"},
        MatrixCase{bcCodeQR, kLongText, "ErrorLevels=ecM", "QRCode", kLongText, true},
        MatrixCase{bcCodeAztec, "12345678", "", "Aztec", "12345678"},
        MatrixCase{bcCodeAztec, kAscii, "MinECCPercent=50", "Aztec", kAscii},
        MatrixCase{bcCodeAztec, "\xe6\x97\xa5\xe6\x9c\xac", "", "Aztec", "\xe6\x97\xa5\xe6\x9c\xac"},
        MatrixCase{bcCodeAztec, kLongText, "", "Aztec", kLongText},
        MatrixCase{bcCodeMaxiCode, "12345678", "", "MaxiCode", "12345678"},
        MatrixCase{bcCodeMaxiCode, "MaxiCode mode 5 text", "Mode=5", "MaxiCode", "MaxiCode mode 5 text"},
        MatrixCase{bcGS1DatabarE, "(01)12345678901231(10)ABC123", "", "DataBarExpanded",
                   "(01)12345678901231(10)ABC123", true, false, "0112345678901231" "10ABC123"},
        MatrixCase{bcGS1DatabarES, "(01)12345678901231(10)ABC123(17)201231(21)12345", "", "DataBarExpanded",
                   "(01)12345678901231(10)ABC123(17)201231(21)12345"}));

}  // namespace
}  // namespace vqx
