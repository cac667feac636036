#pragma once
// The cross-tab: a report object that collects (row, column, cell) tuples while a report is
// built, groups equal rows and columns, aggregates the cells that meet, adds subtotals and
// grand totals, and writes the table into the prepared pages as generated bands cut into
// pieces that fit the page. Its generated cells and captions take their look from template
// text objects the cross-tab owns and stores with itself.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/vqxStringList.h"
#include "objects/crosstab/vqxCrossHeader.h"
#include "objects/crosstab/vqxCrossMatrix.h"
#include "report/vqxView.h"

namespace vqx {

class TvqxBand;
class TvqxEngine;
class TvqxMemoView;
class TvqxNullBand;
class TvqxReportPage;
class TvqxStyles;

// A template memo as the design view's sample table shows it: where (absolute, report units)
// and with which text.
struct TvqxCrossSampleMemo {
  TvqxCustomMemoView* Memo;
  TvqxCrossRect Rect;
  std::string Text;
};

// The host's hooks, called after the script events of the same meaning.
struct TvqxCrossHostEvents {
  std::function<void(int columnIndex, const Variant& columnValues, double& width)> OnBeforeCalcWidth;
  std::function<void(int rowIndex, const Variant& rowValues, double& height)> OnBeforeCalcHeight;
  std::function<void(TvqxMemoView& memo, int rowIndex, int columnIndex, int cellIndex, const Variant& rowValues,
                     const Variant& columnValues, const Variant& value)>
      OnBeforePrintCell;
  std::function<void(TvqxMemoView& memo, const Variant& indexes, const Variant& values, const Variant& value)>
      OnBeforePrintColumnHeader, OnBeforePrintRowHeader;
};

class TvqxCustomCrossView : public TvqxView {
  VQX_CLASS(TvqxCustomCrossView)
  explicit TvqxCustomCrossView(TComponent* owner);
  ~TvqxCustomCrossView() override;
  std::string GetDescription() const override;

  // ---- levels ----
  std::int32_t CellLevels() const noexcept { return FCellLevels; }
  std::int32_t ColumnLevels() const noexcept { return FColumnLevels; }
  std::int32_t RowLevels() const noexcept { return FRowLevels; }
  // Each ignores a count above 64 and grows the template memo lists (they never shrink).
  virtual void SetCellLevels(std::int32_t n);
  virtual void SetColumnLevels(std::int32_t n);
  virtual void SetRowLevels(std::int32_t n);
  TvqxCrossFunction CellFunctions(int level) const;
  void SetCellFunctions(int level, TvqxCrossFunction f);
  TvqxCrossSortOrder ColumnSort(int level) const;
  void SetColumnSort(int level, TvqxCrossSortOrder s);
  TvqxCrossSortOrder RowSort(int level) const;
  void SetRowSort(int level, TvqxCrossSortOrder s);
  StringList& CellFields() noexcept { return FCellFields; }
  StringList& ColumnFields() noexcept { return FColumnFields; }
  StringList& RowFields() noexcept { return FRowFields; }
  const StringList& GetCellFields() const noexcept { return FCellFields; }
  const StringList& GetColumnFields() const noexcept { return FColumnFields; }
  const StringList& GetRowFields() const noexcept { return FRowFields; }
  void SetCellFields(const StringList& lines) { FCellFields = lines; }
  void SetColumnFields(const StringList& lines) { FColumnFields = lines; }
  void SetRowFields(const StringList& lines) { FRowFields = lines; }
  TvqxCustomCrossView* NextCross() const noexcept { return FNextCross; }
  void SetNextCross(TvqxCustomCrossView* next);
  bool DotMatrix() const noexcept { return FDotMatrix; }
  // On also clears the inner margins: a character cell leaves none.
  void SetDotMatrix(bool on);
  std::int32_t GapX() const noexcept { return FGapX; }
  void SetGapX(std::int32_t v) noexcept { FGapX = v; }
  std::int32_t GapY() const noexcept { return FGapY; }
  void SetGapY(std::int32_t v) noexcept { FGapY = v; }

  // ---- template memos ----
  const TvqxCrossMemos& CellMemos() const noexcept { return FCellMemos.View; }
  const TvqxCrossMemos& CellHeaderMemos() const noexcept { return FCellHeaderMemos.View; }
  const TvqxCrossMemos& ColumnMemos() const noexcept { return FColumnMemos.View; }
  const TvqxCrossMemos& ColumnTotalMemos() const noexcept { return FColumnTotalMemos.View; }
  const TvqxCrossMemos& RowMemos() const noexcept { return FRowMemos.View; }
  const TvqxCrossMemos& RowTotalMemos() const noexcept { return FRowTotalMemos.View; }
  const TvqxCrossMemos& CornerMemos() const noexcept { return FCornerMemos.View; }
  // The cell memo of a row kind, a column kind (total indexes) and a cell level.
  TvqxCustomMemoView& CellMemo(int rowTotalIndex, int columnTotalIndex, int cellLevel) const;
  // Every template memo and nested object: named after the cross-tab, given its margins, and
  // with `addToScript` known to the report's script by those names.
  void InitMemos(bool addToScript);

