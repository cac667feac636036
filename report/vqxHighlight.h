#pragma once
// Conditional looks of a text object: when a highlight's condition holds for the printed
// row, the object takes the highlight's font, fill, frame and visibility.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/vqxColor.h"
#include "report/vqxCollection.h"
#include "report/vqxFill.h"

namespace vqx {

class TFont;
class TvqxFrame;

enum TvqxHighlightEvent : std::uint8_t { ihNone, ihClick, ihEnter, ieLeave };
extern const EnumInfo kHighlightEventInfo;  // "TvqxInteractiveHighlightEvent"

class TvqxHighlight : public TvqxCollectionItem {
  VQX_CLASS(TvqxHighlight)
  // Red "Arial" 10 points, a brush fill, no frame lines, visible.
  TvqxHighlight();
  ~TvqxHighlight() override;
  void Assign(const Persistent& source) override;

  TFont& Font() const noexcept { return *FFont; }
  void SetFont(const TFont& font);
  TvqxFrame& Frame() const noexcept { return *FFrame; }
  void SetFrame(const TvqxFrame& frame);
  TvqxCustomFill& Fill() const noexcept { return *FFill; }
  void SetFill(const TvqxCustomFill& fill) { vqxAssignFill(FFill, fill); }
  TvqxFillType FillType() const noexcept { return FFill->FillType(); }
  void SetFillType(TvqxFillType type) { vqxSetFillType(FFill, type); }
  // The brush fill's background; clNone for other fills.
  TColor Color() const noexcept;
  void SetColor(TColor color);

  bool Active = false;
  bool ApplyFont = true;
  bool ApplyFill = true;
  bool ApplyFrame = false;
  std::string Condition;
  TvqxHighlightEvent InteractiveType = ihNone;
  bool Visible = true;

private:
  std::unique_ptr<TFont> FFont;
  std::unique_ptr<TvqxFrame> FFrame;
  std::unique_ptr<TvqxCustomFill> FFill;
};

class TvqxHighlightCollection : public TvqxCollection {
public:
  TvqxHighlightCollection() : TvqxCollection(TvqxHighlight::StaticClass()) {}
  TvqxHighlight& operator[](size_t index) const { return static_cast<TvqxHighlight&>(*Items(index)); }
  TvqxHighlight& AddHighlight() { return static_cast<TvqxHighlight&>(*Add()); }
};

}  // namespace vqx
