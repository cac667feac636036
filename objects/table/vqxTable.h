#pragma once
// The table: a grid of text cells with fixed columns and rows. Its columns and rows are its
// children (all columns first, then all rows), each row owns one cell per column, cells may span
// several columns and rows, rows and columns may size themselves to their contents, and a table
// taller than the free space is printed row by row across pages.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "report/vqxMemoView.h"
#include "report/vqxView.h"

namespace vqx {

class TvqxTableObject;
class TvqxTableRow;

// What a loaded table may hold: a file that asks for more ends with an error instead of a
// runaway of cells or of nested tables.
inline constexpr std::int64_t kMaxTableCells = 50000;
inline constexpr int kMaxTableNesting = 8;

inline constexpr double kDefaultCellWidth = 75.5906;   // 2 cm
inline constexpr double kDefaultCellHeight = 18.89765;  // 5 mm

// Inner margins of a cell's client area, where the objects it holds live.
class TvqxContainerPadding : public Persistent {
  VQX_CLASS(TvqxContainerPadding)
  void Assign(const Persistent& source) override;
  bool IsZero() const noexcept { return LeftPading == 0 && TopPading == 0 && RightPading == 0 && BottomPading == 0; }
  double LeftPading = 0, TopPading = 0, RightPading = 0, BottomPading = 0;
};

class TvqxTableRowColumnBase : public TvqxComponent {
  VQX_CLASS(TvqxTableRowColumnBase)
  explicit TvqxTableRowColumnBase(TComponent* owner);
  bool AutoSize() const noexcept { return FAutoSize; }
  void SetAutoSize(bool on) noexcept { FAutoSize = on; }
  // The position among the table's columns or rows, refreshed when the table hands it out.
  std::int32_t Index() const noexcept { return FIndex; }
  void SetIndex(std::int32_t index) noexcept { FIndex = index; }
  TvqxTableObject* ParentTable() const noexcept;
  bool IsAcceptAsChild(const TvqxComponent* parent) const override;
  bool IsLeftStored() const override;
  bool IsTopStored() const override;

private:
  bool FAutoSize = false;
  std::int32_t FIndex = 0;
};

class TvqxTableColumn : public TvqxTableRowColumnBase {
  VQX_CLASS(TvqxTableColumn)
  explicit TvqxTableColumn(TComponent* owner);
  ~TvqxTableColumn() override;
  void SetWidth(double value) override;
  bool IsHeightStored() const override { return false; }
  double MinWidth() const noexcept { return FMinWidth; }
  void SetMinWidth(double v) noexcept { FMinWidth = v; }
  double MaxWidth() const noexcept { return FMaxWidth; }
  void SetMaxWidth(double v) noexcept { FMaxWidth = v; }

private:
  double FMinWidth = 0, FMaxWidth = kDefaultCellWidth;
};

class TvqxTableCell;

class TvqxTableRow : public TvqxTableRowColumnBase {
  VQX_CLASS(TvqxTableRow)
  explicit TvqxTableRow(TComponent* owner);
  ~TvqxTableRow() override;
  void SetLeft(double value) override;
  void SetHeight(double value) override;
  bool IsWidthStored() const override { return false; }
  double MinHeight() const noexcept { return FMinHeight; }
  void SetMinHeight(double v) noexcept { FMinHeight = v; }
  double MaxHeight() const noexcept { return FMaxHeight; }
  void SetMaxHeight(double v) noexcept { FMaxHeight = v; }

  std::int32_t CellCount() const noexcept { return static_cast<std::int32_t>(Objects().Count()); }
  // Nothing for an index out of range.
  TvqxTableCell* GetCell(std::int32_t index) const;
  // Exactly `count` cells: new ones appended, surplus ones freed.
  void SetCellCount(std::int32_t count);
  void InsertCell(std::int32_t index);
  void DeleteCell(std::int32_t index);

private:
  double FMinHeight = 0, FMaxHeight = 0;
};

// A cell is a whole text object; it is drawn by its table only.
class TvqxTableCell : public TvqxCustomMemoView {
  VQX_CLASS(TvqxTableCell)
  explicit TvqxTableCell(TComponent* owner);
  ~TvqxTableCell() override;
  std::string GetDescription() const override;

