#pragma once
// The report engine: turns a template and its data into prepared pages. It walks the report
// pages of the template and on each page the tree of bands over the rows of their data sets,
// decides where every band goes (page, column, position), starts new pages and columns,
// repeats headers, keeps blocks of bands together, fires the script events, feeds the totals
// and hands every printed band to the prepared-page store.
//
// Positions are report units (96 per inch) from the top left of the current page's printable
// area.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/vqxHeaderList.h"
#include "report/vqxReportSlots.h"
#include "report/vqxTypes.h"

namespace vqx {

class TvqxAggregateList;
class TvqxBand;
class TvqxDataBand;
class TvqxDialogPage;
class TvqxNullBand;
class TvqxPostProcessor;
class TvqxPreviewPages;
class TvqxReportComponent;
class TvqxReportPage;
class TvqxShiftEngine;
class TvqxStretcheable;
class TvqxView;

class TvqxEngine : public TvqxCustomEngine {
public:
  explicit TvqxEngine(TvqxReport& report);
  ~TvqxEngine() override;

  bool Run(bool runDialogs, bool clearLast, TvqxPage* page) override;
  Variant SystemValue(TvqxSystemVariable variable) const override;
  Variant GetAggregateValue(std::string_view name, const std::string& expression, TvqxComponent* band,
                            std::int32_t flags) override;

  // ---- what scripts and manual builds call ----
  // Prints a band (with its child band) at the current position. Answers the band when its
  // child fills rows and is left to the caller, else null.
  TvqxBand* ShowBand(TvqxBand* band);
  // Prints the current page's first band of that class.
  void ShowBand(const ClassInfo& bandClass);
  void NewPage();
  void NewColumn();
  // Ends the current page: footers, the summary on the last page.
  void EndPage();
  void BreakAllKeep();
  double FreeSpace() const;
  double GetPageHeight() const;
  double HeaderHeight() const;
  double FooterHeight() const;
  void ProcessObject(TvqxView& view);
  // Prepares, fills and stretches the objects a container holds and shifts those below one
  // that grew, as for a band (a table's cell holding objects too); UnStretch takes it back.
  void Stretch(TvqxReportComponent& container);
  void UnStretch(TvqxReportComponent& container);
  void StartKeep(TvqxBand* band, int position = 0);
  void EndKeep(TvqxBand* band);

  // ---- state ----
  double CurX() const noexcept { return FCurX; }
  void SetCurX(double x) noexcept { FCurX = x; }
  double CurY() const noexcept { return FCurY; }
  void SetCurY(double y) noexcept { FCurY = y; }
  std::int32_t CurColumn() const noexcept { return FCurColumn; }
  std::int32_t CurLine() const noexcept { return FCurLine; }
  std::int32_t CurLineThrough() const noexcept { return FCurLineThrough; }
  // The cell a table is filling (1-based, 0 outside tables): TableRow and TableColumn.
  void SetTableCell(std::int32_t row, std::int32_t column) noexcept {
    FCurTableRow = row;
    FCurTableColumn = column;
  }
  bool FinalPass() const noexcept { return FFinalPass; }
  bool IsFinalPass() const noexcept override { return FFinalPass; }
  // True while a band is stretched a second time on a new page (its events run again).
  bool SecondScriptCall() const noexcept { return FSecondScriptCall; }
  TvqxShiftEngine& ShiftEngine() noexcept { return *FShiftEngine; }
  bool Running() const noexcept { return FRunning; }
  double PageWidth() const noexcept { return FPageWidth; }
  // An endless-width page widens to what is printed on it.
  void SetPageWidth(double width) noexcept { FPageWidth = width; }
  // The report page being run.
  TvqxReportPage* CurrentPage() const noexcept { return FPage; }
  std::int32_t TotalPages() const noexcept { return FTotalPages; }
  // Components told about every printed data row (OnNotify).
  std::vector<TvqxComponent*>& NotifyList() noexcept { return FNotifyList; }
  TvqxAggregateList& Aggregates() noexcept { return *FAggregates; }
  // The host's dialog-page runner; without one, dialog pages are not shown.
  std::function<void(TvqxDialogPage&)>& OnRunDialog() noexcept { return FOnRunDialog; }

  // Makes the factory that gives every report this engine.
  static std::unique_ptr<TvqxCustomEngine> Create(TvqxReport& report);

private:
  // ---- the run ----
  bool Initialize();
  bool RunPasses(bool runDialogs, TvqxReportPage* only);
  void Finalize();
  bool RunDialogs();
  void RunReportPages(TvqxReportPage* page);
  void DoPages(TvqxReportPage* page);
  void RunPage(TvqxReportPage& page);
  void ShowPage();
  void ShowNullBand();
  void InitPage();
  void AddPage();
  void PrintAtPageEnd(TvqxBand* band);
  void AddColumn();
  void EndColumn();
  void StorePageSize();

  // ---- bands ----
  void ShowBandTree(TvqxComponent& parent);
  void ShowDataBand(TvqxDataBand& band);
  bool RowPasses(TvqxDataBand& band);
  bool CanShow(TvqxComponent& parent, bool printIfDetailEmpty, int depth = 0);
  void InitGroups(TvqxDataBand& band, std::size_t from, bool first);
  bool CheckGroups(TvqxDataBand& band);
  void ShowGroupFooters(TvqxDataBand& band, std::size_t from);
  void CheckDrill(TvqxDataBand& band);
  void DoShow(TvqxBand& band);
  void AddToStore(TvqxBand& band);
  void AddToHeaderList(TvqxBand* band);
  void RemoveFromHeaderList(TvqxBand* band);
  void NotifyObjects(TvqxBand& band);
  void ResetSuppressValues(TvqxBand& band);
  void CheckSuppress(TvqxBand& band);
  void DrawSplit(TvqxBand& band);

