/*
 * Turns the mouse over a table into selecting, resizing and moving its parts, and also handles
 * dropped fields, the clipboard and cell text edited in place. MouseDown tries handles, then grid
 * lines, then cells, and Begin records the table's name and the kind of drag. MouseMove updates
 * the state of that drag and MouseUp finishes it. A grid line changes the table while the mouse
 * moves, whereas the other drags keep a range, target or size change until MouseUp. Throughout,
 * Objects() holds columns first and rows after them, so a row's index is its place there minus the
 * column count.
 */
#include "objects/table/design/vqxTableDesigner.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "base/vqxReflection.h"
#include "base/vqxStream.h"
#include "designer/core/vqxDesignSession.h"
#include "objects/table/vqxTable.h"
#include "platform/vqxClipboard.h"
#include "report/vqxPage.h"
#include "report/vqxReport.h"
#include "report/vqxXML.h"
#include "report/vqxXMLSerializer.h"

namespace vqx {
namespace {

// The handle areas around a table (report units).
constexpr double kStripOutside = 20, kStripInside = 2;
// For a table at (100, 100) the move area covers x 100 to 116 and y 94 to 116, which overlaps both
// strips. HandleAt settles this by testing it before them.
constexpr double kMoveAbove = 6, kMoveSize = 16;
// The size area starts 2 units beyond the bottom right corner, so it never covers a cell of its
// own table.
constexpr double kSizeFrom = 2, kSizeTo = 24;
// Counted to either side of a line, which makes a band 4 units wide.
constexpr double kGridLineHit = 2;

// Edges in absolute coordinates, the same system the mouse positions are compared in.
struct Box {
  double L, T, R, B;
};
Box BoxOf(const TvqxComponent& c) { return {c.AbsLeft(), c.AbsTop(), c.AbsLeft() + c.Width(), c.AbsTop() + c.Height()}; }
// Both ends count as inside, unlike the half-open tests in ColumnAt and RowAt.
bool In(double v, double from, double to) { return v >= from && v <= to; }

// The table a part (or the table itself) belongs to.
TvqxTableObject* TableOf(TvqxComponent* c) {
  // A null pointer passes through the casts and gives null, so callers need not test it first. An
  // object lying inside a cell also gives null, so selecting it does not make the table active.
  if (auto* t = dynamic_cast<TvqxTableObject*>(c)) return t;
  if (auto* p = dynamic_cast<TvqxTableRowColumnBase*>(c)) return p->ParentTable();
  if (auto* cell = dynamic_cast<TvqxTableCell*>(c)) return cell->ParentTable();
  return nullptr;
}

// The column (row) whose span of the table holds x (y); -1 for none.
std::int32_t ColumnAt(TvqxTableObject& t, double x) {
  // The right edge belongs to the next column: with columns 0 to 64 and 64 to 128, x = 64 gives 1
  // and x = 128 gives -1. A column of zero width is never found.
  for (std::int32_t i = 0; i < t.ColumnCount(); ++i)
    if (TvqxTableColumn* c = t.GetColumn(i); c && x >= c->AbsLeft() && x < c->AbsLeft() + c->Width()) return i;
  return -1;
}
std::int32_t RowAt(TvqxTableObject& t, double y) {
  // The same half-open rule as for columns: the bottom edge of a row belongs to the row below it.
  for (std::int32_t i = 0; i < t.RowCount(); ++i)
    if (TvqxTableRow* r = t.GetRow(i); r && y >= r->AbsTop() && y < r->AbsTop() + r->Height()) return i;
  return -1;
}

// Both ends of the range are inclusive, hence the -1: a cell at column 2, row 3 with ColSpan 3 and
// RowSpan 1 gives columns 2 to 4 and row 3 alone.
TvqxCellRange SpanOf(TvqxTableCell& cell, std::int32_t x, std::int32_t y) {
  return {x, y, x + cell.ColSpan() - 1, y + cell.RowSpan() - 1};
}

// The shown cell covering (x, y): the cell itself, or the one whose span hides it.
TvqxTableCell* OwnerOf(TvqxTableObject& t, std::int32_t x, std::int32_t y, std::int32_t& ox, std::int32_t& oy) {
  TvqxTableCell* cell = t.GetCell(x, y);
  if (!cell) return nullptr;
  if (!cell->Hidden()) {
    // ox and oy are written only when a cell is returned, so callers must test the result before
    // using them.
    ox = x, oy = y;
    return cell;
  }
  // Spans grow right and down from their top left cell, so the owner can only lie up or left of
  // the hidden one. With a 2 by 2 cell at (1, 1), a search from (2, 2) goes through row 2 first
  // and finds the owner in row 1.
  for (std::int32_t sy = y; sy >= 0; --sy)
    for (std::int32_t sx = x; sx >= 0; --sx)
      if (TvqxTableCell* c = t.GetCell(sx, sy); c && !c->Hidden() && SpanOf(*c, sx, sy).Contains(x, y)) {
        ox = sx, oy = sy;
        return c;
      }
  return nullptr;
}

// The smallest range around both: (1, 1) alone with columns 3 to 4 of row 0 gives columns 1 to 4
// and rows 0 to 1. Empty ranges are set aside first, as their bounds would distort the minimum and
// maximum.
TvqxCellRange Union(const TvqxCellRange& a, const TvqxCellRange& b) {
  if (a.Empty()) return b;
  if (b.Empty()) return a;
  return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right), std::max(a.Bottom, b.Bottom)};
}

