#pragma once
// Colour values: red in the low byte, then green, then blue. Two values are markers
// (no colour, the platform's default colour); values with the high bit set name system
// colours by the index in their low byte.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vqx {

using TColor = std::int32_t;

constexpr TColor RGBColor(std::uint8_t r, std::uint8_t g, std::uint8_t b) noexcept {
  return static_cast<TColor>(r | (g << 8) | (b << 16));
}
constexpr std::uint8_t GetRValue(TColor c) noexcept { return static_cast<std::uint8_t>(c & 0xFF); }
constexpr std::uint8_t GetGValue(TColor c) noexcept { return static_cast<std::uint8_t>((c >> 8) & 0xFF); }
constexpr std::uint8_t GetBValue(TColor c) noexcept { return static_cast<std::uint8_t>((c >> 16) & 0xFF); }

constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

constexpr TColor clBlack = RGBColor(0, 0, 0);
constexpr TColor clMaroon = RGBColor(0x80, 0, 0);
constexpr TColor clGreen = RGBColor(0, 0x80, 0);
constexpr TColor clOlive = RGBColor(0x80, 0x80, 0);
constexpr TColor clNavy = RGBColor(0, 0, 0x80);
constexpr TColor clPurple = RGBColor(0x80, 0, 0x80);
constexpr TColor clTeal = RGBColor(0, 0x80, 0x80);
constexpr TColor clGray = RGBColor(0x80, 0x80, 0x80);
constexpr TColor clSilver = RGBColor(0xC0, 0xC0, 0xC0);
constexpr TColor clRed = RGBColor(0xFF, 0, 0);
constexpr TColor clLime = RGBColor(0, 0xFF, 0);
constexpr TColor clYellow = RGBColor(0xFF, 0xFF, 0);
constexpr TColor clBlue = RGBColor(0, 0, 0xFF);
constexpr TColor clFuchsia = RGBColor(0xFF, 0, 0xFF);
constexpr TColor clAqua = RGBColor(0, 0xFF, 0xFF);
constexpr TColor clWhite = RGBColor(0xFF, 0xFF, 0xFF);
constexpr TColor clMoneyGreen = RGBColor(0xC0, 0xDC, 0xC0);
constexpr TColor clSkyBlue = RGBColor(0xA6, 0xCA, 0xF0);
constexpr TColor clCream = RGBColor(0xFF, 0xFB, 0xF0);
constexpr TColor clMedGray = RGBColor(0xA4, 0xA0, 0xA0);

constexpr TColor SystemColor(int index) noexcept {
  return static_cast<TColor>(0x80000000u | static_cast<std::uint32_t>(index));
}
constexpr bool IsSystemColor(TColor c) noexcept { return c < 0; }

constexpr TColor clScrollBar = SystemColor(0);
constexpr TColor clBackground = SystemColor(1);
constexpr TColor clActiveCaption = SystemColor(2);
constexpr TColor clInactiveCaption = SystemColor(3);
constexpr TColor clMenu = SystemColor(4);
constexpr TColor clWindow = SystemColor(5);
constexpr TColor clWindowFrame = SystemColor(6);
constexpr TColor clMenuText = SystemColor(7);
constexpr TColor clWindowText = SystemColor(8);
constexpr TColor clCaptionText = SystemColor(9);
constexpr TColor clActiveBorder = SystemColor(10);
constexpr TColor clInactiveBorder = SystemColor(11);
constexpr TColor clAppWorkSpace = SystemColor(12);
constexpr TColor clHighlight = SystemColor(13);
constexpr TColor clHighlightText = SystemColor(14);
constexpr TColor clBtnFace = SystemColor(15);
constexpr TColor clBtnShadow = SystemColor(16);
constexpr TColor clGrayText = SystemColor(17);
constexpr TColor clBtnText = SystemColor(18);
constexpr TColor clInactiveCaptionText = SystemColor(19);
constexpr TColor clBtnHighlight = SystemColor(20);
constexpr TColor cl3DDkShadow = SystemColor(21);
constexpr TColor cl3DLight = SystemColor(22);
constexpr TColor clInfoText = SystemColor(23);
constexpr TColor clInfoBk = SystemColor(24);
constexpr TColor clHotLight = SystemColor(26);
constexpr TColor clGradientActiveCaption = SystemColor(27);
constexpr TColor clGradientInactiveCaption = SystemColor(28);
constexpr TColor clMenuHighlight = SystemColor(29);
constexpr TColor clMenuBar = SystemColor(30);

// The plain RGB value of `color`. System colours come from the application's palette
// when a GUI application runs, else from fixed classic defaults (so headless output is
// reproducible). clNone and clDefault answer `fallback` resolved the same way.
TColor ColorToRGB(TColor color, TColor fallback = clBlack);

struct ColorName {
  std::string_view Name;
  TColor Value;
};

// The platform's colour-name list: the standard colours, clNone, clDefault and the system
// colours, in that order.
std::span<const ColorName> ColorNames() noexcept;
// Ignoring case. False when the name is not in the list.
bool IdentToColor(std::string_view name, TColor& color) noexcept;
// The name for a listed value, else false.
bool ColorToIdent(TColor color, std::string& name);
// A listed name, else the value as "$00BBGGRR" hexadecimal text.
std::string ColorToString(TColor color);
// A colour name or a number (decimal or "$" hexadecimal); false for anything else.
bool StringToColor(std::string_view text, TColor& color) noexcept;

}  // namespace vqx
