#pragma once
// The font of report objects, canvases and the text layout: a reflected persistent class,
// so that report objects nest it and templates hold "Font.Name", "Font.Height" and so on.
//
// Height is in pixels of the device the font is used on; report objects keep it at 96
// pixels per inch. A negative height is the character height (the em size), a positive one
// the cell height (ascent plus descent). Size, in points, is derived from Height at 96
// pixels per inch and is not stored: size 10 is height -13.

#include <cstdint>
#include <functional>
#include <string>

#include "base/vqxReflection.h"
#include "base/vqxSet.h"
#include "platform/vqxColor.h"

namespace vqx {

enum TFontStyle : std::uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = SetOf<TFontStyle>;
enum TFontPitch : std::uint8_t { fpDefault, fpVariable, fpFixed };
enum TFontQuality : std::uint8_t {
  fqDefault,
  fqDraft,
  fqProof,
  fqNonAntialiased,
  fqAntialiased,
  fqClearType,
  fqClearTypeNatural
};

extern const EnumInfo kFontStylesInfo;   // "TFontStyles"
extern const EnumInfo kFontPitchInfo;    // "TFontPitch"
extern const EnumInfo kFontQualityInfo;  // "TFontQuality"

constexpr int kFontPixelsPerInch = 96;
constexpr int DEFAULT_CHARSET = 1;

// Points at `ppi` to a (negative, character) height and back, rounding halves away from
// zero as the platform's conversion does: 10 points at 96 ppi is -13, -13 is 10 points.
int FontSizeToHeight(int size, int ppi = kFontPixelsPerInch) noexcept;
int FontHeightToSize(int height, int ppi = kFontPixelsPerInch) noexcept;

class TFont : public Persistent {
  VQX_CLASS(TFont)

  // "Arial", size 10, black, default character set: the font of a new report object.
  TFont();
  // Copies are complete (resolution included), without the change handler.
  TFont(const TFont& other);
  TFont& operator=(const TFont& other);
  ~TFont() override;

  // Copies every attribute but the change handler and the resolution, and notifies once.
  // From a font of another resolution it takes the point size, as a printer canvas's font
  // keeps the size of the report object's font in printer pixels.
  void Assign(const Persistent& source) override;
  // Equal attributes.
  bool operator==(const TFont& other) const noexcept;

  std::int32_t CharSet() const noexcept { return FCharSet; }
  void SetCharSet(std::int32_t value);
  TColor Color() const noexcept { return FColor; }
  void SetColor(TColor value);
  std::int32_t Height() const noexcept { return FHeight; }
  void SetHeight(std::int32_t value);
  const std::string& Name() const noexcept { return FName; }
  void SetName(const std::string& value);
  // Escapement in tenths of a degree, counter-clockwise.
  std::int32_t Orientation() const noexcept { return FOrientation; }
  void SetOrientation(std::int32_t value);
  TFontPitch Pitch() const noexcept { return FPitch; }
  void SetPitch(TFontPitch value);
  TFontQuality Quality() const noexcept { return FQuality; }
  void SetQuality(TFontQuality value);
  TFontStyles Style() const noexcept { return FStyle; }
  void SetStyle(TFontStyles value);
  std::int32_t Size() const noexcept { return FontHeightToSize(FHeight, FPixelsPerInch); }
  void SetSize(std::int32_t value) { SetHeight(FontSizeToHeight(value, FPixelsPerInch)); }
  // The resolution Height is meant for (96 unless a canvas of another device owns the
  // font); setting it keeps Height. Not published.
  std::int32_t PixelsPerInch() const noexcept { return FPixelsPerInch; }
  void SetPixelsPerInch(std::int32_t value) noexcept { FPixelsPerInch = value > 0 ? value : kFontPixelsPerInch; }

  // Called after every change. Not copied by assignment.
  void SetOnChange(std::function<void()> handler) { FOnChange = std::move(handler); }

private:
  void CopyValues(const TFont& other) noexcept;
  void Changed();
  // Notifies only on a real change, so handlers may re-apply fonts freely.
  template <class T>
  void Update(T& field, const T& value) {
    if (field == value) return;
    field = value;
    Changed();
  }

  std::int32_t FCharSet = DEFAULT_CHARSET;
  TColor FColor = clBlack;
  std::int32_t FHeight = -13;
  std::string FName = "Arial";
  std::int32_t FOrientation = 0;
  TFontPitch FPitch = fpDefault;
  TFontQuality FQuality = fqDefault;
  TFontStyles FStyle;
  std::int32_t FPixelsPerInch = kFontPixelsPerInch;
  std::function<void()> FOnChange;
};

}  // namespace vqx
