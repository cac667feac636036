/*
 * Turns the designer's measures, selection and zoom into short display texts, and a typed zoom
 * back into a number. Lengths pass through vqxToUnits before vqxPairText formats them. For the
 * scale box, vqxParseScale reports unusable text as 0, and vqxClampScale turns that 0 into 1. The
 * functions keep no state.
 */
#include "designer/core/vqxDesignerStatus.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "base/vqxUtf8.h"
#include "designer/core/vqxDesignerTexts.h"
#include "report/vqxBand.h"
#include "report/vqxMemoView.h"
#include "report/vqxReport.h"
#include "report/vqxView.h"

namespace vqx {

std::string vqxUnitsName(TvqxDesignerUnits units) {
  static constexpr std::string_view kKeys[] = {"dsUnitsCM", "dsUnitsInches", "dsUnitsPixels", "dsUnitsChars"};
  // A value beyond duChars is named as pixels, matching vqxToUnits, which returns such lengths
  // unconverted.
  return vqxDesignerText(kKeys[units <= duChars ? units : duPixels]);
}

double vqxToUnits(double pixels, TvqxDesignerUnits units, bool vertical) {
  switch (units) {
    case duCM:
      // Report units are 96 to the inch, so 96 gives 2.54 cm here and 1 in the next case.
      return pixels * 2.54 / 96;
    case duInches:
      return pixels / 96;
    case duPixels:
      return pixels;
    case duChars:
      return std::nearbyint(pixels / (vertical ? vq1CharY : vq1CharX));
  }
  return pixels;
}

std::string vqxPairText(double x, double y, TvqxDesignerUnits units) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f; %.2f", vqxToUnits(x, units, false), vqxToUnits(y, units, true));
  return text;
}

std::string vqxSelectionText(const TvqxReport& report, const TvqxComponent& object) {
  std::string text = object.Name() + ": ";
  // The field test comes before the memo test, so a memo bound to a field shows its reference, as
  // in Memo1: Orders."Amount", and not its text.
  if (const auto* view = dynamic_cast<const TvqxView*>(&object); view && view->IsDataField())
    return text + report.GetAlias(view->DataSet()) + ".\"" + view->DataField() + "\"";
  if (const auto* memo = dynamic_cast<const TvqxCustomMemoView*>(&object)) {
    // One line in the status bar: line ends show as blanks, the last one not at all.
    std::string shown = utf8::Copy(memo->GetMemo().JoinedText(), 1, 128);
    for (char& c : shown)
      if (c == '\r' || c == '\n') c = ' ';
    return text + shown;
  }
  if (const auto* band = dynamic_cast<const TvqxDataBand*>(&object)) return text + report.GetAlias(band->DataSet());
  if (const auto* group = dynamic_cast<const TvqxGroupHeader*>(&object)) return text + group->Condition();
  return text;
}

double vqxParseScale(std::string_view text) {
  std::string digits;
  // Blanks and percent signs are dropped wherever they stand and a comma counts as the decimal
  // point, so "87,5 %" gives 0.875.
  for (char c : text)
    if (c != ' ' && c != '%') digits += c == ',' ? '.' : c;
  double percent = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), percent);
  // The whole text must be consumed, so "15x" is refused rather than read as 15. The finite check
  // is needed because from_chars accepts "inf" and "nan".
  if (ec != std::errc() || end != digits.data() + digits.size() || !std::isfinite(percent)) return 0;
  return percent / 100;
}

double vqxClampScale(double scale) noexcept {
  if (scale == 0 || !std::isfinite(scale)) return 1;
  // The sign is dropped and only the top is limited: -0.5 becomes 0.5 and 30 becomes 20.
  return std::min(std::fabs(scale), 20.0);
}

std::string vqxScaleText(double scale) { return std::to_string(std::llround(scale * 100)) + "%"; }

}  // namespace vqx