  // ---- the matrix ----
  // Clears everything collected and starts an empty matrix.
  void BeginMatrix();
  // One tuple; raises "Cross-tab is not valid" when IsCrossValid fails.
  void AddValue(const TvqxCrossTuple& rows, const TvqxCrossTuple& columns, const TvqxCrossTuple& cells);
  // Headers, totals and the geometry of the collected matrix.
  void EndMatrix();
  virtual void FillMatrix() {}
  virtual bool IsCrossValid() const { return true; }
  // The value of a cell level of the row and column positions (totals included); Null when
  // there is none.
  Variant GetValue(int rowIndex, int columnIndex, int cellLevel) const;
  int ColCount() const noexcept;
  int RowCount() const noexcept;
  bool IsGrandTotalColumn(int index) const noexcept { return index == ColCount() - 1; }
  bool IsGrandTotalRow(int index) const noexcept { return index == RowCount() - 1; }
  bool IsTotalColumn(int index) const;
  bool IsTotalRow(int index) const;
  Variant GetColumnIndexes(int index) const;
  Variant GetRowIndexes(int index) const;
  TvqxCrossColumnHeader* ColumnHeader() const noexcept { return FColumnHeader.get(); }
  TvqxCrossRowHeader* RowHeader() const noexcept { return FRowHeader.get(); }
  TvqxCrossCorner* Corner() const noexcept { return FCorner.get(); }
  bool NoRows() const noexcept { return FNoRows; }
  bool NoColumns() const noexcept { return FNoColumns; }

  // ---- styles ----
  // Takes fill, font and frame from the style items "cellheader", "cell", "column",
  // "colgrand", "coltotal", "row", "rowgrand", "rowtotal" and "corner" found in `styles`.
  void ApplyStyle(const TvqxStyles& styles);
  // Writes the current look into those nine items (adding the missing ones).
  void GetStyle(TvqxStyles& styles) const;

  // ---- layout and output ----
  void CalcBounds(double addWidth, double addHeight);
  double ColumnHeaderHeight() const;
  double RowHeaderWidth() const;
  // Every template memo joins the prepared pages' source objects, once per preparation.
  void AddSourceObjects();
  TvqxCrossHostEvents& HostEvents() noexcept { return FHostEvents; }

  // ---- the report run ----
  void BeforeStartReport() override;
  void BeforePrint() override;
  void GetData() override;
  // The design view: a sample table of one tuple named after the fields, with the
  // cross-tab sized to it.
  void Draw(Canvas& canvas, double scaleX, double scaleY, double offsetX, double offsetY) override;
  // The one-tuple matrix the design view shows; it replaces what was collected.
  void BuildSample();
  // BuildSample, the cross-tab sized to the sample table, and SampleMemos filled.
  void LayoutSample();
  // The memos of the sample table as last laid out, in drawing order.
  const std::vector<TvqxCrossSampleMemo>& SampleMemos() const noexcept { return FAllMemos; }
  // While frozen (a grid line being dragged), drawing shows the sample memos as they stand
  // instead of laying the sample out again; the designer resizes them in place.
  bool SampleFrozen() const noexcept { return FSampleFrozen; }
  void SetSampleFrozen(bool on) noexcept { FSampleFrozen = on; }
  std::vector<TvqxCrossSampleMemo>& FrozenSampleMemos() noexcept { return FAllMemos; }
  bool AutoSize() const noexcept { return FAutoSize; }
  void SetAutoSize(bool v) noexcept { FAutoSize = v; }
  // An object dropped on the cross-tab joins the template memo drawn under its top-left
  // corner (other cross-tabs and subreports excepted), numbered by its Tag; false when
  // none is there.
  bool ContainerAdd(TvqxComponent* object);
  void WriteDefinedProperties(PropWriter& writer) const override;
  bool ReadDefinedProperty(std::string_view name, PropReader& reader) override;
  // The "Memos" value: the XML text of every template memo, the functions and sort orders.
  std::string MemosText() const;
  void ReadMemos(std::string_view text);

