#pragma once
// The text object: lines of text that may hold bracketed expressions, with display
// formats, highlights, a named style, measuring through the text layout, splitting across
// pages and the difference record prepared pages keep.

#include <cstdint>
#include <memory>
#include <string>

#include "base/vqxStringList.h"
#include "base/vqxVariant.h"
#include "report/vqxDisplayFormat.h"
#include "report/vqxHighlight.h"
#include "report/vqxView.h"

namespace vqx {

class TvqxDrawText;
class TvqxStyleItem;

enum TvqxDuplicateMerge : std::uint8_t { dmShow, dmHide, dmClear, dmMerge };
extern const EnumInfo kDuplicateMergeInfo;  // "TvqxDuplicateMerge"

// Integer rectangle of the text area.
struct TvqxTextRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool operator==(const TvqxTextRect&) const = default;
};

class TvqxCustomMemoView : public TvqxStretcheable {
  VQX_CLASS(TvqxCustomMemoView)
  explicit TvqxCustomMemoView(TComponent* owner);
  ~TvqxCustomMemoView() override;
  std::string GetDescription() const override;

  // ---- text ----
  StringList& Memo() noexcept { return FMemo; }
  const StringList& GetMemo() const noexcept { return FMemo; }
  void SetMemo(const StringList& lines) { FMemo = lines; }
  // The lines joined by carriage return and line feed.
  std::string Text() const { return FMemo.Text(); }
  void SetText(std::string_view text) { FMemo.SetText(text); }
  const Variant& Value() const noexcept { return FValue; }
  void SetValue(const Variant& value) { FValue = value; }

  // ---- formats and highlights ----
  TvqxFormatCollection& Formats() noexcept { return FFormats; }
  // The first format, created when there is none.
  TvqxFormat& DisplayFormat() const;
  void SetDisplayFormat(const TvqxFormat& format) { DisplayFormat().Assign(format); }
  TvqxHighlightCollection& Highlights() noexcept { return FHighlights; }
  // The first highlight, created when there is none.
  TvqxHighlight& Highlight() const;
  void SetHighlight(const TvqxHighlight& highlight) { Highlight().Assign(highlight); }
  void SavePreHighlightState();
  void ApplyHighlight(const TvqxHighlight* highlight);
  void RestorePreHighlightState();
  void ApplyPreviewHighlight();
  bool HighlightActivated() const noexcept { return FHighlightActivated; }

  // The text of `value` by `format` (DisplayFormat when null); null reads as empty.
  std::string FormatData(const Variant& value, const TvqxFormat* format = nullptr) const;

  // ---- look ----
  const std::string& Style() const noexcept { return FStyle; }
  // Stores the name and takes the look of the report's style of that name.
  void SetStyle(const std::string& style);
  void ApplyStyle(const TvqxStyleItem* style);
  std::int32_t Rotation() const noexcept { return FRotation; }
  // Kept within 0..359 degrees.
  void SetRotation(std::int32_t degrees);
  bool Underlines() const noexcept { return FUnderlinesTextMode != ulmNone; }
  void SetUnderlines(bool on);
  TvqxCustomMemoView* FlowTo() const noexcept { return FFlowTo; }
  // Whether this object's FlowTo leads back into a loop at the loop's first object.
  bool ClosesFlowLoop() const;
  void SetFlowTo(TvqxCustomMemoView* target) { SetLink(FFlowTo, target); }

  // ---- geometry of the text ----
  TvqxTextRect CalcTextRect(double offsetX, double offsetY, double scaleX, double scaleY) const;
  double AdjustCalcHeight() const;
  double AdjustCalcWidth() const;
  // Pixels the text needs, whole pixels.
  double CalcHeight() override;
  virtual double CalcWidth();

  // ---- evaluating ----
  // Fills the text for the current row: the bound field, or the template text with its
  // expressions evaluated; then the highlight and the suppression of repeated values.
  void GetData() override;
  // The text of one expression with `format`, or with the format written after " #" in it
  // ("Price #n%2.2f"). The page totals stay as macros for the page to fill in.
  std::string CalcAndFormat(std::string_view expr, const TvqxFormat& format);
  // Fills in the page-time macros "[TotalPages#]" and "[CopyName#]".
  void ExtractMacros();
  std::string GetComponentText() const override;
  // Whether the prepared pages post-process this object (repeated values merged or hidden, or
  // the value computed at a later moment).
  bool IsPostProcessAllowed() const override;
  void SaveContentToDictionary(TvqxReport& report, TvqxCustomPostProcessor& postProcessor) override;
  bool LoadContentFromDictionary(TvqxReport& report, TvqxCustomMacrosItem& item) override;
  void ProcessDictionary(TvqxCustomMacrosItem& item, TvqxReport& report, TvqxCustomPostProcessor& postProcessor) override;
  // Whether this copy already took its post-processed value.
  bool MacroLoaded() const noexcept { return FMacroLoaded; }

