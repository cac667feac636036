/*
 * Draws a geometric figure within a report object's bounds, outlined in the frame's colour and
 * filled with a colour, a pattern, both or nothing. Draw calls BeginDraw to set up the canvas
 * coordinates, then DrawShape to paint one figure from them. For a double frame it changes the
 * frame style and the object's own bounds, repeats that pair of calls, and puts the values back at
 * the end.
 */
#include "report/vqxShapeView.h"
#include "report/res/vqxRes.h"

#include <algorithm>

#include "base/vqxClassDef.h"
#include "base/vqxNumbers.h"
#include "platform/vqxCanvas.h"

namespace vqx {
namespace {

constexpr std::string_view kShapeKinds[] = {"skRectangle", "skRoundRectangle", "skEllipse", "skTriangle",
                                            "skDiamond",   "skDiagonal1",      "skDiagonal2"};

// How a double frame insets the second outline, in frame widths: left/top shift, width and
// height shrink.
struct Inset {
  // The far edge moves in by shrink minus shift. A rectangle gets 4 - 2 = 2 frame widths on all
  // sides; a triangle's top drops by 4 while its bottom rises by 6 - 4 = 2.
  double Shift, ShrinkW, ShrinkH;
  bool ShiftTop;
};
// Draw indexes this table with FShape and no range check, so the rows must follow the order of
// TvqxShapeKind and a new figure needs its own row.
constexpr Inset kDoubleInsets[] = {
    {2, 4, 4, true},  // rectangle
    {2, 4, 4, true},  // rounded rectangle
    {2, 4, 4, true},  // ellipse
    {4, 8, 6, true},  // triangle
    {3, 6, 6, true},  // diamond
    {2, 0, 0, false},  // diagonals move right only
    {2, 0, 0, false},
};

}  // namespace

const EnumInfo kShapeKindInfo{"TvqxShapeKind", kShapeKinds};

// The defaults for Curve and Shape repeat the member initialisers in the header; change them
// together.
const ClassInfo& TvqxShapeView::StaticClass() {
  static const ClassInfo info = ClassDef<TvqxShapeView, TvqxView>("TvqxShapeView")
                                    .Prop<&TvqxView::Color, &TvqxView::SetColor>("Color").Type("TColor").NotStored()
                                    .Prop<&TvqxShapeView::FCursor>("Cursor").Type("TCursor").Default(0)
                                    .Prop<&TvqxShapeView::FCurve>("Curve").Default(0)
                                    .Prop<&TvqxView::FillType, &TvqxView::SetFillType>("FillType").Enum(kFillTypeInfo)
                                        .Default(ftBrush)
                                    .Prop<&TvqxView::Fill, &TvqxView::SetFill>("Fill")
                                    .Prop<&TvqxView::Frame, &TvqxView::SetFrame>("Frame")
                                    .Prop<&TvqxShapeView::FShape>("Shape").Enum(kShapeKindInfo).Default(skRectangle)
                                    .Prop<&TvqxShapeView::FTagStr>("TagStr")
                                    .Prop<&TvqxView::URL, &TvqxView::SetURL>("URL").NotStored()
                                    .Build();
  return info;
}

TvqxShapeView::TvqxShapeView(TComponent* owner) : TvqxView(owner) { FComponentStyle.Exclude(cstFullDiff); }

void TvqxShapeView::Draw(Canvas& canvas, double scaleX, double scaleY, double offsetX, double offsetY) {
  BeginDraw(canvas, scaleX, scaleY, offsetX, offsetY);
  DrawShape();
  if (Frame().Style() != fsDouble) return;
  // A double frame: the shape again, inset, both times with a solid outline.
  const TvqxRect saved{FLeft, FTop, FWidth, FHeight};
  const TvqxFrameStyle style = Frame().Style();
  const double fw = Frame().Width();
  const Inset& in = kDoubleInsets[FShape];
  Frame().SetStyle(fsSolid);
  // DrawShape reads coordinates and frame width from members, so BeginDraw has to run again after
  // every change of style or bounds.
  BeginDraw(canvas, scaleX, scaleY, offsetX, offsetY);
  DrawShape();
  // With a frame width of 2, a rectangle at left 10 and width 100 becomes left 14 and width 92:
  // the right edge goes from 110 to 106.
  FLeft += in.Shift * fw;
  if (in.ShiftTop) FTop += in.Shift * fw;
  FWidth -= in.ShrinkW * fw;
  FHeight -= in.ShrinkH * fw;
  BeginDraw(canvas, scaleX, scaleY, offsetX, offsetY);
  DrawShape();
  // Right and Bottom of the saved record carry the width and height, not edges. Without this step
  // every repaint would shrink the object further.
  FLeft = saved.Left, FTop = saved.Top, FWidth = saved.Right, FHeight = saved.Bottom;
  Frame().SetStyle(style);
}

void TvqxShapeView::DrawShape() {
  Canvas& c = *FCanvas;
  TPen pen;
  pen.Color = Frame().Color();
  pen.Width = FFrameWidth;
  const TColor color = Color();
  const TBrushStyle brushStyle = BrushStyle();
  const double x = FX, y = FY, x1 = FX1, y1 = FY1;
  // Without a curve the corner value is a quarter of the shorter side: 200 by 80 gives 20.
  const int r = FCurve != 0 ? static_cast<int>(Round(FCurve * FScaleX * 10)) : std::min(FDX, FDY) / 4;

  const auto figure = [&] {
    switch (FShape) {
      case skRectangle: c.Rectangle({x, y, x1 + 1, y1 + 1}); break;
      case skRoundRectangle: c.RoundRect({x, y, x1 + 1, y1 + 1}, r, r); break;
      case skEllipse: c.Ellipse({x, y, x1 + 1, y1 + 1}); break;
      case skTriangle: {
        const PointD pts[] = {{x1, y1}, {x, y1}, {x + FDX / 2, y}};
        c.Polygon(pts);
        break;
      }
      case skDiamond: {
        const PointD pts[] = {{x + FDX / 2, y}, {x1, y + FDY / 2}, {x + FDX / 2, y1}, {x, y + FDY / 2}};
        c.Polygon(pts);
        break;
      }
      case skDiagonal1: c.Line({x, y1}, {x1, y}); break;
      case skDiagonal2: c.Line({x, y}, {x1, y1}); break;
    }
  };

  TBrush brush;
  if (brushStyle != bsSolid) {
    // The colour underneath first, then the pattern over it.
    if (color != clNone) {
      // The clear pen keeps this first pass from drawing an outline; the real pen is set for the
      // final pass.
      TPen none;
      none.Style = psClear;
      brush.Color = color;
      c.SetPen(none);
      c.SetBrush(brush);
      figure();
    }
    brush.Color = Frame().Color();
    brush.Style = brushStyle;
  } else if (color == clNone) {
    brush.Style = bsClear;
  } else {
    brush.Color = color;
  }
  c.SetPen(pen);
  c.SetBrush(brush);
  figure();
}

std::string TvqxShapeView::GetDescription() const { return vqxResources().Get("obShape"); }

}  // namespace vqx
