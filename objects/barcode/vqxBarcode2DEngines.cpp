/*
 * Turns the text an engine holds into a two-dimensional barcode symbol: Data Matrix goes through
 * libdmtx, QR Code through qrencode, and PDF417, Aztec, MaxiCode and GS1 DataBar through zint.
 * Rebuild is the centre: constructors, Assign and the setters of encoding options store their
 * values first and then run it, since it reads them from the fields. It encodes the text and hands
 * the modules to T2DBooleanArrayToVectorPrimitives, or for MaxiCode a finished raster to SetImage.
 * Grids are indexed by column first, then by row. Failures surface as EVqxError. The GS1 engines
 * keep their encoded rows, so a change of height is laid out without encoding again.
 */
#include "objects/barcode/vqxBarcode2DEngines.h"

#include <dmtx.h>
#include <qrencode.h>
#include <zint.h>

#include <algorithm>
#include <cmath>

#include "base/vqxError.h"
#include "base/vqxNumbers.h"
#include "base/vqxUtf8.h"
#include "objects/barcode/vqxBarcodeGS1.h"
#include "objects/barcode/vqxBarcodeText.h"

namespace vqx {
namespace {

// The name lists follow the order of the enumerators in the header, so a new enumerator needs its
// name at the same position here.
constexpr std::string_view kErrorCorrectionNames[] = {"AutoCorr", "Level0", "Level1", "Level2", "Level3",
                                                      "Level4",   "Level5", "Level6", "Level7", "Level8"};
constexpr std::string_view kCompactionNames[] = {"AutoCompaction", "TextComp", "Numeric", "Binary"};
constexpr std::string_view kSymbolSizeNames[] = {
    "AutoSize",  "Size10x10", "Size12x12", "Size8x18",  "Size14x14",   "Size8x32",    "Size16x16",  "Size12x26",
    "Size18x18", "Size20x20", "Size12x36", "Size22x22", "Size16x36",   "Size24x24",   "Size26x26",  "Size16x48",
    "Size32x32", "Size36x36", "Size40x40", "Size44x44", "Size48x48",   "Size52x52",   "Size64x64",  "Size72x72",
    "Size80x80", "Size88x88", "Size96x96", "Size104x104", "Size120x120", "Size132x132", "Size144x144"};
constexpr std::string_view kDMEncodingNames[] = {"Auto", "Ascii", "C40", "Txt", "Base256", "X12", "Edifact"};
constexpr std::string_view kQREncodingNames[] = {"qrAuto",      "qrNumeric", "qrAlphanumeric", "qrISO88591",
                                                 "qrUTF8NoBOM", "qrUTF8BOM", "qrShift_JIS"};
constexpr std::string_view kQRLevelNames[] = {"ecL", "ecM", "ecQ", "ecH"};

// ---- the library of the standard encodations ------------------------------------------------

struct ZintSymbol {
  // Owns the zint symbol and frees it with the library's own function. The constructor tests for
  // null before the first use, as creation can fail.
  std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> S{ZBarcode_Create(), ZBarcode_Delete};
  explicit ZintSymbol(int symbology) {
    if (!S) throw EVqxError("Out of memory");
    S->symbology = symbology;
  }
  // Answers the library's error text, or "" on success.
  std::string Encode(std::string_view data) {
    const int rc = ZBarcode_Encode(S.get(), reinterpret_cast<const unsigned char*>(data.data()),
                                   static_cast<int>(data.size()));
    // Return codes below ZINT_ERROR are warnings and count as success. The stand-by word "error"
    // keeps a failure from looking like success when the library leaves its message empty, because
    // callers test only for an empty string.
    return rc >= ZINT_ERROR ? std::string(S->errtxt[0] ? S->errtxt : "error") : std::string();
  }
  // zint packs eight modules into a byte, lowest bit first: column 10 is bit 2 of byte 1.
  bool Dark(int row, int col) const { return ((S->encoded_data[row][col >> 3] >> (col & 7)) & 1) != 0; }
  T2DBooleanArray Grid() const {
    // The outer index is the column, the reverse of the library's row-first storage, so the two
    // indices swap in the loop below.
    T2DBooleanArray g(static_cast<size_t>(S->width), std::vector<bool>(static_cast<size_t>(S->rows)));
    for (int c = 0; c < S->width; ++c)
      for (int r = 0; r < S->rows; ++r) g[static_cast<size_t>(c)][static_cast<size_t>(r)] = Dark(r, c);
    return g;
  }
};

// ---- PDF417 ------------------------------------------------------------------------------------

constexpr size_t kPDF417MaxBytes = 5420;

// Solves 17r·c² + (73r − 4)·c − y·codewords = 0 for the column count c, where r is the wanted
// aspect and y the height of a pixel over its width. With r = 0.5, y = 4 and 20 codewords, the
// root is about 1.7, which rounds to 2 columns.
int PDF417Columns(double aspect, int pixelWidth, int pixelHeight, int codewords) {
  // The lower bound keeps r above zero, as the formula divides by 34r.
  const double r = std::clamp(aspect, 0.001, 1000.0);
  const double y = pixelWidth == 0 ? 3.0 : static_cast<double>(pixelHeight) / pixelWidth;
  const double c = (std::sqrt(68 * r * y * codewords + (73 * r - 4) * (73 * r - 4)) - (73 * r - 4)) / (34 * r);
  // Adding 0.5 before the cast rounds to the nearest whole number. PDF417 allows 1 to 30 data
  // columns.
  return std::clamp(static_cast<int>(c + 0.5), 1, 30);
}

}  // namespace

const EnumInfo kPDF417ErrorCorrectionInfo{"PDF417ErrorCorrection", kErrorCorrectionNames};
const EnumInfo kPDF417CompactionModeInfo{"PDF417CompactionMode", kCompactionNames};
const EnumInfo kDatamatrixSymbolSizeInfo{"DatamatrixSymbolSize", kSymbolSizeNames};
const EnumInfo kDatamatrixEncodingInfo{"DatamatrixEncoding", kDMEncodingNames};
const EnumInfo kQRCodeEncodingInfo{"TQRCodeEncoding", kQREncodingNames};
const EnumInfo kQRErrorLevelsInfo{"TQRErrorLevels", kQRLevelNames};

// The pixel sizes must be set before Rebuild, which uses their ratio to pick the number of
// columns.
TvqxBarcodePDF417::TvqxBarcodePDF417() {
  FPixelWidth = 2;
  FPixelHeight = 8;
  Rebuild();
}

// The fields are copied directly and followed by one Rebuild; going through the setters would
// rebuild after each field, with a mixture of old and new settings. A source of another class
// hands over only what the base class copies.
void TvqxBarcodePDF417::Assign(const TvqxBarcode2DBase& source) {
  TvqxBarcode2DBase::Assign(source);
  if (const auto* s = dynamic_cast<const TvqxBarcodePDF417*>(&source)) {
    FAspectRatio = s->FAspectRatio, FColumns = s->FColumns, FRows = s->FRows, FCodePage = s->FCodePage;
    FErrorCorrection = s->FErrorCorrection, FCompactionMode = s->FCompactionMode;
    Rebuild();
  }
}

// A setting that changes the symbol: kept even when the text no longer fits, which then
// leaves the grid empty and raises the failure, as a text would.
#define VQX_REBUILD_SETTER(Class, Name, Field, Type) \
  void Class::Set##Name(Type v) {                     \
    if (Field == v) return;                           \
    Field = v;                                        \
    try {                                             \
      Rebuild();                                      \
    } catch (const EVqxError&) {                      \
      ClearGrid();                                    \
      throw;                                          \
    }                                                 \
  }

