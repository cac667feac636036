#pragma once
// Bands: horizontal (or vertical) strips of a report page that the engine prints once, per
// data row, per group, per page or per column according to their class; their objects print
// with them.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "report/vqxView.h"

namespace vqx {

class TvqxBand;
class TvqxDataSet;
class TvqxUserDataSet;
class TvqxMemoView;
class TvqxReportPage;

// The C++ type is named apart from the engine's shift engine; scripts and files know it as
// "TvqxShiftEngine".
enum TvqxShiftEngineMode : std::uint8_t { seLinear, seTree, seDontShift };
enum TvqxToNRowsMode : std::uint8_t { rmCount, rmAddToCount, rmTillPageEnds };
extern const EnumInfo kShiftEngineInfo;  // "TvqxShiftEngine"
extern const EnumInfo kToNRowsModeInfo;  // "TvqxToNRowsMode"

// Insets of a band's fill, in report units.
class TvqxFillGaps : public Persistent {
  VQX_CLASS(TvqxFillGaps)
  void Assign(const Persistent& source) override;
  std::int32_t Top = 0, Left = 0, Bottom = 0, Right = 0;
};

// What the engine connects and counts on a band while a report runs; set up anew for every
// run and meaningless between runs.
struct TvqxBandRunState {
  // A data band's detail bands, or a group chain on its first header (outermost first).
  std::vector<TvqxBand*> SubBands;
  TvqxBand* Header = nullptr;
  TvqxBand* Footer = nullptr;
  TvqxBand* Group = nullptr;  // a data band's first group header
  TvqxDataSet* DataSet = nullptr;  // a data band's rows: its data set or its row counter
  std::int32_t LineN = 0, LineThrough = 0;
  bool HasVBands = false;
  double StretchedHeight = 0;
};

class TvqxBand : public TvqxReportComponent {
  VQX_CLASS(TvqxBand)
  friend struct TvqxBandPublished;
  explicit TvqxBand(TComponent* owner);
  ~TvqxBand() override;

  bool IsBand() const noexcept override { return true; }
  // Position in the fixed list of band classes (0 to 17); -1 for bands outside it.
  virtual int BandNumber() const noexcept = 0;
  // The class name without "Tvqx" and "Band": "MasterData", "PageHeader", "Data4".
  std::string GetBandName() const;
  std::string GetDescription() const override;

  TvqxBand* Child() const noexcept { return FChild; }
  // Raises "Circular child reference is not allowed" when the chain of children of `child`
  // leads back to this band.
  void SetChild(TvqxBand* child);
  TvqxCustomFill& Fill() const noexcept { return *FFill; }
  void SetFill(const TvqxCustomFill& fill);
  TvqxFillType FillType() const noexcept { return FFill->FillType(); }
  void SetFillType(TvqxFillType type);
  TvqxFrame& Frame() const noexcept { return *FFrame; }
  void SetFrame(const TvqxFrame& frame) { FFrame->Assign(frame); }
  TvqxFillGaps& FillGap() const noexcept { return *FFillGap; }
  void SetFillGap(const TvqxFillGaps& gaps) { FFillGap->Assign(gaps); }
  // Whether the band paints anything of its own (a fill or frame lines).
  bool HasOwnAppearance() const noexcept;
  // The band's fill and frame painted through a text object under everything else, inside
  // the fill gaps; nothing for a band without an appearance of its own.
  void CreateFillMemo();
  void DisposeFillMemo();
  TvqxMemoView* FillMemo() const noexcept { return FFillMemo; }

  bool IsContain(double x, double y) const override;
  void Draw(Canvas& canvas, double scaleX, double scaleY, double offsetX, double offsetY) override;

  TvqxBandRunState& RunState() noexcept { return FRunState; }
  const TvqxBandRunState& RunState() const noexcept { return FRunState; }