// The index of a cell in its table.
bool IndexOf(TvqxTableCell& cell, std::int32_t& x, std::int32_t& y) {
  TvqxTableObject* t = cell.ParentTable();
  TvqxTableRow* row = cell.ParentRow();
  if (!t || !row) return false;
  x = cell.Index();
  // With 3 columns, a row at place 5 of Objects() has index 2. A row that is not found ends up
  // negative and fails the test below.
  y = static_cast<std::int32_t>(t->Objects().IndexOf(row)) - t->ColumnCount();
  return x >= 0 && y >= 0;
}

// A cell takes another's contents and appearance, keeping its own name; what it holds gets
// names of its own where the copied ones are taken.
void CopyCell(TvqxTableCell& dest, const TvqxTableCell& source) {
  const std::string name = dest.Name();
  dest.AssignAll(source);
  dest.SetName(name);
  TvqxReport* report = dest.Report();
  for (TvqxComponent* inner : dest.AllObjects()) {
    inner->SetIsDesigning(true);
    // The name is taken if the report's lookup finds some other object under it. Without a report
    // only nameless objects get a new name.
    if (inner->Name().empty() || (report && report->FindObject(inner->Name()) != inner)) inner->CreateUniqueName();
  }
}

// Drops the leading XML declaration and the line breaks after it, so the clipboard holds the bare
// element; PasteText puts a declaration back. A declaration that is not closed leaves an empty
// string.
std::string WithoutHeader(std::string_view text) {
  if (text.starts_with("<?")) {
    const size_t end = text.find("?>");
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 2);
  }
  while (!text.empty() && (text.front() == '\r' || text.front() == '\n')) text.remove_prefix(1);
  return std::string(text);
}

}  // namespace

// ---- hit tests ----------------------------------------------------------------------------------

TvqxTableHandle TvqxTableDesigner::HandleAt(const TvqxTableObject& table, double x, double y) {
  // The order of the tests decides where areas overlap: the move area wins over both strips, and
  // the column strip wins over the row strip at the top left corner.
  const Box b = BoxOf(table);
  if (In(x, b.R + kSizeFrom, b.R + kSizeTo) && In(y, b.B + kSizeFrom, b.B + kSizeTo)) return TvqxTableHandle::Size;
  if (In(x, b.L, b.L + kMoveSize) && In(y, b.T - kMoveAbove, b.T + kMoveSize)) return TvqxTableHandle::Move;
  if (In(x, b.L, b.R) && In(y, b.T - kStripOutside, b.T + kStripInside)) return TvqxTableHandle::ColumnStrip;
  if (In(x, b.L - kStripOutside, b.L + kStripInside) && In(y, b.T, b.B)) return TvqxTableHandle::RowStrip;
  return TvqxTableHandle::None;
}

std::vector<TvqxTableObject*> TvqxTableDesigner::ActiveTables() const {
  std::vector<TvqxTableObject*> out;
  // Skips null and repeats, so several selected cells of one table bring that table in once.
  const auto add = [&out](TvqxTableObject* t) {
    if (t && std::find(out.begin(), out.end(), t) == out.end()) out.push_back(t);
  };
  // The table being dragged comes first and stays active even if the selection no longer points to
  // it. The order matters because callers stop at the first table that answers.
  add(Table());
  for (TvqxComponent* c : Session().SelectedObjects()) add(TableOf(c));
  return out;
}

// The table is kept by name and looked up on each use, so if it disappears during a drag the
// result is null and the mouse handlers do nothing.
TvqxTableObject* TvqxTableDesigner::Table() const {
  if (FTableName.empty()) return nullptr;
  return dynamic_cast<TvqxTableObject*>(Session().Report().FindObject(FTableName));
}

TvqxCursorType TvqxTableDesigner::CursorAt(double x, double y) const {
  // Follows the order and tolerances of MouseDown, so that the cursor announces what a press would
  // do. The two have to be changed together.
  for (TvqxTableObject* t : ActiveTables()) {
    switch (HandleAt(*t, x, y)) {
      case TvqxTableHandle::Size:
        return crBottomRight;
      case TvqxTableHandle::Move:
        return crMoveAll;
      case TvqxTableHandle::ColumnStrip:
        return crSelectColumn;
      case TvqxTableHandle::RowStrip:
        return crSelectRow;
      case TvqxTableHandle::None:
        break;
    }
    const Box b = BoxOf(*t);
    bool column = false, row = false;
    if (In(y, b.T, b.B))
      for (std::int32_t i = 0; i < t->ColumnCount() && !column; ++i)
        if (TvqxTableColumn* c = t->GetColumn(i)) column = std::fabs(c->AbsLeft() + c->Width() - x) <= kGridLineHit;
    if (In(x, b.L, b.R))
      for (std::int32_t i = 0; i < t->RowCount() && !row; ++i)
        if (TvqxTableRow* r = t->GetRow(i)) row = std::fabs(r->AbsTop() + r->Height() - y) <= kGridLineHit;
    // Near a crossing both lines are hit, and the cursor shows that a drag would move the two at
    // once.
    if (column || row) return column && row ? crCellSplit : column ? crColumnSplit : crRowSplit;
  }
  return crNone;
}

