#pragma once
// The line object: a horizontal or vertical line drawn as its single frame line, or a
// diagonal, with optional arrows at either end.

#include <cstdint>

#include "report/vqxView.h"

namespace vqx {

class TvqxCustomLineView : public TvqxStretcheable {
  VQX_CLASS(TvqxCustomLineView)
  explicit TvqxCustomLineView(TComponent* owner);
  void Draw(Canvas& canvas, double scaleX, double scaleY, double offsetX, double offsetY) override;
  // Flags: 0 a straight line, anything else a diagonal; 2 or 4 an end arrow, 3 or 4 a start arrow.
  void DesignCreated(std::uint16_t flags) override {
    FDiagonal = flags != 0;
    FArrowEnd = flags == 2 || flags == 4;
    FArrowStart = flags == 3 || flags == 4;
  }

  bool Diagonal() const noexcept { return FDiagonal; }
  void SetDiagonal(bool v) noexcept { FDiagonal = v; }
  bool ArrowEnd() const noexcept { return FArrowEnd; }
  void SetArrowEnd(bool v) noexcept { FArrowEnd = v; }
  bool ArrowStart() const noexcept { return FArrowStart; }
  void SetArrowStart(bool v) noexcept { FArrowStart = v; }
  std::int32_t ArrowLength() const noexcept { return FArrowLength; }
  void SetArrowLength(std::int32_t v) noexcept { FArrowLength = v; }
  bool ArrowSolid() const noexcept { return FArrowSolid; }
  void SetArrowSolid(bool v) noexcept { FArrowSolid = v; }
  std::int32_t ArrowWidth() const noexcept { return FArrowWidth; }
  void SetArrowWidth(std::int32_t v) noexcept { FArrowWidth = v; }

protected:
  TColor FColor = clBlack;  // the brush while a diagonal is drawn
  bool FDiagonal = false;
  bool FArrowEnd = false;
  std::int32_t FArrowLength = 20;
  bool FArrowSolid = false;
  bool FArrowStart = false;
  std::int32_t FArrowWidth = 5;

private:
  void DrawArrow(double x1, double y1, double x2, double y2);
};

class TvqxLineView : public TvqxCustomLineView {
  VQX_CLASS(TvqxLineView)
  using TvqxCustomLineView::TvqxCustomLineView;
  std::string GetDescription() const override;
};

}  // namespace vqx