  bool AllowSplit() const noexcept { return FAllowSplit; }
  void SetAllowSplit(bool v) noexcept { FAllowSplit = v; }
  bool HideIfSingleDataRecord() const noexcept { return FHideIfSingleDataRecord; }
  void SetHideIfSingleDataRecord(bool v) noexcept { FHideIfSingleDataRecord = v; }
  bool KeepChild() const noexcept { return FKeepChild; }
  void SetKeepChild(bool v) noexcept { FKeepChild = v; }
  const std::string& OnAfterCalcHeight() const noexcept { return FOnAfterCalcHeight; }
  void SetOnAfterCalcHeight(std::string v) { FOnAfterCalcHeight = std::move(v); }
  const std::string& OutlineText() const noexcept { return FOutlineText; }
  void SetOutlineText(std::string v) { FOutlineText = std::move(v); }
  bool Overflow() const noexcept { return FOverflow; }
  void SetOverflow(bool v) noexcept { FOverflow = v; }
  bool PrintChildIfInvisible() const noexcept { return FPrintChildIfInvisible; }
  void SetPrintChildIfInvisible(bool v) noexcept { FPrintChildIfInvisible = v; }
  bool PrintOnFirstPage() const noexcept { return FPrintOnFirstPage; }
  void SetPrintOnFirstPage(bool v) noexcept { FPrintOnFirstPage = v; }
  bool PrintOnLastPage() const noexcept { return FPrintOnLastPage; }
  void SetPrintOnLastPage(bool v) noexcept { FPrintOnLastPage = v; }
  bool PrintOnTop() const noexcept { return FPrintOnTop; }
  void SetPrintOnTop(bool v) noexcept { FPrintOnTop = v; }
  bool ReprintOnNewPage() const noexcept { return FReprintOnNewPage; }
  void SetReprintOnNewPage(bool v) noexcept { FReprintOnNewPage = v; }
  TvqxShiftEngineMode ShiftEngine() const noexcept { return FShiftEngine; }
  void SetShiftEngine(TvqxShiftEngineMode v) noexcept { FShiftEngine = v; }
  bool StartNewPage() const noexcept { return FStartNewPage; }
  void SetStartNewPage(bool v) noexcept { FStartNewPage = v; }
  bool Stretched() const noexcept { return FStretched; }
  void SetStretched(bool v) noexcept { FStretched = v; }
  std::int32_t ToNRows() const noexcept { return FToNRows; }
  void SetToNRows(std::int32_t v) noexcept { FToNRows = v; }
  TvqxToNRowsMode ToNRowsMode() const noexcept { return FToNRowsMode; }
  void SetToNRowsMode(TvqxToNRowsMode v) noexcept { FToNRowsMode = v; }
  bool Vertical() const noexcept { return FVertical; }
  void SetVertical(bool v) noexcept { FVertical = v; }

protected:
  bool FAllowSplit = false;
  bool FKeepChild = false;
  std::string FOnAfterCalcHeight;
  std::string FOutlineText;
  bool FOverflow = false, FStartNewPage = false, FStretched = false, FPrintChildIfInvisible = false;
  bool FVertical = false;
  double FBandDesignHeader = 0;
  TvqxShiftEngineMode FShiftEngine = seTree;
  // Class-specific flags, published only by the classes they belong to.
  bool FPrintOnFirstPage = true, FPrintOnLastPage = true;
  bool FReprintOnNewPage = false;
  bool FHideIfSingleDataRecord = false;
  std::int32_t FToNRows = 0;
  TvqxToNRowsMode FToNRowsMode = rmCount;
  bool FPrintOnTop = false;

protected:
  TFont& GetFont() const { return Font(); }
  void PutFont(const TFont& f) { SetFont(f); }
  void Notification(TComponent* component, TOperation operation) override;

private:
  TvqxBand* FChild = nullptr;
  TvqxMemoView* FFillMemo = nullptr;
  TvqxBandRunState FRunState;
  std::unique_ptr<TvqxCustomFill> FFill;
  std::unique_ptr<TvqxFrame> FFrame;
  std::unique_ptr<TvqxFillGaps> FFillGap;
};

class TvqxDataBand : public TvqxBand {
  VQX_CLASS(TvqxDataBand)
  explicit TvqxDataBand(TComponent* owner);
  ~TvqxDataBand() override;
  std::string GetDescription() const override;
  // Columns beyond the count wrap to 1; column 1 resets the column's lowest point.
  void SetCurColumn(std::int32_t column);
  std::int32_t CurColumn() const noexcept { return FCurColumn; }
  TvqxDataSet* DataSet() const noexcept { return FDataSet; }
  // Also takes the data set's user name as DataSetName.
  void SetDataSet(TvqxDataSet* dataSet);
  // The band's own row counter of RowCount rows, for a band without a data set.
  TvqxDataSet* VirtualDataSet();

