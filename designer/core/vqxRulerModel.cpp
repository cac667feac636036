/*
 * Computes a ruler's tick marks and finds the guide near a position. The tick builder scales one
 * whole unit to screen pixels, divides it into steps, decides from the spacing which marks and
 * labels fit, then walks the steps across the visible length. Positions before the page's zero get
 * no tick.
 */
#include "designer/core/vqxRulerModel.h"

#include <cmath>

#include "report/vqxTypes.h"

namespace vqx {
namespace {

// One whole unit in report pixels, and how many ticks it has.
double UnitPixels(TvqxDesignerUnits units, bool vertical) {
  switch (units) {
    case duCM:
      return vq1cm;
    case duInches:
      return vq1in;
    case duPixels:
      return 100;
    case duChars:
      return vertical ? vq1CharY : vq1CharX;
  }
  return vq1cm;
}

}  // namespace

std::vector<TvqxRulerTick> vqxRulerTicks(const TvqxRulerParams& p) {
  std::vector<TvqxRulerTick> ticks;
  const bool pixels = p.Units == duPixels;
  const double unit = UnitPixels(p.Units, p.Vertical) * p.Scale;  // screen pixels per whole unit
  // A pixel ruler steps by single pixels, 100 to a unit, so its tenths are every tenth step; other
  // units step by tenths directly.
  const int perUnit = pixels ? 100 : 10;
  const double step = unit / perUnit;
  if (step <= 0 || p.Length <= 0) return ticks;
  const bool tenths = unit >= 41 && (!pixels || step >= 2);
  const bool halves = unit >= 21;
  // Labels every unit, second or fourth one, whichever fits.
  double widest = 0;
  if (p.LabelWidth) {
    const int last = static_cast<int>(std::ceil((p.Length - p.Origin) / unit));
    widest = p.LabelWidth(std::to_string(pixels ? last * 100 : last));
  }
  // With a unit of 40 pixels, labels up to 28 wide go on every unit, up to 60 on every second,
  // wider ones on every fourth.
  const int every = widest <= 0.7 * unit ? 1 : widest <= 1.5 * unit ? 2 : 4;
  const long first = static_cast<long>(std::floor(-p.Origin / step));
  const long lastTick = static_cast<long>(std::ceil((p.Length - p.Origin) / step));
  // Starts at the first visible step: an origin of -100 with a step of 4 begins at 25.
  for (long i = std::max(0L, first); i <= lastTick; ++i) {
    const double at = p.Origin + i * step;
    if (at < 0 || at > p.Length) continue;
    const bool whole = i % perUnit == 0, half = i % (perUnit / 2) == 0;
    if (whole) {
      const long n = i / perUnit;
      const bool labelled = n % every == 0;
      ticks.push_back({at, 6, labelled && n > 0 ? std::to_string(pixels ? n * 100 : n) : std::string()});
    } else if (half && halves) {
      ticks.push_back({at, 4, {}});
    } else if (tenths && (!pixels || i % 10 == 0)) {
      ticks.push_back({at, 2, {}});
    }
  }
  return ticks;
}

int vqxGuideNear(const std::vector<double>& guides, double position) {
  // Searches backwards so that the last of several close guides wins. The guide is rounded first,
  // so 10.4 still matches position 15.
  for (int i = static_cast<int>(guides.size()) - 1; i >= 0; --i)
    if (std::fabs(std::nearbyint(guides[static_cast<size_t>(i)]) - position) <= 5) return i;
  return -1;
}

}  // namespace vqx