// An unchanged value returns early, so setting the same value again neither encodes nor raises an
// error left by an earlier attempt.
VQX_REBUILD_SETTER(TvqxBarcodePDF417, AspectRatio, FAspectRatio, double)
VQX_REBUILD_SETTER(TvqxBarcodePDF417, Columns, FColumns, int)
VQX_REBUILD_SETTER(TvqxBarcodePDF417, Rows, FRows, int)
VQX_REBUILD_SETTER(TvqxBarcodePDF417, ErrorCorrection, FErrorCorrection, PDF417ErrorCorrection)
VQX_REBUILD_SETTER(TvqxBarcodePDF417, CodePage, FCodePage, int)
VQX_REBUILD_SETTER(TvqxBarcodePDF417, CompactionMode, FCompactionMode, PDF417CompactionMode)

void TvqxBarcodePDF417::Rebuild() {
  // Limits apply to the converted bytes, not to the characters of the text, as one character can
  // take several bytes or a different number after conversion.
  const std::string bytes = vqxTextToCodePage(Text(), FCodePage);
  if (bytes.empty()) throw EVqxError("Text cannot be null.");
  if (bytes.size() > kPDF417MaxBytes) throw EVqxError("The text is too big.");
  // Builds a fresh symbol for each attempt, so nothing of a failed attempt carries over to the
  // next. Zero for columns or rows leaves that dimension to the library, and -1 as the
  // error-correction option leaves the level to it.
  const auto encode = [&](int columns, int rows, std::string& error) {
    auto s = std::make_unique<ZintSymbol>(BARCODE_PDF417);
    // The bytes are already in the chosen code page; DATA_MODE makes the library take them as they
    // are instead of reading them as UTF-8.
    s->S->input_mode = DATA_MODE;
    s->S->option_1 = FErrorCorrection == AutoCorr ? -1 : FErrorCorrection - Level0;
    s->S->option_2 = columns;
    s->S->option_3 = rows;
    error = s->Encode(bytes);
    return s;
  };
  std::string error;
  std::unique_ptr<ZintSymbol> s;
  // PDF417 permits 1 to 30 columns and 3 to 90 rows, so settings outside these ranges are pulled
  // in: 50 columns become 30. The stored fields keep what the caller set.
  const int cols = std::clamp(FColumns, 1, 30), rows = std::clamp(FRows, 3, 90);
  // Both settings must be nonzero to count; if either is 0, the aspect ratio decides the shape.
  if (FColumns != 0 && FRows != 0) {
    s = encode(cols, rows, error);
    // Too small: the rows stay and the columns follow the data.
    if (!error.empty()) s = encode(0, rows, error);
  }
  // Reached when no fixed size was asked for, or when both attempts with fixed rows failed.
  if (!s || !error.empty()) {
    // The columns follow from the aspect ratio, for the codewords the data and its error
    // correction take (measured on a first symbol).
    s = encode(0, 0, error);
    if (error.empty()) {
      // A row is 69 modules of start, stop and row indicator patterns plus 17 for each data
      // column, so a width of 120 means (120 − 69) / 17 = 3 columns. Rows times columns then gives
      // the codewords, padding included.
      const int codewords = s->S->rows * ((s->S->width - 69) / 17);
      s = encode(PDF417Columns(FAspectRatio, FPixelWidth, FPixelHeight, codewords), 0, error);
      // The columns computed from the aspect may need more rows than the library allows; its own
      // shape is known to fit, as the measuring symbol just succeeded with it.
      if (!error.empty()) s = encode(0, 0, error);
    }
  }
  if (!error.empty()) throw EVqxError("The text is too big.");
  // Recorded only after an encoding succeeded, so these values describe a real symbol and not the
  // settings asked for.
  FCodeColumns = (s->S->width - 69) / 17;
  FCodeRows = s->S->rows;
  FErrorLevel = FErrorCorrection == AutoCorr ? -1 : FErrorCorrection - Level0;
  // The grid has one line for each codeword row, so FHeight counts codeword rows; their greater
  // height comes from FPixelHeight.
  T2DBooleanArrayToVectorPrimitives(s->Grid(), s->S->width, s->S->rows);
  FWidth = s->S->width;
  FHeight = s->S->rows;
}