// ---- the mouse ----------------------------------------------------------------------------------

void TvqxTableDesigner::Begin(TvqxTableObject& table, Drag drag) {
  FTableName = table.Name();
  FDrag = drag;
  // Stays false until a grid line really moves, so a mere click on a line does not mark the report
  // modified.
  FMoved = false;
  FAccX = FAccY = 0;
}

TvqxContainerAnswer TvqxTableDesigner::MouseDown(const TvqxMouse& m) {
  FLastX = m.X;
  FLastY = m.Y;
  // The old drag is forgotten before ActiveTables runs, because Table() would otherwise add the
  // previous table to the ones tested.
  FDrag = Drag::None;
  FTableName.clear();
  for (TvqxTableObject* t : ActiveTables()) {
    switch (HandleAt(*t, m.X, m.Y)) {
      case TvqxTableHandle::Size:
        Begin(*t, Drag::Resize);
        // Zeroed so that a press and release without movement leaves the table's size alone.
        FNewColumnDim = FNewRowDim = 0;
        return TvqxContainerAnswer::Taken;
      case TvqxTableHandle::Move:
        Session().SelectedObjects().SelectOnly(t);
        // The workspace does the moving. FDrag stays None and no table name is set, so MouseMove
        // and MouseUp here stay out of it.
        return TvqxContainerAnswer::Move;
      case TvqxTableHandle::ColumnStrip:
        // A strip point that meets no column, such as one exactly on the table's right edge, goes
        // on to the grid line test below.
        if (const TvqxContainerAnswer a = StripDown(*t, true, m.X, m.Y); a != TvqxContainerAnswer::Ignored) return a;
        break;
      case TvqxTableHandle::RowStrip:
        if (const TvqxContainerAnswer a = StripDown(*t, false, m.X, m.Y); a != TvqxContainerAnswer::Ignored) return a;
        break;
      case TvqxTableHandle::None:
        break;
    }
    const Box b = BoxOf(*t);
    FGridColumn = FGridRow = -1;
    // The loop does not stop at the first hit, so the last one counts. A column shrunk to zero
    // width shares its edge with its left neighbour, and it is the one picked, so it can be pulled
    // open again.
    if (In(m.Y, b.T, b.B))
      for (std::int32_t i = 0; i < t->ColumnCount(); ++i)
        if (TvqxTableColumn* c = t->GetColumn(i); c && std::fabs(c->AbsLeft() + c->Width() - m.X) <= kGridLineHit)
          FGridColumn = i;
    if (In(m.X, b.L, b.R))
      for (std::int32_t i = 0; i < t->RowCount(); ++i)
        if (TvqxTableRow* r = t->GetRow(i); r && std::fabs(r->AbsTop() + r->Height() - m.Y) <= kGridLineHit)
          FGridRow = i;
    if (FGridColumn >= 0 || FGridRow >= 0) {
      Begin(*t, Drag::GridLine);
      return TvqxContainerAnswer::Taken;
    }
  }
  // Cells come last, since handles and grid lines partly lie over them.
  return CellDown(m);
}

TvqxContainerAnswer TvqxTableDesigner::StripDown(TvqxTableObject& table, bool columns, double x, double y) {
  // The part under the point, looked for a little further inside the table.
  const std::int32_t index = columns ? ColumnAt(table, x) : RowAt(table, y);
  TvqxComponent* part = columns ? static_cast<TvqxComponent*>(table.GetColumn(index)) : table.GetRow(index);
  if (!part) return TvqxContainerAnswer::Ignored;
  TvqxSelectedObjectsList& selection = Session().SelectedObjects();
  // A row or column already selected alone is dragged to another place; else the drag selects.
  const bool move = selection.Count() == 1 && selection.First() == part;
  // The move flag must be worked out before SelectOnly below, which would make it true for any
  // part. The first press on a column therefore selects, and a later press on it alone moves it.
  Begin(table, columns ? (move ? Drag::MoveColumn : Drag::SelectColumns) : (move ? Drag::MoveRow : Drag::SelectRows));
  selection.SelectOnly(part);
  // Start and target begin equal, so a release without movement moves nothing and selects no more
  // than this part.
  FSelectedRowCol = FTargetRowCol = index;
  return TvqxContainerAnswer::Taken;
}

TvqxContainerAnswer TvqxTableDesigner::CellDown(const TvqxMouse& m) {
  TvqxComponent* hit = Session().ObjectAt(m.X, m.Y);
  // Objects inside a cell are the workspace's; a click on the table's own area is a cell's.
  if (!hit || (!dynamic_cast<TvqxTableCell*>(hit) && !dynamic_cast<TvqxTableRowColumnBase*>(hit) &&
               !dynamic_cast<TvqxTableObject*>(hit)))
    return TvqxContainerAnswer::Ignored;
  // The hit object only tells which table was meant. The cell comes from the coordinates, so a hit
  // on a row, a column or the table itself also leads to a cell.
  TvqxTableObject* t = TableOf(hit);
  if (!t) return TvqxContainerAnswer::Ignored;
  std::int32_t x = ColumnAt(*t, m.X), y = RowAt(*t, m.Y), ox = 0, oy = 0;
  TvqxTableCell* cell = x >= 0 && y >= 0 ? OwnerOf(*t, x, y, ox, oy) : nullptr;
  if (!cell) return TvqxContainerAnswer::Ignored;
  const TvqxCellRange span = SpanOf(*cell, ox, oy);
  Begin(*t, Drag::Range);
  // The anchor outlives MouseUp, so a later click with Shift spans from the first cell to this
  // one. It counts only for the table it was set in, because its indexes mean nothing in another.
  if (m.Shift && FAnchorTable == t->Name() && !FSelectionStart.Empty()) {
    FCellsSelection = Union(FSelectionStart, span);
    SelectRange(*t, FCellsSelection, false);
    return TvqxContainerAnswer::Taken;
  }
  FAnchorTable = t->Name();
  // Taking the whole span means that a range begun on a joined cell covers everything the cell
  // covers.
  FSelectionStart = FCellsSelection = span;
  Session().SelectedObjects().SelectOnly(cell);
  return TvqxContainerAnswer::Taken;
}

