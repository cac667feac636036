/*
 * Keeps a report table as a tree of objects: columns first and rows after them in one child list,
 * with the cells inside the rows. Changes to columns, rows and spans end in UpdateBounds, which
 * derives positions and sizes from column widths and row heights. A print runs through
 * BeforePrint, which saves the sizes, GetData, which fills the cells, CalcHeight, which fits
 * widths and then heights, and AfterPrint, which puts the sizes back. A table too tall for its
 * page goes out through DrawPart, a run of rows at a time. FBoundsUpdating holds layout back
 * during bulk changes, and FPrinting tells the shared steps that a print is under way.
 */
#include "objects/table/vqxTable.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/vqxClassDef.h"
#include "base/vqxError.h"
#include "base/vqxNumbers.h"
#include "engine/vqxEngine.h"
#include "report/res/vqxRes.h"
#include "report/vqxPage.h"
#include "report/vqxReport.h"

namespace vqx {

// ---- padding ------------------------------------------------------------------------------------

const ClassInfo& TvqxContainerPadding::StaticClass() {
  using T = TvqxContainerPadding;
  static const ClassInfo info = ClassDef<T>("TvqxContainerPadding")
                                    .Prop<&T::LeftPading>("LeftPading").Default(0.0)
                                    .Prop<&T::TopPading>("TopPading").Default(0.0)
                                    .Prop<&T::RightPading>("RightPading").Default(0.0)
                                    .Prop<&T::BottomPading>("BottomPading").Default(0.0)
                                    .Build();
  return info;
}

// A source of another class goes to the base class, which decides what to do with it.
void TvqxContainerPadding::Assign(const Persistent& source) {
  if (const auto* p = dynamic_cast<const TvqxContainerPadding*>(&source)) {
    LeftPading = p->LeftPading;
    TopPading = p->TopPading;
    RightPading = p->RightPading;
    BottomPading = p->BottomPading;
    return;
  }
  Persistent::Assign(source);
}

// ---- rows and columns ---------------------------------------------------------------------------

const ClassInfo& TvqxTableRowColumnBase::StaticClass() {
  using T = TvqxTableRowColumnBase;
  // Left and Top are stored on the condition of IsLeftStored, because UpdateBounds works them out
  // again from the widths and heights.
  static const ClassInfo info = ClassDef<T, TvqxComponent>("TvqxTableRowColumnBase")
                                    .Prop<&T::AutoSize, &T::SetAutoSize>("AutoSize").Default(false)
                                    .Prop<&TvqxComponent::Left, &TvqxComponent::SetLeft>("Left")
                                        .Stored<&TvqxComponent::IsLeftStored>()
                                    .Prop<&TvqxComponent::Top, &TvqxComponent::SetTop>("Top")
                                        .Stored<&TvqxComponent::IsTopStored>()
                                    .Build();
  return info;
}

TvqxTableRowColumnBase::TvqxTableRowColumnBase(TComponent* owner) : TvqxComponent(owner) {
  FComponentStyle.Include(cstInsideContainer);
}

// Null while the part stands outside a table, as a column or row does between its creation and
// InsertColumn or InsertRow.
TvqxTableObject* TvqxTableRowColumnBase::ParentTable() const noexcept {
  return dynamic_cast<TvqxTableObject*>(Parent());
}

// A template leaves its positions out, since Loaded recomputes them; a table that is printing
// keeps them with its parts.
bool TvqxTableRowColumnBase::IsLeftStored() const {
  const TvqxTableObject* table = ParentTable();
  return table && table->Printing();
}

bool TvqxTableRowColumnBase::IsTopStored() const { return IsLeftStored(); }

bool TvqxTableRowColumnBase::IsAcceptAsChild(const TvqxComponent* parent) const {
  return dynamic_cast<const TvqxTableObject*>(parent) != nullptr;
}

const ClassInfo& TvqxTableColumn::StaticClass() {
  using T = TvqxTableColumn;
  static const ClassInfo info = ClassDef<T, TvqxTableRowColumnBase>("TvqxTableColumn")
                                    .Prop<&TvqxComponent::Width, &T::SetWidth>("Width")
                                    .Prop<&T::MinWidth, &T::SetMinWidth>("MinWidth").Default(0.0)
                                    .Prop<&T::MaxWidth, &T::SetMaxWidth>("MaxWidth").Default(kDefaultCellWidth)
                                    .Build();
  return info;
}

TvqxTableColumn::TvqxTableColumn(TComponent* owner) : TvqxTableRowColumnBase(owner) {
  // The table saw a plain component join it: it counts the column now.
  TvqxTableObject* table = ParentTable();
  // While the base constructor ran, the dynamic cast in CountChild could not yet see a column, so
  // that notification changed no count. This call raises FColumnCount and moves the column in
  // front of the rows. Without an owner there is no table yet, and ObjectListNotify counts the
  // column when it gets its parent.
  if (table) table->CountChild(this, TOperation::opInsert);
  // Written to the field, so no setter and no layout runs inside the constructor.
  FWidth = table ? table->FDefaultCellWidth : kDefaultCellWidth;
}

// Leaves the table while still a column, so the table counts it out.
TvqxTableColumn::~TvqxTableColumn() { SetParent(nullptr); }

// A negative width is ignored and the old one stays; zero is accepted.
void TvqxTableColumn::SetWidth(double value) {
  if (value >= 0) TvqxTableRowColumnBase::SetWidth(value);
}

const ClassInfo& TvqxTableRow::StaticClass() {
  using T = TvqxTableRow;
  static const ClassInfo info = ClassDef<T, TvqxTableRowColumnBase>("TvqxTableRow")
                                    .Prop<&T::MinHeight, &T::SetMinHeight>("MinHeight").Default(0.0)
                                    .Prop<&T::MaxHeight, &T::SetMaxHeight>("MaxHeight").Default(0.0)
                                    .Prop<&TvqxComponent::Height, &T::SetHeight>("Height")
                                    .Build();
  return info;
}

TvqxTableRow::TvqxTableRow(TComponent* owner) : TvqxTableRowColumnBase(owner) {
  TvqxTableObject* table = ParentTable();
  // The same late count as for a column, but the row stays at the end of the list, where rows
  // belong.
  if (table) table->CountChild(this, TOperation::opInsert);
  FHeight = table ? table->FDefaultCellHeight : kDefaultCellHeight;
}

// Must happen here: in the base destructor the object is no longer a row, the cast in CountChild
// would fail and FRowCount would stay one too high.
TvqxTableRow::~TvqxTableRow() { SetParent(nullptr); }

// The argument is dropped: a row starts at the left edge of its table.
void TvqxTableRow::SetLeft(double) { TvqxTableRowColumnBase::SetLeft(0); }

void TvqxTableRow::SetHeight(double value) {
  if (value >= 0) TvqxTableRowColumnBase::SetHeight(value);
}

// Reading a cell also refreshes its FIndex, so the index follows after cells were moved. An index
// out of range, or a child that is not a cell, gives null.
TvqxTableCell* TvqxTableRow::GetCell(std::int32_t index) const {
  if (index < 0 || index >= CellCount()) return nullptr;
  auto* cell = dynamic_cast<TvqxTableCell*>(Objects()[static_cast<size_t>(index)]);
  if (cell) cell->FIndex = index;
  return cell;
}

// Grows and shrinks at the right end, so the remaining cells keep their column. Both loops rely on
// the row's child list changing with each cell created or deleted.
void TvqxTableRow::SetCellCount(std::int32_t count) {
  while (CellCount() < count) {
    auto* cell = new TvqxTableCell(this);
    cell->CreateUniqueName();
  }
  while (CellCount() > count) delete Objects()[Objects().Count() - 1];
}

void TvqxTableRow::InsertCell(std::int32_t index) {
  auto* cell = new TvqxTableCell(this);
  cell->CreateUniqueName();
  // The new cell already counts, so the last valid place is CellCount() - 1. In a row of 3 cells
  // the new one lands at 3; index 1 moves it to 1, and index 9 is cut to 3 and leaves it last.
  const std::int32_t at = std::clamp(index, 0, CellCount() - 1);
  Objects().Move(Objects().Count() - 1, static_cast<size_t>(at));
}

void TvqxTableRow::DeleteCell(std::int32_t index) {
  if (index >= 0 && index < CellCount()) delete Objects()[static_cast<size_t>(index)];
}

// ---- cells --------------------------------------------------------------------------------------

const ClassInfo& TvqxTableCell::StaticClass() {
  using T = TvqxTableCell;
  // Width and alignment properties are hidden because the table gives a cell its place and size in
  // UpdateBounds.
  static const ClassInfo info =
      ClassDef<T, TvqxCustomMemoView>("TvqxTableCell")
          .Hide("AutoWidth")
          .Hide("Align")
          .Hide("Anchors")
          .Prop<&T::ContainerPadding, &T::SetContainerPadding>("ContainerPadding")
              .Stored<&T::IsContainerPaddingStored>()
          .Prop<&T::ColSpan, &T::SetColSpan>("ColSpan").Default(1)
          .Prop<&T::RowSpan, &T::SetRowSpan>("RowSpan").Default(1)
          .Build();
  return info;
}

TvqxTableCell::TvqxTableCell(TComponent* owner)
    : TvqxCustomMemoView(owner), FContainerPadding(std::make_unique<TvqxContainerPadding>()) {
  // A new cell starts with all four frame lines on.
  Frame().SetTyp(TvqxFrameTypes{ftLeft, ftRight, ftTop, ftBottom});
  FComponentStyle.Include(cstInsideContainer);
  // Lets a cell hold other report objects, which the table then prepares, fills and measures along
  // with the text.
  FComponentStyle.Include(cstAcceptsChildren);
}

TvqxTableCell::~TvqxTableCell() = default;

std::string TvqxTableCell::GetDescription() const { return "TvqxTableCell"; }

TvqxRestrictions TvqxTableCell::GetRestrictions() const {
  TvqxRestrictions r = TvqxCustomMemoView::GetRestrictions();
  // Added to whatever the base class restricts: each row needs one cell per column, so a cell
  // should not be deleted by itself.
  r.Include(rfDontDelete);
  return r;
}

// Also true for the cells of a part built by DrawPart, which sets FPrinting on the part when it
// creates it.
bool TvqxTableCell::InPrintedCopy() const noexcept {
  const TvqxTableObject* table = ParentTable();
  return table && table->Printing();
}

TvqxTableRow* TvqxTableCell::ParentRow() const noexcept { return dynamic_cast<TvqxTableRow*>(Parent()); }

// Goes through the row, so it is null for a cell without a row and for a row without a table.
TvqxTableObject* TvqxTableCell::ParentTable() const noexcept {
  const TvqxTableRow* row = ParentRow();
  return row ? row->ParentTable() : nullptr;
}

// Asks the row for the current position and caches it; a cell outside a row answers with the last
// index known.
std::int32_t TvqxTableCell::Index() {
  if (const TvqxTableRow* row = ParentRow()) FIndex = static_cast<std::int32_t>(row->Objects().IndexOf(this));
  return FIndex;
}

bool TvqxTableCell::IsAcceptAsChild(const TvqxComponent* parent) const {
  return dynamic_cast<const TvqxTableRow*>(parent) != nullptr;
}

// Cuts `n` so that a span from `index` ends at the last of `count` columns or rows.
static std::int32_t ClampSpan(std::int32_t n, std::int32_t index, std::int32_t count) {
  // With 5 columns, a span of 4 from index 3 gives min(3 + 4, 5) - 3 = 2. A span of zero or less,
  // or an index at or past the end, gives 1.
  if (n <= 0) return 1;
  if (count <= index) return 1;
  // The sum is taken in 64 bits so that a very large span from a file cannot overflow before it is
  // cut.
  return std::max<std::int32_t>(1, static_cast<std::int32_t>(
                                       std::min<std::int64_t>(std::int64_t{index} + n, count) - index));
}

void TvqxTableCell::SetColSpan(std::int32_t n) {
  if (n <= 0) n = 1;
  TvqxTableObject* table = ParentTable();
  // During loading the value is kept as read, because the columns may not all be there yet; the
  // UpdateBounds in Loaded cuts it. The setter does not mark covered cells, so a caller needs
  // UpdateBounds afterwards, as JoinSelection does.
  if (table && !IsLoading()) n = ClampSpan(n, Index(), table->ColumnCount());
  FColSpan = n;
}

void TvqxTableCell::SetRowSpan(std::int32_t n) {
  if (n <= 0) n = 1;
  TvqxTableObject* table = ParentTable();
  TvqxTableRow* row = ParentRow();
  // Rows follow the columns in the table's list, so the column count is taken off: with 5 columns,
  // the object at place 7 is row 2.
  if (table && row && !IsLoading()) n = ClampSpan(n, static_cast<std::int32_t>(table->Objects().IndexOf(row)) - table->ColumnCount(), table->RowCount());
  FRowSpan = n;
}

// In absolute coordinates, unlike Left and Top, which are relative to the row.
TvqxRect TvqxTableCell::GetClientArea() const {
  const TvqxContainerPadding& p = *FContainerPadding;
  return {AbsLeft() + p.LeftPading, AbsTop() + p.TopPading, AbsLeft() + Width() - p.RightPading,
          AbsTop() + Height() - p.BottomPading};
}

void TvqxTableCell::Draw(Canvas& canvas, double scaleX, double scaleY, double offsetX, double offsetY) {
  // The flag is raised by TvqxTableObject::Draw around its own call, so a draw request from
  // anywhere else paints nothing and a cell is not painted twice.
  if (FDrawByTable) TvqxCustomMemoView::Draw(canvas, scaleX, scaleY, offsetX, offsetY);
}

// Appends to the base class's text one attribute for each value that differs, such as RowSpan="2"
// against a cell with span 1. Compared with something that is not a cell, the base class's text is
// the whole answer.
std::string TvqxTableCell::Diff(const TvqxComponent& other) {
  std::string out = TvqxCustomMemoView::Diff(other);
  const auto* o = dynamic_cast<const TvqxTableCell*>(&other);
  if (!o) return out;
  const auto add = [&out](std::string_view name, const std::string& value) {
    out += " " + std::string(name) + "=\"" + value + "\"";
  };
  if (FRowSpan != o->FRowSpan) add("RowSpan", std::to_string(FRowSpan));
  if (FColSpan != o->FColSpan) add("ColSpan", std::to_string(FColSpan));
  const TvqxContainerPadding &p = *FContainerPadding, &q = *o->FContainerPadding;
  if (p.LeftPading != q.LeftPading) add("ContainerPadding.LeftPading", FloatToStr(p.LeftPading));
  if (p.RightPading != q.RightPading) add("ContainerPadding.RightPading", FloatToStr(p.RightPading));
  if (p.TopPading != q.TopPading) add("ContainerPadding.TopPading", FloatToStr(p.TopPading));
  if (p.BottomPading != q.BottomPading) add("ContainerPadding.BottomPading", FloatToStr(p.BottomPading));
  return out;
}

// Names the properties that Diff above writes itself; the padding goes under its one property name
// although Diff writes its four sides separately.
bool TvqxTableCell::DiffRuleCovers(std::string_view property) const {
  return property == "RowSpan" || property == "ColSpan" || property == "ContainerPadding" ||
         TvqxCustomMemoView::DiffRuleCovers(property);
}

// ---- the table: structure -----------------------------------------------------------------------

const ClassInfo& TvqxTableObject::StaticClass() {
  using T = TvqxTableObject;
  // The counts are not stored because they follow from the child columns and rows as those join
  // the table.
  static const ClassInfo info = ClassDef<T, TvqxStretcheable>("TvqxTableObject")
                                    .Prop<&T::ColumnCount, &T::SetColumnCount>("ColumnCount").NotStored()
                                    .Prop<&T::RowCount, &T::SetRowCount>("RowCount").NotStored()
                                    .Build();
  return info;
}

TvqxTableObject::TvqxTableObject(TComponent* owner) : TvqxStretcheable(owner) {
  FComponentStyle.Include(cstChildContainer);
}

// Deleting from the end takes the rows before the columns. Each destructor leaves the table
// through SetParent(nullptr), which shortens the list and so ends the loop. In the base destructor
// the override of ObjectListNotify would no longer be reached.
TvqxTableObject::~TvqxTableObject() {
  // The rows and columns go first, while the table still counts them.
  while (!Objects().Empty()) delete Objects()[Objects().Count() - 1];
}

std::string TvqxTableObject::GetDescription() const { return vqxResources().Get("obTable"); }

bool TvqxTableObject::IsAcceptAsChild(const TvqxComponent* parent) const {
  return parent && (parent->IsBand() || dynamic_cast<const TvqxPage*>(parent));
}

void TvqxTableObject::DesignCreated(std::uint16_t) {
  FBoundsUpdating = FLockObjectsUpdate = true;
  // Columns come before rows, so that each new row gets its five cells at once from InsertRow.
  SetColumnCount(5);
  SetRowCount(5);
  FBoundsUpdating = FLockObjectsUpdate = false;
  UpdateBounds();
}

void TvqxTableObject::ObjectListNotify(TvqxComponent* child, TOperation operation) {
  TvqxStretcheable::ObjectListNotify(child, operation);
  CountChild(child, operation);
}

// Reached from ObjectListNotify and from the constructors of columns and rows. A part is counted
// once each way, because the casts fail while it is still, or again, a plain base object. Anything
// but opInsert counts as a removal, and other children change nothing.
void TvqxTableObject::CountChild(TvqxComponent* child, TOperation operation) {
  const int delta = operation == TOperation::opInsert ? 1 : -1;
  if (dynamic_cast<TvqxTableColumn*>(child)) {
    // The newcomer is last in the list and FColumnCount already includes it. With 2 columns and 3
    // rows it arrives at place 5, the count becomes 3, and it moves to place 2, pushing the rows
    // back by one.
    FColumnCount += delta;
    // Columns stay in front of the rows.
    if (operation == TOperation::opInsert) Objects().Move(Objects().Count() - 1, static_cast<size_t>(FColumnCount - 1));
  } else if (dynamic_cast<TvqxTableRow*>(child)) {
    FRowCount += delta;
  }
}

TvqxTableColumn* TvqxTableObject::GetColumn(std::int32_t index) {
  // The list is tested as well as the count, so a count that runs ahead of the list gives null
  // rather than a read past its end.
  if (index < 0 || index >= FColumnCount || static_cast<size_t>(index) >= Objects().Count()) return nullptr;
  auto* column = dynamic_cast<TvqxTableColumn*>(Objects()[static_cast<size_t>(index)]);
  if (column) column->SetIndex(index);
  return column;
}

TvqxTableRow* TvqxTableObject::GetRow(std::int32_t index) {
  if (index < 0 || index >= FRowCount) return nullptr;
  // Row 0 sits right behind the last column: with 5 columns, row 2 is at place 7.
  const size_t at = static_cast<size_t>(index) + static_cast<size_t>(FColumnCount);
  if (at >= Objects().Count()) return nullptr;
  auto* row = dynamic_cast<TvqxTableRow*>(Objects()[at]);
  if (row) row->SetIndex(index);
  return row;
}

TvqxTableCell* TvqxTableObject::GetCell(std::int32_t x, std::int32_t y) {
  TvqxTableRow* row = GetRow(y);
  // A row may briefly hold more cells than there are columns, so x is tested against the columns
  // here; a negative x is turned down by the row.
  return row && x < FColumnCount ? row->GetCell(x) : nullptr;
}

// Goes row by row from left to right and passes covered cells too, so a callback must test FHidden
// itself where that matters.
void TvqxTableObject::ForEachCell(const std::function<void(TvqxTableCell&, std::int32_t, std::int32_t)>& f) {
  for (std::int32_t y = 0; y < FRowCount; ++y)
    for (std::int32_t x = 0; x < FColumnCount; ++x)
      if (TvqxTableCell* cell = GetCell(x, y)) f(*cell, x, y);
}

TvqxTableColumn* TvqxTableObject::CreateNewColumn(std::int32_t index) {
  // Created without an owner, so it joins the table in InsertColumn, which also gives every row
  // its new cell.
  auto* column = new TvqxTableColumn(nullptr);
  column->SetWidth(FDefaultCellWidth);
  InsertColumn(index, column);
  // InsertColumn returns without adopting the column when the index is negative; it belongs to no
  // one then and is freed here.
  if (column->Parent() != this) {
    delete column;
    return nullptr;
  }
  column->CreateUniqueName();
  return column;
}

TvqxTableRow* TvqxTableObject::CreateNewRow(std::int32_t index) {
  auto* row = new TvqxTableRow(nullptr);
  row->SetHeight(FDefaultCellHeight);
  InsertRow(index, row);
  // As with a column, a negative index leaves the row without a parent.
  if (row->Parent() != this) {
    delete row;
    return nullptr;
  }
  row->CreateUniqueName();
  for (TvqxComponent* c : row->Objects()) c->CreateUniqueName();
  return row;
}

void TvqxTableObject::InsertColumn(std::int32_t index, TvqxTableColumn* column) {
  if (index < 0 || !column) return;
  // Cut before the column joins, so the highest index is the place just after the last column.
  index = std::min(index, FColumnCount);
  // Taking the column out of its old parent first lets that parent count it out before this table
  // counts it in.
  column->SetParent(nullptr);
  column->SetParent(this);  // placed after the existing columns
  // CountChild has put the column last among the columns, and from there it goes to its place.
  Objects().Move(static_cast<size_t>(FColumnCount - 1), static_cast<size_t>(index));
  CorrectSpansOnColumnChange(index, +1);
  UpdateBounds();
}

void TvqxTableObject::InsertRow(std::int32_t index, TvqxTableRow* row) {
  if (index < 0 || !row) return;
  row->SetParent(nullptr);
  row->SetParent(this);
  // Cut after the row joined, so the last place is FRowCount - 1; InsertColumn cuts before joining
  // and uses the plain count.
  index = std::min(index, FRowCount - 1);
  Objects().Move(Objects().IndexOf(row), static_cast<size_t>(index + FColumnCount));
  // The cells must exist before the span correction below walks over them.
  row->SetCellCount(FColumnCount);
  CorrectSpansOnRowChange(index, +1);
  UpdateBounds();
}

void TvqxTableObject::DeleteColumn(std::int32_t index) {
  TvqxTableColumn* column = GetColumn(index);
  if (!column) return;
  // The destructor has already lowered FColumnCount when the next line removes the cell at this
  // index from each row.
  delete column;
  CorrectSpansOnColumnChange(index, -1);
  UpdateBounds();
}

void TvqxTableObject::DeleteRow(std::int32_t index) {
  TvqxTableRow* row = GetRow(index);
  if (!row) return;
  delete row;
  CorrectSpansOnRowChange(index, -1);
  UpdateBounds();
}

// Swaps the two columns instead of shifting those between them: with A B C D, moving 0 to 2 gives
// C B A D.
void TvqxTableObject::MoveColumn(std::int32_t index, std::int32_t newIndex) {
  if (!GetColumn(index) || !GetColumn(newIndex) || index == newIndex) return;
  Objects().Exchange(static_cast<size_t>(index), static_cast<size_t>(newIndex));
  // The same two cells change places in each row, so contents follow their column; a row whose
  // cell count does not match the columns is left as it is.
  for (std::int32_t y = 0; y < FRowCount; ++y)
    if (TvqxTableRow* row = GetRow(y); row && row->CellCount() == FColumnCount)
      row->Objects().Exchange(static_cast<size_t>(index), static_cast<size_t>(newIndex));
  // A cell takes its span along, and at the new place the span may reach past the edge. A span of
  // 3 moved to the last column becomes 1.
  NormalizeSpans();
  UpdateBounds();
}

void TvqxTableObject::SetColumnCount(std::int32_t n) {
  // Set while DrawPart assigns a table to its part, so that an assigned count neither creates nor
  // deletes columns.
  if (FIgnoreCounts) return;
  n = std::max(n, 0);
  const bool locks = FLockCorrectSpans;
  // Adding or removing at the right end does not widen or narrow spans one by one; NormalizeSpans
  // still cuts them to the table. Layout waits until the end instead of running for every column.
  FLockCorrectSpans = FBoundsUpdating = true;
  while (FColumnCount < n) {
    CreateNewColumn(FColumnCount);
    // FColumnCount already includes the new column, so its neighbour on the left, at FColumnCount
    // - 2, is the model for its cells.
    if (FCopyAppearance && FColumnCount >= 2)
      for (std::int32_t y = 0; y < FRowCount; ++y)
        if (TvqxTableCell *from = GetCell(FColumnCount - 2, y), *to = GetCell(FColumnCount - 1, y); from && to)
          AssignCellAppearance(*from, *to);
  }
  const std::int32_t removed = std::max(FColumnCount - n, 0);
  while (FColumnCount > n) DeleteColumn(FColumnCount - 1);
  if (removed > 0)
    ForEachCell([&](TvqxTableCell& cell, std::int32_t x, std::int32_t) {
      if (x + cell.FColSpan > FColumnCount) cell.FColSpan = std::max(1, cell.FColSpan - removed);
    });
  // Restored rather than cleared, so a caller that had locked the spans keeps its lock.
  FLockCorrectSpans = locks;
  FBoundsUpdating = false;
  UpdateBounds();
}

// Works like SetColumnCount, with the row above as the model for new cells. A span that reached
// into removed rows is cut by NormalizeSpans.
void TvqxTableObject::SetRowCount(std::int32_t n) {
  if (FIgnoreCounts) return;
  n = std::max(n, 0);
  const bool locks = FLockCorrectSpans;
  FLockCorrectSpans = FBoundsUpdating = true;
  while (FRowCount < n) {
    CreateNewRow(FRowCount);
    if (FCopyAppearance && FRowCount >= 2)
      for (std::int32_t x = 0; x < FColumnCount; ++x)
        if (TvqxTableCell *from = GetCell(x, FRowCount - 2), *to = GetCell(x, FRowCount - 1); from && to)
          AssignCellAppearance(*from, *to);
  }
  while (FRowCount > n) DeleteRow(FRowCount - 1);
  FLockCorrectSpans = locks;
  FBoundsUpdating = false;
  NormalizeSpans();
  UpdateBounds();
}

// Copies font, frame and fill; text, data binding and spans stay those of the target cell.
void TvqxTableObject::AssignCellAppearance(const TvqxTableCell& source, TvqxTableCell& dest) {
  dest.SetFont(source.Font());
  dest.SetFrame(source.Frame());
  dest.SetFillType(source.FillType());
  dest.SetFill(source.Fill());
}

// ---- spans --------------------------------------------------------------------------------------

void TvqxTableObject::CorrectSpansOnColumnChange(std::int32_t index, int delta) {
  // Called after FColumnCount has changed, while the rows still have their old number of cells.
  index = std::min(index, FColumnCount);
  for (std::int32_t y = 0; y < FRowCount; ++y) {
    TvqxTableRow* row = GetRow(y);
    if (!row) continue;
    // Done even while spans are locked, because each row must keep one cell per column.
    if (delta > 0) row->InsertCell(index);
    else row->DeleteCell(index);
    if (FLockCorrectSpans) continue;
    // Changes cells left of the index whose span crosses it. A cell at column 1 with span 3 covers
    // 1 to 3: a column inserted at 2 makes it 4, one inserted at 4 leaves it alone since 1 + 3 is
    // not above 4, and deleting column 2 makes it 2.
    for (std::int32_t x = 0; x < index; ++x)
      if (TvqxTableCell* cell = row->GetCell(x); cell && x + cell->FColSpan > index)
        cell->FColSpan = std::max(1, cell->FColSpan + delta);
  }
  NormalizeSpans();
}

// Changes spans without touching cells: InsertRow has already filled the new row. Cells in the new
// row itself are not widened, as they do not lie above the index.
void TvqxTableObject::CorrectSpansOnRowChange(std::int32_t index, int delta) {
  if (!FLockCorrectSpans)
    ForEachCell([&](TvqxTableCell& cell, std::int32_t, std::int32_t y) {
      if (y < index && y + cell.FRowSpan > index) cell.FRowSpan = std::max(1, cell.FRowSpan + delta);
    });
  NormalizeSpans();
}

void TvqxTableObject::NormalizeSpans() {
  // The first pass cuts spans and clears the hidden marks, so a cell that a smaller span no longer
  // covers shows again.
  ForEachCell([&](TvqxTableCell& cell, std::int32_t x, std::int32_t y) {
    cell.FColSpan = ClampSpan(cell.FColSpan, x, FColumnCount);
    cell.FRowSpan = ClampSpan(cell.FRowSpan, y, FRowCount);
    cell.FHidden = false;
  });
  // The second pass marks what each span covers. It goes down one column after another, and a cell
  // that is already hidden covers nothing: if a 2 by 2 span at (0, 0) hides (1, 1), a span set on
  // (1, 1) has no effect while it is hidden.
  for (std::int32_t x = 0; x < FColumnCount; ++x)
    for (std::int32_t y = 0; y < FRowCount; ++y) {
      TvqxTableCell* cell = GetCell(x, y);
      if (!cell || cell->FHidden || (cell->FColSpan == 1 && cell->FRowSpan == 1)) continue;
      for (std::int32_t sy = y; sy < y + cell->FRowSpan; ++sy)
        for (std::int32_t sx = x; sx < x + cell->FColSpan; ++sx)
          if (TvqxTableCell* covered = GetCell(sx, sy); covered && covered != cell) covered->FHidden = true;
    }
}

// Both corners are inclusive, so columns 1 to 3 give a span of 3. The covered cells are hidden and
// keep their contents; a range given backwards is ignored.
void TvqxTableObject::JoinSelection(std::int32_t topX, std::int32_t topY, std::int32_t bottomX, std::int32_t bottomY) {
  TvqxTableCell* cell = GetCell(topX, topY);
  if (!cell || bottomX < topX || bottomY < topY) return;
  cell->SetColSpan(bottomX - topX + 1);
  cell->SetRowSpan(bottomY - topY + 1);
  UpdateBounds();
}

// The cells that were covered still exist, so UpdateBounds shows them again with what they held.
void TvqxTableObject::SplitCell(TvqxTableCell* cell) {
  if (!cell) return;
  cell->FColSpan = cell->FRowSpan = 1;
  UpdateBounds();
}

// ---- geometry -----------------------------------------------------------------------------------

// A cell turned on its side measures its text across the row.
static bool Turned(const TvqxTableCell& cell) { return cell.Rotation() == 90 || cell.Rotation() == 270; }

void TvqxTableObject::UpdateBounds() {
  // The sizes set below come back through SetWidth and SetHeight, which in the designer would
  // spread them over the columns and rows and call this method again.
  if (FBoundsUpdating) return;
  FBoundsUpdating = true;
  // Must come first: the sums below are indexed with x + ColSpan and y + RowSpan, which stay in
  // range once the spans are cut.
  NormalizeSpans();
  // Running sums with one entry more than there are rows: heights 20, 30 and 10 give 0, 20, 50,
  // 60, where the last entry is the table's height.
  std::vector<double> tops(static_cast<size_t>(FRowCount) + 1, 0.0);
  for (std::int32_t y = 0; y < FRowCount; ++y) {
    TvqxTableRow* row = GetRow(y);
    tops[static_cast<size_t>(y) + 1] = tops[static_cast<size_t>(y)] + (row ? row->Height() : 0);
    if (row) row->SetTop(tops[static_cast<size_t>(y)]);
  }
  std::vector<double> lefts(static_cast<size_t>(FColumnCount) + 1, 0.0);
  for (std::int32_t x = 0; x < FColumnCount; ++x) {
    TvqxTableColumn* column = GetColumn(x);
    if (column) column->SetLeft(lefts[static_cast<size_t>(x)]);
    lefts[static_cast<size_t>(x) + 1] = lefts[static_cast<size_t>(x)] + (column ? column->Width() : 0);
  }
  // A cell sits in its row, so its top is 0; its size covers the columns and rows it spans.
  ForEachCell([&](TvqxTableCell& cell, std::int32_t x, std::int32_t y) {
    cell.SetLeft(lefts[static_cast<size_t>(x)]);
    cell.SetTop(0);
    // Covered cells, and cells that are not printable during a print, get no size; Draw skips a
    // cell without width.
    const bool shown = !cell.FHidden && (!FPrinting || cell.Printable());
    // The difference of two sums covers the whole span: with sums 0, 50, 80, 120, a cell at column
    // 1 spanning 2 is 120 - 50 = 70 wide.
    cell.SetWidth(shown ? lefts[static_cast<size_t>(x + cell.FColSpan)] - lefts[static_cast<size_t>(x)] : 0);
    cell.SetHeight(shown ? tops[static_cast<size_t>(y + cell.FRowSpan)] - tops[static_cast<size_t>(y)] : 0);
  });
  LockAnchorsUpdate();
  // With FBoundsUpdating set this stores the size instead of resizing the columns.
  SetWidth(lefts.back());
  SetHeight(tops.back());
  UnlockAnchorsUpdate();
  for (std::int32_t x = 0; x < FColumnCount; ++x)
    if (TvqxTableColumn* column = GetColumn(x)) column->SetHeight(Height());
  for (std::int32_t y = 0; y < FRowCount; ++y)
    if (TvqxTableRow* row = GetRow(y)) row->SetWidth(Width());
  FBoundsUpdating = false;
}

// Spreads a change of the table's size over its columns or rows.
template <class Get>
static void Spread(std::int32_t count, double delta, Get get) {
  if (count <= 0) return;
  // Every part gets the same share, whatever its size: 30 more over 3 columns adds 10 to each. A
  // part stops at zero, so a strong reduction may take off less than asked; the table then takes
  // the real sum in UpdateBounds.
  const double each = delta / count;
  for (std::int32_t i = 0; i < count; ++i)
    if (auto* part = get(i)) {
      // Chosen at compile time, so one template serves columns by width and rows by height.
      if constexpr (std::is_same_v<std::remove_pointer_t<decltype(part)>, TvqxTableColumn>)
        part->SetWidth(std::max(0.0, part->Width() + each));
      else
        part->SetHeight(std::max(0.0, part->Height() + each));
    }
}

void TvqxTableObject::SetWidth(double value) {
  // In the designer a new width is a request to resize the columns; at other times, and when
  // UpdateBounds itself sets it, the value is just stored.
  if (IsDesigning() && !FBoundsUpdating && !IsLoading()) SetTableWidth(value);
  else TvqxStretcheable::SetWidth(value);
}

void TvqxTableObject::SetHeight(double value) {
  if (IsDesigning() && !FBoundsUpdating && !IsLoading()) SetTableHeight(value);
  else TvqxStretcheable::SetHeight(value);
}

void TvqxTableObject::SetTableWidth(double w) {
  // Differences of up to 0.01 are ignored, so rounding does not disturb the columns.
  if (std::abs(w - Width()) <= 0.01) return;
  Spread(FColumnCount, w - Width(), [this](std::int32_t i) { return GetColumn(i); });
  UpdateBounds();
}

void TvqxTableObject::SetTableHeight(double h) {
  if (std::abs(h - Height()) <= 0.01) return;
  Spread(FRowCount, h - Height(), [this](std::int32_t i) { return GetRow(i); });
  UpdateBounds();
}

void TvqxTableObject::CalcWidthInternal() {
  for (std::int32_t x = 0; x < FColumnCount; ++x) {
    TvqxTableColumn* column = GetColumn(x);
    if (!column || !column->AutoSize()) continue;
    // An empty auto-sized column would shrink to nothing, so the designer keeps at least 16 and a
    // print keeps the column's own minimum.
    double w = IsDesigning() ? 16 : column->MinWidth();
    // Spanning cells wait for the second pass below, and turned cells are widened at the end of
    // CalcHeightInternal.
    for (std::int32_t y = 0; y < FRowCount; ++y)
      if (TvqxTableCell* cell = GetCell(x, y); cell && !cell->FHidden && cell->FColSpan == 1 && !Turned(*cell))
        w = std::max(w, cell->CalcWidth());
    // Applied last, so the maximum wins over the minimum and the text; zero means no limit.
    if (column->MaxWidth() > 0) w = std::min(w, column->MaxWidth());
    column->SetWidth(w);
  }
  // Gives the spanning cells their current width, against which the second pass measures what they
  // lack.
  UpdateBounds();
  // A cell spanning several columns widens the last auto-sized column of its span.
  ForEachCell([&](TvqxTableCell& cell, std::int32_t x, std::int32_t) {
    if (cell.FHidden || cell.FColSpan == 1 || Turned(cell)) return;
    // Over two columns of 40 each, a text that needs 100 lacks 20, and the last auto-sized column
    // becomes 60. Without an auto-sized column in the span nothing changes.
    const double need = cell.CalcWidth() - cell.Width();
    if (need <= 0) return;
    for (std::int32_t c = x + cell.FColSpan - 1; c >= x; --c)
      if (TvqxTableColumn* column = GetColumn(c); column && column->AutoSize()) {
        column->SetWidth(column->Width() + need);
        // Done at once, so the next cell is measured against the widened columns and does not ask
        // for the same room again.
        UpdateBounds();
        return;
      }
  });
}

// The height a cell asks for: its text's, or more where the objects it holds reach lower.
static double MeasuredHeight(TvqxTableCell& cell) {
  double h = cell.CalcHeight();
  for (size_t i = 0; i < cell.Objects().Count(); ++i)
    if (auto* view = dynamic_cast<TvqxView*>(cell.Objects()[i]); view && view->Visible()) {
      auto* s = dynamic_cast<TvqxStretcheable*>(view);
      // A stretching object counts with the larger of its content and its present height, any
      // other with its present height.
      const double own = s && s->StretchMode() != smDontStretch ? std::max(s->CalcHeight(), view->Height()) : view->Height();
      // An object at top 10 and 30 high, with a bottom padding of 5, needs a cell of 45.
      h = std::max(h, view->Top() + own + cell.ContainerPadding().BottomPading);
    }
  return h;
}

void TvqxTableObject::CalcHeightInternal() {
  for (std::int32_t y = 0; y < FRowCount; ++y) {
    TvqxTableRow* row = GetRow(y);
    // A row that is not auto-sized keeps its height even if the contents are taller.
    if (!row || !row->AutoSize()) continue;
    double h = IsDesigning() ? 16 : row->MinHeight();
    for (std::int32_t x = 0; x < FColumnCount; ++x)
      if (TvqxTableCell* cell = GetCell(x, y); cell && !cell->FHidden && cell->FRowSpan == 1 && !Turned(*cell)) {
        // The nested objects must be filled and stretched before the cell is measured, or the row
        // would be sized for their template heights.
        if (EngineStretches(*cell, y)) StretchNested(*cell, x, y);
        h = std::max(h, MeasuredHeight(*cell));
      }
    if (row->MaxHeight() > 0) h = std::min(h, row->MaxHeight());
    row->SetHeight(h);
  }
  UpdateBounds();
  // As with widths, a cell that spans rows gives what it lacks to the last auto-sized row of its
  // span, measured against the heights just set.
  ForEachCell([&](TvqxTableCell& cell, std::int32_t, std::int32_t y) {
    if (cell.FHidden || cell.FRowSpan == 1 || Turned(cell)) return;
    const double need = MeasuredHeight(cell) - cell.Height();
    if (need <= 0) return;
    for (std::int32_t r = y + cell.FRowSpan - 1; r >= y; --r)
      if (TvqxTableRow* row = GetRow(r); row && row->AutoSize()) {
        row->SetHeight(row->Height() + need);
        UpdateBounds();
        return;
      }
  });
  // A cell turned on its side keeps its row's height and widens its column, up to the column's
  // limit, to what its text needs across.
  ForEachCell([&](TvqxTableCell& cell, std::int32_t x, std::int32_t) {
    if (cell.FHidden || !Turned(cell)) return;
    TvqxTableColumn* column = GetColumn(x);
    const double w = cell.CalcWidth();
    if (!column || w <= cell.Width()) return;
    // Without a maximum the text's own width is the limit. For a text that needs 100, a column of
    // 30 with a maximum of 80 becomes 80, and with a maximum of 0 it becomes 100.
    const double limit = column->MaxWidth() > 0 ? column->MaxWidth() : w;
    if (column->Width() < limit) {
      column->SetWidth(std::min(w, limit));
      UpdateBounds();
    }
  });
}

// Null when there is no report or its engine is of another kind; callers then do without the
// engine.
TvqxEngine* TvqxTableObject::PrintEngine() {
  TvqxReport* report = Report();
  return report ? dynamic_cast<TvqxEngine*>(report->Engine()) : nullptr;
}

// BeforePrint, GetData and CalcHeightInternal all ask this, so that an object in a cell is
// prepared and filled by the table or by the engine, not by both.
bool TvqxTableObject::EngineStretches(TvqxTableCell& cell, std::int32_t y) {
  if (!FPrinting || StretchMode() == smDontStretch || cell.Objects().Empty() || !PrintEngine()) return false;
  const TvqxTableRow* row = GetRow(y);
  return row && row->AutoSize();
}

// Once per print: the engine prepares, fills and stretches the cell's objects, and shifts
// those below one that grew.
void TvqxTableObject::StretchNested(TvqxTableCell& cell, std::int32_t x, std::int32_t y) {
  // CalcHeight can run more than once in a print, and a second stretch would start from objects
  // that have already grown.
  if (std::find(FStretchedCells.begin(), FStretchedCells.end(), &cell) != FStretchedCells.end()) return;
  // The list also tells AfterPrint which cells the engine has to restore.
  FStretchedCells.push_back(&cell);
  const double width = cell.Width(), height = cell.Height();
  TvqxEngine* engine = PrintEngine();
  // The objects see the cell's place as they would in GetData.
  engine->SetTableCell(y + 1, x + 1);
  engine->Stretch(cell);
  // Zero for both marks that no cell is being filled; GetData ends the same way.
  engine->SetTableCell(0, 0);
  // The cell's size is the table's to give.
  cell.SetWidth(width);
  cell.SetHeight(height);
}

// Widths come before heights, because the height of wrapped text depends on the width its cell has
// been given.
double TvqxTableObject::CalcHeight() {
  NormalizeSpans();
  CalcWidthInternal();
  CalcHeightInternal();
  UpdateBounds();
  return Height();
}

// ---- loading ------------------------------------------------------------------------------------

void TvqxTableObject::CheckLimits() const {
  // Counts the tables above this one, so having kMaxTableNesting of them as ancestors is already
  // too deep.
  int depth = 0;
  for (const TvqxComponent* p = Parent(); p; p = p->Parent())
    if (dynamic_cast<const TvqxTableObject*>(p) && ++depth >= kMaxTableNesting)
      throw EVqxError(Name() + ": tables nest deeper than " + std::to_string(kMaxTableNesting) + " levels");
  // Multiplied in 64 bits: 100000 columns by 100000 rows would overflow 32 bits and could slip
  // under the limit.
  if (std::int64_t{FColumnCount} * FRowCount > kMaxTableCells)
    throw EVqxError(Name() + ": " + std::to_string(FColumnCount) + " columns by " + std::to_string(FRowCount) +
                    " rows exceed the limit of " + std::to_string(kMaxTableCells) + " cells");
}

// A table from a file holds what its children say: anything else among its children, and any
// row child that is not a cell, is taken out of the tree (not freed: the loader still finishes it); a short row gets cells, a long one
// loses its surplus; spans are cut to the table.
void TvqxTableObject::RepairLoaded() {
  const auto drop = [this](TvqxComponent* c) {
    // Leaving the parent shortens its child list, which is why the loops below run from the end or
    // test the count again.
    c->SetParent(nullptr);
    // An owner frees what it owns; only an object of no one is kept here.
    if (!c->Owner()) FDropped.emplace_back(c);
  };
  for (size_t i = Objects().Count(); i-- > 0;) {
    TvqxComponent* c = Objects()[i];
    if (!dynamic_cast<TvqxTableColumn*>(c) && !dynamic_cast<TvqxTableRow*>(c)) drop(c);
  }
  // Checked before short rows are filled up, so an oversized table fails before its missing cells
  // are created.
  CheckLimits();
  for (std::int32_t y = 0; y < FRowCount; ++y) {
    TvqxTableRow* row = GetRow(y);
    if (!row) continue;
    for (size_t i = row->Objects().Count(); i-- > 0;)
      if (!dynamic_cast<TvqxTableCell*>(row->Objects()[i])) drop(row->Objects()[i]);
    while (row->CellCount() > FColumnCount) drop(row->Objects()[row->Objects().Count() - 1]);
    while (row->CellCount() < FColumnCount) new TvqxTableCell(row);
  }
}

// The repair must come before the layout, which expects one cell per column in each row.
void TvqxTableObject::Loaded() {
  TvqxStretcheable::Loaded();
  RepairLoaded();
  UpdateBounds();
}

// ---- printing -----------------------------------------------------------------------------------

void TvqxTableObject::Draw(Canvas& canvas, double scaleX, double scaleY, double offsetX, double offsetY) {
  // The base class paints the table's own part first, so the cells lie on top of it.
  TvqxStretcheable::Draw(canvas, scaleX, scaleY, offsetX, offsetY);
  const double x = offsetX, y = offsetY;
  ForEachCell([&](TvqxTableCell& cell, std::int32_t, std::int32_t) {
    if (cell.FHidden || cell.Width() <= 0) return;
    // Raised just for this call, which lets the cell's own Draw through.
    cell.FDrawByTable = true;
    cell.Draw(canvas, scaleX, scaleY, x, y);
    cell.FDrawByTable = false;
  });
}

// The report objects a cell holds: the engine does not reach them, so the table prints them.
template <class F>
static void ForEachNested(TvqxTableCell& cell, F&& f) {
  // Visits direct children that are views; what those hold themselves is their own affair.
  for (size_t i = 0; i < cell.Objects().Count(); ++i)
    if (auto* view = dynamic_cast<TvqxView*>(cell.Objects()[i])) f(*view);
}

void TvqxTableObject::BeforePrint() {
  TvqxStretcheable::BeforePrint();
  // Must be set before the loop and the final layout, since EngineStretches and UpdateBounds both
  // read it.
  FPrinting = true;
  // Sizing to the content changes the columns and rows: the template gets its own back.
  FSavedSizes.clear();
  // Columns are saved first and rows after them, the order in which AfterPrint reads them back. A
  // missing part saves a zero so that the positions still match.
  for (std::int32_t x = 0; x < FColumnCount; ++x)
    FSavedSizes.push_back(GetColumn(x) ? GetColumn(x)->Width() : 0);
  for (std::int32_t y = 0; y < FRowCount; ++y) FSavedSizes.push_back(GetRow(y) ? GetRow(y)->Height() : 0);
  FStretchedCells.clear();
  TvqxReport* report = Report();
  ForEachCell([this, report](TvqxTableCell& cell, std::int32_t, std::int32_t y) {
    cell.BeforePrint();
    // The engine prepares these objects later, when StretchNested runs.
    if (EngineStretches(cell, y)) return;
    ForEachNested(cell, [report](TvqxView& view) {
      view.BeforePrint();
      if (report) report->DoBeforePrint(view);
    });
  });
  // Cells that are not printed give up their room from now on.
  UpdateBounds();
}

void TvqxTableObject::GetData() {
  TvqxStretcheable::GetData();
  TvqxReport* report = Report();
  auto* engine = report ? dynamic_cast<TvqxEngine*>(report->Engine()) : nullptr;
  // Tells the engine which cell is being filled, counted from 1, so that expressions can refer to
  // it.
  const auto counters = [engine](std::int32_t row, std::int32_t column) {
    if (engine) engine->SetTableCell(row, column);
  };
  // The loop makes each cell the report's current object; the previous one is put back at the end.
  const std::string current = report ? report->CurObject() : std::string();
  ForEachCell([&](TvqxTableCell& cell, std::int32_t x, std::int32_t y) {
    counters(y + 1, x + 1);
    if (report) report->SetCurObject(cell.Name());
    cell.GetData();
    if (!EngineStretches(cell, y))
      ForEachNested(cell, [report](TvqxView& view) {
      // Objects that are hidden or set to be processed at another time are not filled here.
      if (!view.Visible() || view.Processing().ProcessAt != paDefault) return;
      view.GetData();
      if (report && !view.OnAfterData().empty()) report->DoNotifyEvent(&view, view.OnAfterData());
    });
    // A covered cell keeps its text for the designer but has no place in the output.
    cell.SetVisible(!cell.Hidden());
  });
  if (report) report->SetCurObject(current);
  counters(0, 0);
}

void TvqxTableObject::AfterPrint() {
  // Holds layout back while sizes are restored, and makes the setters store values instead of
  // spreading them.
  FBoundsUpdating = true;
  LockAnchorsUpdate();
  TvqxStretcheable::AfterPrint();
  // The part built by DrawPart lives until here; afterwards GetSaveToComponent answers with the
  // table itself again.
  FBrakeTo.reset();
  TvqxEngine* engine = PrintEngine();
  ForEachCell([this, engine](TvqxTableCell& cell, std::int32_t, std::int32_t) {
    // What the engine stretched it takes back; the rest the cell restores itself.
    if (engine && std::find(FStretchedCells.begin(), FStretchedCells.end(), &cell) != FStretchedCells.end())
      engine->UnStretch(cell);
    else
      ForEachNested(cell, [](TvqxView& view) { view.AfterPrint(); });
    cell.AfterPrint();
    // Undoes GetData, which had made covered cells invisible.
    cell.SetVisible(true);
  });
  FStretchedCells.clear();
  // Sizes go back when the number of columns plus rows is still the saved one, such as 8 for 5
  // columns and 3 rows. If it has changed, the saved list no longer fits and the present sizes
  // stay.
  if (FSavedSizes.size() == static_cast<size_t>(FColumnCount) + static_cast<size_t>(FRowCount)) {
    for (std::int32_t x = 0; x < FColumnCount; ++x)
      if (TvqxTableColumn* column = GetColumn(x)) column->SetWidth(FSavedSizes[static_cast<size_t>(x)]);
    for (std::int32_t y = 0; y < FRowCount; ++y)
      if (TvqxTableRow* row = GetRow(y)) row->SetHeight(FSavedSizes[static_cast<size_t>(FColumnCount + y)]);
  }
  FSavedSizes.clear();
  // Cleared before the final UpdateBounds, so cells that are not printable get their size back in
  // the template.
  FPrinting = false;
  UnlockAnchorsUpdate();
  FBoundsUpdating = false;
  UpdateBounds();
}

// Starts a new split at the first row; DrawPart moves the index on from there.
void TvqxTableObject::InitPart() { FBreakRowIndex = 0; }

bool TvqxTableObject::HasNextDataPart(double freeSpace) {
  // Once all rows have gone out nothing is left, whatever the base class would answer.
  if (FBreakRowIndex >= FRowCount) return false;
  return TvqxStretcheable::HasNextDataPart(freeSpace);
}

// While the table is being split, the part takes its place in the output.
TvqxReportComponent* TvqxTableObject::GetSaveToComponent() {
  return FBrakeTo ? static_cast<TvqxReportComponent*>(FBrakeTo.get()) : this;
}

double TvqxTableObject::DrawPart() {
  // On entry the table's height is taken as the space this part may fill.
  const double available = Height();
  std::int32_t last = FBreakRowIndex;
  double used = 0;
  // Collects rows while their sum stays below the space: with 100 available and rows of 40 each,
  // two fit and used is 80. A row that would just reach 100 waits for the next part.
  while (last < FRowCount) {
    const TvqxTableRow* row = GetRow(last);
    const double h = row ? row->Height() : 0;
    if (used + h >= available) break;
    used += h;
    ++last;
  }
  // A row taller than the space is printed whole rather than never.
  if (last == FBreakRowIndex && last < FRowCount) {
    used = GetRow(last) ? GetRow(last)->Height() : 0;
    ++last;
  }
  // The part is made once and reused for later pages. Printing is set so that its cells count as a
  // printed copy.
  if (!FBrakeTo) {
    FBrakeTo = std::make_unique<TvqxTableObject>(nullptr);
    FBrakeTo->FPrinting = true;
  }
  TvqxTableObject& part = *FBrakeTo;
  // Keeps counts assigned from this table from building rows and columns in the part, and holds
  // its layout back until all is in place.
  part.FBoundsUpdating = part.FIgnoreCounts = true;
  part.Assign(*this);
  part.FIgnoreCounts = false;
  part.SetName(Name());
  // The part points back to the template object even when this table is itself a copy.
  part.SetOriginalComponent(OriginalComponent() ? OriginalComponent() : this);
  while (part.FRowCount > 0) delete part.GetRow(part.FRowCount - 1);
  // Columns left from the previous part are reused when their number still fits; rows were all
  // removed above, since each part has its own.
  if (part.FColumnCount != FColumnCount) {
    while (part.FColumnCount > 0) delete part.GetColumn(part.FColumnCount - 1);
    for (std::int32_t x = 0; x < FColumnCount; ++x) new TvqxTableColumn(&part);
  }
  // Auto-sized columns may have changed since the last part.
  for (std::int32_t x = 0; x < FColumnCount; ++x)
    if (TvqxTableColumn *column = part.GetColumn(x), *source = GetColumn(x); column && source) column->Assign(*source);
  for (std::int32_t y = FBreakRowIndex; y < last; ++y) {
    // Naming the part as owner makes the row join it and be counted in the constructor.
    auto* row = new TvqxTableRow(&part);
    if (TvqxTableRow* source = GetRow(y)) {
      row->Assign(*source);
      for (std::int32_t x = 0; x < FColumnCount; ++x) {
        auto* cell = new TvqxTableCell(row);
        if (TvqxTableCell* from = source->GetCell(x)) {
          cell->AssignAll(*from);
          // Spans go into the fields directly: SetRowSpan would cut them to the rows built so far,
          // so a span of 3 in the first row would become 1.
          cell->FColSpan = from->FColSpan;
          cell->FRowSpan = from->FRowSpan;
        }
      }
    }
  }
  // A span that began on an earlier page goes on with the spanning cell's contents.
  for (std::int32_t y = 0; y < FBreakRowIndex; ++y)
    for (std::int32_t x = 0; x < FColumnCount; ++x) {
      TvqxTableCell* cell = GetCell(x, y);
      // Passes over spans that ended before this part begins, and over covered cells, which own no
      // span.
      if (!cell || cell->FHidden || y + cell->FRowSpan <= FBreakRowIndex) continue;
      if (TvqxTableCell* first = part.GetCell(x, 0)) {
        // In the copied rows this place holds a covered cell, so the spanning cell's contents and
        // what remains of its span replace it.
        first->AssignAll(*cell);
        first->FColSpan = cell->FColSpan;
        // A span of 4 from row 1, with the part starting at row 3, has 1 + 4 - 3 = 2 rows left.
        first->FRowSpan = y + cell->FRowSpan - FBreakRowIndex;
      }
    }
  part.FBoundsUpdating = false;
  // Cuts spans that reach beyond the last row of this part and marks the covered cells, which the
  // next line then hides.
  part.UpdateBounds();
  part.ForEachCell([](TvqxTableCell& cell, std::int32_t, std::int32_t) { cell.SetVisible(!cell.Hidden()); });
  part.SetLeft(Left());
  part.SetTop(Top());
  // Moved on only now, because the loops above still needed the old start row.
  FBreakRowIndex = last;
  // The result is the space left over: 100 available with 80 used gives 20.
  return used > available ? available : available - used;
}

}  // namespace vqx
