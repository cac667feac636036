#pragma once
// The frame of a visible object: four lines with colour, style and width, and an optional
// drop shadow, drawn on the canvas in device pixels.

#include <cstdint>
#include <string>

#include "base/vqxReflection.h"
#include "base/vqxSet.h"
#include "platform/vqxColor.h"
#include "platform/vqxDrawTools.h"

namespace vqx {

class Canvas;
class TvqxFrame;

enum TvqxFrameStyle : std::uint8_t { fsSolid, fsDash, fsDot, fsDashDot, fsDashDotDot, fsDouble, fsAltDot, fsSquare };
enum TvqxFrameType : std::uint8_t { ftLeft, ftRight, ftTop, ftBottom };
using TvqxFrameTypes = SetOf<TvqxFrameType>;

extern const EnumInfo kFrameStyleInfo;  // "TvqxFrameStyle"
extern const EnumInfo kFrameTypesInfo;  // "TvqxFrameTypes"

// One side of a frame; it stores only what differs from its frame's own values.
class TvqxFrameLine : public Persistent {
  VQX_CLASS(TvqxFrameLine)
  explicit TvqxFrameLine(TvqxFrame* frame = nullptr) : FFrame(frame) {}
  void Assign(const Persistent& source) override;

  TColor Color() const noexcept { return FColor; }
  void SetColor(TColor v) noexcept { FColor = v; }
  TvqxFrameStyle Style() const noexcept { return FStyle; }
  void SetStyle(TvqxFrameStyle v) noexcept { FStyle = v; }
  double Width() const noexcept { return FWidth; }
  void SetWidth(double v) noexcept { FWidth = v; }
  bool operator==(const TvqxFrameLine& o) const noexcept {
    return FColor == o.FColor && FStyle == o.FStyle && FWidth == o.FWidth;
  }

  // The difference text against `other`, each of colour, style and width compared with the
  // frame's own value when that changed, else with the other line's.
  std::string Diff(const TvqxFrameLine& other, std::string_view prefix, bool colorChanged, bool styleChanged,
                   bool widthChanged) const;

private:
  bool IsColorStored() const noexcept;
  bool IsStyleStored() const noexcept;
  bool IsWidthStored() const noexcept;

  TvqxFrame* FFrame;
  TColor FColor = clBlack;
  TvqxFrameStyle FStyle = fsSolid;
  double FWidth = 1;
};

class TvqxFrame : public Persistent {
  VQX_CLASS(TvqxFrame)
  TvqxFrame();
  TvqxFrame(const TvqxFrame&) = delete;
  TvqxFrame& operator=(const TvqxFrame&) = delete;
  void Assign(const Persistent& source) override;
  bool operator==(const TvqxFrame& o) const noexcept;

  // Setting the frame's colour, style or width sets it on all four lines too.
  TColor Color() const noexcept { return FColor; }
  void SetColor(TColor v);
  TvqxFrameStyle Style() const noexcept { return FStyle; }
  void SetStyle(TvqxFrameStyle v);
  double Width() const noexcept { return FWidth; }
  void SetWidth(double v);
  bool DropShadow() const noexcept { return FDropShadow; }
  void SetDropShadow(bool v) noexcept { FDropShadow = v; }
  double ShadowWidth() const noexcept { return FShadowWidth; }
  void SetShadowWidth(double v) noexcept { FShadowWidth = v; }
  TColor ShadowColor() const noexcept { return FShadowColor; }
  void SetShadowColor(TColor v) noexcept { FShadowColor = v; }
  TvqxFrameTypes Typ() const noexcept { return FTyp; }
  void SetTyp(TvqxFrameTypes v) noexcept { FTyp = v; }
  TvqxFrameLine& LeftLine() noexcept { return FLeftLine; }
  TvqxFrameLine& TopLine() noexcept { return FTopLine; }
  TvqxFrameLine& RightLine() noexcept { return FRightLine; }
  TvqxFrameLine& BottomLine() noexcept { return FBottomLine; }
  const TvqxFrameLine& Line(TvqxFrameType side) const noexcept;
  TvqxFrameLine& Line(TvqxFrameType side) noexcept;

  // Draws the shadow and the lines around the device rectangle (x, y)-(x1, y1).
  void Draw(Canvas& canvas, int x, int y, int x1, int y1, double scaleX, double scaleY) const;
  std::string Diff(const TvqxFrame& other) const;

private:
  bool IsShadowWidthStored() const noexcept { return FShadowWidth != 4; }
  bool IsWidthStored() const noexcept { return FWidth != 1; }
  void DrawLine(Canvas& canvas, TvqxFrameType side, int x, int y, int x1, int y1, double scaleX) const;

  TvqxFrameLine FLeftLine{this}, FTopLine{this}, FRightLine{this}, FBottomLine{this};
  TColor FColor = clBlack;
  bool FDropShadow = false;
  double FShadowWidth = 4;
  TColor FShadowColor = clBlack;
  TvqxFrameStyle FStyle = fsSolid;
  TvqxFrameTypes FTyp;
  double FWidth = 1;
};

// The pen style that draws a frame style (solid for fsSolid and fsDouble).
TPenStyle PenStyleOf(TvqxFrameStyle style) noexcept;

// Difference texts share these forms.
std::string DiffFloat(double value);
bool FloatsDiffer(double a, double b) noexcept;

}  // namespace vqx