void TvqxTableDesigner::SelectRange(TvqxTableObject& table, const TvqxCellRange& range, bool keepSelected) {
  TvqxSelectedObjectsList& selection = Session().SelectedObjects();
  // A click with Shift replaces the selection, while the end of a range drag adds to it.
  if (!keepSelected) selection.Clear();
  for (std::int32_t y = range.Top; y <= range.Bottom; ++y)
    for (std::int32_t x = range.Left; x <= range.Right; ++x)
      if (TvqxTableCell* c = table.GetCell(x, y); c && !c->Hidden() && !selection.Contains(c)) selection.Add(c);
  // A range without any shown cell would leave nothing selected and the table without handles, so
  // the table itself is selected instead.
  if (selection.Empty()) selection.Add(&table);
}

void TvqxTableDesigner::MouseMove(const TvqxMouse& m, bool snap) {
  TvqxTableObject* t = Table();
  if (!t) return;
  switch (FDrag) {
    case Drag::Range: {
      std::int32_t x = ColumnAt(*t, m.X), y = RowAt(*t, m.Y), ox = 0, oy = 0;
      // The union starts from the anchor rather than the last range, so the range can shrink
      // again: from (1, 1) out to (3, 2) and back to (2, 1) leaves columns 1 to 2 of row 1.
      // Outside the table the last range stays.
      if (TvqxTableCell* cell = x >= 0 && y >= 0 ? OwnerOf(*t, x, y, ox, oy) : nullptr)
        FCellsSelection = Union(FSelectionStart, SpanOf(*cell, ox, oy));
      return;
    }
    case Drag::GridLine: {
      // Movement is summed up rather than applied directly, because with snapping a single event
      // may be smaller than a grid step.
      FAccX += m.X - FLastX;
      FAccY += m.Y - FLastY;
      FLastX = m.X;
      FLastY = m.Y;
      // With grid alignment the line waits for a whole grid step.
      const auto take = [snap](double& acc, double step) {
        if (!snap || step <= 0) return std::exchange(acc, 0.0);
        // With a step of 10, three moves of 4 sum to 12: the third yields 10 and 2 stays for
        // later. Truncation goes towards zero, so moves to the left or up behave alike.
        const double d = std::trunc(acc / step) * step;
        acc -= d;
        return d;
      };
      const double dx = FGridColumn >= 0 ? take(FAccX, Session().GridStepX()) : 0;
      const double dy = FGridRow >= 0 ? take(FAccY, Session().GridStepY()) : 0;
      // A width cannot go below zero, however far the line is pulled to the left. The index may be
      // -1 when just a row line is held, and dx is 0 then.
      if (TvqxTableColumn* c = t->GetColumn(FGridColumn); c && dx != 0) c->SetWidth(std::max(0.0, c->Width() + dx));
      if (TvqxTableRow* r = t->GetRow(FGridRow); r && dy != 0) r->SetHeight(std::max(0.0, r->Height() + dy));
      if (dx != 0 || dy != 0) {
        // Changing one column or row alters the table's own extent, which Marks and the hit tests
        // read.
        t->UpdateBounds();
        FMoved = true;
      }
      return;
    }
    case Drag::Resize:
      Resize(*t, m.X, m.Y);
      return;
    case Drag::SelectColumns:
    case Drag::MoveColumn:
      // Outside the columns the last target is kept, so releasing beyond the edge still uses the
      // last column passed.
      if (const std::int32_t i = ColumnAt(*t, m.X); i >= 0) FTargetRowCol = i;
      return;
    case Drag::SelectRows:
    case Drag::MoveRow:
      if (const std::int32_t i = RowAt(*t, m.Y); i >= 0) FTargetRowCol = i;
      return;
    case Drag::None:
      return;
  }
}

void TvqxTableDesigner::Resize(TvqxTableObject& t, double x, double y) {
  const Box b = BoxOf(t);
  // Beyond the edge: whole default cells to add; over the table: the parts past the mouse go.
  const auto dim = [](double at, double edge, double cell, std::int32_t index, std::int32_t count) {
    // With a cell width of 64, a point 130 beyond the edge gives 130 / 64, rounded to 2 new
    // columns. Up to one cell width beyond the edge nothing is added.
    if (at - edge > cell) return static_cast<std::int32_t>(std::lround((at - edge) / cell));
    // The column under the mouse stays: with 5 columns and the mouse over index 2 the change is 2
    // + 1 - 5 = -2, which leaves 3. Since the index is at least 0, one column always remains.
    if (index >= 0) return index + 1 - count;
    return 0;
  };
  FNewColumnDim = dim(x, b.R, t.DefaultCellWidth(), ColumnAt(t, x), t.ColumnCount());
  FNewRowDim = dim(y, b.B, t.DefaultCellHeight(), RowAt(t, y), t.RowCount());
}