  // ---- printing ----
  void BeforePrint() override;
  void AfterPrint() override;
  void ResetSuppress() { FLastValue = std::string(); }
  void InitPart() override;
  double DrawPart() override;
  // Text is left for another part: what DrawPart could not fit. Measured by content rather than
  // by height, so a part never ends with text lost or starts with nothing left to print.
  bool HasNextDataPart(double /*freeSpace*/) override { return !FPartMemo.empty(); }
  void Draw(Canvas& canvas, double scaleX, double scaleY, double offsetX, double offsetY) override;
  void BeginDraw(Canvas& canvas, double scaleX, double scaleY, double offsetX, double offsetY) override;
  void MirrorContent(TvqxMirrorControlModes modes) override;
  std::string Diff(const TvqxComponent& other) override;
  bool DiffRuleCovers(std::string_view property) const override;

  // ---- storage ----
  bool HasTextAttribute() const override { return true; }
  std::string TextAttribute() const override { return Text(); }
  void SetTextAttribute(const std::string& text) override { SetText(text); }
  void WriteNestedProperties(TvqxXMLItem& item, const TvqxComponent* ancestor) override;
  bool ReadNestedProperty(TvqxXMLItem& item) override;
  bool IsAutoWidth() const override { return FAutoWidth; }

  bool AllowExpressions() const noexcept { return FAllowExpressions; }
  void SetAllowExpressions(bool value) noexcept { FAllowExpressions = value; }
  bool AllowHTMLTags() const noexcept { return FAllowHTMLTags; }
  void SetAllowHTMLTags(bool value) noexcept { FAllowHTMLTags = value; }
  bool AutoWidth() const noexcept { return FAutoWidth; }
  void SetAutoWidth(bool value) noexcept { FAutoWidth = value; }
  double CharSpacing() const noexcept { return FCharSpacing; }
  void SetCharSpacing(double value) noexcept { FCharSpacing = value; }
  bool Clipped() const noexcept { return FClipped; }
  void SetClipped(bool value) noexcept { FClipped = value; }
  const std::string& ExpressionDelimiters() const noexcept { return FExpressionDelimiters; }
  void SetExpressionDelimiters(std::string value) { FExpressionDelimiters = std::move(value); }
  bool FirstParaBreak() const noexcept { return FFirstParaBreak; }
  void SetFirstParaBreak(bool value) noexcept { FFirstParaBreak = value; }
  double GapX() const noexcept { return FGapX; }
  void SetGapX(double value) noexcept { FGapX = value; }
  double GapY() const noexcept { return FGapY; }
  void SetGapY(double value) noexcept { FGapY = value; }
  TvqxHAlign HAlign() const noexcept { return FHAlign; }
  void SetHAlign(TvqxHAlign value) noexcept { FHAlign = value; }
  bool HideZeros() const noexcept { return FHideZeros; }
  void SetHideZeros(bool value) noexcept { FHideZeros = value; }
  bool LastParaBreak() const noexcept { return FLastParaBreak; }
  void SetLastParaBreak(bool value) noexcept { FLastParaBreak = value; }
  double LineSpacing() const noexcept { return FLineSpacing; }
  void SetLineSpacing(double value) noexcept { FLineSpacing = value; }
  double ParagraphGap() const noexcept { return FParagraphGap; }
  void SetParagraphGap(double value) noexcept { FParagraphGap = value; }
  const std::string& PartMemo() const noexcept { return FPartMemo; }
  void SetPartMemo(std::string value) { FPartMemo = std::move(value); }
  bool RTLReading() const noexcept { return FRTLReading; }
  void SetRTLReading(bool value) noexcept { FRTLReading = value; }
  bool SuppressRepeated() const noexcept { return FSuppressRepeated; }
  void SetSuppressRepeated(bool value) noexcept { FSuppressRepeated = value; }
  TvqxDuplicateMerge Duplicates() const noexcept { return FDuplicates; }
  void SetDuplicates(TvqxDuplicateMerge value) noexcept { FDuplicates = value; }
  TvqxUnderlinesTextMode UnderlinesTextMode() const noexcept { return FUnderlinesTextMode; }
  void SetUnderlinesTextMode(TvqxUnderlinesTextMode value) noexcept { FUnderlinesTextMode = value; }
  TvqxVAlign VAlign() const noexcept { return FVAlign; }
  void SetVAlign(TvqxVAlign value) noexcept { FVAlign = value; }
  bool WordBreak() const noexcept { return FWordBreak; }
  void SetWordBreak(bool value) noexcept { FWordBreak = value; }
  bool WordWrap() const noexcept { return FWordWrap; }
  void SetWordWrap(bool value) noexcept { FWordWrap = value; }
  bool Wysiwyg() const noexcept { return FWysiwyg; }
  void SetWysiwyg(bool value) noexcept { FWysiwyg = value; }
  bool UseDefaultCharset() const noexcept { return FUseDefaultCharset; }
  void SetUseDefaultCharset(bool value) noexcept { FUseDefaultCharset = value; }
  const Variant& LastValue() const noexcept { return FLastValue; }
  void SetLastValue(Variant value) { FLastValue = std::move(value); }
  std::int32_t TotalPages() const noexcept { return FTotalPages; }
  void SetTotalPages(std::int32_t value) noexcept { FTotalPages = value; }
  std::int32_t CopyNo() const noexcept { return FCopyNo; }
  void SetCopyNo(std::int32_t value) noexcept { FCopyNo = value; }
  double PrintScale() const noexcept { return FPrintScale; }
  void SetPrintScale(double value) noexcept { FPrintScale = value; }
  const TvqxTextRect& ScaledRect() const noexcept { return FScaledRect; }
  void SetScaledRect(TvqxTextRect value) { FScaledRect = std::move(value); }
  const TvqxTextRect& TextRect() const noexcept { return FTextRect; }
  void SetTextRect(TvqxTextRect value) { FTextRect = std::move(value); }

protected:
  void Notification(TComponent* component, TOperation operation) override;
  // Font, options and gaps of this object on the layout object.
  void SetLayoutParams(TvqxDrawText& layout) const;
  void SetDrawParams(TvqxDrawText& layout, double scaleX, double scaleY, double offsetX, double offsetY);
  void DrawText();
  TFont& GetFont() const { return Font(); }
  void PutFont(const TFont& f) { SetFont(f); }
  bool IsDisplayFormatStored() const noexcept { return FFormats.Count() == 1; }
  bool IsCharSpacingStored() const noexcept { return FCharSpacing != 0; }
  bool IsDelimitersStored() const noexcept { return FExpressionDelimiters != "[,]"; }
  bool IsGapXStored() const noexcept { return FGapX != 2; }
  bool IsGapYStored() const noexcept { return FGapY != 1; }
  bool IsLineSpacingStored() const noexcept { return FLineSpacing != 2; }
  bool IsParagraphGapStored() const noexcept { return FParagraphGap != 0; }
  bool IsHighlightStored() const;

private:
  bool FAllowExpressions = true;
  bool FAllowHTMLTags = false;
  bool FAutoWidth = false;
  double FCharSpacing = 0;
  bool FClipped = true;
  std::string FExpressionDelimiters = "[,]";
  bool FFirstParaBreak = false;
  double FGapX = 2, FGapY = 1;
  TvqxHAlign FHAlign = haLeft;
  bool FHideZeros = false;
  bool FLastParaBreak = false;
  double FLineSpacing = 2;
  double FParagraphGap = 0;
  std::string FPartMemo;
  bool FRTLReading = false;
  bool FSuppressRepeated = false;
  TvqxDuplicateMerge FDuplicates = dmShow;
  TvqxUnderlinesTextMode FUnderlinesTextMode = ulmNone;
  TvqxVAlign FVAlign = vaTop;
  bool FWordBreak = false;
  bool FWordWrap = true;
  bool FWysiwyg = true;
  bool FUseDefaultCharset = false;
  bool FMacroLoaded = false;
  Variant FLastValue = Variant::Null();
  std::int32_t FTotalPages = 0, FCopyNo = 0;
  double FPrintScale = 1;
  TvqxTextRect FScaledRect, FTextRect;
  bool Turned() const noexcept { return FRotation == 90 || FRotation == 270; }
  // Measures on the layout object with the text rectangle chosen for `height` or width.
  double Measure(bool height);

