/*
 * Resolves colour values to plain RGB and converts them to and from text. Two tables carry the
 * work: one indexed by system colour number, giving a palette role and a fixed fallback, and one
 * pairing names with values. Resolving first replaces the marker values, then looks up system
 * colours, and masks what remains. Text conversion tries the name table first and falls back to
 * numbers, so a value without a name still survives a round trip through text.
 */
#include "platform/vqxColor.h"

#include <QGuiApplication>
#include <QPalette>
#include <array>
#include <charconv>

#include "base/vqxUtf8.h"

namespace vqx {
namespace {

// Per system colour index: the palette role that stands for it and the classic default
// used when no GUI application runs.
struct SystemColorEntry {
  QPalette::ColorGroup Group;
  QPalette::ColorRole Role;
  TColor Classic;
};

constexpr QPalette::ColorGroup A = QPalette::Active;
constexpr QPalette::ColorGroup I = QPalette::Inactive;
constexpr QPalette::ColorGroup D = QPalette::Disabled;

// The position of a row is the system colour's index, so rows must not be reordered or dropped.
// The row for the unnamed index 25 is what keeps clHotLight at 26.
constexpr std::array<SystemColorEntry, 31> kSystemColors{{
    {A, QPalette::Mid, RGBColor(0xC8, 0xC8, 0xC8)},              // clScrollBar
    {A, QPalette::Window, RGBColor(0, 0, 0)},                    // clBackground
    {A, QPalette::Highlight, RGBColor(0x99, 0xB4, 0xD1)},        // clActiveCaption
    {I, QPalette::Highlight, RGBColor(0xBF, 0xCD, 0xDB)},        // clInactiveCaption
    {A, QPalette::Window, RGBColor(0xF0, 0xF0, 0xF0)},           // clMenu
    {A, QPalette::Base, RGBColor(0xFF, 0xFF, 0xFF)},             // clWindow
    {A, QPalette::Shadow, RGBColor(0x64, 0x64, 0x64)},           // clWindowFrame
    {A, QPalette::WindowText, RGBColor(0, 0, 0)},                // clMenuText
    {A, QPalette::Text, RGBColor(0, 0, 0)},                      // clWindowText
    {A, QPalette::HighlightedText, RGBColor(0, 0, 0)},           // clCaptionText
    {A, QPalette::Window, RGBColor(0xB4, 0xB4, 0xB4)},           // clActiveBorder
    {I, QPalette::Window, RGBColor(0xF4, 0xF7, 0xFC)},           // clInactiveBorder
    {A, QPalette::Dark, RGBColor(0xAB, 0xAB, 0xAB)},             // clAppWorkSpace
    {A, QPalette::Highlight, RGBColor(0x33, 0x99, 0xFF)},        // clHighlight
    {A, QPalette::HighlightedText, RGBColor(0xFF, 0xFF, 0xFF)},  // clHighlightText
    {A, QPalette::Button, RGBColor(0xF0, 0xF0, 0xF0)},           // clBtnFace
    {A, QPalette::Dark, RGBColor(0xA0, 0xA0, 0xA0)},             // clBtnShadow
    {D, QPalette::Text, RGBColor(0x6D, 0x6D, 0x6D)},             // clGrayText
    {A, QPalette::ButtonText, RGBColor(0, 0, 0)},                // clBtnText
    {I, QPalette::HighlightedText, RGBColor(0x43, 0x4E, 0x54)},  // clInactiveCaptionText
    {A, QPalette::Light, RGBColor(0xFF, 0xFF, 0xFF)},            // clBtnHighlight
    {A, QPalette::Shadow, RGBColor(0x69, 0x69, 0x69)},           // cl3DDkShadow
    {A, QPalette::Midlight, RGBColor(0xE3, 0xE3, 0xE3)},         // cl3DLight
    {A, QPalette::ToolTipText, RGBColor(0, 0, 0)},               // clInfoText
    {A, QPalette::ToolTipBase, RGBColor(0xFF, 0xFF, 0xE1)},      // clInfoBk
    {A, QPalette::Window, RGBColor(0xB5, 0xB5, 0xB5)},           // (unnamed index 25)
    {A, QPalette::Link, RGBColor(0x00, 0x66, 0xCC)},             // clHotLight
    {A, QPalette::Highlight, RGBColor(0xB9, 0xD1, 0xEA)},        // clGradientActiveCaption
    {I, QPalette::Highlight, RGBColor(0xD7, 0xE4, 0xF2)},        // clGradientInactiveCaption
    {A, QPalette::Highlight, RGBColor(0x33, 0x99, 0xFF)},        // clMenuHighlight
    {A, QPalette::Window, RGBColor(0xF0, 0xF0, 0xF0)},           // clMenuBar
}};

// Lookups in both directions scan this list from the top and stop at the first match, so if two
// names shared a value, ColorToIdent would answer the earlier one.
constexpr ColorName kColorNames[] = {
    {"clBlack", clBlack},
    {"clMaroon", clMaroon},
    {"clGreen", clGreen},
    {"clOlive", clOlive},
    {"clNavy", clNavy},
    {"clPurple", clPurple},
    {"clTeal", clTeal},
    {"clGray", clGray},
    {"clSilver", clSilver},
    {"clRed", clRed},
    {"clLime", clLime},
    {"clYellow", clYellow},
    {"clBlue", clBlue},
    {"clFuchsia", clFuchsia},
    {"clAqua", clAqua},
    {"clWhite", clWhite},
    {"clMoneyGreen", clMoneyGreen},
    {"clSkyBlue", clSkyBlue},
    {"clCream", clCream},
    {"clMedGray", clMedGray},
    {"clNone", clNone},
    {"clDefault", clDefault},
    {"clScrollBar", clScrollBar},
    {"clBackground", clBackground},
    {"clActiveCaption", clActiveCaption},
    {"clInactiveCaption", clInactiveCaption},
    {"clMenu", clMenu},
    {"clWindow", clWindow},
    {"clWindowFrame", clWindowFrame},
    {"clMenuText", clMenuText},
    {"clWindowText", clWindowText},
    {"clCaptionText", clCaptionText},
    {"clActiveBorder", clActiveBorder},
    {"clInactiveBorder", clInactiveBorder},
    {"clAppWorkSpace", clAppWorkSpace},
    {"clHighlight", clHighlight},
    {"clHighlightText", clHighlightText},
    {"clBtnFace", clBtnFace},
    {"clBtnShadow", clBtnShadow},
    {"clGrayText", clGrayText},
    {"clBtnText", clBtnText},
    {"clInactiveCaptionText", clInactiveCaptionText},
    {"clBtnHighlight", clBtnHighlight},
    {"cl3DDkShadow", cl3DDkShadow},
    {"cl3DLight", cl3DLight},
    {"clInfoText", clInfoText},
    {"clInfoBk", clInfoBk},
    {"clHotLight", clHotLight},
    {"clGradientActiveCaption", clGradientActiveCaption},
    {"clGradientInactiveCaption", clGradientInactiveCaption},
    {"clMenuHighlight", clMenuHighlight},
    {"clMenuBar", clMenuBar},
};

// Only the low byte selects the row; the bits between it and the high bit are ignored, so
// 0xFF000005 resolves like clWindow.
TColor SystemToRGB(TColor color) {
  const auto index = static_cast<std::uint32_t>(color) & 0xFF;
  // The low byte can reach 255 but the table ends at 30, so indexes from 31 up answer black.
  if (index >= kSystemColors.size()) return clBlack;
  const SystemColorEntry& e = kSystemColors[index];
  // The palette belongs to QGuiApplication, so a process with no application or just a
  // QCoreApplication takes the fixed colour.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return e.Classic;
  const QColor c = QGuiApplication::palette().color(e.Group, e.Role);
  return RGBColor(static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
                  static_cast<std::uint8_t>(c.blue()));
}

}  // namespace

TColor ColorToRGB(TColor color, TColor fallback) {
  // The markers must be caught before the mask below: clNone (0x1FFFFFFF) would otherwise come out
  // as white and clDefault (0x20000000) as black, whatever the fallback.
  if (color == clNone || color == clDefault) {
    // A fallback that is itself a marker has nothing left to resolve to, so it ends as black.
    if (fallback == clNone || fallback == clDefault) return clBlack;
    color = fallback;
  }
  // A fallback taken above passes through here as well, so it may be a system colour.
  if (IsSystemColor(color)) return SystemToRGB(color);
  // Drops the top byte, so 0x02FF0000 becomes 0x00FF0000, which is clBlue.
  return color & 0xFFFFFF;
}

std::span<const ColorName> ColorNames() noexcept { return kColorNames; }

// On a miss `color` keeps its old value, which lets StringToColor go on to try a number.
bool IdentToColor(std::string_view name, TColor& color) noexcept {
  for (const ColorName& c : kColorNames)
    if (SameText(c.Name, name)) {
      color = c.Value;
      return true;
    }
  return false;
}

bool ColorToIdent(TColor color, std::string& name) {
  for (const ColorName& c : kColorNames)
    if (c.Value == color) {
      name = c.Name;
      return true;
    }
  return false;
}

std::string ColorToString(TColor color) {
  std::string name;
  if (ColorToIdent(color, name)) return name;
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text = "$00000000";
  auto bits = static_cast<std::uint32_t>(color);
  // Fills the digits from the right and stops before index 0, where the "$" stays. RGBColor(0x12,
  // 0x34, 0x56) gives "$00563412", and the unnamed system colour 25 gives "$80000019".
  for (size_t i = text.size() - 1; i > 0; --i, bits >>= 4) text[i] = kDigits[bits & 0xF];
  return text;
}

// Failure leaves `color` untouched, since it is assigned only after all checks have passed.
bool StringToColor(std::string_view text, TColor& color) noexcept {
  if (IdentToColor(text, color)) return true;
  if (text.empty()) return false;
  const bool hex = text.front() == '$';
  if (hex) text.remove_prefix(1);
  // A minus sign counts only for decimal text. "$-1" fails because from_chars takes no sign for an
  // unsigned value, and "--1" fails for the same reason.
  const bool negative = !hex && !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  if (text.empty()) return false;
  std::uint64_t value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value, hex ? 16 : 10);
  // The whole text must be consumed, so "12x" is refused, and the value must fit in 32 bits.
  if (ec != std::errc() || ptr != text.data() + text.size() || value > 0xFFFFFFFFu) return false;
  if (negative) {
    // The magnitude may reach 2^31, the lowest 32-bit signed value; "-2147483648" gives
    // 0x80000000, which is clScrollBar.
    if (value > 0x80000000u) return false;
    color = static_cast<TColor>(-static_cast<std::int64_t>(value));
  } else {
    // Values above 0x7FFFFFFF wrap to negative ones, which is how "$8000000F" becomes clBtnFace
    // again.
    color = static_cast<TColor>(static_cast<std::uint32_t>(value));
  }
  return true;
}

}  // namespace vqx