  double ColumnWidth() const noexcept { return FColumnWidth; }
  void SetColumnWidth(double v) noexcept { FColumnWidth = v; }
  std::int32_t Columns() const noexcept { return FColumns; }
  void SetColumns(std::int32_t v) noexcept { FColumns = v; }
  const std::string& DataSetName() const noexcept { return FDataSetName; }
  void SetDataSetName(std::string v) { FDataSetName = std::move(v); }
  const std::string& Filter() const noexcept { return FFilter; }
  void SetFilter(std::string v) { FFilter = std::move(v); }
  bool FooterAfterEach() const noexcept { return FFooterAfterEach; }
  void SetFooterAfterEach(bool v) noexcept { FFooterAfterEach = v; }
  bool KeepFooter() const noexcept { return FKeepFooter; }
  void SetKeepFooter(bool v) noexcept { FKeepFooter = v; }
  bool KeepHeader() const noexcept { return FKeepHeader; }
  void SetKeepHeader(bool v) noexcept { FKeepHeader = v; }
  bool KeepTogether() const noexcept { return FKeepTogether; }
  void SetKeepTogether(bool v) noexcept { FKeepTogether = v; }
  double MaxY() const noexcept { return FMaxY; }
  void SetMaxY(double v) noexcept { FMaxY = v; }
  const std::string& OnMasterDetail() const noexcept { return FOnMasterDetail; }
  void SetOnMasterDetail(std::string v) { FOnMasterDetail = std::move(v); }
  bool PrintIfDetailEmpty() const noexcept { return FPrintIfDetailEmpty; }
  void SetPrintIfDetailEmpty(bool v) noexcept { FPrintIfDetailEmpty = v; }
  std::int32_t RowCount() const noexcept { return FRowCount; }
  void SetRowCount(std::int32_t v) noexcept { FRowCount = v; }

protected:
  double FColumnGap = 0, FColumnWidth = 0;
  std::int32_t FColumns = 0;
  std::string FDataSetName;
  std::string FFilter;
  bool FFooterAfterEach = false, FKeepFooter = false, FKeepHeader = false, FKeepTogether = false;
  bool FPrintIfDetailEmpty = false;
  std::int32_t FRowCount = 0;
  std::string FOnMasterDetail;
  double FMaxY = 0;

protected:
  void Notification(TComponent* component, TOperation operation) override;

private:
  TvqxDataSet* FDataSet = nullptr;
  std::unique_ptr<TvqxUserDataSet> FVirtualDataSet;
  std::int32_t FCurColumn = 0;
};

class TvqxGroupHeader : public TvqxBand {
  VQX_CLASS(TvqxGroupHeader)
  using TvqxBand::TvqxBand;
  int BandNumber() const noexcept override { return 12; }
  const std::string& Condition() const noexcept { return FCondition; }
  void SetCondition(std::string v) { FCondition = std::move(v); }
  bool DrillDown() const noexcept { return FDrillDown; }
  void SetDrillDown(bool v) noexcept { FDrillDown = v; }
  const std::string& DrillName() const noexcept { return FDrillName; }
  void SetDrillName(std::string v) { FDrillName = std::move(v); }
  bool ExpandDrillDown() const noexcept { return FExpandDrillDown; }
  void SetExpandDrillDown(bool v) noexcept { FExpandDrillDown = v; }
  bool KeepTogether() const noexcept { return FKeepTogether; }
  void SetKeepTogether(bool v) noexcept { FKeepTogether = v; }
  const Variant& LastValue() const noexcept { return FLastValue; }
  void SetLastValue(Variant v) { FLastValue = std::move(v); }
  bool ResetPageNumbers() const noexcept { return FResetPageNumbers; }
  void SetResetPageNumbers(bool v) noexcept { FResetPageNumbers = v; }
  bool ShowChildIfDrillDown() const noexcept { return FShowChildIfDrillDown; }
  void SetShowChildIfDrillDown(bool v) noexcept { FShowChildIfDrillDown = v; }
  bool ShowFooterIfDrillDown() const noexcept { return FShowFooterIfDrillDown; }
  void SetShowFooterIfDrillDown(bool v) noexcept { FShowFooterIfDrillDown = v; }

private:
  std::string FCondition;
  std::string FDrillName;
  bool FDrillDown = false, FExpandDrillDown = false, FShowFooterIfDrillDown = false, FShowChildIfDrillDown = false;
  bool FKeepTogether = false, FResetPageNumbers = false;
  Variant FLastValue;
};

// The fixed list of band classes; each differs only in its number and published properties.
#define VQX_BAND(Name, Base, Number)                                  \
  class Name : public Base {                                          \
    VQX_CLASS(Name)                                                   \
    using Base::Base;                                                 \
    int BandNumber() const noexcept override { return Number; }       \
  };
VQX_BAND(TvqxReportTitle, TvqxBand, 0)
VQX_BAND(TvqxReportSummary, TvqxBand, 1)
VQX_BAND(TvqxPageHeader, TvqxBand, 2)
VQX_BAND(TvqxPageFooter, TvqxBand, 3)
VQX_BAND(TvqxHeader, TvqxBand, 4)
VQX_BAND(TvqxFooter, TvqxBand, 5)
VQX_BAND(TvqxMasterData, TvqxDataBand, 6)
VQX_BAND(TvqxDetailData, TvqxDataBand, 7)
VQX_BAND(TvqxSubdetailData, TvqxDataBand, 8)
VQX_BAND(TvqxDataBand4, TvqxDataBand, 9)
VQX_BAND(TvqxDataBand5, TvqxDataBand, 10)
VQX_BAND(TvqxDataBand6, TvqxDataBand, 11)
VQX_BAND(TvqxGroupFooter, TvqxBand, 13)
VQX_BAND(TvqxChild, TvqxBand, 14)
VQX_BAND(TvqxColumnHeader, TvqxBand, 15)
VQX_BAND(TvqxColumnFooter, TvqxBand, 16)
VQX_BAND(TvqxOverlay, TvqxBand, 17)
#undef VQX_BAND

// Objects the engine prints without a band; invisible to hit tests.
class TvqxNullBand : public TvqxBand {
  VQX_CLASS(TvqxNullBand)
  using TvqxBand::TvqxBand;
  int BandNumber() const noexcept override { return -1; }
  bool IsNullBand() const noexcept override { return true; }
};

// A rectangle on a band whose content is another report page.
class TvqxSubreport : public TvqxView {
  VQX_CLASS(TvqxSubreport)
  explicit TvqxSubreport(TComponent* owner);
  ~TvqxSubreport() override;
  std::string GetDescription() const override;
  TvqxReportPage* Page() const noexcept { return FPage; }
  // The page learns that this subreport uses it.
  void SetPage(TvqxReportPage* page);
  bool PrintOnParent() const noexcept { return FPrintOnParent; }
  void SetPrintOnParent(bool v) noexcept { FPrintOnParent = v; }

private:
  bool FPrintOnParent = false;

protected:
  void Notification(TComponent* component, TOperation operation) override;

private:
  TvqxReportPage* FPage = nullptr;
  TComponent* FPageComponent = nullptr;  // the same page, reachable while it is being freed
};

}  // namespace vqx