void TvqxTableDesigner::MouseUp(const TvqxMouse&) {
  TvqxTableObject* t = Table();
  // The drag ends here in any case, even when the table can no longer be found.
  const Drag drag = std::exchange(FDrag, Drag::None);
  if (!t) return;
  switch (drag) {
    case Drag::Range:
      // The pressed cell is already selected, and SelectRange skips cells that the selection
      // holds.
      SelectRange(*t, FCellsSelection, true);
      break;
    case Drag::GridLine:
      if (FMoved) Commit(false);
      break;
    case Drag::Resize:
      if (FNewColumnDim != 0 || FNewRowDim != 0) {
        // New cells look like their neighbours.
        t->SetCopyAppearance(true);
        // The change is relative and may be negative, so the same two calls add or remove columns
        // and rows.
        t->SetColumnCount(t->ColumnCount() + FNewColumnDim);
        t->SetRowCount(t->RowCount() + FNewRowDim);
        t->SetCopyAppearance(false);
        // Cells of removed columns or rows may have been selected, so the selection goes to the
        // table before the objects list is reloaded.
        Session().SelectedObjects().SelectOnly(t);
        Commit(true);
      }
      break;
    case Drag::SelectColumns:
    case Drag::SelectRows: {
      const bool columns = drag == Drag::SelectColumns;
      TvqxSelectedObjectsList& selection = Session().SelectedObjects();
      // The drag may have gone either way from its start, so the bounds are sorted first; 4 back
      // to 2 selects 2, 3 and 4.
      for (std::int32_t i = std::min(FSelectedRowCol, FTargetRowCol); i <= std::max(FSelectedRowCol, FTargetRowCol); ++i)
        if (TvqxComponent* part = columns ? static_cast<TvqxComponent*>(t->GetColumn(i)) : t->GetRow(i);
            part && !selection.Contains(part))
          selection.Add(part);
      break;
    }
    case Drag::MoveColumn:
      if (FTargetRowCol != FSelectedRowCol && FTargetRowCol >= 0) {
        t->MoveColumn(FSelectedRowCol, FTargetRowCol);
        Commit(true);
      }
      break;
    case Drag::MoveRow:
      // InsertRow takes the row itself where MoveColumn takes an index, so the row is fetched and
      // tested first.
      if (TvqxTableRow* row = t->GetRow(FSelectedRowCol); row && FTargetRowCol != FSelectedRowCol && FTargetRowCol >= 0) {
        t->InsertRow(FTargetRowCol, row);
        Commit(true);
      }
      break;
    case Drag::None:
      break;
  }
  // The drag state is cleared for the next press, but the anchor of the cell selection is kept for
  // clicks with Shift.
  FCellsSelection = {};
  FGridColumn = FGridRow = -1;
  FNewColumnDim = FNewRowDim = 0;
  FTableName.clear();
}

void TvqxTableDesigner::Commit(bool structure) {
  // New or moved parts: the designer's objects list follows the table.
  if (structure) Session().ReloadObjects(false);
  Session().SetModifiedBy(true, TvqxModifier::Workspace);
}

bool TvqxTableDesigner::Hover(double x, double y) {
  std::string table;
  bool columns = false;
  std::int32_t index = -1;
  // Only the strips react to hovering. Elsewhere the name stays empty and the index -1, which
  // clears an earlier highlight.
  for (TvqxTableObject* t : ActiveTables()) {
    const TvqxTableHandle h = HandleAt(*t, x, y);
    if (h != TvqxTableHandle::ColumnStrip && h != TvqxTableHandle::RowStrip) continue;
    columns = h == TvqxTableHandle::ColumnStrip;
    index = columns ? ColumnAt(*t, x) : RowAt(*t, y);
    table = t->Name();
    break;
  }
  // True just when the highlight differs from the last call, so moving within one column reports
  // no change.
  const bool changed = table != FHoverTable || columns != FHoverColumns || index != FHoverIndex;
  FHoverTable = table;
  FHoverColumns = columns;
  FHoverIndex = index;
  return changed;
}

// ---- what to paint ------------------------------------------------------------------------------

