#pragma once
// The intermediate bases of report objects: objects the engine can print
// (TvqxReportComponent), non-visual components of dialog and data pages
// (TvqxDialogComponent), visible objects with frame, fill and hyperlink (TvqxView) and
// visible objects whose height can grow with their content (TvqxStretcheable).

#include <cstdint>
#include <memory>
#include <string>

#include "report/vqxComponent.h"
#include "report/vqxFill.h"
#include "report/vqxFrame.h"
#include "report/vqxHyperlink.h"

namespace vqx {

struct TvqxDataAccess;

class Canvas;
class TvqxCustomMacrosItem;
class TvqxCustomPostProcessor;
class TvqxDataSet;
class TvqxReport;
class TvqxReportComponent;

// The engine's record of where an object sits among the objects that move when others grow.
// The object does not own it; it only tells the record when it is freed, so no link dangles.
class TvqxShiftLink {
public:
  virtual ~TvqxShiftLink() = default;
  virtual void ReportObjectFreed(TvqxReportComponent* object) noexcept = 0;
};

class TvqxReportComponent : public TvqxComponent {
  VQX_CLASS(TvqxReportComponent)
  explicit TvqxReportComponent(TComponent* owner);
  ~TvqxReportComponent() override;

  virtual void Draw(Canvas& canvas, double scaleX, double scaleY, double offsetX, double offsetY) = 0;
  virtual void DrawChilds(Canvas& canvas, double scaleX, double scaleY, double offsetX, double offsetY,
                          bool highlighted, bool isDesigning);
  // Printing brackets each use of a template object, so the template is unchanged afterwards.
  virtual void BeforePrint();
  virtual void GetData() {}
  virtual void AfterPrint();
  virtual std::string GetComponentText() const { return {}; }
  virtual TvqxRect GetRealBounds() const;
  virtual bool IsOwnerDraw() const { return false; }
  // The object that stands for this one in the output.
  virtual TvqxReportComponent* GetSaveToComponent() { return this; }

  TvqxShiftLink* ShiftObject() const noexcept { return FShiftObject; }
  void SetShiftObject(TvqxShiftLink* link) noexcept { FShiftObject = link; }

  // Script events: names of script routines, empty for none.
  std::string FOnAfterData, FOnAfterPrint, FOnBeforePrint, FOnPreviewClick, FOnPreviewDblClick, FOnContentChanged;
  TvqxPrintOnTypes FPrintOn;
  std::int32_t FOriginalObjectsCount = -1;

protected:
  bool IsIndexTagStored() const noexcept { return IndexTag() > 0; }

private:
  TvqxShiftLink* FShiftObject = nullptr;
};

// A component without a place in the output: data sets, database connections, dialog
// controls' companions. It is a 28 by 28 square in the designer.
class TvqxDialogComponent : public TvqxReportComponent {
  VQX_CLASS(TvqxDialogComponent)
  explicit TvqxDialogComponent(TComponent* owner);
  void Draw(Canvas& canvas, double scaleX, double scaleY, double offsetX, double offsetY) override;
  // Takes the report's rules for the files and databases it opens, before a run.
  virtual void ApplyDataAccess(const TvqxDataAccess&) {}
  // Its place on the page, "pLeft" and "pTop" in whole units.
  void WriteDefinedProperties(PropWriter& writer) const override;
  bool ReadDefinedProperty(std::string_view name, PropReader& reader) override;
  std::int32_t FImageIndex = 0;
};

// When the engine evaluates a view's content.
class TvqxObjectProcessing : public Persistent {
  VQX_CLASS(TvqxObjectProcessing)
  void Assign(const Persistent& source) override;
  TvqxProcessAtMode ProcessAt = paDefault;
  std::int32_t GroupLevel = 0;
};

class TvqxView : public TvqxReportComponent {
  VQX_CLASS(TvqxView)
  explicit TvqxView(TComponent* owner);
  ~TvqxView() override;

  TvqxAlign AlignMode() const noexcept override { return FAlign; }
  TvqxAlign Align() const noexcept { return FAlign; }
  void SetAlign(TvqxAlign a) noexcept { FAlign = a; }
  bool IsAcceptAsChild(const TvqxComponent*) const override { return true; }
  void MirrorContent(TvqxMirrorControlModes modes) override;

  TvqxFrame& Frame() const noexcept { return *FFrame; }
  void SetFrame(const TvqxFrame& frame) { FFrame->Assign(frame); }
  TvqxCustomFill& Fill() const noexcept { return *FFill; }
  void SetFill(const TvqxCustomFill& fill);
  TvqxFillType FillType() const noexcept { return FFill->FillType(); }
  // Another type replaces the fill by a new default fill of that type.
  void SetFillType(TvqxFillType type);
  TvqxHyperlink& Hyperlink() const noexcept { return *FHyperlink; }
  void SetHyperlink(const TvqxHyperlink& h) { FHyperlink->Assign(h); }
  TvqxObjectProcessing& Processing() const noexcept { return *FProcessing; }
  void SetProcessing(const TvqxObjectProcessing& p) { FProcessing->Assign(p); }