// ---- Data Matrix -------------------------------------------------------------------------------

namespace {

// The library's size numbers in the order of DatamatrixSymbolSize (after AutoSize).
constexpr int kDMSizes[] = {
    DmtxSymbol10x10,  DmtxSymbol12x12,  DmtxSymbol8x18,   DmtxSymbol14x14,  DmtxSymbol8x32,   DmtxSymbol16x16,
    DmtxSymbol12x26,  DmtxSymbol18x18,  DmtxSymbol20x20,  DmtxSymbol12x36,  DmtxSymbol22x22,  DmtxSymbol16x36,
    DmtxSymbol24x24,  DmtxSymbol26x26,  DmtxSymbol16x48,  DmtxSymbol32x32,  DmtxSymbol36x36,  DmtxSymbol40x40,
    DmtxSymbol44x44,  DmtxSymbol48x48,  DmtxSymbol52x52,  DmtxSymbol64x64,  DmtxSymbol72x72,  DmtxSymbol80x80,
    DmtxSymbol88x88,  DmtxSymbol96x96,  DmtxSymbol104x104, DmtxSymbol120x120, DmtxSymbol132x132, DmtxSymbol144x144};
// Ties the table to the enum: there are as many sizes as the last enumerator's value, so a set
// size is found at index FSymbolSize − 1, AutoSize being 0.
static_assert(std::size(kDMSizes) == Size144x144);

// Indexed by DatamatrixEncoding. Auto also has an entry to keep the positions aligned, though
// Rebuild replaces Auto with a concrete encodation before looking here.
constexpr int kDMSchemes[] = {DmtxSchemeAscii, DmtxSchemeAscii, DmtxSchemeC40,    DmtxSchemeText,
                              DmtxSchemeBase256, DmtxSchemeX12, DmtxSchemeEdifact};
// Auto tries the encodations in this order; the first of equal lengths wins.
constexpr DatamatrixEncoding kDMAutoOrder[] = {Ascii, Txt, C40, Base256, X12, Edifact};

// Marks FNC1 in the byte stream; the same value is handed to the library as the byte to read as
// FNC1.
constexpr unsigned char kFNC1Byte = 232;

struct DmtxEncoding {
  // dmtxEncodeDestroy takes the address of the pointer, hence the small lambda as deleter. E is
  // null when the encoding failed, which is what callers test.
  std::unique_ptr<DmtxEncode, void (*)(DmtxEncode*)> E{nullptr, [](DmtxEncode* e) { dmtxEncodeDestroy(&e); }};
  int DataWords = 0;  // the codewords the data took
  int SizeIdx = -1;
};

// Encodes the bytes with one scheme and one size request and reports the outcome without throwing,
// so that Rebuild can try several combinations. The string is not const because the library asks
// for a mutable pointer; callers that need the bytes again pass a copy.
DmtxEncoding EncodeDmtx(std::string& bytes, int scheme, int sizeIdx, bool fnc1) {
  DmtxEncoding r;
  r.E.reset(dmtxEncodeCreate());
  if (!r.E) return r;
  dmtxEncodeSetProp(r.E.get(), DmtxPropScheme, scheme);
  dmtxEncodeSetProp(r.E.get(), DmtxPropSizeRequest, sizeIdx);
  // Margin and module size concern the library's own image, which is not used: Rebuild reads the
  // modules from the message.
  dmtxEncodeSetProp(r.E.get(), DmtxPropMarginSize, 0);
  dmtxEncodeSetProp(r.E.get(), DmtxPropModuleSize, 1);
  if (fnc1) dmtxEncodeSetProp(r.E.get(), DmtxPropFnc1, kFNC1Byte);
  if (dmtxEncodeDataMatrix(r.E.get(), static_cast<int>(bytes.size()), reinterpret_cast<unsigned char*>(bytes.data())) !=
          DmtxPass ||
      !r.E->message) {
    r.E.reset();
    return r;
  }
  // The size is read back from the result, since the request may have been an automatic one.
  r.SizeIdx = r.E->region.sizeIdx;
  // Capacity less padding gives the codewords used: a symbol with 5 data words and 1 of padding
  // took 4. This makes encodations comparable even when they land in symbols of different sizes.
  r.DataWords = dmtxGetSymbolAttribute(DmtxSymAttribSymbolDataWords, r.SizeIdx) - r.E->message->padCount;
  return r;
}

}  // namespace