void TvqxTableDesigner::Marks(std::vector<TvqxDesignMark>& out) const {
  const TvqxSelectedObjectsList& selection = Session().SelectedObjects();
  TvqxTableObject* dragged = Table();
  for (TvqxTableObject* t : ActiveTables()) {
    const Box b = BoxOf(*t);
    out.push_back({TvqxMarkKind::Strip, {b.L, b.T - kStripOutside, b.R, b.T}});
    out.push_back({TvqxMarkKind::Strip, {b.L - kStripOutside, b.T, b.L, b.B}});
    // An empty FHoverTable stands for no hover, and the name ties the hover index to one table
    // when several are active.
    const bool hovered = FHoverTable == t->Name();
    for (std::int32_t i = 0; i < t->ColumnCount(); ++i)
      if (TvqxTableColumn* c = t->GetColumn(i);
          c && (selection.Contains(c) || (hovered && FHoverColumns && FHoverIndex == i)))
        out.push_back({TvqxMarkKind::StripSelected, {c->AbsLeft(), b.T - kStripOutside, c->AbsLeft() + c->Width(), b.T}});
    for (std::int32_t i = 0; i < t->RowCount(); ++i)
      if (TvqxTableRow* r = t->GetRow(i); r && (selection.Contains(r) || (hovered && !FHoverColumns && FHoverIndex == i)))
        out.push_back({TvqxMarkKind::StripSelected, {b.L - kStripOutside, r->AbsTop(), b.L, r->AbsTop() + r->Height()}});
    // Selected cells, and those a range being drawn covers.
    const bool ranging = t == dragged && FDrag == Drag::Range;
    // Hidden cells are passed over, as the shown cell's own bounds already cover them.
    for (std::int32_t y = 0; y < t->RowCount(); ++y)
      for (std::int32_t x = 0; x < t->ColumnCount(); ++x) {
        TvqxTableCell* c = t->GetCell(x, y);
        if (!c || c->Hidden()) continue;
        // A selected row or column marks its cells too. The range counts only in the table being
        // dragged, since its indexes belong to that table.
        const bool selectedCell = selection.Contains(c) || selection.Contains(t->GetRow(y)) ||
                                  selection.Contains(t->GetColumn(x)) || (ranging && FCellsSelection.Contains(x, y));
        if (selectedCell) out.push_back({TvqxMarkKind::SelectedCells, {c->AbsLeft(), c->AbsTop(), c->AbsLeft() + c->Width(), c->AbsTop() + c->Height()}});
      }
    // The move handle's mark sits in the corner of its area, leaving the first cell's text free.
    out.push_back({TvqxMarkKind::MoveHandle, {b.L, b.T - kMoveAbove, b.L + 12, b.T + kMoveAbove}});
    out.push_back({TvqxMarkKind::SizeHandle, {b.R + kSizeFrom, b.B + kSizeFrom, b.R + kSizeTo, b.B + kSizeTo}});
    // What follows belongs to a running drag, so the other active tables are done here.
    if (t != dragged) continue;
    if (TvqxTableColumn* c = FDrag == Drag::GridLine ? t->GetColumn(FGridColumn) : nullptr) {
      const double x = c->AbsLeft() + c->Width();
      out.push_back({TvqxMarkKind::GridLine, {x, b.T, x, b.B}});
    }
    if (TvqxTableRow* r = FDrag == Drag::GridLine ? t->GetRow(FGridRow) : nullptr) {
      const double y = r->AbsTop() + r->Height();
      out.push_back({TvqxMarkKind::GridLine, {b.L, y, b.R, y}});
    }
    if (FDrag == Drag::Resize) {
      // The columns and rows that stay (or come): their outline.
      const auto edge = [](double last, double cell, std::int32_t dim, const auto& partEnd) {
        // Adding 2 columns of 64 to a table that ends at 200 puts the outline at 328.
        if (dim >= 0) return last + dim * cell;
        return partEnd(dim);
      };
      // For a negative change the outline ends at the last part that stays: with 5 columns and -2,
      // index 5 - 1 - 2 = 2, matching the 3 columns MouseUp leaves.
      const double r = edge(b.R, t->DefaultCellWidth(), FNewColumnDim, [&](std::int32_t d) {
        TvqxTableColumn* c = t->GetColumn(t->ColumnCount() - 1 + d);
        return c ? c->AbsLeft() + c->Width() : b.R;
      });
      const double bottom = edge(b.B, t->DefaultCellHeight(), FNewRowDim, [&](std::int32_t d) {
        TvqxTableRow* row = t->GetRow(t->RowCount() - 1 + d);
        return row ? row->AbsTop() + row->Height() : b.B;
      });
      out.push_back({TvqxMarkKind::NewSize, {b.L, b.T, r, bottom}});
    }
  }
}

// ---- fields dropped on a strip ------------------------------------------------------------------

bool TvqxTableDesigner::DropFields(const std::vector<TvqxDroppedField>& fields, double x, double y) {
  TvqxPage* page = Session().Page();
  if (!page || fields.empty()) return false;
  // A drag over a table makes its strips answer, selected or not.
  for (TvqxComponent* c : page->AllObjects()) {
    auto* t = dynamic_cast<TvqxTableObject*>(c);
    // A table that may not be modified is passed over, so another one whose strip lies at the same
    // point can still take the drop.
    if (!t || t->Restrictions().Contains(rfDontModify)) continue;
    const TvqxTableHandle h = HandleAt(*t, x, y);
    if (h != TvqxTableHandle::ColumnStrip && h != TvqxTableHandle::RowStrip) continue;
    const bool column = h == TvqxTableHandle::ColumnStrip;
    const std::int32_t index = column ? ColumnAt(*t, x) : RowAt(*t, y);
    // The strip's end points are inclusive but ColumnAt's are not, so a point on the far edge can
    // hit a strip without meeting a column.
    if (index < 0) continue;
    // The n-th field into the n-th cell of that column (row), as long as there are cells.
    const std::int32_t count = column ? t->RowCount() : t->ColumnCount();
    // Fields beyond the last cell are dropped: 5 fields on a column of 3 rows fill 3 cells.
    for (std::int32_t n = 0; n < count && static_cast<size_t>(n) < fields.size(); ++n) {
      TvqxTableCell* cell = column ? t->GetCell(index, n) : t->GetCell(n, index);
      if (!cell) continue;
      const TvqxDroppedField& f = fields[static_cast<size_t>(n)];
      // A field Total of a data set Orders becomes [Orders."Total"], and without a data set it
      // becomes [Total].
      cell->SetText(f.DataSet.empty() ? "[" + f.Field + "]" : "[" + f.DataSet + ".\"" + f.Field + "\"]");
      // The cell now shows its data through the expression in its text, so an older binding to a
      // field is removed.
      vqxClearCellBinding(*cell);
    }
    Session().SetModifiedBy(true, TvqxModifier::Workspace);
    return true;
  }
  return false;
}