  // The brush fill's colour; other fills answer their representative colour.
  TColor Color() const noexcept { return FFill->GetColor(); }
  void SetColor(TColor color);
  TBrushStyle BrushStyle() const noexcept;
  void SetBrushStyle(TBrushStyle style);
  // "@5" jumps to page 5, "#name" to an anchor, anything else is an address.
  std::string URL() const;
  void SetURL(const std::string& url);
  // The data binding; setting the data set also takes its user name as DataSetName.
  TvqxDataSet* DataSet() const noexcept { return FDataSet; }
  void SetDataSet(TvqxDataSet* dataSet);
  bool IsDataField() const noexcept { return FDataSet && !FDataField.empty(); }
  bool Printable() const noexcept { return FVisibility.Contains(vsPrint); }
  void SetPrintable(bool on) noexcept {
    if (on) FVisibility.Include(vsPrint);
    else FVisibility.Exclude(vsPrint);
  }
  TvqxVisibilityTypes Visibility() const noexcept { return FVisibility; }
  void SetVisibility(TvqxVisibilityTypes v) noexcept { FVisibility = v; }

  // Drawing: Draw runs BeginDraw, DrawBackground and DrawFrame, then the designer's marks.
  void Draw(Canvas& canvas, double scaleX, double scaleY, double offsetX, double offsetY) override;
  virtual void BeginDraw(Canvas& canvas, double scaleX, double scaleY, double offsetX, double offsetY);
  virtual void DrawBackground();
  virtual void DrawFrame();
  virtual void DrawClipped(Canvas& canvas, double scaleX, double scaleY, double offsetX, double offsetY) {
    Draw(canvas, scaleX, scaleY, offsetX, offsetY);
  }
  void BeforePrint() override;
  // Makes this view the current object, expands the expressions of TagStr and the hyperlink.
  void GetData() override;
  void AfterPrint() override;
  std::string Diff(const TvqxComponent& other) override;
  // `expr` with each "[expression]" replaced by the text of its value.
  std::string ExpandVariables(std::string_view expr);
  bool DiffRuleCovers(std::string_view property) const override;

  // ---- post-processing: content the prepared pages keep apart from the page ----
  // Whether a printed copy's content goes to the post-processor.
  virtual bool IsPostProcessAllowed() const { return false; }
  // A copy is being added to a prepared page.
  virtual void SaveContentToDictionary(TvqxReport&, TvqxCustomPostProcessor&) {}
  // A copy on a page being built takes its stored value; answers whether it is to be dropped.
  virtual bool LoadContentFromDictionary(TvqxReport&, TvqxCustomMacrosItem&) { return false; }
  // The moment the copy waited for has come: the value stored as the item's last one is
  // computed again.
  virtual void ProcessDictionary(TvqxCustomMacrosItem&, TvqxReport&, TvqxCustomPostProcessor&) {}

  // Published members that descendants publish as their own.
  TvqxAlign FAlign = baNone;
  std::int32_t FCursor = 0;
  std::string FDataField;
  std::string FDataSetName;
  TvqxShiftMode FShiftMode = smAlways;
  std::string FTagStr, FTempTag, FTempHyperlink;
  std::string FHint;
  bool FShowHint = false;
  bool FPlainText = false;
  bool FDrawAsMask = false;
  bool FAllowVectorExport = true;
  std::string FOnMouseEnter, FOnMouseLeave, FOnMouseDown, FOnMouseMove, FOnMouseUp;

  // The device rectangle of the current drawing (set by BeginDraw).
  int FX = 0, FY = 0, FX1 = 0, FY1 = 0, FDX = 0, FDY = 0, FFrameWidth = 0;
  double FScaleX = 1, FScaleY = 1, FOffsetX = 0, FOffsetY = 0;
  Canvas* FCanvas = nullptr;
  bool FObjAsMetafile = false, FDrawFillOnMetafile = false;

protected:
  void Notification(TComponent* component, TOperation operation) override;
  // Short corner marks that show an unframed object's extent in the designer.
  void DrawDesignMarks();

private:
  TvqxDataSet* FDataSet = nullptr;
  std::unique_ptr<TvqxFrame> FFrame;
  std::unique_ptr<TvqxCustomFill> FFill;
  std::unique_ptr<TvqxHyperlink> FHyperlink;
  std::unique_ptr<TvqxObjectProcessing> FProcessing;
  TvqxVisibilityTypes FVisibility{vsPreview, vsExport, vsPrint};
};

class TvqxStretcheable : public TvqxView {
  VQX_CLASS(TvqxStretcheable)
  using TvqxView::TvqxView;

  virtual double CalcHeight() { return Height(); }
  virtual double DrawPart() { return 0; }
  virtual void InitPart() {}
  // Whether content is left over once `freeSpace` is used up: by default, whether the height
  // saved before splitting reaches beyond it.
  virtual bool HasNextDataPart(double freeSpace) { return freeSpace < Top() + FSaveHeight; }

  TvqxStretchMode StretchMode() const noexcept { return FStretchMode; }
  void SetStretchMode(TvqxStretchMode mode) noexcept { FStretchMode = mode; }

  TvqxStretchMode FStretchMode = smDontStretch;
  bool FCanShrink = false;
  double FSaveHeight = 0;
  double FSavedTop = 0;
};

}  // namespace vqx