  bool AllowDuplicates() const noexcept { return FAllowDuplicates; }
  void SetAllowDuplicates(bool v) noexcept { FAllowDuplicates = v; }
  bool ClearBeforePrint() const noexcept { return FClearBeforePrint; }
  void SetClearBeforePrint(bool v) noexcept { FClearBeforePrint = v; }
  bool DownThenAcross() const noexcept { return FDownThenAcross; }
  void SetDownThenAcross(bool v) noexcept { FDownThenAcross = v; }
  bool JoinEqualCells() const noexcept { return FJoinEqualCells; }
  void SetJoinEqualCells(bool v) noexcept { FJoinEqualCells = v; }
  bool KeepRowsTogether() const noexcept { return FKeepRowsTogether; }
  void SetKeepRowsTogether(bool v) noexcept { FKeepRowsTogether = v; }
  double NextCrossGap() const noexcept { return FNextCrossGap; }
  void SetNextCrossGap(double v) noexcept { FNextCrossGap = v; }
  const std::string& OnPrintCell() const noexcept { return FOnPrintCell; }
  void SetOnPrintCell(std::string v) { FOnPrintCell = std::move(v); }
  const std::string& OnPrintColumnHeader() const noexcept { return FOnPrintColumnHeader; }
  void SetOnPrintColumnHeader(std::string v) { FOnPrintColumnHeader = std::move(v); }
  const std::string& OnPrintRowHeader() const noexcept { return FOnPrintRowHeader; }
  void SetOnPrintRowHeader(std::string v) { FOnPrintRowHeader = std::move(v); }
  const std::string& OnCalcWidth() const noexcept { return FOnCalcWidth; }
  void SetOnCalcWidth(std::string v) { FOnCalcWidth = std::move(v); }
  const std::string& OnCalcHeight() const noexcept { return FOnCalcHeight; }
  void SetOnCalcHeight(std::string v) { FOnCalcHeight = std::move(v); }
  bool PlainCells() const noexcept { return FPlainCells; }
  void SetPlainCells(bool v) noexcept { FPlainCells = v; }
  bool RepeatHeaders() const noexcept { return FRepeatHeaders; }
  void SetRepeatHeaders(bool v) noexcept { FRepeatHeaders = v; }
  bool ShowColumnTotal() const noexcept { return FShowColumnTotal; }
  void SetShowColumnTotal(bool v) noexcept { FShowColumnTotal = v; }
  bool ShowRowTotal() const noexcept { return FShowRowTotal; }
  void SetShowRowTotal(bool v) noexcept { FShowRowTotal = v; }
  bool SuppressNullRecords() const noexcept { return FSuppressNullRecords; }
  void SetSuppressNullRecords(bool v) noexcept { FSuppressNullRecords = v; }

protected:
  // Published members.
  double FAddHeight = 0, FAddWidth = 0;
  bool FAllowDuplicates = true, FAutoSize = true, FBorder = true;
  std::int32_t FDefHeight = 0;
  bool FDownThenAcross = false;
  bool FJoinEqualCells = false, FKeepTogether = false, FKeepRowsTogether = false;
  std::int32_t FMaxWidth = 200, FMinWidth = 0;
  double FNextCrossGap = 0;
  bool FPlainCells = false, FRepeatHeaders = true;
  bool FShowColumnHeader = true, FShowColumnTotal = true, FShowCorner = true, FShowRowHeader = true,
       FShowRowTotal = true, FShowTitle = true;
  bool FSuppressNullRecords = true;
  std::string FOnCalcHeight, FOnCalcWidth, FOnPrintCell, FOnPrintColumnHeader, FOnPrintRowHeader;
  // Whether each printing starts an empty matrix; scripts that gather over several prints
  // clear it.
  bool FClearBeforePrint = true;
  // The page where the last piece of a chained cross-tab ended (-1: none).
  int FPrevCrossLastPage = -1;

protected:
  void Notification(TComponent* component, TOperation operation) override;
  // Rewrites one field list to n lines named after `stem` (a subclass's choice).
  static void RenameFields(StringList& fields, std::string_view stem, int n);

private:
  // An owned memo list and the plain pointers the trees use.
  struct MemoList {
    std::vector<std::unique_ptr<TvqxMemoView>> Owned;
    TvqxCrossMemos View;
  };
  enum class MemoKind { Cell, CellHeader, Column, ColumnTotal, Row, RowTotal, Corner };
  void Grow(MemoList& list, size_t count, MemoKind kind);
  void GrowCellLists();
  void InitMatrix();
  void AddTuple(const TvqxCrossTuple& rows, const TvqxCrossTuple& columns, const TvqxCrossTuple& cells);
  void UpdateVisibility();
  void CreateHeaders();
  void CreateHeader(TvqxCrossHeader& header, TvqxIndexCollection& collection, const TvqxCrossMemos& totalMemos,
                    bool withGrandTotal);
  void CalcTotals();
  void CalcTotal(TvqxCrossHeader& header, TvqxIndexCollection& collection, bool firstPass);
  std::vector<std::pair<const char*, const MemoList*>> MemoSections() const;
  int EffectiveRowLevels() const noexcept { return FRowLevels == 0 ? 1 : FRowLevels; }
  int EffectiveColumnLevels() const noexcept { return FColumnLevels == 0 ? 1 : FColumnLevels; }

