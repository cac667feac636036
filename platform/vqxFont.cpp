/*
 * Implements the font value object: its published properties, copying, comparison and change
 * notification. Height and point size convert into each other through the font's pixels per inch.
 * Plain assignment copies the resolution as well, while Assign keeps the target's own and
 * recomputes the height.
 */
#include "platform/vqxFont.h"

#include <cstdlib>

#include "base/vqxClassDef.h"

namespace vqx {
namespace {

constexpr std::string_view kStyleNames[] = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};
constexpr std::string_view kPitchNames[] = {"fpDefault", "fpVariable", "fpFixed"};
constexpr std::string_view kQualityNames[] = {"fqDefault",     "fqDraft",     "fqProof",           "fqNonAntialiased",
                                              "fqAntialiased", "fqClearType", "fqClearTypeNatural"};

// a * b / c rounded half away from zero.
int MulDiv(int a, int b, int c) noexcept {
  if (c == 0) return 0;
  const std::int64_t n = static_cast<std::int64_t>(a) * b;
  const std::int64_t d = c;
  // Adding half the divisor to the magnitudes rounds to nearest; the sign is put back afterwards.
  // For 10 points at 96 ppi, (960 + 36) / 72 gives 13.
  const std::int64_t q = (std::llabs(n) + std::llabs(d) / 2) / std::llabs(d);
  return static_cast<int>((n < 0) != (d < 0) ? -q : q);
}

}  // namespace

const EnumInfo kFontStylesInfo{"TFontStyles", kStyleNames};
const EnumInfo kFontPitchInfo{"TFontPitch", kPitchNames};
const EnumInfo kFontQualityInfo{"TFontQuality", kQualityNames};

// The negation makes a positive point size a negative height: 10 points at 96 ppi is -13, and -13
// converts back to 10.
int FontSizeToHeight(int size, int ppi) noexcept { return -MulDiv(size, ppi, 72); }
int FontHeightToSize(int height, int ppi) noexcept { return -MulDiv(height, 72, ppi); }

// clang-format off
const ClassInfo& TFont::StaticClass() {
  // Built once, on the first call, and shared by later ones.
  static const ClassInfo info = ClassDef<TFont>("TFont")
      .Prop<&TFont::CharSet, &TFont::SetCharSet>("CharSet").Default(DEFAULT_CHARSET)
      .Prop<&TFont::Color, &TFont::SetColor>("Color").Type("TColor").Default(clDefault)
      .Prop<&TFont::Height, &TFont::SetHeight>("Height")
      .Prop<&TFont::Name, &TFont::SetName>("Name")
      .Prop<&TFont::Orientation, &TFont::SetOrientation>("Orientation").Default(0)
      .Prop<&TFont::Pitch, &TFont::SetPitch>("Pitch").Enum(kFontPitchInfo).Default(fpDefault)
      .Prop<&TFont::Quality, &TFont::SetQuality>("Quality").Enum(kFontQualityInfo).Default(fqDefault)
      .Prop<&TFont::Style, &TFont::SetStyle>("Style").Enum(kFontStylesInfo).Default(TFontStyles{})
      .Prop<&TFont::Size, &TFont::SetSize>("Size").NotStored()
      .Build();
  return info;
}
// clang-format on

TFont::TFont() = default;
// Does not call Changed, and CopyValues leaves FOnChange out, so the source's listener is not
// taken over.
TFont::TFont(const TFont& other) : Persistent() { CopyValues(other); }
TFont::~TFont() = default;

TFont& TFont::operator=(const TFont& other) {
  if (this != &other) {
    CopyValues(other);
    Changed();
  }
  return *this;
}

void TFont::Assign(const Persistent& source) {
  if (const auto* font = dynamic_cast<const TFont*>(&source)) {
    if (font == this) return;
    // Saved first because CopyValues overwrites the resolution.
    const std::int32_t ppi = FPixelsPerInch;
    CopyValues(*font);
    FPixelsPerInch = ppi;
    // Equal resolutions keep the copied height, since a trip through whole points can alter it: at
    // 96 ppi, -14 becomes 11 points and then -15. A 10-point font assigned to a 600 ppi one gets
    // -83.
    if (ppi != font->FPixelsPerInch) FHeight = FontSizeToHeight(font->Size(), ppi);
    Changed();
    return;
  }
  Persistent::Assign(source);
}

// Compares the same fields CopyValues copies; the listener plays no part.
bool TFont::operator==(const TFont& o) const noexcept {
  return FCharSet == o.FCharSet && FColor == o.FColor && FHeight == o.FHeight && FName == o.FName &&
         FOrientation == o.FOrientation && FPitch == o.FPitch && FQuality == o.FQuality && FStyle == o.FStyle &&
         FPixelsPerInch == o.FPixelsPerInch;
}

void TFont::CopyValues(const TFont& o) noexcept {
  FCharSet = o.FCharSet;
  FColor = o.FColor;
  FHeight = o.FHeight;
  FName = o.FName;
  FOrientation = o.FOrientation;
  FPitch = o.FPitch;
  FQuality = o.FQuality;
  FStyle = o.FStyle;
  FPixelsPerInch = o.FPixelsPerInch;
}

void TFont::Changed() {
  // A font may have no listener, and an empty one must not be called.
  if (FOnChange) FOnChange();
}

void TFont::SetCharSet(std::int32_t value) { Update(FCharSet, value); }
void TFont::SetColor(TColor value) { Update(FColor, value); }
void TFont::SetHeight(std::int32_t value) { Update(FHeight, value); }
void TFont::SetName(const std::string& value) { Update(FName, value); }
void TFont::SetOrientation(std::int32_t value) { Update(FOrientation, value); }
void TFont::SetPitch(TFontPitch value) { Update(FPitch, value); }
void TFont::SetQuality(TFontQuality value) { Update(FQuality, value); }
void TFont::SetStyle(TFontStyles value) { Update(FStyle, value); }

}  // namespace vqx
