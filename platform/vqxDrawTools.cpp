/*
 * Supplies the name lists that describe the pen and brush enumerations to the reflection code.
 * Each name sits at the position of its enumerator's value, so both must change together.
 */
#include "platform/vqxDrawTools.h"

namespace vqx {
namespace {

// Stops at psInsideFrame (6); psAltDot and psSquare have no name here.
constexpr std::string_view kPenStyleNames[] = {"psSolid",      "psDash",  "psDot",        "psDashDot",
                                               "psDashDotDot", "psClear", "psInsideFrame"};
// For example, pmCopy is 4 and its name is the fifth entry.
constexpr std::string_view kPenModeNames[] = {
    "pmBlack",       "pmWhite",      "pmNop",   "pmNot",      "pmCopy", "pmNotCopy", "pmMergePenNot", "pmMaskPenNot",
    "pmMergeNotPen", "pmMaskNotPen", "pmMerge", "pmNotMerge", "pmMask", "pmNotMask", "pmXor",         "pmNotXor"};
constexpr std::string_view kBrushStyleNames[] = {"bsSolid",     "bsClear",     "bsHorizontal", "bsVertical",
                                                 "bsFDiagonal", "bsBDiagonal", "bsCross",      "bsDiagCross"};

}  // namespace

const EnumInfo kPenStyleInfo{"TPenStyle", kPenStyleNames};
const EnumInfo kPenModeInfo{"TPenMode", kPenModeNames};
const EnumInfo kBrushStyleInfo{"TBrushStyle", kBrushStyleNames};

}  // namespace vqx
