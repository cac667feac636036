#pragma once
// The texts of the designer's status bar and scale box: the units, the selection's place
// and size in those units, what the selected object is bound to, and the scale typed.

#include <string>
#include <string_view>

#include "designer/core/vqxDesigner.h"

namespace vqx {

class TvqxComponent;
class TvqxReport;

std::string vqxUnitsName(TvqxDesignerUnits units);
// A length in report units converted to `units` (characters: whole cells).
double vqxToUnits(double pixels, TvqxDesignerUnits units, bool vertical);
// "x; y" of two lengths in `units`.
std::string vqxPairText(double x, double y, TvqxDesignerUnits units);
// The third panel for a single selected object: its name, ": " and what it shows or reads.
std::string vqxSelectionText(const TvqxReport& report, const TvqxComponent& object);

// A scale box text ("150%", " 75 ") as a scale (1.5, 0.75); 0 when it is no number.
double vqxParseScale(std::string_view text);
// 0 becomes 1, and a scale stays at most 20.
double vqxClampScale(double scale) noexcept;
// The scale shown as a rounded percentage: "150%".
std::string vqxScaleText(double scale);

}  // namespace vqx
