#pragma once
// The shape object: rectangle, rounded rectangle, ellipse, triangle, diamond or diagonal,
// outlined in the frame's colour and filled with the view's fill colour.

#include <cstdint>

#include "report/vqxView.h"

namespace vqx {

enum TvqxShapeKind : std::uint8_t {
  skRectangle,
  skRoundRectangle,
  skEllipse,
  skTriangle,
  skDiamond,
  skDiagonal1,
  skDiagonal2
};
extern const EnumInfo kShapeKindInfo;  // "TvqxShapeKind"

class TvqxShapeView : public TvqxView {
  VQX_CLASS(TvqxShapeView)
  explicit TvqxShapeView(TComponent* owner);
  std::string GetDescription() const override;
  // The insertion flags name the figure.
  void DesignCreated(std::uint16_t flags) override {
    if (flags <= skDiagonal2) FShape = static_cast<TvqxShapeKind>(flags);
  }
  void Draw(Canvas& canvas, double scaleX, double scaleY, double offsetX, double offsetY) override;
  std::string Diff(const TvqxComponent& other) override;
  bool DiffRuleCovers(std::string_view property) const override;
  TvqxShapeKind Shape() const noexcept { return FShape; }
  void SetShape(TvqxShapeKind v) noexcept { FShape = v; }
  std::int32_t Curve() const noexcept { return FCurve; }
  void SetCurve(std::int32_t v) noexcept { FCurve = v; }

private:
  std::int32_t FCurve = 0;
  TvqxShapeKind FShape = skRectangle;

private:
  void DrawShape();
};

}  // namespace vqx
