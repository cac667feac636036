/*
 * Draws the border and drop shadow of a rectangle, and writes frames out as stored properties and
 * as difference text. The frame owns its side lines and each line points back at it, so a line can
 * tell which of its values merely repeat the frame's. The frame's setters push colour, style and
 * width down to the lines, so a line's own value must be set after the frame's. In drawing, Draw
 * decides from the frame's own values whether sides appear at all, then DrawLine takes colour,
 * style and width from the line.
 */
#include "report/vqxFrame.h"

#include <cmath>

#include "base/vqxClassDef.h"
#include "base/vqxNumbers.h"
#include "platform/vqxCanvas.h"
#include "report/vqxXML.h"

namespace vqx {
namespace {

// Indexed by the number of the TvqxFrameStyle value, so the order here must follow the enum.
constexpr std::string_view kFrameStyles[] = {"fsSolid", "fsDash",   "fsDot",    "fsDashDot",
                                             "fsDashDotDot", "fsDouble", "fsAltDot", "fsSquare"};
// Same order as TvqxFrameType; the names stand for the members of a set, not for one value.
constexpr std::string_view kFrameTypes[] = {"ftLeft", "ftRight", "ftTop", "ftBottom"};

int RoundInt(double v) { return static_cast<int>(Round(v)); }

}  // namespace

TPenStyle PenStyleOf(TvqxFrameStyle s) noexcept {
  switch (s) {
    case fsDash: return psDash;
    case fsDot: return psDot;
    case fsDashDot: return psDashDot;
    case fsDashDotDot: return psDashDotDot;
    case fsAltDot: return psAltDot;
    case fsSquare: return psSquare;
    // fsSolid and fsDouble land here. DrawLine builds a double line from two solid strokes and
    // returns before it asks for a pen style.
    default: return psSolid;
  }
}

namespace {

}  // namespace

const EnumInfo kFrameStyleInfo{"TvqxFrameStyle", kFrameStyles};
const EnumInfo kFrameTypesInfo{"TvqxFrameTypes", kFrameTypes};

// Widths that differ by a millionth or less count as equal, so rounding noise makes no difference
// text.
bool FloatsDiffer(double a, double b) noexcept { return std::fabs(a - b) > 0.000001; }
std::string DiffFloat(double value) { return FloatToStr(value); }

// ---- lines ----------------------------------------------------------------------------------------

const ClassInfo& TvqxFrameLine::StaticClass() {
  static const ClassInfo info = ClassDef<TvqxFrameLine>("TvqxFrameLine")
                                    .Prop<&TvqxFrameLine::FColor>("Color").Type("TColor")
                                        .Stored<&TvqxFrameLine::IsColorStored>()
                                    .Prop<&TvqxFrameLine::FStyle>("Style").Enum(kFrameStyleInfo)
                                        .Stored<&TvqxFrameLine::IsStyleStored>()
                                    .Prop<&TvqxFrameLine::FWidth>("Width").Stored<&TvqxFrameLine::IsWidthStored>()
                                    .Build();
  return info;
}

// A line without a frame has nothing to inherit from, so its value is stored. The same holds for
// style and width below.
bool TvqxFrameLine::IsColorStored() const noexcept { return !FFrame || FColor != FFrame->Color(); }
bool TvqxFrameLine::IsStyleStored() const noexcept { return !FFrame || FStyle != FFrame->Style(); }
bool TvqxFrameLine::IsWidthStored() const noexcept { return !FFrame || FWidth != FFrame->Width(); }

void TvqxFrameLine::Assign(const Persistent& source) {
  if (const auto* l = dynamic_cast<const TvqxFrameLine*>(&source)) {
    // FFrame is left alone: the line stays tied to the frame that owns it and takes over just the
    // values.
    FColor = l->FColor;
    FStyle = l->FStyle;
    FWidth = l->FWidth;
  }
}

std::string TvqxFrameLine::Diff(const TvqxFrameLine& other, std::string_view prefix, bool colorChanged,
                                bool styleChanged, bool widthChanged) const {
  std::string out;
  // When the frame's colour changed, applying Frame.Color sets it on the lines too, so the line is
  // compared with its new frame colour. For a frame gone from black to red, a red line writes
  // nothing and a blue one writes its colour. When the frame's colour is unchanged, the other
  // line's colour is the base. Style and width follow the same rule.
  const bool color = colorChanged ? (FFrame && FColor != FFrame->Color()) : FColor != other.FColor;
  const bool style = styleChanged ? (FFrame && FStyle != FFrame->Style()) : FStyle != other.FStyle;
  const bool width = widthChanged ? (FFrame && FloatsDiffer(FWidth, FFrame->Width())) : FloatsDiffer(FWidth, other.FWidth);
  // Every printed object's frame lines are compared: nothing is made when none differs.
  if (color) vqxAppendAttr(out, {prefix, ".Color"}, IntToStr(FColor));
  if (style) vqxAppendAttr(out, {prefix, ".Style"}, IntToStr(FStyle));
  if (width) vqxAppendAttr(out, {prefix, ".Width"}, DiffFloat(FWidth));
  return out;
}

// ---- frame ----------------------------------------------------------------------------------------

const ClassInfo& TvqxFrame::StaticClass() {
  // Color, Style and Width are registered ahead of the lines because their setters overwrite the
  // lines. Applied in this order, a line's own values come last and survive.
  static const ClassInfo info = ClassDef<TvqxFrame>("TvqxFrame")
                                    .Prop<&TvqxFrame::Color, &TvqxFrame::SetColor>("Color").Type("TColor").Default(0)
                                    .Prop<&TvqxFrame::FDropShadow>("DropShadow").Default(false)
                                    .Prop<&TvqxFrame::FShadowColor>("ShadowColor").Type("TColor").Default(0)
                                    .Prop<&TvqxFrame::FShadowWidth>("ShadowWidth")
                                        .Stored<&TvqxFrame::IsShadowWidthStored>()
                                    .Prop<&TvqxFrame::Style, &TvqxFrame::SetStyle>("Style").Enum(kFrameStyleInfo)
                                        .Default(fsSolid)
                                    .Prop<&TvqxFrame::FTyp>("Typ").Enum(kFrameTypesInfo)
                                    .Prop<&TvqxFrame::Width, &TvqxFrame::SetWidth>("Width")
                                        .Stored<&TvqxFrame::IsWidthStored>()
                                    .Prop<&TvqxFrame::FLeftLine>("LeftLine")
                                    .Prop<&TvqxFrame::FTopLine>("TopLine")
                                    .Prop<&TvqxFrame::FRightLine>("RightLine")
                                    .Prop<&TvqxFrame::FBottomLine>("BottomLine")
                                    .Build();
  return info;
}

// The member initialisers in the class give each line the address of this frame. Copying is
// deleted, so a line cannot end up pointing at another frame that way.
TvqxFrame::TvqxFrame() = default;

void TvqxFrame::Assign(const Persistent& source) {
  const auto* f = dynamic_cast<const TvqxFrame*>(&source);
  // A source of another kind, or the frame itself, changes nothing.
  if (!f || f == this) return;
  // The fields are written directly, not through the setters; each line then gets its own values
  // from the matching source line.
  FColor = f->FColor;
  FDropShadow = f->FDropShadow;
  FShadowWidth = f->FShadowWidth;
  FShadowColor = f->FShadowColor;
  FStyle = f->FStyle;
  FTyp = f->FTyp;
  FWidth = f->FWidth;
  FLeftLine.Assign(f->FLeftLine);
  FTopLine.Assign(f->FTopLine);
  FRightLine.Assign(f->FRightLine);
  FBottomLine.Assign(f->FBottomLine);
}

bool TvqxFrame::operator==(const TvqxFrame& o) const noexcept {
  // Widths are compared exactly here but with a tolerance in Diff, so two unequal frames can still
  // give an empty difference text.
  return FColor == o.FColor && FDropShadow == o.FDropShadow && FShadowWidth == o.FShadowWidth &&
         FShadowColor == o.FShadowColor && FStyle == o.FStyle && FTyp == o.FTyp && FWidth == o.FWidth &&
         FLeftLine == o.FLeftLine && FTopLine == o.FTopLine && FRightLine == o.FRightLine &&
         FBottomLine == o.FBottomLine;
}

void TvqxFrame::SetColor(TColor v) {
  // This wipes out any colour a single line had of its own; SetStyle and SetWidth do the same for
  // their values.
  FColor = v;
  for (TvqxFrameLine* l : {&FLeftLine, &FTopLine, &FRightLine, &FBottomLine}) l->SetColor(v);
}

void TvqxFrame::SetStyle(TvqxFrameStyle v) {
  FStyle = v;
  for (TvqxFrameLine* l : {&FLeftLine, &FTopLine, &FRightLine, &FBottomLine}) l->SetStyle(v);
}

void TvqxFrame::SetWidth(double v) {
  FWidth = v;
  for (TvqxFrameLine* l : {&FLeftLine, &FTopLine, &FRightLine, &FBottomLine}) l->SetWidth(v);
}

const TvqxFrameLine& TvqxFrame::Line(TvqxFrameType side) const noexcept {
  // The cast is harmless because the other overload just picks a member and changes nothing.
  return const_cast<TvqxFrame*>(this)->Line(side);
}

TvqxFrameLine& TvqxFrame::Line(TvqxFrameType side) noexcept {
  switch (side) {
    case ftLeft: return FLeftLine;
    case ftRight: return FRightLine;
    case ftTop: return FTopLine;
    default: return FBottomLine;
  }
}

void TvqxFrame::Draw(Canvas& canvas, int x, int y, int x1, int y1, double scaleX, double scaleY) const {
  // The shadow comes first so that the lines are painted over it, and before the early return, so
  // a frame without sides can still cast one.
  if (FDropShadow) {
    TPen pen;
    pen.Color = FShadowColor;
    pen.Cap = pcFlat;
    const int w = RoundInt(FShadowWidth * scaleX);
    pen.Width = w;
    canvas.SetPen(pen);
    // The pen is centred on its path, hence the half width. With a width of 4 at scale 1 the right
    // band is centred at x1 + 2, covers x1 to x1 + 4, and runs from y + 4 down to y1.
    canvas.Line({static_cast<double>(x1 + w / 2), static_cast<double>(y + w)},
                {static_cast<double>(x1 + w / 2), static_cast<double>(y1)});
    const int h = RoundInt(FShadowWidth * scaleY);
    pen.Width = h;
    canvas.SetPen(pen);
    // The bottom band runs on past x1 and fills the corner that the flat end of the right band
    // leaves open.
    canvas.Line({static_cast<double>(x + h), static_cast<double>(y1 + h / 2)},
                {static_cast<double>(x1 + h), static_cast<double>(y1 + h / 2)});
  }
  // The frame's own colour and width decide for the sides together: with clNone or 0 here, a line
  // with its own colour or width is not drawn either.
  if (FTyp.Empty() || FColor == clNone || FWidth == 0) return;
  TBrush brush;
  brush.Style = FStyle == fsSolid ? bsSolid : bsClear;
  canvas.SetBrush(brush);
  for (TvqxFrameType side : {ftLeft, ftRight, ftTop, ftBottom})
    if (FTyp.Contains(side)) DrawLine(canvas, side, x, y, x1, y1, scaleX);
}

// One side: position across the line, its extent along it, and whether perpendicular lines
// meet its two ends.
void TvqxFrame::DrawLine(Canvas& canvas, TvqxFrameType side, int x, int y, int x1, int y1, double scaleX) const {
  const TvqxFrameLine& line = Line(side);
  const bool vertical = side == ftLeft || side == ftRight;
  int pos = side == ftLeft ? x : side == ftRight ? x1 : side == ftTop ? y : y1;
  int from = vertical ? y : x, to = vertical ? y1 : x1;
  // Lines run from top to bottom or from left to right, so the start of a vertical side meets the
  // top side and the start of a horizontal one the left side.
  const bool startMet = FTyp.Contains(vertical ? ftTop : ftLeft);
  const bool endMet = FTyp.Contains(vertical ? ftBottom : ftRight);
  const TvqxFrameStyle style = line.Style();
  const int w = RoundInt(line.Width() * scaleX);

  // Broken patterns stay aligned at the corners.
  if (FStyle != fsSolid) {
    // The frame's style opens this step but the line's own style picks the shift, so a dotted left
    // line in a solid frame is not moved.
    if (side == ftLeft && style == fsDot) --from;
    if (side == ftBottom && style == fsDash) ++to;
  }

  TPen pen;
  pen.Color = line.Color();
  const auto segment = [&](double across, double a, double b) {
    if (vertical) canvas.Line({across, a}, {across, b});
    else canvas.Line({a, across}, {b, across});
  };

  if (style == fsSolid || style == fsDouble) {
    // A square cap reaches half the pen width past the end point. At a free end the path is pulled
    // in to make up for it: with w = 4 it starts at from + 2 and the ink begins at from. At a met
    // end the cap is left to fill the corner.
    if (!startMet) from += w / 2;
    if (!endMet) to -= w / 2;
    pen.Width = w;
    pen.Cap = pcSquare;
    canvas.SetPen(pen);
    if (style == fsSolid) {
      segment(pos, from, to);
      return;
    }
    // Two lines a width away on each side; at a met end the outer one reaches further and
    // the inner one stops short, so the corners of a double frame join.
    const bool outerFirst = side == ftLeft || side == ftTop;
    for (int k = 0; k < 2; ++k) {
      const bool outer = (k == 0) == outerFirst;
      // For a left line at x = 100 with w = 2 and both ends met, the outer stroke at 98 runs from
      // y - 2 to y1 + 2 and the inner one at 102 from y + 2 to y1 - 2.
      const int grow = outer ? w : -w;
      segment(pos + (k == 0 ? -w : w), from - (startMet ? grow : 0), to + (endMet ? grow : 0));
    }
    return;
  }
  pen.Style = PenStyleOf(style);
  // These patterns take their thickness from the pen, in one stroke.
  if (style == fsAltDot || style == fsSquare) {
    pen.Width = w;
    canvas.SetPen(pen);
    segment(pos, from, to);
    return;
  }
  pen.Width = 1;
  canvas.SetPen(pen);
  // The other patterns get their thickness from parallel strokes one pixel wide: w = 3 gives
  // offsets -1 to 1, w = 4 gives -2 to 1.
  const int first = -(w / 2), last = w / 2 - (w % 2 == 0 ? 1 : 0);
  // For w = 0 the last offset would be -1 and the loop would not run; the clamping to 0 keeps one
  // stroke, so a thin line stays visible at a small scale.
  for (int offset = std::min(first, 0); offset <= std::max(last, 0); ++offset) segment(pos + offset, from, to);
}

std::string TvqxFrame::Diff(const TvqxFrame& other) const {
  std::string out;
  const bool colorChanged = FColor != other.FColor;
  const bool styleChanged = FStyle != other.FStyle;
  const bool widthChanged = FloatsDiffer(FWidth, other.FWidth);
  if (colorChanged) vqxAppendAttr(out, {"Frame.Color"}, IntToStr(FColor));
  if (FDropShadow != other.FDropShadow) vqxAppendAttr(out, {"Frame.DropShadow"}, FDropShadow ? "1" : "0");
  if (FShadowColor != other.FShadowColor) vqxAppendAttr(out, {"Frame.ShadowColor"}, IntToStr(FShadowColor));
  if (FloatsDiffer(FShadowWidth, other.FShadowWidth)) vqxAppendAttr(out, {"Frame.ShadowWidth"}, DiffFloat(FShadowWidth));
  // Styles go out as numbers, fsDouble as 5, so reordering the enum changes the meaning of texts
  // already written.
  if (styleChanged) vqxAppendAttr(out, {"Frame.Style"}, IntToStr(FStyle));
  if (FTyp != other.FTyp) vqxAppendAttr(out, {"Frame.Typ"}, IntToStr(FTyp.Bits()));
  if (widthChanged) vqxAppendAttr(out, {"Frame.Width"}, DiffFloat(FWidth));
  // The lines follow the frame's attributes, since applying those resets the lines. The flags tell
  // each line which base to compare with.
  out += FLeftLine.Diff(other.FLeftLine, "Frame.LeftLine", colorChanged, styleChanged, widthChanged);
  out += FTopLine.Diff(other.FTopLine, "Frame.TopLine", colorChanged, styleChanged, widthChanged);
  out += FRightLine.Diff(other.FRightLine, "Frame.RightLine", colorChanged, styleChanged, widthChanged);
  out += FBottomLine.Diff(other.FBottomLine, "Frame.BottomLine", colorChanged, styleChanged, widthChanged);
  return out;
}

}  // namespace vqx