TvqxBarcodeDataMatrix::TvqxBarcodeDataMatrix() {
  FPixelWidth = FPixelHeight = 4;
  Rebuild();
}

void TvqxBarcodeDataMatrix::Assign(const TvqxBarcode2DBase& source) {
  TvqxBarcode2DBase::Assign(source);
  if (const auto* s = dynamic_cast<const TvqxBarcodeDataMatrix*>(&source)) {
    FSymbolSize = s->FSymbolSize, FEncoding = s->FEncoding, FCodePage = s->FCodePage;
    Rebuild();
  }
}

VQX_REBUILD_SETTER(TvqxBarcodeDataMatrix, CodePage, FCodePage, int)
VQX_REBUILD_SETTER(TvqxBarcodeDataMatrix, SymbolSize, FSymbolSize, DatamatrixSymbolSize)
VQX_REBUILD_SETTER(TvqxBarcodeDataMatrix, Encoding, FEncoding, DatamatrixEncoding)

void TvqxBarcodeDataMatrix::SetPixelSize(int v) {
  // Both sides get the same value so that modules stay square; anything under 2 is raised to 2.
  SetPixelWidth(std::max(v, 2));
  SetPixelHeight(std::max(v, 2));
}

// Works in three stages: replace the "&1;" escapes, settle the encodation by trial, then encode at
// the final size. The trials request an automatic size and serve only to learn the codeword count,
// which the size search then starts from.
void TvqxBarcodeDataMatrix::Rebuild() {
  SetErrorText({});
  std::string bytes = vqxTextToCodePage(Text(), FCodePage);
  // "&1;" first is FNC1; elsewhere it separates GS1 fields.
  bool fnc1 = false;
  std::string data;
  for (size_t i = 0; i < bytes.size();) {
    if (bytes.compare(i, 3, "&1;") == 0) {
      // At the start of the text the escape becomes the FNC1 byte and switches FNC1 handling on;
      // later ones become the GS control character. "&1;10AB&1;21C" turns into FNC1, "10AB", GS,
      // "21C".
      data += i == 0 ? static_cast<char>(kFNC1Byte) : '\x1d';
      fnc1 = fnc1 || i == 0;
      i += 3;
    } else {
      data += bytes[i++];
    }
  }
  // The encodation: the one set, or the shortest of all that fit the largest symbol.
  DatamatrixEncoding chosen = FEncoding == Auto ? Ascii : FEncoding;
  // Stays negative until an encodation succeeds, and so doubles as the sign that none fits.
  int length = -1;
  const auto measure = [&](DatamatrixEncoding e) {
    // Every trial gets its own copy, leaving data unchanged for the next trial and the final
    // encoding.
    std::string copy = data;
    return EncodeDmtx(copy, kDMSchemes[e], DmtxSymbolShapeAuto, fnc1);
  };
  if (FEncoding == Auto) {
    for (DatamatrixEncoding e : kDMAutoOrder) {
      const DmtxEncoding r = measure(e);
      // The strict comparison makes the earlier entry win a tie: with Ascii and C40 both at 8
      // codewords, Ascii stays.
      if (r.E && (length < 0 || r.DataWords < length)) chosen = e, length = r.DataWords;
    }
  } else if (const DmtxEncoding r = measure(chosen); r.E) {
    length = r.DataWords;
  }
  if (length < 0) throw EVqxError("The text is too big.");
  // The size: the one set, or the first in the list that holds the data.
  DmtxEncoding final;
  if (FSymbolSize != AutoSize) {
    // A set size is binding: if the data does not fit, the call fails rather than moving to a
    // larger symbol. This is the last use of data, so no copy is needed.
    final = EncodeDmtx(data, kDMSchemes[chosen], kDMSizes[FSymbolSize - 1], fnc1);
    if (!final.E) throw EVqxError(" The text is too big.");
  } else {
    for (int sizeIdx : kDMSizes) {
      // Skips sizes that cannot hold the measured codewords without the cost of an encoding. For a
      // length of 4, 10x10 with 3 words is passed over and 12x12 with 5 is tried. The list rises
      // in capacity, so the first success is also a smallest fit.
      if (dmtxGetSymbolAttribute(DmtxSymAttribSymbolDataWords, sizeIdx) < length) continue;
      std::string copy = data;
      final = EncodeDmtx(copy, kDMSchemes[chosen], sizeIdx, fnc1);
      if (final.E) break;
    }
    if (!final.E) throw EVqxError("The text is too big.");
  }
  // Stored only now, when a symbol exists, so a failed rebuild leaves the previous value.
  FUsedEncoding = chosen;
  const int rows = dmtxGetSymbolAttribute(DmtxSymAttribSymbolRows, final.SizeIdx);
  const int cols = dmtxGetSymbolAttribute(DmtxSymAttribSymbolCols, final.SizeIdx);
  T2DBooleanArray grid(static_cast<size_t>(cols), std::vector<bool>(static_cast<size_t>(rows)));
  // The library counts rows from the bottom.
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c)
      grid[static_cast<size_t>(c)][static_cast<size_t>(rows - 1 - r)] =
          (dmtxSymbolModuleStatus(final.E->message, final.SizeIdx, r, c) & DmtxModuleOnRGB) != 0;
  T2DBooleanArrayToVectorPrimitives(grid, cols, rows);
  FWidth = cols;
  FHeight = rows;
}

// ---- QR Code -----------------------------------------------------------------------------------