  StringList FMemo;
  Variant FValue;
  mutable TvqxFormatCollection FFormats;
  mutable TvqxHighlightCollection FHighlights;
  std::string FStyle;
  std::int32_t FRotation = 0;
  TvqxCustomMemoView* FFlowTo = nullptr;
  std::string FTempMemo;
  bool FHighlightActivated = false;
  struct SavedLook;
  std::unique_ptr<SavedLook> FSavedLook;
  // The text's bracketed expressions, split once for as long as the text and the delimiters
  // stay (every row meets the same template text); shared so that an expression that makes
  // this object evaluate again cannot pull the parts from under the row being filled.
  struct ParsedExpression;
  struct ParsedText;
  std::shared_ptr<const ParsedText> FParsedText;
  std::shared_ptr<const ParsedText> ParseText(std::string_view open, std::string_view close);
  // Splits off the picture written after " #" ("Price #n%2.2f") and recognises the page totals.
  static void ParseExpression(std::string_view expr, ParsedExpression& out);
  // The text of one expression, as CalcAndFormat describes; nothing without a report.
  std::string Evaluate(TvqxReport* report, const ParsedExpression& expr, const TvqxFormat& format);
};

// `text` with the page-time macros filled in: every "[TotalPages#]" (in any letter case) by
// `totalPages`, every "[CopyName#]" by the global variable "CopyName" + `copyNo`, or by
// nothing when there is none.
std::string vqxExpandPageMacros(std::string_view text, int totalPages, int copyNo);

// The "Text object" of the designer: every property published.
class TvqxMemoView : public TvqxCustomMemoView {
  VQX_CLASS(TvqxMemoView)
  using TvqxCustomMemoView::TvqxCustomMemoView;
};

// The "System text": a smaller set of properties.
class TvqxSysMemoView : public TvqxCustomMemoView {
  VQX_CLASS(TvqxSysMemoView)
  using TvqxCustomMemoView::TvqxCustomMemoView;
  std::string GetDescription() const override;
};

}  // namespace vqx