// ---- clipboard ----------------------------------------------------------------------------------

std::string TvqxTableDesigner::CopyText() const {
  // The first selected object decides whether a row, a column or a block of cells is copied.
  TvqxComponent* first = Session().SelectedObjects().First();
  TvqxTableObject* source = TableOf(first);
  // A selected table as a whole is not handled here, and the empty text tells Copy so.
  if (!source || first == source) return {};
  // The copy is built as a small table of its own, so that any selection can be written, and read
  // again by PasteText, in one form.
  TvqxTableObject temp(nullptr);
  // Each part copied from its source, or a plain one where the source lacks it.
  const auto addColumn = [&temp](const TvqxTableColumn* from) {
    auto* column = new TvqxTableColumn(&temp);
    if (from) column->Assign(*from);
  };
  const auto addRow = [&temp](const TvqxTableRow* from) {
    auto* row = new TvqxTableRow(&temp);
    if (from) row->Assign(*from);
    return row;
  };
  const auto addCell = [](TvqxTableRow& row, const TvqxTableCell* from) {
    auto* cell = new TvqxTableCell(&row);
    if (from) cell->AssignAll(*from);
  };
  if (auto* row = dynamic_cast<TvqxTableRow*>(first)) {
    // Columns are added before the row to keep the order of Objects() on which the index
    // arithmetic rests.
    for (std::int32_t x = 0; x < source->ColumnCount(); ++x) addColumn(source->GetColumn(x));
    TvqxTableRow* to = addRow(row);
    for (std::int32_t x = 0; x < source->ColumnCount(); ++x) addCell(*to, row->GetCell(x));
  } else if (auto* column = dynamic_cast<TvqxTableColumn*>(first)) {
    addColumn(column);
    // No subtraction is needed here, as the columns stand first in Objects().
    const std::int32_t x = static_cast<std::int32_t>(source->Objects().IndexOf(column));
    for (std::int32_t y = 0; y < source->RowCount(); ++y) addCell(*addRow(source->GetRow(y)), source->GetCell(x, y));
  } else {
    // Cells: the block from the first selected to the furthest one of the same table.
    TvqxCellRange block;
    for (TvqxComponent* c : Session().SelectedObjects()) {
      std::int32_t x = 0, y = 0;
      // Selected objects of another kind or from another table are skipped. Spans are included, so
      // a single joined cell copies everything it covers.
      if (auto* cell = dynamic_cast<TvqxTableCell*>(c); cell && cell->ParentTable() == source && IndexOf(*cell, x, y))
        block = Union(block, SpanOf(*cell, x, y));
    }
    if (block.Empty()) return {};
    for (std::int32_t x = block.Left; x <= block.Right; ++x) addColumn(source->GetColumn(x));
    for (std::int32_t y = block.Top; y <= block.Bottom; ++y) {
      TvqxTableRow* to = addRow(source->GetRow(y));
      // Unselected and hidden cells inside the block are copied as well, since the small table
      // needs a full grid. Selecting (0, 0) and (2, 1) copies 3 columns by 2 rows.
      for (std::int32_t x = block.Left; x <= block.Right; ++x) addCell(*to, source->GetCell(x, y));
    }
  }
  TvqxXMLSerializer s;
  s.HandleNestedProperties = true;
  TvqxXMLDocument doc;
  s.WriteRootComponent(&temp, true, doc.Root());
  MemoryStream m;
  doc.SaveToStream(m);
  // The prefix marks the text as table parts, and PasteAvailable and PasteText look for it before
  // anything is parsed.
  return std::string(kClipboardPrefix) + WithoutHeader(m.View());
}

bool TvqxTableDesigner::Copy() {
  std::string text = CopyText();
  if (text.empty()) return false;
  SetClipboardText(text);
  return true;
}

bool TvqxTableDesigner::PasteAvailable() const {
  TvqxComponent* first = Session().SelectedObjects().First();
  // A table selected as a whole offers no place to paste to; a row, a column or a cell must come
  // first in the selection.
  return TableOf(first) && first != TableOf(first) && GetClipboardText().starts_with(kClipboardPrefix);
}

bool TvqxTableDesigner::Paste() {
  if (!PasteAvailable()) return false;
  return PasteText(GetClipboardText());
}