namespace {

struct EciCodePage {
  int Eci, CodePage;
};
// Pairs of ECI number and Windows code page, searched in both directions; each number and each
// code page appears once, so the mapping can be reversed.
constexpr EciCodePage kEci[] = {{3, 28591},  {4, 28592},  {5, 28593},  {6, 28594},  {7, 28595},  {8, 28596},
                                {9, 28597},  {10, 28598}, {11, 28599}, {12, 28600}, {13, 874},   {15, 28603},
                                {16, 28604}, {17, 28605}, {18, 28606}, {20, 932},   {21, 1250},  {22, 1251},
                                {23, 1252},  {24, 1256},  {25, 1200},  {26, 65001}, {27, 20127}, {28, 950},
                                {29, 936},   {30, 949}};

int EciOfCodePage(int codePage) {
  for (const EciCodePage& e : kEci)
    if (e.CodePage == codePage) return e.Eci;
  // Code pages outside the table, including the default 0, count as ECI 3, which is ISO 8859-1.
  return 3;
}
int CodePageOfEci(int eci) {
  for (const EciCodePage& e : kEci)
    if (e.Eci == eci) return e.CodePage;
  // 0 means unknown; the caller then converts with code page 28591.
  return 0;
}

bool IsQRAlphanumeric(char32_t c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == ' ' || c == '$' || c == '%' || c == '*' ||
         c == '+' || c == '-' || c == '.' || c == '/' || c == ':';
}

// A double-byte Shift JIS code in the range QR's Kanji mode holds.
bool IsQRKanji(std::string_view sjis) {
  // Single-byte codes, such as ASCII letters or half-width katakana, do not qualify and send the
  // whole text to byte mode.
  if (sjis.size() != 2) return false;
  const int code = static_cast<unsigned char>(sjis[0]) << 8 | static_cast<unsigned char>(sjis[1]);
  return (code >= 0x8140 && code <= 0x9FFC) || (code >= 0xE040 && code <= 0xEBBF);
}

using QRInputPtr = std::unique_ptr<QRinput, void (*)(QRinput*)>;

}  // namespace

TvqxBarcodeQR::TvqxBarcodeQR() {
  FPixelWidth = FPixelHeight = 4;
  Rebuild();
}

// Copies the settings in one go and then encodes once, as the setters would encode after each
// change.
void TvqxBarcodeQR::Assign(const TvqxBarcode2DBase& source) {
  TvqxBarcode2DBase::Assign(source);
  if (const auto* s = dynamic_cast<const TvqxBarcodeQR*>(&source)) {
    FEncoding = s->FEncoding, FQRQuietZone = s->FQRQuietZone, FErrorLevels = s->FErrorLevels;
    FCodePage = s->FCodePage;
    Rebuild();
  }
}

VQX_REBUILD_SETTER(TvqxBarcodeQR, Encoding, FEncoding, TQRCodeEncoding)
VQX_REBUILD_SETTER(TvqxBarcodeQR, ErrorLevels, FErrorLevels, TQRErrorLevels)
VQX_REBUILD_SETTER(TvqxBarcodeQR, CodePage, FCodePage, int)

void TvqxBarcodeQR::SetQRQuietZone(int v) {
  // A value out of range returns silently and leaves the current symbol alone; 0 and 100 are both
  // accepted.
  if (v < 0 || v > 100 || v == FQRQuietZone) return;
  FQRQuietZone = v;
  try {
    Rebuild();
  } catch (const EVqxError&) {
    ClearGrid();
    throw;
  }
}

void TvqxBarcodeQR::SetPixelSize(int v) {
  SetPixelWidth(std::max(v, 2));
  SetPixelHeight(std::max(v, 2));
}