  std::int32_t ColSpan() const noexcept { return FColSpan; }
  std::int32_t RowSpan() const noexcept { return FRowSpan; }
  // N <= 0 is 1; outside loading the span is cut at the table's last column (row).
  void SetColSpan(std::int32_t n);
  void SetRowSpan(std::int32_t n);
  bool Hidden() const noexcept { return FHidden; }
  void SetHidden(bool on) noexcept { FHidden = on; }
  TvqxContainerPadding& ContainerPadding() const noexcept { return *FContainerPadding; }
  void SetContainerPadding(const TvqxContainerPadding& p) { FContainerPadding->Assign(p); }
  bool IsContainerPaddingStored() const { return !FContainerPadding->IsZero(); }
  // The column index, refreshed on access.
  std::int32_t Index();
  TvqxTableRow* ParentRow() const noexcept;
  TvqxTableObject* ParentTable() const noexcept;

  void Draw(Canvas& canvas, double scaleX, double scaleY, double offsetX, double offsetY) override;
  TvqxRect GetClientArea() const override;
  bool IsAcceptAsChild(const TvqxComponent* parent) const override;
  bool IsLeftStored() const override { return InPrintedCopy(); }
  bool IsTopStored() const override { return InPrintedCopy(); }
  bool IsWidthStored() const override { return InPrintedCopy(); }
  bool IsHeightStored() const override { return InPrintedCopy(); }
  std::string Diff(const TvqxComponent& other) override;
  bool DiffRuleCovers(std::string_view property) const override;

protected:
  TvqxRestrictions GetRestrictions() const override;
  bool InPrintedCopy() const noexcept;

private:
  friend class TvqxTableObject;
  friend class TvqxTableRow;
  std::int32_t FColSpan = 1, FRowSpan = 1;
  bool FHidden = false;
  bool FDrawByTable = false;
  std::unique_ptr<TvqxContainerPadding> FContainerPadding;
  std::int32_t FIndex = 0;
};

class TvqxTableObject : public TvqxStretcheable {
  VQX_CLASS(TvqxTableObject)
  explicit TvqxTableObject(TComponent* owner);
  ~TvqxTableObject() override;
  std::string GetDescription() const override;
  void DesignCreated(std::uint16_t flags) override;
  bool IsAcceptAsChild(const TvqxComponent* parent) const override;
  bool IsWidthStored() const override { return FPrinting; }
  bool IsHeightStored() const override { return FPrinting; }
  // While printing, the prepared pages keep the computed places, which templates leave out.
  bool Printing() const noexcept { return FPrinting; }

  // ---- structure ----
  std::int32_t ColumnCount() const noexcept { return FColumnCount; }
  std::int32_t RowCount() const noexcept { return FRowCount; }
  void SetColumnCount(std::int32_t n);
  void SetRowCount(std::int32_t n);
  // Nothing for an index out of range.
  TvqxTableColumn* GetColumn(std::int32_t index);
  TvqxTableRow* GetRow(std::int32_t index);
  TvqxTableCell* GetCell(std::int32_t x, std::int32_t y);
  TvqxTableColumn* CreateNewColumn(std::int32_t index);
  TvqxTableRow* CreateNewRow(std::int32_t index);
  void AddColumn(TvqxTableColumn* column) { InsertColumn(FColumnCount, column); }
  void InsertColumn(std::int32_t index, TvqxTableColumn* column);
  void MoveColumn(std::int32_t index, std::int32_t newIndex);
  void DeleteColumn(std::int32_t index);
  void AddRow(TvqxTableRow* row) { InsertRow(FRowCount, row); }
  void InsertRow(std::int32_t index, TvqxTableRow* row);
  void DeleteRow(std::int32_t index);

