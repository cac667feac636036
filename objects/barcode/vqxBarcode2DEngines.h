/*
 * Declares the engines that turn text into two-dimensional barcode symbols, together with the
 * enums of their settings and the tables of the enums' names. An engine is usable once
 * constructed, as its constructor already encodes the default text. Setters of encoding options
 * run the protected Rebuild at once, so the accessors for results, such as CodeRows or Version,
 * describe the last symbol that was built. The two GS1 classes share a base that separates
 * encoding from layout and differ in whether the symbol is stacked.
 */
#pragma once
// The two-dimensional barcode engines, one per symbology.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "objects/barcode/vqxBarcode2DBase.h"

namespace vqx {

// The levels are consecutive, as the engine subtracts Level0 to get the number 0 to 8; AutoCorr
// stays in front, outside that range.
enum PDF417ErrorCorrection : std::uint8_t { AutoCorr, Level0, Level1, Level2, Level3, Level4, Level5, Level6, Level7, Level8 };
enum PDF417CompactionMode : std::uint8_t { AutoCompaction, TextComp, Numeric, Binary };
// Order matters: the value less one is the index into the table of the library's sizes, and an
// automatic search tries the sizes in this order, from small capacity to large.
enum DatamatrixSymbolSize : std::uint8_t {
  AutoSize, Size10x10, Size12x12, Size8x18, Size14x14, Size8x32, Size16x16, Size12x26, Size18x18, Size20x20,
  Size12x36, Size22x22, Size16x36, Size24x24, Size26x26, Size16x48, Size32x32, Size36x36, Size40x40, Size44x44,
  Size48x48, Size52x52, Size64x64, Size72x72, Size80x80, Size88x88, Size96x96, Size104x104, Size120x120,
  Size132x132, Size144x144
};
// The values index the table of the library's schemes. These enums are unscoped, so short names
// such as Auto and Binary are visible throughout the namespace and cannot be used again there.
enum DatamatrixEncoding : std::uint8_t { Auto, Ascii, C40, Txt, Base256, X12, Edifact };
enum TQRCodeEncoding : std::uint8_t { qrAuto, qrNumeric, qrAlphanumeric, qrISO88591, qrUTF8NoBOM, qrUTF8BOM, qrShift_JIS };
// Keep the order L, M, Q, H: the value is added to the library's lowest level.
enum TQRErrorLevels : std::uint8_t { ecL, ecM, ecQ, ecH };

// The extern is needed because a const object at namespace scope would otherwise be private to its
// source file and the linker would not find it.
extern const EnumInfo kPDF417ErrorCorrectionInfo;
extern const EnumInfo kPDF417CompactionModeInfo;
extern const EnumInfo kDatamatrixSymbolSizeInfo;
extern const EnumInfo kDatamatrixEncodingInfo;
extern const EnumInfo kQRCodeEncodingInfo;
extern const EnumInfo kQRErrorLevelsInfo;

class TvqxBarcodePDF417 : public TvqxBarcode2DBaseWithUnion {
public:
  TvqxBarcodePDF417();
  void Assign(const TvqxBarcode2DBase& source) override;
  double AspectRatio() const noexcept { return FAspectRatio; }
  // Has a visible effect only while Columns or Rows is 0 or their fixed size does not fit, since
  // otherwise those two decide the shape.
  void SetAspectRatio(double v);
  int Columns() const noexcept { return FColumns; }
  void SetColumns(int v);
  int Rows() const noexcept { return FRows; }
  void SetRows(int v);
  PDF417ErrorCorrection ErrorCorrection() const noexcept { return FErrorCorrection; }
  void SetErrorCorrection(PDF417ErrorCorrection v);
  int CodePage() const noexcept { return FCodePage; }
  void SetCodePage(int v);
  PDF417CompactionMode CompactionMode() const noexcept { return FCompactionMode; }
  void SetCompactionMode(PDF417CompactionMode v);
  // The symbol's size in codeword columns and rows, and its error-correction level.
  int CodeColumns() const noexcept { return FCodeColumns; }
  int CodeRows() const noexcept { return FCodeRows; }
  // 0 to 8 for a set level, or -1 when the level was left to the library.
  int ErrorLevel() const noexcept { return FErrorLevel; }

protected:
  void Rebuild() override;

private:
  double FAspectRatio = 0.5;
  // 0 in FColumns or FRows means automatic. The text is converted to FCodePage before it is
  // encoded.
  int FColumns = 0, FRows = 0, FCodePage = 437;
  PDF417ErrorCorrection FErrorCorrection = AutoCorr;
  PDF417CompactionMode FCompactionMode = AutoCompaction;
  int FCodeColumns = 0, FCodeRows = 0, FErrorLevel = 0;
};

class TvqxBarcodeDataMatrix : public TvqxBarcode2DBaseWithUnion {
public:
  TvqxBarcodeDataMatrix();
  void Assign(const TvqxBarcode2DBase& source) override;
  int CodePage() const noexcept { return FCodePage; }
  void SetCodePage(int v);
  int PixelSize() const noexcept { return FPixelWidth; }
  // Sets width and height of a pixel together, with 2 as the least; PixelSize answers the width
  // alone.
  void SetPixelSize(int v);
  DatamatrixSymbolSize SymbolSize() const noexcept { return FSymbolSize; }
  void SetSymbolSize(DatamatrixSymbolSize v);
  DatamatrixEncoding Encoding() const noexcept { return FEncoding; }
  void SetEncoding(DatamatrixEncoding v);
  // The encodation Auto chose (or the one set) for the current symbol.
  DatamatrixEncoding UsedEncoding() const noexcept { return FUsedEncoding; }

protected:
  void Rebuild() override;

private:
  DatamatrixSymbolSize FSymbolSize = AutoSize;
  // FUsedEncoding never holds Auto after a build; it changes only when a symbol was made.
  DatamatrixEncoding FEncoding = Auto, FUsedEncoding = Ascii;
  int FCodePage = 437;
};

class TvqxBarcodeQR : public TvqxBarcode2DBaseWithUnion {
public:
  TvqxBarcodeQR();
  void Assign(const TvqxBarcode2DBase& source) override;
  TQRCodeEncoding Encoding() const noexcept { return FEncoding; }
  void SetEncoding(TQRCodeEncoding v);
  int QRQuietZone() const noexcept { return FQRQuietZone; }
  // Modules of light margin, 0 to 100; other values are ignored.
  void SetQRQuietZone(int v);
  TQRErrorLevels ErrorLevels() const noexcept { return FErrorLevels; }
  void SetErrorLevels(TQRErrorLevels v);
  int PixelSize() const noexcept { return FPixelWidth; }
  void SetPixelSize(int v);
  int CodePage() const noexcept { return FCodePage; }
  void SetCodePage(int v);
  int Version() const noexcept { return FVersion; }

protected:
  void Rebuild() override;

private:
  TQRCodeEncoding FEncoding = qrAuto;
  int FQRQuietZone = 0;
  TQRErrorLevels FErrorLevels = ecL;
  // 0 means no code page was chosen; with qrAuto the content of the text then picks the mode,
  // unless it holds an ECI escape.
  int FCodePage = 0;
  // Chosen by the library as the smallest version that fits, and read back after encoding.
  int FVersion = 0;
};

class TvqxBarcodeAztec : public TvqxBarcode2DBaseWithUnion {
public:
  TvqxBarcodeAztec();
  void Assign(const TvqxBarcode2DBase& source) override;
  int MinECCPercent() const noexcept { return FMinECCPercent; }
  void SetMinECCPercent(int v);
  int PixelSize() const noexcept { return FPixelWidth; }
  void SetPixelSize(int v);

protected:
  void Rebuild() override;

private:
  // A wish in percent, mapped to the nearest library level that is no lower, up to the highest of
  // 50: 33 selects the level of 36.
  int FMinECCPercent = 33;
};

// Unlike the other engines here it derives from the base without union, because its hexagons are
// delivered as a bitmap and not as a grid of rectangular modules.
class TvqxBarcodeMaxiCode : public TvqxBarcode2DBaseWithOutUnion {
public:
  TvqxBarcodeMaxiCode();
  void Assign(const TvqxBarcode2DBase& source) override;
  int Mode() const noexcept { return FMode; }
  void SetMode(int v);

protected:
  void Rebuild() override;

private:
  // Modes 4 to 6 can be built. Setting another one stores it, clears the symbol and throws.
  int FMode = 4;
};

class TvqxGS1Databar : public TvqxBarcode2DBaseWithUnion {
public:
  // Encodes the text again (Rebuild) or lays the encoding out again for a new height;
  // answers the height left over.
  virtual int Generate(const std::string& text, bool rebuild) = 0;
  // Adds round(delta) modules to the height and lays the symbol out again.
  int SetHeight(double delta);

protected:
  TvqxGS1Databar();
  // Always encodes again, since the text may have changed; SetHeight is the path that reuses the
  // rows.
  void Rebuild() override { Generate(Text(), true); }
  // Encodes with the library; fills FRowsBits and FRowFixed.
  void EncodeRows(const std::string& text, bool stacked);
  // Needs the rows from EncodeRows; without them it answers 0 and draws nothing.
  int LayOut();
  // One row of modules per encoded row; fixed rows (separators) are one module high.
  std::vector<std::vector<bool>> FRowsBits;
  // Runs parallel to FRowsBits, one flag a row; both are filled together and must keep the same
  // length.
  std::vector<bool> FRowFixed;
  // The height asked for, in modules; 0 until the first layout picks one. The height drawn,
  // FHeight, can be smaller by the remainder.
  int FGridHeight = 0;
};

class TvqxGS1DatabarE : public TvqxGS1Databar {
public:
  TvqxGS1DatabarE();
  int Generate(const std::string& text, bool rebuild) override;
};

class TvqxGS1DatabarES : public TvqxGS1Databar {
public:
  TvqxGS1DatabarES();
  int Generate(const std::string& text, bool rebuild) override;
};

// The engine of a type, with its defaults and the grid of its default text.
std::unique_ptr<TvqxBarcode2DBase> vqxCreateBarcode2D(TvqxBarcode2DType type);

}  // namespace vqx
