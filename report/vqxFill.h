#pragma once
// The fills of visible objects: a brush (colour and hatch), a gradient, or a glass effect.

#include <cstdint>
#include <memory>
#include <string>

#include "base/vqxReflection.h"
#include "platform/vqxColor.h"
#include "platform/vqxDrawTools.h"

namespace vqx {

class Canvas;

enum TvqxFillType : std::uint8_t { ftBrush, ftGradient, ftGlass };
enum TvqxGradientStyle : std::uint8_t { gsHorizontal, gsVertical, gsElliptic, gsRectangle, gsVertCenter, gsHorizCenter };
enum TvqxGlassFillOrientation : std::uint8_t { foVertical, foHorizontal, foVerticalMirror, foHorizontalMirror };

extern const EnumInfo kFillTypeInfo;       // "TvqxFillType"
extern const EnumInfo kGradientStyleInfo;  // "TvqxGradientStyle"
extern const EnumInfo kGlassOrientationInfo;  // "TvqxGlassFillOrientation"

class TvqxCustomFill : public Persistent {
  VQX_CLASS(TvqxCustomFill)
  virtual TvqxFillType FillType() const noexcept = 0;
  // Paints the device rectangle (x, y)-(x1, y1).
  virtual void Draw(Canvas& canvas, int x, int y, int x1, int y1, double scaleX, double scaleY) const = 0;
  // The colour a view's Color answers for this fill.
  virtual TColor GetColor() const noexcept = 0;
  // Attribute text of what differs from `other` (everything when it is another kind).
  virtual std::string Diff(const TvqxCustomFill* other, std::string_view prefix) const = 0;

  static std::unique_ptr<TvqxCustomFill> Create(TvqxFillType type);
};

// The fill slot of an object: another type replaces the fill by a new default fill of that
// type; assigning a fill takes its type first, then its values.
void vqxSetFillType(std::unique_ptr<TvqxCustomFill>& fill, TvqxFillType type);
void vqxAssignFill(std::unique_ptr<TvqxCustomFill>& fill, const TvqxCustomFill& source);

class TvqxBrushFill : public TvqxCustomFill {
  VQX_CLASS(TvqxBrushFill)
  TvqxFillType FillType() const noexcept override { return ftBrush; }
  void Draw(Canvas& canvas, int x, int y, int x1, int y1, double scaleX, double scaleY) const override;
  TColor GetColor() const noexcept override { return FBackColor; }
  std::string Diff(const TvqxCustomFill* other, std::string_view prefix) const override;
  void Assign(const Persistent& source) override;

  TColor BackColor() const noexcept { return FBackColor; }
  void SetBackColor(TColor v) noexcept { FBackColor = v; }
  TColor ForeColor() const noexcept { return FForeColor; }
  void SetForeColor(TColor v) noexcept { FForeColor = v; }
  TBrushStyle Style() const noexcept { return FStyle; }
  void SetStyle(TBrushStyle v) noexcept { FStyle = v; }

private:
  TColor FBackColor = clNone;
  TColor FForeColor = clBlack;
  TBrushStyle FStyle = bsSolid;
};

class TvqxGradientFill : public TvqxCustomFill {
  VQX_CLASS(TvqxGradientFill)
  TvqxFillType FillType() const noexcept override { return ftGradient; }
  void Draw(Canvas& canvas, int x, int y, int x1, int y1, double scaleX, double scaleY) const override;
  // The middle colour of the gradient.
  TColor GetColor() const noexcept override;
  std::string Diff(const TvqxCustomFill* other, std::string_view prefix) const override;
  void Assign(const Persistent& source) override;
  // Colour step i of n from StartColor to EndColor, channel by channel.
  TColor StepColor(int i, int n) const noexcept;

  TColor EndColor() const noexcept { return FEndColor; }
  void SetEndColor(TColor v) noexcept { FEndColor = v; }
  TvqxGradientStyle GradientStyle() const noexcept { return FGradientStyle; }
  void SetGradientStyle(TvqxGradientStyle v) noexcept { FGradientStyle = v; }
  TColor StartColor() const noexcept { return FStartColor; }
  void SetStartColor(TColor v) noexcept { FStartColor = v; }

private:
  TColor FStartColor = clWhite;
  TColor FEndColor = clBlack;
  TvqxGradientStyle FGradientStyle = gsHorizontal;
};

class TvqxGlassFill : public TvqxCustomFill {
  VQX_CLASS(TvqxGlassFill)
  TvqxFillType FillType() const noexcept override { return ftGlass; }
  void Draw(Canvas& canvas, int x, int y, int x1, int y1, double scaleX, double scaleY) const override;
  TColor GetColor() const noexcept override { return FColor; }
  std::string Diff(const TvqxCustomFill* other, std::string_view prefix) const override;
  void Assign(const Persistent& source) override;
  TColor BlendColor() const noexcept;
  TColor HatchColor() const noexcept;

  double Blend() const noexcept { return FBlend; }
  void SetBlend(double v) noexcept { FBlend = v; }
  TColor Color() const noexcept { return FColor; }
  void SetColor(TColor v) noexcept { FColor = v; }

private:
  TColor FColor = clGray;
  double FBlend = 0.5;
  bool FHatch = false;
  TvqxGlassFillOrientation FOrientation = foHorizontal;
};

// Rounded a * b / c with halves away from zero; 0 when c is 0.
int MulDiv(int a, int b, int c) noexcept;

}  // namespace vqx