// Fills one qrencode input by one of three routes: Shift JIS, fragments with ECI headers, or a
// single segment in a set or detected mode. The code page matters only on the ECI route, which
// needs qrAuto together with an escape in the text or a nonzero code page.
void TvqxBarcodeQR::Rebuild() {
  const std::string& text = Text();
  // Version 0 lets the library pick the smallest version that holds the data. The error levels run
  // L, M, Q, H in both enums, so adding the value to QR_ECLEVEL_L gives the library's level.
  QRInputPtr input(QRinput_new2(0, static_cast<QRecLevel>(static_cast<int>(QR_ECLEVEL_L) + static_cast<int>(FErrorLevels))), QRinput_free);
  if (!input) throw EVqxError("Out of memory");
  const auto append = [&](QRencodeMode mode, const std::string& data) {
    if (QRinput_append(input.get(), mode, static_cast<int>(data.size()),
                       reinterpret_cast<const unsigned char*>(data.data())) != 0)
      throw EVqxError("The text is too big for a QR Code.");
  };
  // Code points of the text, for the mode tests.
  std::u32string cps;
  for (size_t pos = 0; pos < text.size();) cps += utf8::Next(text, pos);
  const bool hasEci = text.find("&ECI") != std::string::npos;

  if (FEncoding == qrShift_JIS) {
    const std::string sjis = vqxTextToCodePage(text, 932);
    // Kanji mode needs every character to be a double-byte code in range; one plain letter is
    // enough to put the whole text in byte mode.
    bool kanji = !cps.empty();
    for (char32_t c : cps) kanji = kanji && IsQRKanji(vqxTextToCodePage(utf8::Encode(c), 932));
    append(kanji ? QR_MODE_KANJI : QR_MODE_8, sjis);
  } else if (FEncoding == qrAuto && (hasEci || FCodePage != 0)) {
    // Fragments cut at the escapes "&ECInn;", each with its own ECI.
    int eci = EciOfCodePage(FCodePage);
    std::string rest = text;
    while (true) {
      const size_t at = rest.find("&ECI");
      const std::string fragment = rest.substr(0, at);
      // Empty fragments between or before escapes are skipped. In "&ECI26;abc" the first fragment
      // is empty, so the only segment is "abc" with ECI 26.
      if (!fragment.empty() || at == std::string::npos) {
        if (QRinput_appendECIheader(input.get(), static_cast<unsigned int>(eci)) != 0)
          throw EVqxError("The text is too big for a QR Code.");
        // The bytes must be in the code page the header announces, or a scanner would decode them
        // wrongly: ECI 22 is followed by text in 1251.
        append(QR_MODE_8, vqxTextToCodePage(fragment, CodePageOfEci(eci) ? CodePageOfEci(eci) : 28591));
      }
      if (at == std::string::npos) break;
      rest.erase(0, at);
      std::int32_t n = 0;
      // The number is the two digits after "&ECI", with a semicolon at index 6; any other form
      // selects ECI 3. The length test comes first because it guards the access to rest[6].
      eci = rest.size() >= 7 && rest[6] == ';' && TryStrToInt(rest.substr(4, 2), n) ? n : 3;
      // Removes the seven bytes of the escape, or what is left if the text ends sooner.
      rest.erase(0, std::min<size_t>(7, rest.size()));
    }
  } else {
    TQRCodeEncoding enc = FEncoding;
    if (enc == qrAuto) {
      // The empty text is handled first, since all_of is true for an empty range and would select
      // numeric mode. The tests then go from the densest mode to the most general: "123" is
      // numeric, "12A" alphanumeric, "12a" ISO 8859-1, and a Cyrillic word UTF-8.
      if (cps.empty()) enc = qrUTF8NoBOM;
      else if (std::all_of(cps.begin(), cps.end(), [](char32_t c) { return c >= '0' && c <= '9'; })) enc = qrNumeric;
      else if (std::all_of(cps.begin(), cps.end(), IsQRAlphanumeric)) enc = qrAlphanumeric;
      else enc = std::all_of(cps.begin(), cps.end(), [](char32_t c) { return c < 256; }) ? qrISO88591 : qrUTF8NoBOM;
    }
    switch (enc) {
      case qrNumeric: append(QR_MODE_NUM, text); break;
      case qrAlphanumeric: append(QR_MODE_AN, text); break;
      case qrISO88591: append(QR_MODE_8, vqxTextToCodePage(text, 28591)); break;
      case qrUTF8BOM: append(QR_MODE_8, "\xEF\xBB\xBF" + text); break;
      default: append(QR_MODE_8, text); break;
    }
  }
  std::unique_ptr<QRcode, void (*)(QRcode*)> code(QRcode_encodeInput(input.get()), QRcode_free);
  if (!code) throw EVqxError("The text is too big for a QR Code.");
  FVersion = code->version;
  // The quiet zone lies on both sides: 21 modules with a zone of 4 make a grid of 29. It is part
  // of the grid, so FWidth and FHeight include it.
  const int side = code->width + 2 * FQRQuietZone;
  T2DBooleanArray grid(static_cast<size_t>(side), std::vector<bool>(static_cast<size_t>(side)));
  for (int y = 0; y < code->width; ++y)
    for (int x = 0; x < code->width; ++x)
      grid[static_cast<size_t>(x + FQRQuietZone)][static_cast<size_t>(y + FQRQuietZone)] =
          (code->data[y * code->width + x] & 1) != 0;
  T2DBooleanArrayToVectorPrimitives(grid, side, side);
  FWidth = FHeight = side;
}

// ---- Aztec -------------------------------------------------------------------------------------

TvqxBarcodeAztec::TvqxBarcodeAztec() {
  FPixelWidth = FPixelHeight = 4;
  Rebuild();
}

void TvqxBarcodeAztec::Assign(const TvqxBarcode2DBase& source) {
  TvqxBarcode2DBase::Assign(source);
  if (const auto* s = dynamic_cast<const TvqxBarcodeAztec*>(&source)) {
    FMinECCPercent = s->FMinECCPercent;
    Rebuild();
  }
}

VQX_REBUILD_SETTER(TvqxBarcodeAztec, MinECCPercent, FMinECCPercent, int)

void TvqxBarcodeAztec::SetPixelSize(int v) {
  SetPixelWidth(v);
  SetPixelHeight(v);
}

void TvqxBarcodeAztec::Rebuild() {
  ZintSymbol s(BARCODE_AZTEC);
  s.S->input_mode = DATA_MODE;
  // The library's levels are the least error correction it adds: 10, 23, 36 or 50 percent.
  s.S->option_1 = FMinECCPercent <= 10 ? 1 : FMinECCPercent <= 23 ? 2 : FMinECCPercent <= 36 ? 3 : 4;
  if (!s.Encode(Text()).empty()) throw EVqxError("Data too large for an Aztec code");
  // Reads the finished symbol straight from the library, one grid cell for each Aztec module.
  T2DBooleanArrayToVectorPrimitives(s.Grid(), s.S->width, s.S->rows);
  FWidth = s.S->width;
  FHeight = s.S->rows;
}

// ---- MaxiCode ------------------------------------------------------------------------------------

