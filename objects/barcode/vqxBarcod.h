#pragma once
// The linear barcode engine: turns a text into a module string (one character per bar or
// space, coding its colour, width and height) and draws it with its human-readable line.
//
// Module string alphabet: "0".."3" spaces and "5".."8" full bars of module widths 0..3,
// "A".."D" bars of the lower two fifths, "F" a track bar (middle third), "G" an ascender
// (upper two thirds), "H" a descender (lower two thirds); the last three are width 0.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/vqxReflection.h"
#include "platform/vqxCanvas.h"
#include "platform/vqxColor.h"
#include "platform/vqxFont.h"

namespace vqx {

enum TvqxBarcodeType : std::uint8_t {
  bcCode_2_5_interleaved,
  bcCode_2_5_industrial,
  bcCode_2_5_matrix,
  bcCode39,
  bcCode39Extended,
  bcCode128,
  bcCode128A,
  bcCode128B,
  bcCode128C,
  bcCode93,
  bcCode93Extended,
  bcCodeMSI,
  bcCodePostNet,
  bcCodeCodabar,
  bcCodeEAN8,
  bcCodeEAN13,
  bcCodeUPC_A,
  bcCodeUPC_E0,
  bcCodeUPC_E1,
  bcCodeUPC_Supp2,
  bcCodeUPC_Supp5,
  bcCodeEAN128,
  bcCodeEAN128A,
  bcCodeEAN128B,
  bcCodeEAN128C,
  bcCodeUSPSIntelligentMail,
  bcGS1Code128
};
constexpr int kBarcodeTypeCount = bcGS1Code128 + 1;
extern const EnumInfo kBarcodeTypeInfo;  // "TvqxBarcodeType"

enum TvqxCheckSumMethod : std::uint8_t { csmNone, csmModulo10 };
extern const EnumInfo kCheckSumMethodInfo;  // "TvqxCheckSumMethod"

// The per-type table: display name and whether the text must be digits.
struct TvqxBarcodeTypeData {
  std::string_view Name;
  bool Numeric;
};
const TvqxBarcodeTypeData& BCdata(TvqxBarcodeType type);
// The text a new object of the type shows.
std::string vqxBarcodeSampleText(TvqxBarcodeType type);
bool vqxIsEanUpc(TvqxBarcodeType type);

// Unit functions.
std::string CheckSumModulo10(std::string_view text);
// The text without "&A;".."&D;", "&S;", "&C;" and, when `stripFNCodes`, "&1;".."&4;".
std::string StripControlCodes(std::string_view text, bool stripFNCodes);
// Code 128 portioning: the text with the code-set marks it needs.
std::string Encode(std::string_view text);
// "(AI)data..." as Code 128 data with FNC1 marks; empty when malformed.
std::string ParseGS1(std::string_view text);

class TvqxBarcode {
public:
  TvqxBarcode();
  void Assign(const TvqxBarcode& source);

  // The module string of the current text; raises EVqxError on invalid text.
  std::string MakeData();
  // The sum of the element widths of the module string.
  int GetWidth();
  // Draws bars and text into `rect` (device pixels). `scaledPIX` and `scaledPIY` are device
  // pixels per report unit (the drawing scale).
  void DrawBarcode(Canvas& canvas, const RectD& rect, bool showText, double scaledPIX, double scaledPIY);
  // The text the human-readable line shows (escapes removed, check digits added).
  std::string DisplayText();

  TvqxBarcodeType Typ() const noexcept { return FTyp; }
  void SetTyp(TvqxBarcodeType type) noexcept;
  const std::string& Text() const noexcept { return FText; }
  void SetText(std::string text) { FText = std::move(text); }
  bool CheckSum() const noexcept { return FCheckSum; }
  void SetCheckSum(bool on) noexcept { FCheckSum = on; }
  TvqxCheckSumMethod CheckSumMethod() const noexcept { return FCheckSumMethod; }
  void SetCheckSumMethod(TvqxCheckSumMethod m) noexcept { FCheckSumMethod = m; }
  double Ratio() const noexcept { return FRatio; }
  void SetRatio(double r) noexcept { FRatio = r; }
  double Angle() const noexcept { return FAngle; }
  void SetAngle(double a) noexcept { FAngle = a; }
  TColor Color() const noexcept { return FColor; }
  void SetColor(TColor c) noexcept { FColor = c; }
  TColor ColorBar() const noexcept { return FColorBar; }
  void SetColorBar(TColor c) noexcept { FColorBar = c; }
  TFont& Font() noexcept { return FFont; }
  void SetFont(const TFont& f) { FFont.Assign(f); }
  std::int32_t Height() const noexcept { return FHeight; }
  void SetHeight(std::int32_t h) noexcept { FHeight = h; }
  std::int32_t Left() const noexcept { return FLeft; }
  void SetLeft(std::int32_t v) noexcept { FLeft = v; }
  std::int32_t Top() const noexcept { return FTop; }
  void SetTop(std::int32_t v) noexcept { FTop = v; }
  std::int32_t Modul() const noexcept { return FModul; }
  // Width of module-string width class 0..3 (after MakeData).
  int ModuleWidth(int index) const noexcept { return FModules[index & 3]; }

  // Width in elements of one module-string character.
  int ElementWidth(char c) const;

private:
  void MakeModules();
  std::string DoCheckSumming(std::string_view text) const;
  // The data digits after padding and check digits (numeric fixed-length types).
  std::string FixedDigits();
  // Elements of one module-string character: width, and vertical extent in [0, 1] from top.
  struct Element {
    int Width;
    bool Bar;
    double From, To;
  };
  Element ElementOf(char c, int h) const;
  struct Placement;
  void DrawHumanText(Canvas& canvas, const Placement& place, double unit, int total, double barsH, double textH);

  double FAngle = 0;
  TColor FColor = clWhite;
  TColor FColorBar = clBlack;
  bool FCheckSum = false;
  TvqxCheckSumMethod FCheckSumMethod = csmModulo10;
  std::int32_t FHeight = 0, FLeft = 0, FTop = 0;
  std::int32_t FModul = 1;
  double FRatio = 2.0;
  std::string FText;
  TvqxBarcodeType FTyp = bcCodeEAN13;
  TFont FFont;
  int FModules[4] = {1, 2, 3, 4};
};

}  // namespace vqx