  // Layout and output (the layout unit).
  struct DoCalcResult {
    double W = 0, H = 0;
  };
  DoCalcResult DoCalc(TvqxCustomMemoView& memo, const Variant& value, int cellLevel, TvqxCrossHeader& column);
  bool DoCalcWidth(int columnIndex, double& width);
  void DoCalcHeight(int rowIndex, double& height);
  void DoOnCell(TvqxMemoView& memo, int rowIndex, int columnIndex, int cellIndex, const Variant& value);
  void DoOnHeader(TvqxMemoView& memo, TvqxCrossHeader& header, bool column);
  void RenderMatrix();
  std::unique_ptr<TvqxMemoView> CreateMemo(TvqxCustomMemoView& source, const Variant& value, const std::string& text);
  void SetupOriginalComponent(TvqxComponent& copy, TvqxComponent& source);
  void BuildColumnBands();
  void BuildRowBands();
  void DoPagination(size_t rowPiece, size_t columnPiece, double y, double& maxRight);
  void DrawCorner(double x, double y);
  std::unique_ptr<TvqxNullBand> GetCellBand(size_t row, size_t columnPiece, double xOffset, double& maxRight);
  void CorrectDMPBounds(TvqxComponent& memo) const;
  void DrawSample(Canvas& canvas, double scaleX, double scaleY, double offsetX, double offsetY);
  void ListSampleMemos();
  TvqxEngine* Engine() const;
  // Shows a generated band through the engine, parented to the page while it prints.
  void ShowGeneratedBand(TvqxNullBand& band);

  std::int32_t FCellLevels = 0, FColumnLevels = 0, FRowLevels = 0;
  std::int32_t FGapX = 3, FGapY = 3;
  TvqxCrossFunctions FCellFunctions;
  TvqxCrossSortOrders FColumnSort, FRowSort;
  StringList FCellFields, FColumnFields, FRowFields;
  TvqxCustomCrossView* FNextCross = nullptr;
  bool FDotMatrix = false;
  bool FNoRows = false, FNoColumns = false;
  bool FSourceObjectsAdded = false;
  MemoList FCellMemos, FCellHeaderMemos, FColumnMemos, FColumnTotalMemos, FRowMemos, FRowTotalMemos, FCornerMemos;
  std::unique_ptr<TvqxCrossRows> FRows;
  std::unique_ptr<TvqxCrossColumns> FColumns;
  std::unique_ptr<TvqxCrossColumnHeader> FColumnHeader;
  std::unique_ptr<TvqxCrossRowHeader> FRowHeader;
  std::unique_ptr<TvqxCrossCorner> FCorner;
  // The page pieces of one output: the band of each and the terminals it covers, from the
  // first up to (not including) EndIndex.
  struct CutBand {
    std::unique_ptr<TvqxNullBand> Band;
    size_t FromIndex = 0, EndIndex = 0;
  };
  std::vector<CutBand> FColumnBands, FRowBands;
  std::vector<TvqxCrossHeader*> FColumnTerminals, FRowTerminals;
  TvqxCrossHostEvents FHostEvents;
  // The memos the design view drew last, with their rectangles.
  std::vector<TvqxCrossSampleMemo> FAllMemos;
  bool FSampleFrozen = false;
};

// Fed by script code through AddValue; its field lists follow its level counts.
class TvqxCrossView : public TvqxCustomCrossView {
  VQX_CLASS(TvqxCrossView)
  explicit TvqxCrossView(TComponent* owner);
  void SetCellLevels(std::int32_t n) override;
  void SetColumnLevels(std::int32_t n) override;
  void SetRowLevels(std::int32_t n) override;
  bool IsCrossValid() const override;
};

// Fed from a data set: one tuple per row, each value a field of that name or an expression.
class TvqxDBCrossView : public TvqxCustomCrossView {
  VQX_CLASS(TvqxDBCrossView)
  using TvqxCustomCrossView::TvqxCustomCrossView;
  std::string GetDescription() const override;
  void FillMatrix() override;
  bool IsCrossValid() const override;
};

}  // namespace vqx
