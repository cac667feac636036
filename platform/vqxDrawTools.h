#pragma once
// Pen and brush: the drawing tools a canvas holds between calls. Plain values; a canvas
// reads them when it draws.

#include <cstdint>
#include <vector>

#include "base/vqxReflection.h"
#include "platform/vqxColor.h"

namespace vqx {

// The first seven are the platform's; psAltDot (round dots of the pen's width, two widths
// apart) and psSquare (squares of the pen's width with equal gaps) serve frame lines.
enum TPenStyle : std::uint8_t {
  psSolid,
  psDash,
  psDot,
  psDashDot,
  psDashDotDot,
  psClear,
  psInsideFrame,
  psAltDot,
  psSquare
};
enum TPenMode : std::uint8_t {
  pmBlack,
  pmWhite,
  pmNop,
  pmNot,
  pmCopy,
  pmNotCopy,
  pmMergePenNot,
  pmMaskPenNot,
  pmMergeNotPen,
  pmMaskNotPen,
  pmMerge,
  pmNotMerge,
  pmMask,
  pmNotMask,
  pmXor,
  pmNotXor
};
enum TPenCap : std::uint8_t { pcRound, pcSquare, pcFlat };
enum TPenJoin : std::uint8_t { pjRound, pjBevel, pjMiter };
// Hatch styles paint lines in the brush colour and leave the gaps transparent.
enum TBrushStyle : std::uint8_t {
  bsSolid,
  bsClear,
  bsHorizontal,
  bsVertical,
  bsFDiagonal,
  bsBDiagonal,
  bsCross,
  bsDiagCross
};

// The platform's value lists as scripts see them (TPenStyle lists the first seven).
extern const EnumInfo kPenStyleInfo;
extern const EnumInfo kPenModeInfo;
extern const EnumInfo kBrushStyleInfo;

constexpr bool IsHatch(TBrushStyle s) noexcept { return s >= bsHorizontal; }

struct TPen {
  TColor Color = clBlack;
  double Width = 1;  // device pixels; 0 draws one pixel whatever the transform
  TPenStyle Style = psSolid;
  TPenMode Mode = pmCopy;
  TPenCap Cap = pcRound;
  TPenJoin Join = pjRound;

  bool Visible() const noexcept { return Style != psClear && Color != clNone; }
  bool operator==(const TPen&) const noexcept = default;
};

// The dashes of a pen style for vector output (on and off lengths), in multiples of the
// pen's width; empty for a solid line.
std::vector<double> PenDashes(TPenStyle style, double width);

struct TBrush {
  TColor Color = clWhite;
  TBrushStyle Style = bsSolid;

  bool Visible() const noexcept { return Style != bsClear && Color != clNone; }
  bool operator==(const TBrush&) const noexcept = default;
};

}  // namespace vqx
