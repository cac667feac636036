/*
 * Paints the background of a rectangle in one of three ways: a plain or hatched brush, a gradient
 * between two colours, or a two-tone glass effect. Each kind publishes its properties through a
 * ClassInfo, copies itself from a fill of the same class, and writes the attributes that differ
 * from another fill as text for prepared pages. Owners hold a fill through a unique_ptr and change
 * its kind with vqxSetFillType, which replaces the object. Drawing ends in the canvas calls of
 * Fill and Hatch, apart from the elliptic gradient, which draws its own ellipses. The gradient and
 * glass colours are worked out per channel, with rounding and clamping.
 */
#include "report/vqxFill.h"

#include <algorithm>
#include <cmath>

#include "base/vqxClassDef.h"
#include "base/vqxNumbers.h"
#include "platform/vqxCanvas.h"
#include "report/vqxFrame.h"
#include "report/vqxXML.h"

namespace vqx {
namespace {

constexpr std::string_view kFillTypes[] = {"ftBrush", "ftGradient", "ftGlass"};
constexpr std::string_view kGradientStyles[] = {"gsHorizontal", "gsVertical",   "gsElliptic",
                                                "gsRectangle",  "gsVertCenter", "gsHorizCenter"};
constexpr std::string_view kGlassOrientations[] = {"foVertical", "foHorizontal", "foVerticalMirror",
                                                   "foHorizontalMirror"};

// Fills a device rectangle (right and bottom exclusive) in one colour, without outline.
void Fill(Canvas& canvas, double x, double y, double x1, double y1, TColor color) {
  // The brush set here stays selected on the canvas, so whatever draws next must set its own.
  TBrush brush;
  brush.Color = color;
  canvas.SetBrush(brush);
  canvas.FillRect({x, y, x1, y1});
}

// Takes the same corners as Fill but reaches one unit further right and down: corners 0 and 10
// hatch 0 to 11.
void Hatch(Canvas& canvas, int x, int y, int x1, int y1, TColor color, TBrushStyle style) {
  TBrush brush;
  brush.Color = color;
  brush.Style = style;
  canvas.SetBrush(brush);
  canvas.FillRect({static_cast<double>(x), static_cast<double>(y), static_cast<double>(x1 + 1),
                   static_cast<double>(y1 + 1)});
}

}  // namespace

const EnumInfo kFillTypeInfo{"TvqxFillType", kFillTypes};
const EnumInfo kGradientStyleInfo{"TvqxGradientStyle", kGradientStyles};
const EnumInfo kGlassOrientationInfo{"TvqxGlassFillOrientation", kGlassOrientations};

// The product is formed in double, so a * b cannot overflow int. Halves round away from zero: 1 *
// 5 / 2 gives 3 and 1 * -5 / 2 gives -3. A zero divisor answers 0, which StepColor turns into the
// start colour.
int MulDiv(int a, int b, int c) noexcept {
  if (c == 0) return 0;
  return static_cast<int>(std::llround(static_cast<double>(a) * b / c));
}

const ClassInfo& TvqxCustomFill::StaticClass() {
  static const ClassInfo info = ClassDef<TvqxCustomFill>("TvqxCustomFill").Build();
  return info;
}

// A value outside the listed types yields a brush fill, so the result is never null.
std::unique_ptr<TvqxCustomFill> TvqxCustomFill::Create(TvqxFillType type) {
  switch (type) {
    case ftGradient: return std::make_unique<TvqxGradientFill>();
    case ftGlass: return std::make_unique<TvqxGlassFill>();
    default: return std::make_unique<TvqxBrushFill>();
  }
}

// ---- brush ----------------------------------------------------------------------------------------

const ClassInfo& TvqxBrushFill::StaticClass() {
  static const ClassInfo info = ClassDef<TvqxBrushFill, TvqxCustomFill>("TvqxBrushFill")
                                    .Prop<&TvqxBrushFill::FBackColor>("BackColor").Type("TColor").Default(clNone)
                                    .Prop<&TvqxBrushFill::FForeColor>("ForeColor").Type("TColor").Default(0)
                                    .Prop<&TvqxBrushFill::FStyle>("Style").Enum(kBrushStyleInfo).Default(bsSolid)
                                    .Build();
  return info;
}

// A source of another fill class leaves this one untouched, which is why vqxAssignFill matches the
// type before it calls Assign.
void TvqxBrushFill::Assign(const Persistent& source) {
  if (const auto* f = dynamic_cast<const TvqxBrushFill*>(&source)) {
    FBackColor = f->FBackColor;
    FForeColor = f->FForeColor;
    FStyle = f->FStyle;
  }
}

// Two independent layers: a background of clNone is skipped and lets what lies beneath show
// through, while the hatch is still drawn over it. The two trailing arguments are ignored here, as
// in the other fills.
void TvqxBrushFill::Draw(Canvas& canvas, int x, int y, int x1, int y1, double, double) const {
  if (FBackColor != clNone) Fill(canvas, x, y, x1, y1, FBackColor);
  if (IsHatch(FStyle)) Hatch(canvas, x, y, x1, y1, FForeColor, FStyle);
}

std::string TvqxBrushFill::Diff(const TvqxCustomFill* other, std::string_view prefix) const {
  const auto* o = vqxAs<const TvqxBrushFill>(other);
  std::string out;
  // With no brush fill to compare against, o is null and all the attributes are written, so the
  // text describes the fill completely. The prefix "Fill" gives names such as Fill.BackColor.
  if (!o || FBackColor != o->FBackColor) vqxAppendAttr(out, {prefix, ".", "BackColor"}, IntToStr(FBackColor));
  if (!o || FForeColor != o->FForeColor) vqxAppendAttr(out, {prefix, ".", "ForeColor"}, IntToStr(FForeColor));
  if (!o || FStyle != o->FStyle) vqxAppendAttr(out, {prefix, ".", "Style"}, IntToStr(FStyle));
  return out;
}

// ---- gradient -------------------------------------------------------------------------------------

const ClassInfo& TvqxGradientFill::StaticClass() {
  static const ClassInfo info =
      ClassDef<TvqxGradientFill, TvqxCustomFill>("TvqxGradientFill")
          .Prop<&TvqxGradientFill::FStartColor>("StartColor").Type("TColor").Default(clWhite)
          .Prop<&TvqxGradientFill::FEndColor>("EndColor").Type("TColor").Default(0)
          .Prop<&TvqxGradientFill::FGradientStyle>("GradientStyle").Enum(kGradientStyleInfo)
          .Build();
  return info;
}

void TvqxGradientFill::Assign(const Persistent& source) {
  if (const auto* f = dynamic_cast<const TvqxGradientFill*>(&source)) {
    FStartColor = f->FStartColor;
    FEndColor = f->FEndColor;
    FGradientStyle = f->FGradientStyle;
  }
}

// Colour of step i out of n: i = 0 gives the start colour and i = n the end colour. Channels are
// interpolated separately as signed ints, because the end may be darker than the start: from 255
// to 0, step 127 of 255 gives 255 - 127 = 128.
TColor TvqxGradientFill::StepColor(int i, int n) const noexcept {
  const TColor s = ColorToRGB(FStartColor), e = ColorToRGB(FEndColor);
  const auto channel = [&](int sv, int ev) { return static_cast<std::uint8_t>(std::clamp(sv + MulDiv(i, ev - sv, n), 0, 255)); };
  return RGBColor(channel(GetRValue(s), GetRValue(e)), channel(GetGValue(s), GetGValue(e)),
                  channel(GetBValue(s), GetBValue(e)));
}

// One colour to stand for the whole gradient, taken just below its middle; white to black gives
// 128 in each channel.
TColor TvqxGradientFill::GetColor() const noexcept { return StepColor(127, 255); }

void TvqxGradientFill::Draw(Canvas& canvas, int x, int y, int x1, int y1, double, double) const {
  const int w = x1 - x, h = y1 - y;
  // An empty or inverted rectangle draws nothing, so the styles below can rely on a width and
  // height of at least 1.
  if (w <= 0 || h <= 0) return;
  TPen none;
  none.Style = psClear;
  canvas.SetPen(none);
  switch (FGradientStyle) {
    case gsHorizontal:
      // A strip ends at the same rounded expression the next one starts from, so there are no gaps
      // or overlaps, and the last ends exactly at x + w. In areas narrower than 256 some strips
      // are empty: with w = 100, strip 0 runs from 0 to 0 and strip 1 from 0 to 1.
      for (int i = 0; i < 256; ++i)
        Fill(canvas, x + MulDiv(i, w, 256), y, x + MulDiv(i + 1, w, 256), y1, StepColor(i, 255));
      break;
    case gsVertical:
      for (int i = 0; i < 256; ++i)
        Fill(canvas, x, y + MulDiv(i, h, 256), x1, y + MulDiv(i + 1, h, 256), StepColor(i, 255));
      break;
    case gsHorizCenter: {
      // Start colour at both edges, end colour in the middle; a 1-pixel wide area is all start.
      const int m = w / 2;
      // Works inwards from both edges one column at a time. With w = 5 the last step paints column
      // 2 twice; with w = 4 it repaints columns 2 and 1, so the middle pair ends in the full end
      // colour.
      for (int i = 0; i <= m; ++i) {
        const TColor c = m == 0 ? StepColor(0, 1) : StepColor(i, m);
        Fill(canvas, x + i, y, x + i + 1, y1, c);
        Fill(canvas, x + w - i - 1, y, x + w - i, y1, c);
      }
      break;
    }
    case gsVertCenter: {
      // The same scheme by rows; a height of 1 is all start colour.
      const int m = h / 2;
      for (int i = 0; i <= m; ++i) {
        const TColor c = m == 0 ? StepColor(0, 1) : StepColor(i, m);
        Fill(canvas, x, y + i, x1, y + i + 1, c);
        Fill(canvas, x, y + h - i - 1, x1, y + h - i, c);
      }
      break;
    }
    case gsRectangle: {
      // Nested rectangles from the outside in, each covering the middle of the one before, so the
      // loop must run upwards. At i = 255 the inset is half the size and the rectangle has shrunk
      // to the centre.
      const double dx = w * 0.5 / 255, dy = h * 0.5 / 255;
      for (int i = 0; i < 256; ++i)
        Fill(canvas, x + i * dx, y + i * dy, x1 - i * dx, y1 - i * dy, StepColor(i, 255));
      break;
    }
    case gsElliptic: {
      canvas.Save();
      // The first ellipses are larger than the area, so the clip keeps them inside it; Restore
      // below lifts it again.
      canvas.IntersectClipRect({static_cast<double>(x), static_cast<double>(y), static_cast<double>(x1),
                                static_cast<double>(y1)});
      // The outer ellipse is 1.5 times the area in both directions, enough to cover the corners:
      // (0.5 / 0.75) squared, taken twice, is about 0.89, below 1. For w = 400 it starts 100
      // outside each side, and 155 steps of 0.75 * w / 155 bring it down to the centre.
      const double dx = 0.75 * w / 155, dy = 0.75 * h / 155;
      const double l = x - w / 4.0, t = y - h / 4.0, r = x1 + w / 4.0, b = y1 + h / 4.0;
      for (int i = 0; i < 156; ++i) {
        TBrush brush;
        brush.Color = StepColor(i, 155);
        canvas.SetBrush(brush);
        canvas.SetPen(none);
        canvas.Ellipse({l + i * dx, t + i * dy, r - i * dx, b - i * dy});
      }
      canvas.Restore();
      break;
    }
  }
}

std::string TvqxGradientFill::Diff(const TvqxCustomFill* other, std::string_view prefix) const {
  const auto* o = vqxAs<const TvqxGradientFill>(other);
  std::string out;
  if (!o || FStartColor != o->FStartColor) vqxAppendAttr(out, {prefix, ".", "StartColor"}, IntToStr(FStartColor));
  if (!o || FEndColor != o->FEndColor) vqxAppendAttr(out, {prefix, ".", "EndColor"}, IntToStr(FEndColor));
  if (!o || FGradientStyle != o->FGradientStyle) vqxAppendAttr(out, {prefix, ".", "GradientStyle"}, IntToStr(FGradientStyle));
  return out;
}

// ---- glass ----------------------------------------------------------------------------------------

const ClassInfo& TvqxGlassFill::StaticClass() {
  // A new glass fill is grey; the attribute is left out exactly when it holds that value.
  static const ClassInfo info = ClassDef<TvqxGlassFill, TvqxCustomFill>("TvqxGlassFill")
                                    .Prop<&TvqxGlassFill::FColor>("Color").Type("TColor").Default(clGray)
                                    .Prop<&TvqxGlassFill::FBlend>("Blend")
                                    .Prop<&TvqxGlassFill::FHatch>("Hatch").Default(false)
                                    .Prop<&TvqxGlassFill::FOrientation>("Orientation").Enum(kGlassOrientationInfo)
                                        .Default(foHorizontal)
                                    .Build();
  return info;
}

void TvqxGlassFill::Assign(const Persistent& source) {
  if (const auto* f = dynamic_cast<const TvqxGlassFill*>(&source)) {
    FColor = f->FColor;
    FBlend = f->FBlend;
    FHatch = f->FHatch;
    FOrientation = f->FOrientation;
  }
}

// Moves each channel towards white by the share FBlend: 0 keeps the colour and 1 gives white. A
// channel of 128 with a blend of 0.2 becomes 128 + 25 = 153. The cap at 255 holds for shares above
// 1.
TColor TvqxGlassFill::BlendColor() const noexcept {
  const TColor c = ColorToRGB(FColor);
  const auto channel = [&](int v) {
    return static_cast<std::uint8_t>(std::min(255, v + static_cast<int>(Round((255 - v) * FBlend))));
  };
  return RGBColor(channel(GetRValue(c)), channel(GetGValue(c)), channel(GetBValue(c)));
}

TColor TvqxGlassFill::HatchColor() const noexcept {
  // Six darker in each channel, without borrowing from the neighbouring channel.
  const TColor b = BlendColor();
  // Without the floor at 0, a channel of 4 would wrap to 254 in the byte and turn bright.
  const auto channel = [](int v) { return static_cast<std::uint8_t>(std::max(0, v - 6)); };
  return RGBColor(channel(GetRValue(b)), channel(GetGValue(b)), channel(GetBValue(b)));
}

void TvqxGlassFill::Draw(Canvas& canvas, int x, int y, int x1, int y1, double, double) const {
  // No colour means no glass at all, hatch included.
  if (FColor == clNone) return;
  Fill(canvas, x, y, x1, y1, FColor);
  const TColor blend = BlendColor();
  // The base colour already covers the whole area, and one half is now overlaid with the lighter
  // blend: left, top, right or bottom. The halving is an integer division arranged so that the
  // blended half gets the odd pixel; a width of 5 blends 3 columns in either vertical orientation.
  switch (FOrientation) {
    case foVertical: Fill(canvas, x, y, x1 - (x1 - x) / 2, y1, blend); break;
    case foHorizontal: Fill(canvas, x, y, x1, y1 - (y1 - y) / 2, blend); break;
    case foVerticalMirror: Fill(canvas, x + (x1 - x) / 2, y, x1, y1, blend); break;
    case foHorizontalMirror: Fill(canvas, x, y + (y1 - y) / 2, x1, y1, blend); break;
  }
  // Drawn last, over both halves, in a colour derived from the blended one.
  if (FHatch) Hatch(canvas, x, y, x1, y1, HatchColor(), bsBDiagonal);
}

std::string TvqxGlassFill::Diff(const TvqxCustomFill* other, std::string_view prefix) const {
  const auto* o = vqxAs<const TvqxGlassFill>(other);
  std::string out;
  if (!o || FColor != o->FColor) vqxAppendAttr(out, {prefix, ".", "Color"}, IntToStr(FColor));
  if (!o || FloatsDiffer(FBlend, o->FBlend)) vqxAppendAttr(out, {prefix, ".", "Blend"}, DiffFloat(FBlend));
  if (!o || FHatch != o->FHatch) vqxAppendAttr(out, {prefix, ".", "Hatch"}, FHatch ? "1" : "0");
  if (!o || FOrientation != o->FOrientation) vqxAppendAttr(out, {prefix, ".", "Orientation"}, IntToStr(FOrientation));
  return out;
}

// A fill already of this type is kept with its settings. Otherwise the old object is destroyed, so
// its colours are lost and references to it become invalid.
void vqxSetFillType(std::unique_ptr<TvqxCustomFill>& fill, TvqxFillType type) {
  if (!fill || type != fill->FillType()) fill = TvqxCustomFill::Create(type);
}

// The type has to be set first: it guarantees an object to assign to, and one whose class Assign
// accepts. Passing the fill's own object as the source is harmless, since the type matches and
// nothing is replaced.
void vqxAssignFill(std::unique_ptr<TvqxCustomFill>& fill, const TvqxCustomFill& source) {
  vqxSetFillType(fill, source.FillType());
  fill->Assign(source);
}

}  // namespace vqx