namespace {

constexpr double kMaxiScale = 2.47;

// The symbol's hexagons and finder drawn into a square raster, white first.
std::vector<std::uint8_t> MaxiRaster(const ZintSymbol& s, int& side) {
  // Centre of a hexagon in unscaled units. Odd rows move right by 1.23, half the column pitch of
  // 2.46, which makes the rows interlock.
  const auto centre = [](int r, int c) {
    return std::pair{2.46 * c + 1.23 + 1.23 * (r % 2), 2.135 * r + 1.43};
  };
  static constexpr double kCorner[6][2] = {{0, 1}, {0.866, 0.5}, {0.866, -0.5}, {0, -1}, {-0.866, -0.5}, {-0.866, 0.5}};
  double m = 0;
  {
    // The far corner of the last hexagon sets the size. Its centre is (72.57, 69.75), the greatest
    // reach is 72.57 + 0.9 × 0.866 ≈ 73.35, and scaled by 2.47 and rounded this gives 181, so the
    // side is 182 pixels.
    const auto [cx, cy] = centre(32, 29);
    for (const auto& k : kCorner) m = std::max({m, cx + 0.9 * k[0], cy + 0.9 * k[1]});
  }
  side = static_cast<int>(Round(kMaxiScale * m)) + 1;
  std::vector<bool> px(static_cast<size_t>(side) * static_cast<size_t>(side), false);
  const auto at = [&](int x, int y) -> std::vector<bool>::reference { return px[static_cast<size_t>(y * side + x)]; };
  // A hexagon with its one-pixel outline: the pixel centres within the grown hexagon.
  const double radius = 0.9 * kMaxiScale + 0.5, inner = radius * 0.866;
  for (int r = 0; r < 33; ++r)
    for (int c = 0; c < 30; ++c) {
      if (!s.Dark(r, c)) continue;
      const auto [cx0, cy0] = centre(r, c);
      const double cx = cx0 * kMaxiScale, cy = cy0 * kMaxiScale;
      // Visits only the box around the hexagon, cut to the raster so that border hexagons do not
      // write outside px.
      for (int y = std::max(0, static_cast<int>(cy - radius)); y <= std::min(side - 1, static_cast<int>(cy + radius)); ++y)
        for (int x = std::max(0, static_cast<int>(cx - radius)); x <= std::min(side - 1, static_cast<int>(cx + radius));
             ++x) {
          const double dx = std::abs(x + 0.5 - cx), dy = std::abs(y + 0.5 - cy);
          // Pointy-top hexagon: within the flat sides and the slanted ones.
          if (dx <= inner && dx * 0.5 + dy * 0.866 <= inner) at(x, y) = true;
        }
    }
  // The finder: three circles, largest first, each filled white with a 4-pixel black outline.
  const double fx = 35.76 * kMaxiScale, fy = 35.6 * kMaxiScale;
  // Drawn after the hexagons, so the finder overwrites any module beneath it. The order of sizes
  // matters too: each circle whitens its inside and would wipe out smaller ones drawn before it.
  for (const double rad : {9.91, 6.16, 2.37}) {
    const double R = rad * kMaxiScale;
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) {
        const double d = std::hypot(x + 0.5 - fx, y + 0.5 - fy);
        // Pixels from R − 2 to R + 2 turn black and those nearer the centre white. For the largest
        // circle R is about 24.5, so black runs from 22.5 to 26.5.
        if (d <= R + 2) at(x, y) = d >= R - 2;
      }
  }
  // Rows are padded to whole bytes: 182 pixels take 23. The leftmost pixel is the highest bit, so
  // x = 10 sets 0x20 in byte 1.
  const size_t stride = static_cast<size_t>(side + 7) / 8;
  std::vector<std::uint8_t> image(stride * static_cast<size_t>(side), 0);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x)
      if (at(x, y)) image[static_cast<size_t>(y) * stride + static_cast<size_t>(x) / 8] |= 0x80 >> (x % 8);
  return image;
}

}  // namespace

TvqxBarcodeMaxiCode::TvqxBarcodeMaxiCode() {
  FPixelWidth = FPixelHeight = 1;
  Rebuild();
}

void TvqxBarcodeMaxiCode::Assign(const TvqxBarcode2DBase& source) {
  TvqxBarcode2DBase::Assign(source);
  if (const auto* s = dynamic_cast<const TvqxBarcodeMaxiCode*>(&source)) {
    FMode = s->FMode;
    Rebuild();
  }
}

VQX_REBUILD_SETTER(TvqxBarcodeMaxiCode, Mode, FMode, int)

void TvqxBarcodeMaxiCode::Rebuild() {
  if (FMode < 2 || FMode > 6) throw EVqxError("Invalid MaxiCode mode: " + IntToStr(FMode));
  // Modes 2 and 3 carry a structured primary message, for which this class has no setting, so they
  // are refused whatever the text; 4, 5 and 6 go on to the encoder.
  if (FMode == 2 || FMode == 3) throw EVqxError("Invalid Primary String");
  ZintSymbol s(BARCODE_MAXICODE);
  s.S->input_mode = DATA_MODE;
  s.S->option_1 = FMode;
  // MaxiRaster reads rows 0 to 32 without looking at the symbol's size, so the count of 33 is
  // checked first.
  if (!s.Encode(Text()).empty() || s.S->rows != 33) throw EVqxError("Input data too long");
  int side = 0;
  std::vector<std::uint8_t> image = MaxiRaster(s, side);
  SetImage(std::move(image), side, side);
}

