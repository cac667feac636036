/*
 * Lets the mouse work on the cross-tabs of the session's page: resizing by grid lines, moving by a
 * handle, editing captions, and taking dropped fields and objects. A resize runs from MouseDown,
 * which records the grabbed line and the old sizes, through MouseMove, which changes the template
 * memos and the frozen sample together, to MouseUp, which keeps or undoes the change through
 * Release. Hit tests go through Crosses, topmost first, so the drawing order decides between
 * overlapping tables. The hovered, dragged and drop-target cross-tabs are remembered by name and
 * looked up or compared anew, while Marks turns that state into what the workspace draws.
 */
#include "objects/crosstab/design/vqxCrossDesigner.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "designer/core/vqxDesignSession.h"
#include "output/vqxInPlaceEditors.h"
#include "platform/vqxUiService.h"
#include "report/res/vqxRes.h"
#include "report/vqxMemoView.h"
#include "report/vqxPage.h"
#include "report/vqxReport.h"

namespace vqx {
namespace {

constexpr double kLineHit = 2;      // how near an edge the mouse grabs its line
// The handle is a square of 16 units whose top lies 20 above the table, which leaves a gap of 4
// between them; OnHandle covers that gap.
constexpr double kHandleAbove = 20, kHandleSize = 16;
constexpr double kHintDistance = 5;  // a drag this far with AutoSize on explains itself

// Both ends count, so a point on the border between two neighbours lies in both, and the order of
// the search decides which one gets it.
bool In(double v, double from, double to) { return v >= from && v <= to; }

TvqxRect BoxOf(const TvqxComponent& c) {
  return {c.AbsLeft(), c.AbsTop(), c.AbsLeft() + c.Width(), c.AbsTop() + c.Height()};
}

// The template memo of `cross` named `name` (the names the design view gives them).
TvqxCustomMemoView* MemoNamed(const TvqxCustomCrossView& cross, const std::string& name) {
  // The cell memos are not searched: TextAt refuses them, so no caption edit can ask for one. A
  // name in none of these lists gives null.
  for (const TvqxCrossMemos* list : {&cross.CellHeaderMemos(), &cross.ColumnMemos(), &cross.ColumnTotalMemos(),
                                     &cross.RowMemos(), &cross.RowTotalMemos(), &cross.CornerMemos()})
    for (TvqxCustomMemoView* m : *list)
      if (m->Name() == name) return m;
  return nullptr;
}

// Compares addresses, not names, so `memo` has to be one of the template memos the cross-tab
// itself holds.
bool IsCellMemo(const TvqxCustomCrossView& cross, const TvqxCustomMemoView* memo) {
  const TvqxCrossMemos& cells = cross.CellMemos();
  return std::find(cells.begin(), cells.end(), memo) != cells.end();
}

// The DB cross-tab's editor in the in-place editors' registry: it stands for the drop zones,
// which the workspace works since they need the point of the drop, and its visibility (the
// editors configurator) switches them on and off.
constexpr std::string_view kCrossEditor = "TvqxInPlaceCrossEditor";
class TvqxInPlaceCrossEditor final : public TvqxInPlaceEditor {
public:
  std::string_view Name() const override { return kCrossEditor; }
};

// Reads the registrations on each call instead of keeping the answer, so a change of the
// visibility counts from the next drag movement on. Without a registration the zones are off.
bool DropZonesOn() {
  for (const TvqxInPlaceRegistration& r : vqxInPlaceRegistrations())
    if (r.Class == &TvqxDBCrossView::StaticClass() && r.Editor == kCrossEditor) return r.Visibility.Contains(evDesigner);
  return false;
}

}  // namespace

// ---- grid lines and drop zones ------------------------------------------------------------------

std::vector<TvqxCrossGridLine> vqxCrossGridLines(const std::vector<TvqxCrossSampleMemo>& memos, bool vertical) {
  std::vector<TvqxCrossGridLine> lines;
  // Each edge joins the first line less than 1 unit away and pulls it along, so the order of the
  // memos matters. Edges 100, 100.6 and 101.4 make one line that ends at 101.4; in the order 100,
  // 101.4, 100.6 the second starts a line of its own and the third joins the first.
  for (size_t i = 0; i < memos.size(); ++i) {
    const double at = vertical ? memos[i].Rect.Right() : memos[i].Rect.Bottom();
    const auto line = std::find_if(lines.begin(), lines.end(), [at](const auto& l) { return std::fabs(l.Coord - at) < 1; });
    if (line == lines.end()) {
      // Positions are stored, not pointers, so the lines fit just the memo list they were made
      // from.
      lines.push_back({at, {i}});
      continue;
    }
    line->Coord = at;
    line->Memos.push_back(i);
  }
  return lines;
}

// The middle itself counts as right and lower. In a box from (0, 0) to (200, 100) the point (100,
// 50) falls into Cell, (99, 50) into Row, (100, 49) into Column and (99, 49) into NewTable; a
// point outside the box gives None.
TvqxCrossDropZone vqxCrossDropZoneAt(const TvqxComponent& cross, double x, double y) {
  const TvqxRect b = BoxOf(cross);
  if (!In(x, b.Left, b.Right) || !In(y, b.Top, b.Bottom)) return TvqxCrossDropZone::None;
  const bool right = x >= (b.Left + b.Right) / 2, lower = y >= (b.Top + b.Bottom) / 2;
  if (!lower) return right ? TvqxCrossDropZone::Column : TvqxCrossDropZone::NewTable;
  return right ? TvqxCrossDropZone::Cell : TvqxCrossDropZone::Row;
}

const char* vqxCrossDropZoneName(TvqxCrossDropZone zone) {
  switch (zone) {
    case TvqxCrossDropZone::NewTable:
      return "New table";
    case TvqxCrossDropZone::Column:
      return "Drop column";
    case TvqxCrossDropZone::Row:
      return "Drop row";
    case TvqxCrossDropZone::Cell:
      return "Drop cell";
    case TvqxCrossDropZone::None:
      break;
  }
  return "";
}

// Walks the fields from last to first and gives each one a new level, raising the level count
// together with the field list. With A, B, C dropped on NewTable, C becomes the row, B the column
// and A the cell; any further field would become another cell.
bool vqxDropOnCross(TvqxDBCrossView& cross, TvqxCrossDropZone zone, const std::vector<TvqxDroppedField>& fields) {
  if (zone == TvqxCrossDropZone::None) return false;
  TvqxReport* report = cross.Report();
  const auto dataSetOf = [report](const TvqxDroppedField& f) {
    return report && !f.DataSet.empty() ? report->GetDataset(f.DataSet) : nullptr;
  };
  const auto addRow = [&cross](const std::string& f) {
    cross.SetRowLevels(cross.RowLevels() + 1);
    cross.RowFields().Add(f);
  };
  const auto addColumn = [&cross](const std::string& f) {
    cross.SetColumnLevels(cross.ColumnLevels() + 1);
    cross.ColumnFields().Add(f);
  };
  const auto addCell = [&cross](const std::string& f) {
    cross.SetCellLevels(cross.CellLevels() + 1);
    cross.CellFields().Add(f);
  };
  bool changed = false;
  // Counts the fields that have a name, not the positions in the list, so a nameless entry does
  // not use up the row or column place of a new table.
  int processed = 0;
  // The data tree's last selected field comes first.
  for (auto f = fields.rbegin(); f != fields.rend(); ++f) {
    if (f->Field.empty()) continue;
    // The first usable field brings its data set when a new table starts or the cross-tab has
    // none; in the other zones a data set already set stays. An alias the report cannot resolve
    // leaves it unchanged too.
    if (processed == 0 && (zone == TvqxCrossDropZone::NewTable || !cross.DataSet()))
      if (TvqxDataSet* ds = dataSetOf(*f)) cross.SetDataSet(ds);
    switch (zone) {
      case TvqxCrossDropZone::NewTable:
        // The old levels go when the first usable field is at hand, not before the loop, so a drop
        // without any named field leaves the table as it was and returns false.
        if (processed == 0) {
          cross.RowFields().Clear();
          cross.ColumnFields().Clear();
          cross.CellFields().Clear();
          cross.SetRowLevels(0);
          cross.SetColumnLevels(0);
          cross.SetCellLevels(0);
          addRow(f->Field);
        } else if (processed == 1) {
          addColumn(f->Field);
        } else {
          addCell(f->Field);
        }
        break;
      case TvqxCrossDropZone::Column:
        addColumn(f->Field);
        break;
      case TvqxCrossDropZone::Row:
        addRow(f->Field);
        break;
      case TvqxCrossDropZone::Cell:
        addCell(f->Field);
        break;
      case TvqxCrossDropZone::None:
        break;
    }
    ++processed;
    changed = true;
  }
  return changed;
}

// ---- which cross-tab ----------------------------------------------------------------------------

std::vector<TvqxCustomCrossView*> TvqxCrossDesigner::Crosses() const {
  // Hidden cross-tabs are left out, so they take neither the mouse nor a drop. With no current
  // page the list is empty.
  std::vector<TvqxCustomCrossView*> out;
  if (TvqxPage* page = Session().Page())
    for (TvqxComponent* c : page->AllObjects())
      if (auto* cross = dynamic_cast<TvqxCustomCrossView*>(c); cross && cross->Visible()) out.push_back(cross);
  // Turned round so that callers can stop at their first hit and have the topmost cross-tab.
  std::reverse(out.begin(), out.end());
  return out;
}

// The box is widened by the grab distance on all sides, so the outermost lines can be caught from
// just outside the table: with the right edge at 100, x = 101.5 still finds it.
TvqxCustomCrossView* TvqxCrossDesigner::CrossAt(double x, double y) const {
  for (TvqxCustomCrossView* cross : Crosses()) {
    const TvqxRect b = BoxOf(*cross);
    if (In(x, b.Left - kLineHit, b.Right + kLineHit) && In(y, b.Top - kLineHit, b.Bottom + kLineHit)) return cross;
  }
  return nullptr;
}

// Null when no drag is under way, and also when the object has gone or bears another name since
// the press, so every caller checks before using it.
TvqxCustomCrossView* TvqxCrossDesigner::Dragged() const {
  if (FCross.empty()) return nullptr;
  return dynamic_cast<TvqxCustomCrossView*>(Session().Report().FindObject(FCross));
}

bool TvqxCrossDesigner::ShowsHandle(const TvqxCustomCrossView& cross) const {
  return FHover == cross.Name() || Session().SelectedObjects().Contains(&cross);
}

// Reaches from the top of the handle to 2 units inside the table, wider than the drawn square.
// With the table's top at 100 the square covers 80 to 96 and the reach 80 to 102, so the mouse can
// go from table to handle without losing the hover on the way.
bool TvqxCrossDesigner::OnHandle(const TvqxCustomCrossView& cross, double x, double y) {
  const double l = cross.AbsLeft(), t = cross.AbsTop();
  return In(x, l, l + kHandleSize) && In(y, t - kHandleAbove, t + 2);
}

// Column lines are tried before row lines, so near a corner where both are in reach the column is
// grabbed. `grab` is written on a hit alone, and its index counts within the lines of that one
// direction.
bool TvqxCrossDesigner::LineAt(const TvqxCustomCrossView& cross, double x, double y, Grab& grab) {
  const std::vector<TvqxCrossSampleMemo>& memos = cross.SampleMemos();
  for (const bool vertical : {true, false}) {
    const std::vector<TvqxCrossGridLine> lines = vqxCrossGridLines(memos, vertical);
    for (size_t i = 0; i < lines.size(); ++i)
      for (size_t m : lines[i].Memos) {
        // A line can be caught just along the memos that end on it. Where a memo spans several
        // columns, the column lines do not run through its height.
        const TvqxCrossRect& r = memos[m].Rect;
        const bool near = vertical ? std::fabs(x - r.Right()) < kLineHit && In(y, r.Top, r.Bottom())
                                   : std::fabs(y - r.Bottom()) < kLineHit && In(x, r.Left, r.Right());
        if (!near) continue;
        grab = {vertical, i};
        return true;
      }
  }
  return false;
}

// ---- the mouse ----------------------------------------------------------------------------------

TvqxContainerAnswer TvqxCrossDesigner::MouseDown(const TvqxMouse& m) {
  // A drag whose mouse up never came ends here, leaving the sizes as they were.
  if (TvqxCustomCrossView* stale = FMouseDown ? Dragged() : nullptr) Release(*stale, false);
  FMouseDown = false;
  FCross.clear();
  // Handles are tried before the tables, since a handle sits above its own cross-tab and may lie
  // over another one. Nothing is stored for such a press, so MouseMove and MouseUp here do nothing
  // with it.
  for (TvqxCustomCrossView* cross : Crosses())
    if (ShowsHandle(*cross) && OnHandle(*cross, m.X, m.Y)) {
      Session().SelectedObjects().SelectOnly(cross);
      return TvqxContainerAnswer::Move;
    }
  TvqxCustomCrossView* cross = CrossAt(m.X, m.Y);
  if (!cross || m.Right || cross->Restrictions().Contains(rfDontModify)) return TvqxContainerAnswer::Ignored;
  // The lines of the sample as it now stands, not as it was last painted.
  cross->LayoutSample();
  Grab grab;
  if (!LineAt(*cross, m.X, m.Y, grab)) return TvqxContainerAnswer::Ignored;
  FCross = cross->Name();
  FGrab = grab;
  // Built from the same laid-out sample that LineAt has just searched, so the grabbed index names
  // the same line here.
  FLines = vqxCrossGridLines(cross->SampleMemos(), grab.Vertical);
  FSizes.clear();
  for (size_t i : FLines[grab.Line].Memos) {
    const TvqxCrossSampleMemo& s = cross->SampleMemos()[i];
    // One template memo can be drawn at several places of the sample. A second entry would record
    // the size set below as the old one, and MouseMove would add each step twice.
    if (std::any_of(FSizes.begin(), FSizes.end(), [&s](const Size& size) { return size.Memo == s.Memo; })) continue;
    FSizes.push_back({s.Memo, s.Memo->Width(), s.Memo->Height()});
    // The memo takes the size it is drawn at (a memo of no size is measured), and grows from there.
    s.Memo->SetWidth(s.Rect.Width);
    s.Memo->SetHeight(s.Rect.Height);
  }
  FFirstX = FLastX = m.X;
  FFirstY = FLastY = m.Y;
  FMouseDown = true;
  FDragged = false;
  // The drawn sample follows the drag; it is laid out again once the mouse is up.
  cross->SetSampleFrozen(true);
  Session().SelectedObjects().SelectOnly(cross);
  return TvqxContainerAnswer::Taken;
}

// Adds the step since the last event, not the distance from the press. A column 50 wide dragged
// from x = 100 to 103 and back to 101 goes to 53 and then 51. Sizes stop at 0, and movement along
// the line changes nothing.
void TvqxCrossDesigner::MouseMove(const TvqxMouse& m, bool) {
  TvqxCustomCrossView* cross = Dragged();
  if (!cross || !FMouseDown) return;
  const double d = FGrab.Vertical ? m.X - FLastX : m.Y - FLastY;
  FLastX = m.X;
  FLastY = m.Y;
  if (d == 0) return;
  FDragged = true;
  std::vector<TvqxCrossSampleMemo>& memos = cross->FrozenSampleMemos();
  for (const Size& s : FSizes) {
    if (FGrab.Vertical) s.Memo->SetWidth(std::max(0.0, s.Memo->Width() + d));
    else s.Memo->SetHeight(std::max(0.0, s.Memo->Height() + d));
  }
  // The drawn rectangles on the line get the same step as their template memos. Their neighbours
  // keep their places until Release lays the sample out again.
  for (size_t i : FLines[FGrab.Line].Memos) {
    // The positions date from the press, so they are checked against the list as it now is.
    if (i >= memos.size()) continue;
    double& size = FGrab.Vertical ? memos[i].Rect.Width : memos[i].Rect.Height;
    size = std::max(0.0, size + d);
  }
}

// Decides whether the drag counts, then leaves the clean-up to Release. A change counts when the
// mouse moved the line and a memo's size differs from the one before the press.
void TvqxCrossDesigner::MouseUp(const TvqxMouse& m) {
  TvqxCustomCrossView* cross = Dragged();
  if (!cross || !FMouseDown) return;
  FMouseDown = false;
  // The straight distance between press and release: 3 across and 4 down make exactly 5, which is
  // not yet far enough for the message.
  const bool moved = std::hypot(m.X - FFirstX, m.Y - FFirstY) > kHintDistance;
  // A click that did not move the line leaves the memos as they were, drawn size or not.
  const bool changed = FDragged && std::any_of(FSizes.begin(), FSizes.end(), [](const Size& s) {
    return s.Memo->Width() != s.Width || s.Memo->Height() != s.Height;
  });
  // Measuring would replace the sizes on the next layout: they go back, and the user is told.
  const bool keep = changed && !cross->AutoSize();
  Release(*cross, keep);
  // The message comes after Release, when the sizes are back and the sample is no longer frozen.
  if (cross->AutoSize() && moved) GetUiService().ShowMessage(vqxResources().Get("crResize"));
}

// The common end of a drag, for MouseUp and for a press that finds an old drag still open. It puts
// the old sizes back unless they are to be kept, and thaws the sample before laying it out. The
// session is marked modified last and once, so a whole drag makes one change. The callers clear
// FMouseDown themselves.
void TvqxCrossDesigner::Release(TvqxCustomCrossView& cross, bool keep) {
  if (!keep)
    for (const Size& s : FSizes) {
      s.Memo->SetWidth(s.Width);
      s.Memo->SetHeight(s.Height);
    }
  cross.SetSampleFrozen(false);
  cross.LayoutSample();
  FSizes.clear();
  FLines.clear();
  FCross.clear();
  if (keep) Session().SetModifiedBy(true, TvqxModifier::Workspace);
}

bool TvqxCrossDesigner::Hover(double x, double y) {
  std::string hover;
  // A handle holds the hover just for the cross-tab that already has it. Crossing the empty place
  // above another table therefore does not bring up its handle; the mouse has to enter the table
  // first.
  for (TvqxCustomCrossView* cross : Crosses())
    if (OnHandle(*cross, x, y) && FHover == cross->Name()) hover = cross->Name();
  if (hover.empty())
    if (TvqxCustomCrossView* cross = CrossAt(x, y)) hover = cross->Name();
  // The answer tells whether the hovered name changed, so movement within one table reports
  // nothing new.
  const bool changed = hover != FHover;
  FHover = hover;
  return changed;
}

// Tries the handles before the lines, in the same order as MouseDown. A vertical line gets the
// column cursor, a horizontal one the row cursor.
TvqxCursorType TvqxCrossDesigner::CursorAt(double x, double y) const {
  for (TvqxCustomCrossView* cross : Crosses())
    if (ShowsHandle(*cross) && OnHandle(*cross, x, y)) return crMoveAll;
  const TvqxCustomCrossView* cross = CrossAt(x, y);
  Grab grab;
  if (!cross || !LineAt(*cross, x, y, grab)) return crNone;
  return grab.Vertical ? crColumnSplit : crRowSplit;
}

void TvqxCrossDesigner::Marks(std::vector<TvqxDesignMark>& out) const {
  for (TvqxCustomCrossView* cross : Crosses()) {
    const double l = cross->AbsLeft(), t = cross->AbsTop();
    if (ShowsHandle(*cross)) out.push_back({TvqxMarkKind::MoveHandle, {l, t - kHandleAbove, l + kHandleSize, t - kHandleAbove + kHandleSize}});
    if (cross->Name() == FDropCross) {
      const TvqxRect b = BoxOf(*cross);
      const double mx = (b.Left + b.Right) / 2, my = (b.Top + b.Bottom) / 2;
      // These are the quarters vqxCrossDropZoneAt tests, cut at the same middle; a change to one
      // has to be made in the other, or the highlighted zone is not the one that takes the drop.
      const std::pair<TvqxCrossDropZone, TvqxRect> zones[] = {{TvqxCrossDropZone::NewTable, {b.Left, b.Top, mx, my}},
                                                               {TvqxCrossDropZone::Column, {mx, b.Top, b.Right, my}},
                                                               {TvqxCrossDropZone::Row, {b.Left, my, mx, b.Bottom}},
                                                               {TvqxCrossDropZone::Cell, {mx, my, b.Right, b.Bottom}}};
      for (const auto& [zone, rect] : zones) {
        // The zone under the mouse alone carries its label; the other three are drawn as plain
        // areas.
        if (zone == FDropZone) out.push_back({TvqxMarkKind::DropZoneActive, rect, vqxCrossDropZoneName(zone)});
        else out.push_back({TvqxMarkKind::DropZone, rect});
      }
    }
  }
  const TvqxCustomCrossView* cross = Dragged();
  if (!cross || !FMouseDown || FGrab.Line >= FLines.size()) return;
  // The grabbed line where it now is: along the memos on it.
  const std::vector<TvqxCrossSampleMemo>& memos = cross->SampleMemos();
  // The ends start the wrong way round so that the first memo replaces both. If no memo is left on
  // the line, `from` stays above `to` and no line is drawn.
  double from = 1e300, to = -1e300, at = 0;
  for (size_t i : FLines[FGrab.Line].Memos) {
    if (i >= memos.size()) continue;
    const TvqxCrossRect& r = memos[i].Rect;
    // Edges on one line may differ by a fraction of a unit; the last memo's edge gives the
    // position, as it does in vqxCrossGridLines.
    at = FGrab.Vertical ? r.Right() : r.Bottom();
    from = std::min(from, FGrab.Vertical ? r.Top : r.Left);
    to = std::max(to, FGrab.Vertical ? r.Bottom() : r.Right());
  }
  if (from > to) return;
  out.push_back({TvqxMarkKind::GridLine, FGrab.Vertical ? TvqxRect{at, from, at, to} : TvqxRect{from, at, to, at}});
}

// ---- fields from the data tree ------------------------------------------------------------------

bool TvqxCrossDesigner::DragOver(double x, double y, bool over) {
  // Starts from "no target", so a call with `over` false, or with the zones switched off, clears
  // the highlight. The answer tells whether the target changed.
  std::string cross;
  TvqxCrossDropZone zone = TvqxCrossDropZone::None;
  if (over && DropZonesOn())
    for (TvqxCustomCrossView* c : Crosses()) {
      auto* db = dynamic_cast<TvqxDBCrossView*>(c);
      // Plain and locked cross-tabs are passed over, not treated as a stop, so a DB cross-tab
      // beneath one can still be the target.
      if (!db || db->Restrictions().Contains(rfDontModify)) continue;
      zone = vqxCrossDropZoneAt(*db, x, y);
      if (zone == TvqxCrossDropZone::None) continue;
      cross = db->Name();
      break;
    }
  const bool changed = cross != FDropCross || zone != FDropZone;
  FDropCross = cross;
  FDropZone = zone;
  return changed;
}

bool TvqxCrossDesigner::DropFields(const std::vector<TvqxDroppedField>& fields, double x, double y) {
  // Clears the highlight first, whether or not the drop succeeds. The target is then found again
  // from the point of the drop, since this call has just emptied the remembered one.
  DragOver(x, y, false);
  if (!DropZonesOn()) return false;
  for (TvqxCustomCrossView* c : Crosses()) {
    auto* db = dynamic_cast<TvqxDBCrossView*>(c);
    if (!db || db->Restrictions().Contains(rfDontModify)) continue;
    const TvqxCrossDropZone zone = vqxCrossDropZoneAt(*db, x, y);
    if (zone == TvqxCrossDropZone::None) continue;
    // The first cross-tab that has a zone here settles the matter; a drop that changes nothing is
    // not passed on to one beneath it.
    if (!vqxDropOnCross(*db, zone, fields)) return false;
    db->LayoutSample();
    Session().SelectedObjects().SelectOnly(db);
    Session().SetModifiedBy(true, TvqxModifier::Workspace);
    return true;
  }
  return false;
}

// ---- captions edited in place -------------------------------------------------------------------

bool TvqxCrossDesigner::TextAt(double x, double y, TvqxContainerText& out) {
  TvqxCustomCrossView* cross = CrossAt(x, y);
  if (!cross || cross->Restrictions().Contains(rfDontModify)) return false;
  const std::vector<TvqxCrossSampleMemo>& memos = cross->SampleMemos();
  // Searched from the end, so where rectangles overlap or share a border the later memo of the
  // sample is edited.
  for (auto s = memos.rbegin(); s != memos.rend(); ++s) {
    const TvqxCrossRect& r = s->Rect;
    if (!In(x, r.Left, r.Right()) || !In(y, r.Top, r.Bottom())) continue;
    // Captions from the data, and cells, show values, not their memo's text.
    TvqxCustomMemoView* memo = s->Memo;
    if (memo->Restrictions().Contains(rfDontEdit) || IsCellMemo(*cross, memo)) return false;
    std::string text = memo->Text();
    // One closing line break is hidden from the user, and Keep allows for it: "Total\r\n" is
    // offered as "Total", and typing "Total" again counts as no change, so the stored break stays.
    if (text.ends_with("\r\n")) text.resize(text.size() - 2);
    out.Rect = {r.Left, r.Top, r.Right(), r.Bottom()};
    out.Text = std::move(text);
    out.WordWrap = memo->WordWrap();
    TvqxDesignSession& session = Session();
    // Holds the session by reference, so it must not be called after the session has ended. It
    // returns true when the text was changed and does not mark the session modified itself.
    out.Keep = [&session, crossName = cross->Name(), memoName = memo->Name()](const std::string& typed) {
      // By names: the objects may have been rebuilt while the text was being typed.
      auto* c = dynamic_cast<TvqxCustomCrossView*>(session.Report().FindObject(crossName));
      if (c) c->InitMemos(false);
      TvqxCustomMemoView* m = c ? MemoNamed(*c, memoName) : nullptr;
      if (!m || m->Text() == typed || m->Text() == typed + "\r\n") return false;
      m->SetText(typed);
      c->LayoutSample();
      return true;
    };
    return true;
  }
  return false;
}

// ---- objects dropped on the sample ---------------------------------------------------------------

bool TvqxCrossDesigner::Adopt(TvqxComponent& object) {
  // The object's top-left corner alone decides, however far the rest reaches out of the table.
  const double x = object.AbsLeft(), y = object.AbsTop();
  for (TvqxCustomCrossView* cross : Crosses()) {
    const TvqxRect b = BoxOf(*cross);
    // The object may itself be a cross-tab of the page and must not be put into itself.
    if (cross == &object || !In(x, b.Left, b.Right) || !In(y, b.Top, b.Bottom)) continue;
    // A locked cross-tab ends the search here, unlike in DragOver: the object is not handed to a
    // table hidden beneath it.
    if (cross->Restrictions().Contains(rfDontModify)) return false;
    cross->LayoutSample();
    if (!cross->ContainerAdd(&object)) return false;
    TvqxSelectedObjectsList& selection = Session().SelectedObjects();
    selection.Remove(&object);
    // The cross-tab is selected when nothing but a page, or nothing at all, is left selected. With
    // three objects dropped together the first two leave the rest selected, and the third selects
    // the cross-tab.
    if (selection.Empty() || (selection.Count() == 1 && selection.First()->AsPage())) selection.SelectOnly(cross);
    return true;
  }
  return false;
}

// The flag keeps the in-place editor to one registration however often this is called. The
// container is registered by a factory, which makes a new designer for the session it is given.
void vqxRegisterCrossDesigner() {
  static bool done = false;
  if (!done) {
    done = true;
    vqxRegisterInPlaceEditor(TvqxDBCrossView::StaticClass(), kCrossEditor,
                             [] { return std::unique_ptr<TvqxInPlaceEditor>(std::make_unique<TvqxInPlaceCrossEditor>()); });
  }
  vqxRegisterDesignContainer("crosstab", [](TvqxDesignSession& s) -> std::unique_ptr<TvqxDesignContainer> {
    return std::make_unique<TvqxCrossDesigner>(s);
  });
}

}  // namespace vqx