bool TvqxTableDesigner::PasteText(std::string_view text) {
  TvqxComponent* first = Session().SelectedObjects().First();
  TvqxTableObject* t = TableOf(first);
  // The conditions are tested again here because this method can be called with a text directly,
  // without going through Paste.
  if (!t || first == t || !text.starts_with(kClipboardPrefix) || t->Restrictions().Contains(rfDontModify)) return false;
  text.remove_prefix(kClipboardPrefix.size());
  TvqxTableObject pasted(nullptr);
  // Puts back the declaration that WithoutHeader removed when the text was copied.
  MemoryStream input("<?xml version=\"1.0\" encoding=\"utf-8\"?>" + std::string(text));
  TvqxXMLDocument doc;
  try {
    doc.LoadFromStream(input);
    // The prefix alone is not enough: the root element must also carry the table's class name. The
    // target table is still untouched at this point, as it is after a parsing error.
    if (doc.Root()->Name() != TvqxTableObject::StaticClass().Name()) return false;
    TvqxXMLSerializer s;
    s.HandleNestedProperties = true;
    s.IgnoreName = true;
    s.ReadRootComponent(&pasted, doc.Root());
  } catch (const std::exception&) {
    return false;  // not a table after all
  }
  TvqxSelectedObjectsList& selection = Session().SelectedObjects();
  if (auto* row = dynamic_cast<TvqxTableRow*>(first)) {
    TvqxTableRow* source = pasted.GetRow(0);
    // The new row gets the index of the selected one and so goes in before it, the same place as
    // "Add row before".
    TvqxTableRow* added = source ? t->CreateNewRow(static_cast<std::int32_t>(t->Objects().IndexOf(row)) - t->ColumnCount()) : nullptr;
    if (!added) return false;
    t->UpdateBounds();
    // The copied row may have more or fewer cells than this table has columns, so only the cells
    // both sides have are filled.
    for (std::int32_t x = 0; x < std::min(added->CellCount(), source->CellCount()); ++x)
      CopyCell(*added->GetCell(x), *source->GetCell(x));
    selection.SelectOnly(added);
  } else if (auto* column = dynamic_cast<TvqxTableColumn*>(first)) {
    const std::int32_t at = static_cast<std::int32_t>(t->Objects().IndexOf(column));
    TvqxTableColumn* added = pasted.ColumnCount() > 0 ? t->CreateNewColumn(at) : nullptr;
    if (!added) return false;
    t->UpdateBounds();
    // The new column stands at the index the selected one had. Pasted rows beyond this table's
    // last are left out, and rows the copy lacks keep their new cells.
    for (std::int32_t y = 0; y < std::min(t->RowCount(), pasted.RowCount()); ++y)
      if (TvqxTableCell *to = t->GetCell(at, y), *from = pasted.GetCell(0, y); to && from) CopyCell(*to, *from);
    selection.SelectOnly(added);
  } else if (auto* cell = dynamic_cast<TvqxTableCell*>(first)) {
    // A block of cells lands with its top left on the selected cell; what lies past the
    // table's edges is left out.
    std::int32_t x0 = 0, y0 = 0;
    // The start cell's place is worked out before the selection is cleared and rebuilt from the
    // cells that receive contents.
    if (!IndexOf(*cell, x0, y0)) return false;
    selection.Clear();
    for (std::int32_t y = 0; y < pasted.RowCount(); ++y)
      for (std::int32_t x = 0; x < pasted.ColumnCount(); ++x)
        if (TvqxTableCell *to = t->GetCell(x0 + x, y0 + y), *from = pasted.GetCell(x, y); to && from) {
          // CopyCell keeps the target's name, so what refers to the cell by name still finds it
          // after the paste.
          CopyCell(*to, *from);
          selection.Add(to);
        }
    if (selection.Empty()) selection.Add(cell);
  }
  t->UpdateBounds();
  // The pasted contents may bring new objects inside cells, and new rows or columns, which the
  // designer's objects list has to pick up.
  Session().ReloadObjects(false);
  return true;
}

bool TvqxTableDesigner::EditsInPlace(const TvqxComponent& object) const {
  // Rows, columns and the table itself have no text to edit, and a locked cell is refused as well.
  return dynamic_cast<const TvqxTableCell*>(&object) != nullptr && !object.Restrictions().Contains(rfDontModify);
}

void TvqxTableDesigner::EditedInPlace(TvqxComponent& object) {
  // Text typed by hand takes the place of a bound field, so the binding goes, as it does when a
  // field is dropped.
  if (auto* cell = dynamic_cast<TvqxTableCell*>(&object)) vqxClearCellBinding(*cell);
}

void vqxClearCellBinding(TvqxTableCell& cell) {
  cell.SetDataSet(nullptr);
  // These are set through reflection by name, and a name the cell's class does not have is
  // skipped. They are cleared along with the data set, so that no part of the old binding remains.
  for (const char* name : {"DataField", "DataSetName"})
    if (const PropInfo* p = cell.ClassType().FindProperty(name)) p->Set(cell, Variant(std::string()));
}

void vqxRegisterTableDesigner() {
  // What is registered is a factory, so each call makes a designer for the session given, with
  // drag, hover and anchor state of its own.
  vqxRegisterDesignContainer("table", [](TvqxDesignSession& s) -> std::unique_ptr<TvqxDesignContainer> {
    return std::make_unique<TvqxTableDesigner>(s);
  });
}

}  // namespace vqx