// ---- GS1 DataBar Expanded --------------------------------------------------------------------------

TvqxGS1Databar::TvqxGS1Databar() {
  FPixelWidth = FPixelHeight = 1;
  // Only stores the text. Generate is still pure virtual while this constructor runs, so the
  // derived constructors call it themselves.
  StoreText("(01)12345678901234");
}

void TvqxGS1Databar::EncodeRows(const std::string& text, bool stacked) {
  std::vector<TvqxGS1Element> elements;
  // Checks the element syntax before the library sees the text, so a fault is reported in the
  // parser's words. The parsed elements are not used further; the library gets the text with its
  // parentheses.
  if (const std::string fault = vqxParseGS1Elements(text, elements); !fault.empty()) throw EVqxError(fault);
  ZintSymbol s(stacked ? BARCODE_DBAR_EXPSTK : BARCODE_DBAR_EXP);
  s.S->input_mode = GS1_MODE | GS1PARENS_MODE;
  if (const std::string error = s.Encode(text); !error.empty()) throw EVqxError("Error in ParseGS1 " + error);
  // Replaced only after both checks have passed, so a rejected text leaves the earlier rows in
  // place.
  FRowsBits.assign(static_cast<size_t>(s.S->rows), std::vector<bool>(static_cast<size_t>(s.S->width)));
  FRowFixed.assign(static_cast<size_t>(s.S->rows), false);
  for (int r = 0; r < s.S->rows; ++r) {
    // The separator rows have a height of their own; the data rows share the rest.
    FRowFixed[static_cast<size_t>(r)] = s.S->row_height[r] > 0;
    for (int c = 0; c < s.S->width; ++c) FRowsBits[static_cast<size_t>(r)][static_cast<size_t>(c)] = s.Dark(r, c);
  }
}

// Stretches the stored rows to FGridHeight and answers the modules that could not be shared out
// evenly. With 2 data rows, 3 separators and a height of 80, each data row gets 77 / 2 = 38, the
// symbol is 79 high and 1 is left over.
int TvqxGS1Databar::LayOut() {
  const int rows = static_cast<int>(FRowsBits.size());
  if (rows == 0) return 0;
  const int fixed = static_cast<int>(std::count(FRowFixed.begin(), FRowFixed.end(), true));
  const int dataRows = rows - fixed;
  // A new symbol stands 34 modules high per data row, as the standard recommends.
  if (FGridHeight <= 0) FGridHeight = 34 * dataRows + fixed;
  // At least one module a row, so with a very small FGridHeight the symbol stands taller than
  // asked, and left is held at 0.
  const int each = std::max(1, (FGridHeight - fixed) / std::max(1, dataRows));
  const int left = std::max(0, FGridHeight - fixed - each * dataRows);
  const int width = static_cast<int>(FRowsBits[0].size());
  const int height = fixed + each * dataRows;
  T2DBooleanArray grid(static_cast<size_t>(width), std::vector<bool>(static_cast<size_t>(height)));
  int y = 0;
  for (int r = 0; r < rows; ++r) {
    const int h = FRowFixed[static_cast<size_t>(r)] ? 1 : each;
    for (int c = 0; c < width; ++c)
      if (FRowsBits[static_cast<size_t>(r)][static_cast<size_t>(c)])
        for (int k = 0; k < h; ++k) grid[static_cast<size_t>(c)][static_cast<size_t>(y + k)] = true;
    y += h;
  }
  T2DBooleanArrayToVectorPrimitives(grid, width, height);
  FWidth = width;
  FHeight = height;
  return left;
}

int TvqxGS1Databar::SetHeight(double delta) {
  // Starts from the height actually drawn, not the one last asked for, so an earlier remainder is
  // not counted again: a symbol of 71 with a delta of 9 asks for 80.
  FGridHeight = std::max(1, FHeight + static_cast<int>(Round(delta)));
  // With rebuild false the text is not encoded again; only the stored rows are laid out.
  return Generate(Text(), false);
}

TvqxGS1DatabarE::TvqxGS1DatabarE() { Generate(Text(), true); }

int TvqxGS1DatabarE::Generate(const std::string& text, bool rebuild) {
  if (rebuild) EncodeRows(text, false);
  return LayOut();
}

TvqxGS1DatabarES::TvqxGS1DatabarES() { Generate(Text(), true); }

int TvqxGS1DatabarES::Generate(const std::string& text, bool rebuild) {
  if (rebuild) EncodeRows(text, true);
  return LayOut();
}

// Types without a case of their own give a PDF417 engine, so the result is never null. Each
// constructor encodes its default text and may therefore throw.
std::unique_ptr<TvqxBarcode2DBase> vqxCreateBarcode2D(TvqxBarcode2DType type) {
  switch (type) {
    case bcCodeDataMatrix: return std::make_unique<TvqxBarcodeDataMatrix>();
    case bcCodeQR: return std::make_unique<TvqxBarcodeQR>();
    case bcCodeAztec: return std::make_unique<TvqxBarcodeAztec>();
    case bcCodeMaxiCode: return std::make_unique<TvqxBarcodeMaxiCode>();
    case bcGS1DatabarE: return std::make_unique<TvqxGS1DatabarE>();
    case bcGS1DatabarES: return std::make_unique<TvqxGS1DatabarES>();
    default: return std::make_unique<TvqxBarcodePDF417>();
  }
}

}  // namespace vqx