  // ---- spans ----
  void JoinSelection(std::int32_t topX, std::int32_t topY, std::int32_t bottomX, std::int32_t bottomY);
  void SplitCell(TvqxTableCell* cell);
  void NormalizeSpans();
  // Spans after a column (row) at `index` was added (+1) or removed (-1).
  void CorrectSpansOnColumnChange(std::int32_t index, int delta);
  void CorrectSpansOnRowChange(std::int32_t index, int delta);

  // ---- geometry ----
  double TableWidth() const noexcept { return Width(); }
  double TableHeight() const noexcept { return Height(); }
  void SetTableWidth(double w);
  void SetTableHeight(double h);
  // In the designer a new size is spread over the columns (rows); elsewhere the size follows them.
  void SetWidth(double value) override;
  void SetHeight(double value) override;
  void UpdateBounds();
  void CalcWidthInternal();
  void CalcHeightInternal();
  double CalcHeight() override;
  static void AssignCellAppearance(const TvqxTableCell& source, TvqxTableCell& dest);

  // ---- printing ----
  void Draw(Canvas& canvas, double scaleX, double scaleY, double offsetX, double offsetY) override;
  void BeforePrint() override;
  void GetData() override;
  void AfterPrint() override;
  void InitPart() override;
  double DrawPart() override;
  bool HasNextDataPart(double freeSpace) override;
  TvqxReportComponent* GetSaveToComponent() override;
  void Loaded() override;

  bool CopyAppearance() const noexcept { return FCopyAppearance; }
  void SetCopyAppearance(bool v) noexcept { FCopyAppearance = v; }
  double DefaultCellHeight() const noexcept { return FDefaultCellHeight; }
  void SetDefaultCellHeight(double v) noexcept { FDefaultCellHeight = v; }
  double DefaultCellWidth() const noexcept { return FDefaultCellWidth; }
  void SetDefaultCellWidth(double v) noexcept { FDefaultCellWidth = v; }

private:
  bool FCopyAppearance = false;
  double FDefaultCellWidth = kDefaultCellWidth;
  double FDefaultCellHeight = kDefaultCellHeight;

protected:
  void ObjectListNotify(TvqxComponent* child, TOperation operation) override;

private:
  friend class TvqxTableColumn;
  friend class TvqxTableRow;
  // Counts a column or row in or out; a new column goes in front of the rows.
  void CountChild(TvqxComponent* child, TOperation operation);
  void RepairLoaded();
  void CheckLimits() const;
  void ForEachCell(const std::function<void(TvqxTableCell&, std::int32_t x, std::int32_t y)>& f);
  // While printing: the objects in the cells of an auto-sized row of a stretching table are
  // stretched by the engine, as a band's are, instead of by the cell.
  bool EngineStretches(TvqxTableCell& cell, std::int32_t y);
  class TvqxEngine* PrintEngine();
  void StretchNested(TvqxTableCell& cell, std::int32_t x, std::int32_t y);

  std::int32_t FRowCount = 0, FColumnCount = 0;
  bool FLockCorrectSpans = false, FLockObjectsUpdate = false, FBoundsUpdating = false;
  bool FPrinting = false;
  std::vector<double> FSavedSizes;  // column widths, then row heights, before printing
  std::vector<TvqxTableCell*> FStretchedCells;  // cells whose objects the engine stretched
  // Set while a part table takes the table's properties: its rows come one part at a time.
  bool FIgnoreCounts = false;
  std::int32_t FBreakRowIndex = 0;
  std::unique_ptr<TvqxTableObject> FBrakeTo;
  // Loaded children of no owner the table could not hold, kept alive until the table goes.
  std::vector<std::unique_ptr<TvqxComponent>> FDropped;
};

}  // namespace vqx