  // ---- special layouts ----
  // Where a data band's row of columns started, for moving it whole.
  struct ColumnRow {
    int RowPos = 0, HeaderPos = 0;
    double RowY = 0, HeaderY = 0;
  };
  void CheckBandColumns(TvqxDataBand& band, ColumnRow& row);
  // The state remembered for a row-filling child band after its data band's rows.
  struct FillerStart {
    TvqxBand* Band = nullptr;  // the data band whose last row's child fills rows
    int PageCount = 0, Position = 0, Outline = 0, Anchor = 0;
  };
  void DoTonRowsBand(const FillerStart& start, bool last);
  void CheckSubReports(TvqxBand& band);

  // ---- vertical bands ----
  void ShowVBands(TvqxBand& host);
  void ShowVDataBand(TvqxDataBand& band);
  void AddToVHeaderList(TvqxBand* band);
  void RemoveFromVHeaderList(TvqxBand* band);
  void AddVBand(TvqxBand& band);
  void RenderVBand(TvqxBand& host);
  void RestoreVBandsObjects();

  // ---- stretching ----
  void PrepareShiftTree(TvqxReportComponent& container);
  void StretchObject(TvqxReportComponent& object, bool containerVisible, bool& changed);
  double LowestBottom(TvqxReportComponent& container) const;
  void PrintSubreportsOnParent(TvqxReportComponent& container);
  void DestroyAddedObjects(TvqxReportComponent& container);
  size_t FirstAddedObject(const TvqxReportComponent& container) const;
  void CopyToOutput(TvqxBand& band);
  // A band stretched for as long as the scope lives and unstretched however it is left. An
  // error of the unstretching (a script event) propagates, unless the scope is left by an
  // error already, which is then the one reported.
  class StretchScope {
  public:
    StretchScope(TvqxEngine& engine, TvqxBand& band);
    ~StretchScope() noexcept(false);
    StretchScope(const StretchScope&) = delete;
    StretchScope& operator=(const StretchScope&) = delete;

  private:
    TvqxEngine& FEngine;
    TvqxBand& FBand;
    int FExceptions;
  };

  // ---- outline and post-processing ----
  void AddPageOutline();
  void AddBandOutline(TvqxBand& band);
  void OutlineUp(TvqxBand& band);
  void DoProcessState(TvqxBand* band, TvqxProcessAtMode mode);
  TvqxPostProcessor& PostProcessor() const;
  void LetGuiBreathe();

  TvqxPreviewPages* FPreviewPages = nullptr;
  std::unique_ptr<TvqxAggregateList> FAggregates;
  std::unique_ptr<TvqxShiftEngine> FShiftEngine;
  TvqxHeaderList FHeaderList;
  std::vector<TvqxComponent*> FNotifyList;
  std::vector<std::pair<std::string, std::int32_t>> FHBandNamesTree;
  std::function<void(TvqxDialogPage&)> FOnRunDialog;
  // Vertical bands: the bands repeated at the left of a continuation page, the host being
  // printed, the first host object of each page its rows reached, and the cells moved into
  // vertical bands with the horizontal band each came from.
  TvqxHeaderList FVHeaderList;
  TvqxBand* FVMasterBand = nullptr;
  std::vector<int> FVPageList;
  std::vector<std::pair<TvqxComponent*, TvqxBand*>> FCells;

  TvqxReportPage* FPage = nullptr;
  TvqxBand* FCurBand = nullptr;
  TvqxBand* FLastBandOnPage = nullptr;
  TvqxBand* FStartNewPageBand = nullptr;
  TvqxBand* FKeepBand = nullptr;
  TvqxNullBand* FOutputTo = nullptr;

  double FCurX = 0, FCurY = 0;
  double FPageHeight = 0, FPageWidth = 0;
  double FFirstColumnY = 0;
  double FPrevFooterHeight = 0;
  double FPageCurX = 0;
  double FKeepCurY = 0;
  double FSubSaveCurY = 0;
  std::int32_t FCurColumn = 1, FCurVColumn = 0, FCurLine = 0, FCurLineThrough = 0;
  std::int32_t FTotalPages = 0;
  std::int32_t FCurTableRow = 0, FCurTableColumn = 0;
  int FKeepOutline = 0, FKeepPosition = 0, FKeepAnchor = 0;
  int FSubSavePageN = -1;
  int FShowBandDepth = 0;
  std::int64_t FBreathCounter = 0;

  bool FFinalPass = true;
  bool FRunning = false;
  bool FCallFromAddPage = false, FCallFromEndPage = false, FCallFromPHeader = false;
  bool FDontShowHeaders = false;
  bool FFirstReportPage = false;
  bool FIsFirstBand = false, FIsFirstPage = false, FIsLastPage = false;
  bool FTitlePrinted = false;
  bool FKeeping = false, FKeepFooter = false, FKeepHeader = false;
  bool FBreakShowBandTree = false;
  bool FLockResetAggregates = false;
  bool FSecondScriptCall = false;
};

// Installs the engine as every report's engine.
void vqxRegisterEngine();

}  // namespace vqx
