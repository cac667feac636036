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
  bool FPrintOnParent = false;

protected:
  void Notification(TComponent* component, TOperation operation) override;

private:
  TvqxReportPage* FPage = nullptr;
  TComponent* FPageComponent = nullptr;  // the same page, reachable while it is being freed
};

}  // namespace vqx
