/*
 * Draws a line object either as one side of its frame or, when diagonal, as a canvas line between
 * two opposite corners, and then adds the arrow heads. Draw settles the object's size and frame
 * side first, then calls BeginDraw, and after that paints the line and its arrows. DrawArrow works
 * on the canvas and scale of that drawing pass, so it has no use outside Draw. Line and arrows
 * share the frame's colour.
 */
#include "report/vqxLineView.h"
#include "report/res/vqxRes.h"

#include <cmath>

#include "base/vqxClassDef.h"
#include "base/vqxNumbers.h"
#include "platform/vqxCanvas.h"

namespace vqx {

const ClassInfo& TvqxCustomLineView::StaticClass() {
  static const ClassInfo info = ClassDef<TvqxCustomLineView, TvqxStretcheable>("TvqxCustomLineView").Build();
  return info;
}

// The defaults repeat the field initialisers in the header (arrow length 20, width 5, flags
// false). Change both together, or an omitted value reads back as something else.
const ClassInfo& TvqxLineView::StaticClass() {
  // A new line is black; the colour is left out exactly when it holds that value.
  static const ClassInfo info = ClassDef<TvqxLineView, TvqxCustomLineView>("TvqxLineView")
                                    .Prop<&TvqxLineView::FColor>("Color").Type("TColor").Default(0)
                                    .Prop<&TvqxLineView::FTagStr>("TagStr")
                                    .Prop<&TvqxLineView::FArrowEnd>("ArrowEnd").Default(false)
                                    .Prop<&TvqxLineView::FArrowLength>("ArrowLength").Default(20)
                                    .Prop<&TvqxLineView::FArrowSolid>("ArrowSolid").Default(false)
                                    .Prop<&TvqxLineView::FArrowStart>("ArrowStart").Default(false)
                                    .Prop<&TvqxLineView::FArrowWidth>("ArrowWidth").Default(5)
                                    .Prop<&TvqxView::Frame, &TvqxView::SetFrame>("Frame")
                                    .Prop<&TvqxLineView::FDiagonal>("Diagonal").Default(false)
                                    .Build();
  return info;
}

TvqxCustomLineView::TvqxCustomLineView(TComponent* owner) : TvqxStretcheable(owner) {
  FComponentStyle.Exclude(cstFullDiff);
}

void TvqxCustomLineView::Draw(Canvas& canvas, double scaleX, double scaleY, double offsetX, double offsetY) {
  if (!FDiagonal) {
    // A straight line is horizontal when wider than high, else vertical: one frame side.
    if (FWidth > FHeight) {
      // This changes the object itself: a 100 by 3 line becomes 100 by 0 with just its top side.
      // Equal sizes take the vertical branch.
      FHeight = 0;
      Frame().SetTyp({ftTop});
    } else {
      FWidth = 0;
      Frame().SetTyp({ftLeft});
    }
  }
  BeginDraw(canvas, scaleX, scaleY, offsetX, offsetY);
  if (FDiagonal) {
    // Leaves before the arrows too, so an invisible diagonal has no heads.
    if (Frame().Color() == clNone || Frame().Width() == 0) return;
    TBrush brush;
    if (FColor == clNone) brush.Style = bsClear;
    else brush.Color = FColor;
    TPen pen;
    pen.Color = Frame().Color();
    pen.Style = PenStyleOf(Frame().Style());
    pen.Width = FFrameWidth;
    canvas.SetBrush(brush);
    canvas.SetPen(pen);
    canvas.Line({static_cast<double>(FX), static_cast<double>(FY)}, {static_cast<double>(FX1), static_cast<double>(FY1)});
  } else {
    DrawFrame();
  }
  if (FArrowStart) DrawArrow(FX1, FY1, FX, FY);
  if (FArrowEnd) DrawArrow(FX, FY, FX1, FY1);
}

// The tip is at (x2, y2); the first point gives the direction. Both sizes use the horizontal
// scale, which keeps the head's proportions.
void TvqxCustomLineView::DrawArrow(double x1, double y1, double x2, double y2) {
  Canvas& c = *FCanvas;
  const double len = FArrowLength * FScaleX, wd = FArrowWidth * FScaleX;
  double bx, by, w1x, w1y, w2x, w2y;
  if (std::fabs(x2 - x1) > 8) {
    // The base lies on the line at `len` from the tip; the wings stand square to the line.
    const double dx = x1 - x2, dy = y1 - y2, d = std::hypot(dx, dy);
    // From (0, 0) to (100, 0) with length 20 and width 5 the base is at (80, 0) and the wings at
    // (80, -5) and (80, 5), so the head is 10 across.
    bx = x2 + dx / d * len;
    by = y2 + dy / d * len;
    w1x = bx - dy / d * wd;
    w1y = by + dx / d * wd;
    w2x = bx + dy / d * wd;
    w2y = by - dx / d * wd;
  } else {
    // Vertical: the base toward the line's other end.
    bx = x2;
    by = (y2 + len >= std::min(y1, y2) && y2 + len <= std::max(y1, y2)) ? y2 + len : y2 - len;
    w1x = x2 - wd, w1y = by;
    w2x = x2 + wd, w2y = by;
  }
  const auto R = [](double v) { return static_cast<double>(Round(v)); };
  const PointD tip{R(x2), R(y2)}, wing1{R(w1x), R(w1y)}, wing2{R(w2x), R(w2y)};
  TPen pen;
  pen.Color = Frame().Color();
  if (FArrowSolid) {
    TBrush brush;
    brush.Color = Frame().Color();
    c.SetBrush(brush);
    pen.Width = 1;
    c.SetPen(pen);
    const PointD pts[] = {tip, wing1, wing2};
    c.Polygon(pts);
  } else {
    // An open head has no fill, so its strokes take the scaled frame width.
    pen.Width = static_cast<double>(Round(Frame().Width() * FScaleX));
    c.SetPen(pen);
    const PointD pts[] = {wing1, tip, wing2};
    c.Polyline(pts);
  }
}

std::string TvqxLineView::GetDescription() const { return vqxResources().Get("obLine"); }

}  // namespace vqx
