/*
 * Holds the font, fill and frame that a highlight gives to an object, and registers its
 * properties. The highlight owns these parts from construction on, and the setters copy values
 * into them instead of taking over the caller's objects. Color is a shortcut to the background of
 * a brush fill and has no effect on the other kinds.
 */
#include "report/vqxHighlight.h"

#include "base/vqxClassDef.h"
#include "platform/vqxFont.h"
#include "report/vqxFrame.h"

namespace vqx {
namespace {

// In the order of TvqxHighlightEvent, with the enum's own spelling, ieLeave included.
constexpr std::string_view kHighlightEvents[] = {"ihNone", "ihClick", "ihEnter", "ieLeave"};

}  // namespace

const EnumInfo kHighlightEventInfo{"TvqxInteractiveHighlightEvent", kHighlightEvents};

const ClassInfo& TvqxHighlight::StaticClass() {
  using T = TvqxHighlight;
  // FillType stands before Fill because setting another type replaces the fill by a default one;
  // in the opposite order the fill's values would be lost.
  static const ClassInfo info = ClassDef<T, TvqxCollectionItem>("TvqxHighlight")
                                    .Prop<&T::Active>("Active").NotStored()
                                    .Prop<&T::ApplyFont>("ApplyFont").Default(true)
                                    .Prop<&T::ApplyFill>("ApplyFill").Default(true)
                                    .Prop<&T::ApplyFrame>("ApplyFrame").Default(false)
                                    .Prop<&T::Font, &T::SetFont>("Font")
                                    .Prop<&T::Color, &T::SetColor>("Color").Type("TColor").NotStored()
                                    .Prop<&T::Condition>("Condition")
                                    .Prop<&T::InteractiveType>("InteractiveType").Enum(kHighlightEventInfo)
                                        .Default(ihNone)
                                    .Prop<&T::FillType, &T::SetFillType>("FillType").Enum(kFillTypeInfo).Default(ftBrush)
                                    .Prop<&T::Fill, &T::SetFill>("Fill")
                                    .Prop<&T::Frame, &T::SetFrame>("Frame")
                                    .Prop<&T::Visible>("Visible").Default(true)
                                    .Build();
  return info;
}

TvqxHighlight::TvqxHighlight()
    : FFont(std::make_unique<TFont>()), FFrame(std::make_unique<TvqxFrame>()), FFill(std::make_unique<TvqxBrushFill>()) {
  FFont->SetColor(clRed);
}

// Defined here because unique_ptr needs the complete TFont and TvqxFrame to delete them, and the
// header just declares their names.
TvqxHighlight::~TvqxHighlight() = default;

void TvqxHighlight::Assign(const Persistent& source) {
  const auto* s = dynamic_cast<const TvqxHighlight*>(&source);
  if (!s) return Persistent::Assign(source);
  // Active is not copied; the target keeps its own state.
  ApplyFont = s->ApplyFont;
  ApplyFill = s->ApplyFill;
  ApplyFrame = s->ApplyFrame;
  FFont->Assign(*s->FFont);
  // This can change the kind of fill: a gradient source turns a brush here into a gradient, which
  // makes earlier references from Fill() invalid.
  SetFill(*s->FFill);
  FFrame->Assign(*s->FFrame);
  Condition = s->Condition;
  Visible = s->Visible;
  InteractiveType = s->InteractiveType;
}

void TvqxHighlight::SetFont(const TFont& font) { FFont->Assign(font); }
void TvqxHighlight::SetFrame(const TvqxFrame& frame) { FFrame->Assign(frame); }

TColor TvqxHighlight::Color() const noexcept {
  const auto* brush = dynamic_cast<const TvqxBrushFill*>(FFill.get());
  return brush ? brush->BackColor() : clNone;
}

void TvqxHighlight::SetColor(TColor color) {
  // A gradient or glass fill ignores the colour, so the fill type has to be set to brush first.
  if (auto* brush = dynamic_cast<TvqxBrushFill*>(FFill.get())) brush->SetBackColor(color);
}

}  // namespace vqx
