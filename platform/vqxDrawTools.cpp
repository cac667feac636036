/*
 * Keeps the value names of pens and brushes, in the order of their enums, and turns a pen style
 * into the dash lengths that vector output writes.
 */
#include "platform/vqxDrawTools.h"

#include <algorithm>

namespace vqx {
namespace {

// Stops after the first seven values of TPenStyle; psAltDot and psSquare, which follow them in the
// enum, have no name here.
constexpr std::string_view kPenStyleNames[] = {"psSolid",      "psDash",  "psDot",        "psDashDot",
                                               "psDashDotDot", "psClear", "psInsideFrame"};
constexpr std::string_view kPenModeNames[] = {
    "pmBlack",       "pmWhite",      "pmNop",   "pmNot",      "pmCopy", "pmNotCopy", "pmMergePenNot", "pmMaskPenNot",
    "pmMergeNotPen", "pmMaskNotPen", "pmMerge", "pmNotMerge", "pmMask", "pmNotMask", "pmXor",         "pmNotXor"};
constexpr std::string_view kBrushStyleNames[] = {"bsSolid",     "bsClear",     "bsHorizontal", "bsVertical",
                                                 "bsFDiagonal", "bsBDiagonal", "bsCross",      "bsDiagCross"};

}  // namespace

const EnumInfo kPenStyleInfo{"TPenStyle", kPenStyleNames};
const EnumInfo kPenModeInfo{"TPenMode", kPenModeNames};
const EnumInfo kBrushStyleInfo{"TBrushStyle", kBrushStyleNames};

std::vector<double> PenDashes(TPenStyle style, double width) {
  // A width below one counts as one, so the thinnest pens keep dashes of some length: psDash gives
  // 3 on and 1 off at width 0, and 6 on and 2 off at width 2.
  const double w = std::max(width, 1.0);
  switch (style) {
    case psDash: return {3 * w, w};
    case psDot: case psAltDot: return {w, w};
    case psDashDot: return {3 * w, w, w, w};
    case psDashDotDot: return {3 * w, w, w, w, w, w};
    default: return {};
  }
}

}  // namespace vqx
