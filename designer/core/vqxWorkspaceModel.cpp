/*
 * Turns mouse and keyboard input into edits of the page and selection held by the session.
 * MouseDown picks one gesture in FGesture, MouseMove applies it step by step, and MouseUp
 * completes it and hands over to FinishGesture, which settles bands and parents, commits and
 * announces a changed selection. FSaved keeps the bounds and alignment objects had when the
 * gesture began. Edits here set FModified, and Commit turns it into a single report to the
 * session, so a long drag counts as one change. Mouse coordinates are page positions, whereas an
 * object's Left and Top are relative to its parent.
 */
#include "designer/core/vqxWorkspaceModel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/vqxNumbers.h"
#include "designer/core/vqxBandStacking.h"
#include "designer/core/vqxDesignContainers.h"
#include "designer/core/vqxDesignSession.h"
#include "report/vqxBand.h"
#include "report/vqxLineView.h"
#include "report/vqxMemoView.h"
#include "report/vqxPage.h"
#include "report/vqxReport.h"
#include "report/vqxView.h"

namespace vqx {
namespace {

constexpr double kHandleBefore = 2, kHandleAfter = 3;  // report pixels around a handle point
constexpr double kBandEdge = 2;
constexpr double kGuideSnap = 6;
constexpr double kSmallDrawing = 4;  // a drawn size below this takes the class's default
constexpr double kGuideHit = 2;      // a click this near a guide takes it
constexpr double kStickAccuracy = 0.3;
constexpr double kGuideDropEdge = 3;  // a guide dropped this near the page's edge goes

bool IsLine(const TvqxComponent& c) { return dynamic_cast<const TvqxCustomLineView*>(&c) != nullptr; }
bool IsDiagonal(const TvqxComponent& c) {
  const auto* line = dynamic_cast<const TvqxCustomLineView*>(&c);
  return line && line->Diagonal();
}
// Parts get their place from their container, so moving, sizing by handle and reparenting all test
// for this first.
bool IsPart(const TvqxComponent& c) { return c.ComponentStyle().Contains(cstInsideContainer); }

TvqxRect Normalised(double x1, double y1, double x2, double y2) {
  return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

// The mirror of a handle across the vertical (horizontal = true) or horizontal axis.
TvqxCursorType Mirror(TvqxCursorType h, bool horizontal) {
  switch (h) {
    case crTopLeft:
      return horizontal ? crTopRight : crBottomLeft;
    case crTopRight:
      return horizontal ? crTopLeft : crBottomRight;
    case crBottomLeft:
      return horizontal ? crBottomRight : crTopLeft;
    case crBottomRight:
      return horizontal ? crBottomLeft : crTopRight;
    case crLeftMiddle:
      return horizontal ? crRightMiddle : h;
    case crRightMiddle:
      return horizontal ? crLeftMiddle : h;
    case crTopMiddle:
      return horizontal ? h : crBottomMiddle;
    case crBottomMiddle:
      return horizontal ? h : crTopMiddle;
    default:
      return h;
  }
}

// Which of Left, Top, Width, Height a handle moves: -1, 0 or 1 times the delta.
struct HandleEffect {
  int Left, Top, Width, Height;
};
// An edge that moves must be paid for in the size, or the opposite edge would drift. With
// crTopLeft and dx = 5, Left goes from 100 to 105 and Width from 50 to 45, so the right edge stays
// at 150.
HandleEffect EffectOf(TvqxCursorType h) {
  switch (h) {
    case crTopLeft:
    case crLineStart:
      return {1, 1, -1, -1};
    case crBottomRight:
    case crLineEnd:
      return {0, 0, 1, 1};
    case crTopRight:
      return {0, 1, 1, -1};
    case crBottomLeft:
      return {1, 0, -1, 1};
    case crRightMiddle:
      return {0, 0, 1, 0};
    case crLeftMiddle:
      return {1, 0, -1, 0};
    case crTopMiddle:
      return {0, 1, 0, -1};
    case crBottomMiddle:
      return {0, 0, 0, 1};
    default:
      return {0, 0, 0, 0};
  }
}

// Which side of the line from (x1, y1) to (x2, y2) a point lies on.
double Side(double x1, double y1, double x2, double y2, double px, double py) {
  // This is a cross product: its sign tells the side, and it is zero for a point exactly on the
  // line.
  return (x2 - x1) * (py - y1) - (y2 - y1) * (px - x1);
}

}  // namespace

void TvqxWorkspaceModel::SetTool(TvqxDesignTool tool) {
  FTool = tool;
  const TvqxComponent* source = SingleSelected();
  // The source is kept by name, not by pointer, so if it has been deleted by the time of the
  // click, FindObject simply does not yield it.
  FFormatSource = tool == TvqxDesignTool::Format && source ? source->Name() : std::string();
}

void TvqxWorkspaceModel::SetInsertion(const ClassInfo* cls, std::uint16_t flags) {
  FInsertClass = cls;
  FInsertFlags = flags;
  // Remembered here because lines are drawn by other rules: their direction is kept, they may have
  // no height, and the class stays chosen after a drawing. A null class ends insertion and gives
  // false.
  FInsertLine = cls && cls->InheritsFrom(TvqxCustomLineView::StaticClass());
}

TvqxComponent* TvqxWorkspaceModel::SingleSelected() const {
  const TvqxSelectedObjectsList& s = FSession.SelectedObjects();
  if (s.Count() != 1) return nullptr;
  TvqxComponent* c = s.First();
  // A page or report selected alone counts as nothing selected, so callers can move, size or snap
  // the result without testing for it.
  return c->AsPage() || c->AsReport() ? nullptr : c;
}

// ---- hit tests ----------------------------------------------------------------------------------

TvqxCursorType TvqxWorkspaceModel::HandleAt(const TvqxComponent& c, double x, double y) const {
  // Returns the handle under a point given in page coordinates. The zone around a handle is
  // uneven: one at 100 is hit from 98 to 103.
  const double l = c.AbsLeft(), t = c.AbsTop(), r = l + c.Width(), b = t + c.Height();
  const double cx = (l + r) / 2, cy = (t + b) / 2;
  const auto near = [x, y](double hx, double hy) {
    return x >= hx - kHandleBefore && x <= hx + kHandleAfter && y >= hy - kHandleBefore && y <= hy + kHandleAfter;
  };
  // A diagonal line has just its two ends to grab, and the start wins where the zones overlap.
  if (IsDiagonal(c)) return near(l, t) ? crLineStart : near(r, b) ? crLineEnd : crNone;
  // An upright line can change its length only, so its ends act as the top and bottom middle
  // handles; a level line does the same with left and right below.
  if (IsLine(c) && c.Width() == 0) return near(l, t) ? crTopMiddle : near(l, b) ? crBottomMiddle : crNone;
  if (IsLine(c) && c.Height() == 0) return near(l, t) ? crLeftMiddle : near(r, t) ? crRightMiddle : crNone;
  const struct {
    double X, Y;
    TvqxCursorType Type;
  } handles[] = {{l, t, crTopLeft},    {r, b, crBottomRight}, {r, t, crTopRight},  {l, b, crBottomLeft},
                 {r, cy, crRightMiddle}, {l, cy, crLeftMiddle}, {cx, t, crTopMiddle}, {cx, b, crBottomMiddle}};
  // The first match wins, so the order of the table decides on small objects. For one of 3 by 3 at
  // (10, 10), the point (11, 11) lies in every corner's zone and gives crTopLeft.
  for (const auto& h : handles)
    if (near(h.X, h.Y)) return h.Type;
  return crNone;
}

TvqxBand* TvqxWorkspaceModel::BandEdgeAt(double x, double y) const {
  TvqxPage* page = FSession.Page();
  if (!page) return nullptr;
  // Looks at the page's direct children and returns the first band whose far edge is within 2 of
  // the point: the right edge for a vertical band, the bottom edge otherwise. The point must also
  // lie within the band's extent along that edge.
  for (TvqxComponent* c : page->Objects()) {
    auto* band = dynamic_cast<TvqxBand*>(c);
    if (!band || band->IsNullBand()) continue;
    const double l = band->AbsLeft(), t = band->AbsTop();
    if (band->Vertical()) {
      if (std::fabs(x - (l + band->Width())) <= kBandEdge && y >= t && y <= t + band->Height()) return band;
    } else if (std::fabs(y - (t + band->Height())) <= kBandEdge && x >= l && x <= l + band->Width()) {
      return band;
    }
  }
  return nullptr;
}

TvqxCursorType TvqxWorkspaceModel::CursorAt(double x, double y, bool alt) const {
  if (FTool != TvqxDesignTool::Select || !FSession.Page()) return crNone;
  // The order of the tests is the order of precedence: containers, in-place editing with Alt,
  // handles of the selection, then band edges. MouseDown relies on the same answer to choose its
  // gesture, so what the cursor shows and what a press does change together.
  for (const auto& container : FSession.Containers())
    if (const TvqxCursorType c = container->CursorAt(x, y); c != crNone) return c;
  if (alt && dynamic_cast<const TvqxCustomMemoView*>(FSession.ObjectAt(x, y))) return crInPlaceEdit;
  const TvqxSelectedObjectsList& s = FSession.SelectedObjects();
  if (TvqxComponent* only = SingleSelected(); only && !IsPart(*only)) {
    if (const TvqxCursorType h = HandleAt(*only, x, y); h != crNone) return h;
  } else if (s.Count() >= 2) {
    // Several objects scale from the bottom right corner of the one lying furthest there.
    const TvqxComponent* corner = nullptr;
    for (const TvqxComponent* c : s)
      if (!corner || c->AbsLeft() + c->Width() + c->AbsTop() + c->Height() >
                         corner->AbsLeft() + corner->Width() + corner->AbsTop() + corner->Height())
        corner = c;
    if (corner && HandleAt(*corner, x, y) == crBottomRight) return crBottomRight;
  }
  if (BandEdgeAt(x, y)) return crBandEdge;
  return crNone;
}

bool TvqxWorkspaceModel::Hover(double x, double y) {
  bool changed = false;
  // The call stands before `|| changed` so that each container hears of the mouse; the other way
  // round, the first true would cut off the rest.
  for (const auto& container : FSession.Containers()) changed = container->Hover(x, y) || changed;
  return changed;
}

TvqxRect TvqxWorkspaceModel::SelectionRect() const {
  if (FGesture != TvqxGesture::SelectionRect) return {};
  return Normalised(FDownX, FDownY, FCurX, FCurY);
}

TvqxRect TvqxWorkspaceModel::InsertionFrame() const {
  if (FGesture != TvqxGesture::InsertObject && FGesture != TvqxGesture::InsertLine) return {};
  // The corners are left unsorted, unlike in SelectionRect, so a line drawn up or to the left
  // keeps its direction.
  return {FDownX, FDownY, FCurX, FCurY};
}

// ---- the mouse ----------------------------------------------------------------------------------

void TvqxWorkspaceModel::StartSimulatedMove(double x, double y) {
  TvqxSelectedObjectsList& selection = FSession.SelectedObjects();
  // Both start at the largest double, so the first object sets them. The whole selection is
  // checked before any state changes, so an early return leaves the model as it was.
  double left = std::numeric_limits<double>::max(), top = left;
  for (TvqxComponent* c : selection) {
    // Nothing pasted, or parts its container has placed already.
    if (c->AsPage() || c->AsReport() || IsPart(*c)) return;
    left = std::min(left, c->AbsLeft());
    top = std::min(top, c->AbsTop());
  }
  if (selection.Empty()) return;
  FSaved.clear();
  for (TvqxComponent* c : selection) {
    auto* view = dynamic_cast<TvqxView*>(c);
    FSaved.push_back({c, {c->Left(), c->Top(), c->Width(), c->Height()}, view ? view->Align() : baNone});
  }
  // While this is set, MouseUp is ignored and the objects follow the mouse with no button held;
  // the next MouseDown or Escape ends it.
  FSimulating = true;
  FGesture = TvqxGesture::Move;
  FAccX = FAccY = 0;
  // The next MouseMove measures from here, so the jump made below is not counted again. With the
  // selection's top left at (40, 60) and the mouse at (100, 80), that jump is (60, 20).
  FLastX = x;
  FLastY = y;
  // The selection's top left comes to the mouse.
  MoveSelection(x - left, y - top);
}

void TvqxWorkspaceModel::MouseDown(const TvqxMouse& m) {
  if (FSimulating) {
    // The click puts the pasted objects down where they are.
    FSimulating = false;
    // FGesture is still Move here, so bands and parents are settled and the change is committed.
    // The release that follows finds no gesture and changes nothing.
    FinishGesture();
    return;
  }
  // All per-gesture state is reset before the first return below, so a right click or a press
  // without a page cannot inherit deltas or saved objects from the gesture before.
  FDownX = FLastX = FCurX = m.X;
  FDownY = FLastY = FCurY = m.Y;
  FAccX = FAccY = 0;
  FModified = FSelectionChanged = false;
  FSaved.clear();
  TvqxPage* page = FSession.Page();
  if (!page || m.Right) return;
  // The Text tool inserts even with no class chosen; FinishInsert then falls back to TvqxMemoView.
  if (FInsertClass || FTool == TvqxDesignTool::Text) {
    FGesture = FInsertLine ? TvqxGesture::InsertLine : TvqxGesture::InsertObject;
    return;
  }
  if (FTool == TvqxDesignTool::Format) {
    // Colour, font, frame, brush style and alignments from the source onto the text clicked.
    auto* source = dynamic_cast<TvqxCustomMemoView*>(FSession.Report().FindObject(FFormatSource));
    auto* target = dynamic_cast<TvqxCustomMemoView*>(FSession.ObjectAt(m.X, m.Y));
    // A failed cast, an unknown name and a click on the source itself all end here, before
    // anything is changed or committed.
    if (!source || !target || target == source || target->Restrictions().Contains(rfDontModify)) return;
    target->SetFillType(source->FillType());
    target->SetFill(source->Fill());
    target->SetFont(source->Font());
    target->SetFrame(source->Frame());
    target->SetHAlign(source->HAlign());
    target->SetVAlign(source->VAlign());
    FModified = true;
    // Committed at once, because no gesture was started that would do it on release.
    Commit();
    return;
  }
  if (FTool != TvqxDesignTool::Select) return;
  TvqxSelectedObjectsList& selection = FSession.SelectedObjects();
  const auto remember = [this, &selection] {
    for (TvqxComponent* c : selection) {
      if (c->AsPage() || c->AsReport()) continue;
      auto* view = dynamic_cast<TvqxView*>(c);
      // The saved rectangle is not made of four edges: Right holds the width and Bottom the
      // height, and Left and Top are relative to the parent. ScaleSelection reads them that way.
      FSaved.push_back({c, {c->Left(), c->Top(), c->Width(), c->Height()}, view ? view->Align() : baNone});
    }
  };
  // Objects with handles of their own have the first say.
  if (!m.Ctrl)
    for (const auto& container : FSession.Containers()) {
      const TvqxContainerAnswer answer = container->MouseDown(m);
      // The first container that does not ignore the press takes it and ends the search. It may
      // ask for an ordinary move, or else it receives the following mouse events itself through
      // FContainer.
      if (answer == TvqxContainerAnswer::Ignored) continue;
      FSelectionChanged = true;
      if (answer == TvqxContainerAnswer::Move) {
        StartMove();
      } else {
        FContainer = container.get();
        FGesture = TvqxGesture::Container;
      }
      return;
    }
  if (m.Ctrl) {
    // Ctrl starts a selection rectangle even on top of an object, which is why containers, guides
    // and handles are passed over.
    selection.SelectOnly(page);
    FSelectionChanged = true;
    FGesture = TvqxGesture::SelectionRect;
    return;
  }
  // Guides are tested before handles and objects, so a guide can still be grabbed where it runs
  // along an object's edge.
  if (bool vertical = false; GuideAt(m.X, m.Y, vertical, FGuideIndex)) {
    FGuideVertical = vertical;
    FGesture = TvqxGesture::MoveGuide;
    return;
  }
  const TvqxCursorType handle = CursorAt(m.X, m.Y);
  if (handle == crBandEdge) {
    FSizedBand = BandEdgeAt(m.X, m.Y);
    FGesture = TvqxGesture::SizeBand;
    return;
  }
  // In-place editing is a cursor, not a handle, so it falls through to the normal selection below.
  if (handle != crNone && handle != crInPlaceEdit) {
    FHandle = handle;
    // With two or more objects CursorAt gives no handle but the bottom right corner, so scaling
    // needs no FHandle; sizing does.
    FGesture = selection.Count() >= 2 ? TvqxGesture::Scale : TvqxGesture::Size;
    if (FGesture == TvqxGesture::Scale) {
      double l = std::numeric_limits<double>::max(), t = l, r = -l, b = -l;
      for (const TvqxComponent* c : selection) {
        l = std::min(l, c->AbsLeft());
        t = std::min(t, c->AbsTop());
        r = std::max(r, c->AbsLeft() + c->Width());
        b = std::max(b, c->AbsTop() + c->Height());
      }
      // The frame around the selection, in page coordinates, stays fixed for the whole gesture;
      // ScaleSelection takes its factors from it.
      FScaleRect = {l, t, r, b};
    }
    remember();
    return;
  }
  TvqxComponent* hit = FSession.ObjectAt(m.X, m.Y);
  // An empty spot selects the page first and then draws a rectangle; FinishRect replaces that
  // selection on release.
  if (!hit || hit == page) {
    selection.SelectOnly(page);
    FSelectionChanged = true;
    FGesture = TvqxGesture::SelectionRect;
    return;
  }
  if (m.Shift) {
    // Shift toggles the object. If this takes away the last one, StartMove selects the page again
    // and starts no move.
    if (selection.Contains(hit)) selection.Remove(hit);
    else selection.Add(hit);
    FSelectionChanged = true;
  } else if (!selection.Contains(hit)) {
    selection.SelectOnly(hit);
    FSelectionChanged = true;
  }
  StartMove();
}

void TvqxWorkspaceModel::StartMove() {
  TvqxSelectedObjectsList& selection = FSession.SelectedObjects();
  TvqxPage* page = FSession.Page();
  // Groups are completed before the saving below, so members not clicked themselves also get their
  // alignment back. The page is taken out because it must not take part in a move of its objects.
  ExpandGroups();
  selection.Remove(page);
  if (selection.Empty()) {
    selection.Add(page);
    FGesture = TvqxGesture::None;
    return;
  }
  FGesture = TvqxGesture::Move;
  FVerticalBandJoined = false;
  for (TvqxComponent* c : selection) {
    if (c->AsPage() || c->AsReport()) continue;
    auto* view = dynamic_cast<TvqxView*>(c);
    // The alignment has to be recorded before the loop below sets it to baNone; MouseUp restores
    // it from here.
    FSaved.push_back({c, {c->Left(), c->Top(), c->Width(), c->Height()}, view ? view->Align() : baNone});
  }
  // Aligned views would jump back while they move: alignment is off until the mouse is up.
  for (const Saved& s : FSaved)
    if (auto* view = dynamic_cast<TvqxView*>(s.Object)) view->SetAlign(baNone);
}

bool TvqxWorkspaceModel::SnapDelta(const TvqxMouse& m, double& dx, double& dy) {
  // Movement is collected until it fills a grid step, and the rest is carried over, so slow drags
  // are not lost. With a step of 10, three moves of 4 give 0, 0 and 10, and 2 remain. False means
  // nothing to apply yet.
  FAccX += m.X - FLastX;
  FAccY += m.Y - FLastY;
  FLastX = m.X;
  FLastY = m.Y;
  // Alt turns the grid setting round for as long as it is held: off when it is on, on when it is
  // off.
  const bool snap = FGridAlign != m.Alt;
  if (snap) {
    const double gx = FSession.GridStepX(), gy = FSession.GridStepY();
    // Truncation goes towards zero, so both directions need a full step before anything moves. A
    // step of zero or less leaves that axis free and avoids a division by zero.
    dx = gx > 0 ? std::trunc(FAccX / gx) * gx : FAccX;
    dy = gy > 0 ? std::trunc(FAccY / gy) * gy : FAccY;
  } else {
    dx = FAccX;
    dy = FAccY;
  }
  if (dx == 0 && dy == 0) return false;
  FAccX -= dx;
  FAccY -= dy;
  return true;
}

void TvqxWorkspaceModel::MouseMove(const TvqxMouse& m) {
  FCurX = m.X;
  FCurY = m.Y;
  double dx = 0, dy = 0;
  switch (FGesture) {
    case TvqxGesture::Move:
      // Mouse moves that do not fill a step end here, so objects are not touched and FModified is
      // not set by them.
      if (!SnapDelta(m, dx, dy)) return;
      SnapToGuides(dx, dy);
      MoveSelection(dx, dy);
      UpdateAlignLines();
      return;
    case TvqxGesture::Size:
      if (SnapDelta(m, dx, dy)) SizeSelection(dx, dy);
      return;
    case TvqxGesture::SizeBand:
      if (SnapDelta(m, dx, dy)) SizeBand(dx, dy);
      return;
    case TvqxGesture::Scale:
      // Scaling works from the distance to the press, not from deltas, so it bypasses SnapDelta
      // and the grid.
      ScaleSelection(m.X, m.Y);
      return;
    case TvqxGesture::MoveGuide:
      MoveGuide(FGuideVertical ? m.X : m.Y);
      return;
    case TvqxGesture::Container:
      if (FContainer) FContainer->MouseMove(m, FGridAlign != m.Alt);
      return;
    case TvqxGesture::InsertObject:
    case TvqxGesture::InsertLine:
      UpdateAlignLines();
      return;
    default:
      return;
  }
}

void TvqxWorkspaceModel::MoveSelection(double dx, double dy) {
  TvqxSelectedObjectsList& selection = FSession.SelectedObjects();
  // A vertical band dragged alone takes the views lying across it along, the first time.
  if (auto* band = dynamic_cast<TvqxBand*>(SingleSelected()); band && band->Vertical() && !FVerticalBandJoined) {
    // Set even when no view is found: otherwise the band would pick up views it merely passes over
    // later in the same drag. StartMove clears it for the next one. The slack of 0.0001 below
    // admits views exactly as wide as the band.
    FVerticalBandJoined = true;
    const double l = band->AbsLeft(), r = l + band->Width();
    for (TvqxComponent* c : FSession.Page()->AllObjects())
      if (dynamic_cast<TvqxView*>(c) && c->AbsLeft() >= l - 0.0001 && c->AbsLeft() + c->Width() <= r + 0.0001)
        selection.Add(c);
  }
  for (TvqxComponent* c : selection) {
    // A container's parts (a table's cells) have the places their container gives them.
    if (c->AsPage() || c->AsReport() || IsPart(*c) || c->Restrictions().Contains(rfDontMove)) continue;
    // Horizontal bands move up and down only, vertical ones across only.
    const auto* band = dynamic_cast<const TvqxBand*>(c);
    // Left is set before the parent is looked at: a horizontal band does not move sideways, so a
    // view selected along with its band must take its own step across.
    if (!band || band->Vertical()) c->SetLeft(c->Left() + dx);
    if (band && band->Vertical()) continue;
    TvqxComponent* parent = c->Parent();
    // A selected parent carries its children up and down, as their Top is relative to it; adding
    // dy here too would move them twice.
    if (parent && selection.Contains(parent)) continue;
    const double top = c->Top() + dy;
    // An inherited object stays inside the parent it came with.
    if (c->IsAncestor() && parent && !parent->AsPage() && (top < 0 || top + c->Height() > parent->Height())) continue;
    c->SetTop(top);
  }
  FModified = true;
}

void TvqxWorkspaceModel::SizeSelection(double dx, double dy) {
  TvqxComponent* c = SingleSelected();
  if (!c || c->Restrictions().Contains(rfDontSize)) return;
  const HandleEffect e = EffectOf(FHandle);
  double l = c->Left() + e.Left * dx, t = c->Top() + e.Top * dy;
  double w = c->Width() + e.Width * dx, h = c->Height() + e.Height * dy;
  if (!IsLine(*c)) {
    // Dragging an edge past the opposite one turns the object over. With Left 100, Width 30 and
    // the right handle moved by -50, the width becomes -20, which is stored as Left 80 and Width
    // 20. The handle is mirrored to the left one, so the next delta moves the edge under the
    // mouse. Lines are left out, as a negative size carries their direction.
    if (w < 0) {
      l += w;
      w = -w;
      FHandle = Mirror(FHandle, true);
    }
    if (h < 0) {
      t += h;
      h = -h;
      FHandle = Mirror(FHandle, false);
    }
  }
  // The left edge stops at the parent's edge while the right one stays put: Left -5 with Width 50
  // becomes 0 with 45.
  if (l < 0 && !c->IsBand()) {
    w += l;
    l = 0;
  }
  const double oldTop = c->Top();
  c->SetBounds(l, t, w, h);
  if (auto* band = dynamic_cast<TvqxBand*>(c)) {
    // Children keep their places on the page when the band's top edge moves.
    const double moved = band->Top() - oldTop;
    if (moved != 0)
      for (TvqxComponent* child : band->Objects()) child->SetTop(child->Top() - moved);
    vqxAdjustBandHeight(*band);
    AdjustBands();
  }
  FModified = true;
}

void TvqxWorkspaceModel::SizeBand(double dx, double dy) {
  if (!FSizedBand) return;
  // A band has one movable edge, so a single delta is used: across for vertical bands, down for
  // the others. The size stops at zero and does not turn over.
  if (FSizedBand->Vertical()) FSizedBand->SetWidth(std::max(0.0, FSizedBand->Width() + dx));
  else FSizedBand->SetHeight(std::max(0.0, FSizedBand->Height() + dy));
  vqxAdjustBandHeight(*FSizedBand);
  AdjustBands();
  FModified = true;
}

void TvqxWorkspaceModel::ScaleSelection(double x, double y) {
  const double oldW = FScaleRect.Right - FScaleRect.Left, oldH = FScaleRect.Bottom - FScaleRect.Top;
  // Objects lined up without any width or height give an empty frame, which would mean dividing by
  // zero.
  if (oldW <= 0 || oldH <= 0) return;
  // With a frame 200 wide, dragging 50 to the right gives a factor of 1.25. An object 40 from the
  // frame's left and 80 wide then lies 50 from it and is 100 wide. Dragging beyond the opposite
  // corner stops at zero.
  const double fx = std::max(0.0, (oldW + x - FDownX) / oldW), fy = std::max(0.0, (oldH + y - FDownY) / oldH);
  // Sizes and places are taken from FSaved, not from the objects as they now stand, so successive
  // mouse moves do not multiply their factors.
  for (const Saved& s : FSaved) {
    TvqxComponent& c = *s.Object;
    if (c.IsBand() || c.Restrictions().Contains(rfDontSize)) continue;
    // The frame is in page coordinates and SetBounds wants places relative to the parent, so the
    // parent's position is added before scaling and taken off again after.
    const double parentLeft = c.Parent() ? c.Parent()->AbsLeft() : 0, parentTop = c.Parent() ? c.Parent()->AbsTop() : 0;
    const double absLeft = parentLeft + s.Rect.Left, absTop = parentTop + s.Rect.Top;
    c.SetBounds(FScaleRect.Left + (absLeft - FScaleRect.Left) * fx - parentLeft,
                FScaleRect.Top + (absTop - FScaleRect.Top) * fy - parentTop, s.Rect.Right * fx, s.Rect.Bottom * fy);
  }
  FModified = true;
}

void TvqxWorkspaceModel::MouseUp(const TvqxMouse& m) {
  // A release during a simulated move belongs to no press handled here, and must not put the
  // objects down.
  if (FSimulating) return;
  FCurX = m.X;
  FCurY = m.Y;
  switch (FGesture) {
    case TvqxGesture::InsertObject:
    case TvqxGesture::InsertLine:
      FinishInsert(m);
      break;
    case TvqxGesture::SelectionRect:
      FinishRect();
      break;
    case TvqxGesture::Move:
    case TvqxGesture::Size:
    case TvqxGesture::Scale:
      for (const Saved& s : FSaved) {
        TvqxComponent& c = *s.Object;
        // Alignment comes back before the bounds are rounded, so what is rounded is the place the
        // view has with its alignment on.
        if (auto* view = dynamic_cast<TvqxView*>(&c)) view->SetAlign(s.Align);
        c.SetBounds(Round8(c.Left()), Round8(c.Top()), Round8(c.Width()), Round8(c.Height()));
      }
      break;
    case TvqxGesture::SizeBand:
      if (FSizedBand) FSizedBand->SetHeight(std::nearbyint(FSizedBand->Height()));
      break;
    case TvqxGesture::MoveGuide:
      FinishGuide();
      break;
    case TvqxGesture::Container:
      // The container commits its own change: one undo step for its gesture.
      if (FContainer) FContainer->MouseUp(m);
      FContainer = nullptr;
      break;
    default:
      break;
  }
  FinishGesture();
}

void TvqxWorkspaceModel::FinishInsert(const TvqxMouse& m) {
  // Taken into a local first, because FInsertClass may be cleared below before the object is made.
  const ClassInfo* cls = FInsertClass ? FInsertClass : &TvqxMemoView::StaticClass();
  double l = FDownX, t = FDownY, w = m.X - FDownX, h = m.Y - FDownY;
  // Other objects may be drawn from any corner and are normalised. A line keeps its signed width
  // and height, so its start stays where the button went down.
  if (!FInsertLine) {
    const TvqxRect r = Normalised(FDownX, FDownY, m.X, m.Y);
    l = r.Left, t = r.Top, w = r.Right - r.Left, h = r.Bottom - r.Top;
  }
  if ((std::fabs(w) < kSmallDrawing && !FInsertLine) || (h > 0 && h < kSmallDrawing && !FInsertLine) ||
      (FInsertLine && std::fabs(w) < kSmallDrawing && std::fabs(h) < kSmallDrawing)) {
    FSession.DefaultInsertSize(*cls, w, h);
    if (FInsertLine) h = 0;
  }
  const bool line = FInsertLine;
  if (!line) {
    // One drawing uses up the chosen class, except for lines, which can be drawn one after
    // another.
    FInsertClass = nullptr;
    // With the Text tool, a press and release within 5 of each other creates nothing.
    if (FTool == TvqxDesignTool::Text && std::fabs(m.X - FDownX) <= 5 && std::fabs(m.Y - FDownY) <= 5) return;
  }
  FSession.InsertObject(*cls, Round8(l), Round8(t), Round8(w), Round8(h), FInsertFlags);
}

void TvqxWorkspaceModel::FinishRect() {
  TvqxPage* page = FSession.Page();
  const TvqxRect r = Normalised(FDownX, FDownY, FCurX, FCurY);
  TvqxSelectedObjectsList& selection = FSession.SelectedObjects();
  selection.Clear();
  const auto take = [&](TvqxComponent* c) {
    if (!c->IsInRect(r)) return;
    if (IsDiagonal(*c)) {
      // The band must cross the line itself, not only its bounding box.
      const double x1 = c->AbsLeft(), y1 = c->AbsTop(), x2 = x1 + c->Width(), y2 = y1 + c->Height();
      // The corners of the rectangle must lie on both sides of the line. For a line from (0, 0) to
      // (100, 100), the rectangle (60, 10) to (90, 30) is inside the bounding box but wholly on
      // one side, so it is refused; (40, 40) to (60, 60) is taken.
      const double s[] = {Side(x1, y1, x2, y2, r.Left, r.Top), Side(x1, y1, x2, y2, r.Right, r.Top),
                          Side(x1, y1, x2, y2, r.Left, r.Bottom), Side(x1, y1, x2, y2, r.Right, r.Bottom)};
      const bool above = std::any_of(std::begin(s), std::end(s), [](double v) { return v > 0; });
      const bool below = std::any_of(std::begin(s), std::end(s), [](double v) { return v < 0; });
      if (!above || !below) return;
    }
    selection.Add(c);
  };
  for (TvqxComponent* c : page->AllObjects()) {
    // Bands are skipped, or almost any rectangle would take the band beneath the objects meant.
    if (c->IsBand()) continue;
    TvqxComponent* parent = c->Parent();
    const bool inContainer = parent && !parent->IsBand() && !parent->AsPage();
    // Inside containers their visible inner objects are taken instead of the container.
    if (!c->Objects().Empty() && !IsPart(*c)) continue;
    if (inContainer && !c->Visible()) continue;
    take(c);
  }
  // An empty result falls back to the page. This comes before ExpandGroups, which then adds the
  // members lying outside the rectangle for each group touched.
  if (selection.Empty()) selection.Add(page);
  ExpandGroups();
  FSelectionChanged = true;
}

void TvqxWorkspaceModel::FinishGesture() {
  const TvqxGesture was = FGesture;
  // The gesture is cleared before anything else runs, with its kind kept in `was`. FSaved holds
  // plain pointers, so it must not outlive the gesture.
  FGesture = TvqxGesture::None;
  FAlignLines.clear();
  FSizedBand = nullptr;
  FSaved.clear();
  if (was == TvqxGesture::Move || was == TvqxGesture::Size || was == TvqxGesture::Scale ||
      was == TvqxGesture::SizeBand)
    AdjustBands();
  // AdjustBands has to come first: the commit then covers the final parents and places. The notice
  // of a new selection comes last because AdjustBands can itself set FSelectionChanged.
  Commit();
  if (FSelectionChanged) FSession.NotifySelectionChanged();
  FSelectionChanged = false;
}

void TvqxWorkspaceModel::Commit() {
  if (!FModified) return;
  // Cleared before the session is told, so a second Commit with no new edit does nothing. A plain
  // click ends as a move with no steps and makes no change this way.
  FModified = false;
  FSession.SetModifiedBy(true, TvqxModifier::Workspace);
}

// ---- stacking and containers --------------------------------------------------------------------

void TvqxWorkspaceModel::Reparent(TvqxComponent& c) {
  TvqxPage* page = FSession.Page();
  // The page position is read before SetParent, because afterwards Left and Top are measured from
  // the new parent.
  const double absLeft = c.AbsLeft(), absTop = c.AbsTop();
  // The probe lies 1 inside the top left corner, so an object exactly on the border of two bands
  // goes to the one it lies in. The object itself is left out of the search, and the loop then
  // climbs to the nearest page, band or accepting container.
  TvqxComponent* under = page->GetContainedComponent(absLeft + 1, absTop + 1, &c);
  while (under && under != page && !under->IsBand() && !under->IsAcceptControl(&c)) under = under->Parent();
  // A container never goes inside itself.
  for (TvqxComponent* p = under; p; p = p->Parent())
    if (p == &c) return;
  if (!under) under = page;
  // Most edits leave the parent as it was; returning here keeps Left and Top untouched.
  if (under == c.Parent()) return;
  c.SetParent(under);
  if (page->IsDialogPage()) {
    c.SetLeft(absLeft);
    c.SetTop(absTop);
  } else {
    // Keeps the object where it is on the page: at 130 over a band that starts at 100, its Top
    // becomes 30.
    c.SetLeft(absLeft - under->AbsLeft());
    c.SetTop(absTop - under->AbsTop());
  }
}

void TvqxWorkspaceModel::AdjustBands() {
  // Bands are placed first, because Reparent decides by what then lies under each object.
  FSession.AdjustBands();
  if (!FSession.Page()) return;
  // The loop walks a copy, since adopting or reparenting an object may change the selection.
  for (TvqxComponent* c : std::vector<TvqxComponent*>(FSession.SelectedObjects().begin(),
                                                      FSession.SelectedObjects().end())) {
    if (c->IsBand() || c->AsPage() || c->AsReport()) continue;
    // A part stays with its container unless that parent accepts controls, in which case it may be
    // dragged out to another one.
    if (IsPart(*c) && !(c->Parent() && c->Parent()->IsAcceptControls())) continue;
    if (FSession.AdoptedByContainer(*c)) {
      FSelectionChanged = true;
      // An adopted object already has its place, and Reparent must not take it away again.
      continue;
    }
    Reparent(*c);
  }
  FSession.ReloadObjects(false);
}

// ---- guides and alignment lines -----------------------------------------------------------------

void TvqxWorkspaceModel::SnapToGuides(double& dx, double& dy) const {
  auto* page = dynamic_cast<TvqxReportPage*>(FSession.Page());
  const TvqxComponent* c = SingleSelected();
  // Snapping works for a single object on a report page; otherwise the deltas pass through
  // unchanged.
  if (!page || !c) return;
  const auto snap = [](const StringList& guides, double a, double b, double& d) {
    for (const std::string& g : guides) {
      double at = 0;
      if (!TryStrToFloat(g, at)) continue;
      for (double edge : {a, b})
        if (std::fabs(edge + d - at) < kGuideSnap) {
          d = at - edge;
          return;
        }
    }
  };
  snap(page->VGuides(), c->AbsLeft(), c->AbsLeft() + c->Width(), dx);
  snap(page->HGuides(), c->AbsTop(), c->AbsTop() + c->Height(), dy);
}

void TvqxWorkspaceModel::UpdateAlignLines() {
  FAlignLines.clear();
  TvqxPage* page = FSession.Page();
  double l = 0, t = 0, r = 0, b = 0;
  if (const TvqxComponent* c = SingleSelected(); c && FGesture == TvqxGesture::Move) {
    l = c->AbsLeft(), t = c->AbsTop(), r = l + c->Width(), b = t + c->Height();
  } else if (FGesture == TvqxGesture::InsertObject) {
    const TvqxRect n = Normalised(FDownX, FDownY, FCurX, FCurY);
    l = n.Left, t = n.Top, r = n.Right, b = n.Bottom;
  } else {
    return;
  }
  for (const TvqxComponent* o : page->AllObjects()) {
    // The selected object must be left out, or it would match its own edges.
    if (o->IsBand() || FSession.SelectedObjects().Contains(o)) continue;
    const double ol = o->AbsLeft(), ot = o->AbsTop(), orr = ol + o->Width(), ob = ot + o->Height();
    for (double edge : {l, r})
      for (double other : {ol, orr})
        if (std::fabs(edge - other) < 0.001) FAlignLines.push_back({edge, std::min(t, ot), edge, std::max(b, ob)});
  }
}

bool TvqxWorkspaceModel::GuideAt(double x, double y, bool& vertical, int& index) const {
  auto* page = dynamic_cast<TvqxReportPage*>(FSession.Page());
  if (!page || FTool != TvqxDesignTool::Select) return false;
  // Where two guides cross, the vertical one is taken. The output arguments are written on a hit
  // only, and entries that are not numbers are passed over.
  for (bool v : {true, false}) {
    const StringList& guides = v ? page->VGuides() : page->HGuides();
    for (size_t i = 0; i < guides.Count(); ++i) {
      double at = 0;
      if (TryStrToFloat(guides[i], at) && std::fabs((v ? x : y) - at) <= kGuideHit) {
        vertical = v;
        index = static_cast<int>(i);
        return true;
      }
    }
  }
  return false;
}

// Drags the guide; objects stuck to it move with it, or stretch when their other edge is held
// by another guide.
void TvqxWorkspaceModel::MoveGuide(double position) {
  auto* page = dynamic_cast<TvqxReportPage*>(FSession.Page());
  if (!page || FGuideIndex < 0) return;
  const double step = FGuideVertical ? FSession.GridStepX() : FSession.GridStepY();
  if (FGridAlign && step > 0) position = std::nearbyint(position / step) * step;
  // A changed copy of the list is handed back through the setter at the end; the old position is
  // needed until then to find the objects stuck to the guide.
  StringList guides = FGuideVertical ? page->VGuides() : page->HGuides();
  double old = 0;
  if (static_cast<size_t>(FGuideIndex) >= guides.Count() || !TryStrToFloat(guides[FGuideIndex], old)) return;
  const double d = position - old;
  // Without this, moves that stay on the same grid step would mark the report as changed.
  if (d == 0) return;
  std::vector<double> others;
  for (size_t i = 0; i < guides.Count(); ++i) {
    double g = 0;
    // The dragged guide must not count among the others, or it would itself seem to hold the edge
    // being moved.
    if (static_cast<int>(i) != FGuideIndex && TryStrToFloat(guides[i], g)) others.push_back(g);
  }
  const auto held = [&](double edge) {
    return std::any_of(others.begin(), others.end(), [&](double g) { return std::fabs(g - edge) < kStickAccuracy; });
  };
  if (FStickToGuides) {
    for (TvqxComponent* c : page->AllObjects()) {
      if (c->IsBand() || c->Restrictions().Contains(rfDontMove)) continue;
      const double a = FGuideVertical ? c->AbsLeft() : c->AbsTop();
      const double b = a + (FGuideVertical ? c->Width() : c->Height());
      const bool first = std::fabs(a - old) < kStickAccuracy, second = std::fabs(b - old) < kStickAccuracy;
      if (!first && !second) continue;
      // The opposite edge is the one that must be held. If the guide goes from 100 to 110, an
      // object from 100 to 200 with another guide at 200 becomes 110 to 200, 90 wide. With no
      // guide at 200 it moves to 110 to 210.
      const bool stretch = FGuidesAsAnchor && held(first ? b : a);
      if (FGuideVertical) {
        if (stretch) c->SetBounds(first ? c->Left() + d : c->Left(), c->Top(), c->Width() + (first ? -d : d), c->Height());
        else c->SetLeft(c->Left() + d);
      } else {
        if (stretch) c->SetBounds(c->Left(), first ? c->Top() + d : c->Top(), c->Width(), c->Height() + (first ? -d : d));
        else c->SetTop(c->Top() + d);
      }
    }
  }
  guides.Set(static_cast<size_t>(FGuideIndex), FloatToStr(Round8(position)));
  if (FGuideVertical) page->SetVGuides(guides);
  else page->SetHGuides(guides);
  FGuidePosition = position;
  FModified = true;
}

// A guide dropped at (or beyond) the page's edge is taken away.
void TvqxWorkspaceModel::FinishGuide() {
  auto* page = dynamic_cast<TvqxReportPage*>(FSession.Page());
  if (!page || FGuideIndex < 0) return;
  StringList guides = FGuideVertical ? page->VGuides() : page->HGuides();
  double at = 0;
  if (static_cast<size_t>(FGuideIndex) < guides.Count() && TryStrToFloat(guides[FGuideIndex], at)) {
    // Guides are measured within the margins, so those are taken off the page size. With an extent
    // of 700, a guide dropped at 3 or less, or at 697 or more, is removed.
    const double extent = FGuideVertical ? page->Width() - (page->LeftMargin() + page->RightMargin()) * vq01cm
                                         : page->Height() - (page->TopMargin() + page->BottomMargin()) * vq01cm;
    if (at <= kGuideDropEdge || at >= extent - kGuideDropEdge) {
      guides.Delete(static_cast<size_t>(FGuideIndex));
      if (FGuideVertical) page->SetVGuides(guides);
      else page->SetHGuides(guides);
      FModified = true;
    }
  }
  // No guide is being dragged any more; MoveGuide and FinishGuide do nothing with a negative
  // index.
  FGuideIndex = -1;
}

void TvqxWorkspaceModel::AddGuide(bool vertical, double position) {
  auto* page = dynamic_cast<TvqxReportPage*>(FSession.Page());
  if (!page) return;
  const double step = vertical ? FSession.GridStepX() : FSession.GridStepY();
  if (FGridAlign && step > 0) position = std::nearbyint(position / step) * step;
  StringList guides = vertical ? page->VGuides() : page->HGuides();
  guides.Add(FloatToStr(Round8(position)));
  if (vertical) page->SetVGuides(guides);
  else page->SetHGuides(guides);
  FModified = true;
  // No drag surrounds this call, so it commits for itself.
  Commit();
}

// ---- the keyboard -------------------------------------------------------------------------------

void TvqxWorkspaceModel::SelectNearest(TvqxKey key) {
  TvqxComponent* from = SingleSelected();
  TvqxPage* page = FSession.Page();
  if (!from) return;
  const double fx = from->AbsLeft() + from->Width() / 2, fy = from->AbsTop() + from->Height() / 2;
  TvqxComponent* best = nullptr;
  double bestDistance = std::numeric_limits<double>::max();
  for (TvqxComponent* c : page->AllObjects()) {
    if (c == from || c->IsBand()) continue;
    const double cx = c->AbsLeft() + c->Width() / 2, cy = c->AbsTop() + c->Height() / 2;
    const double ax = cx - fx, ay = cy - fy;
    // Centres are compared, and a candidate must lie in the quarter facing the key. For Right, an
    // offset of (30, 20) counts, while (10, 15) does not, as it is more below than beside. The
    // squared distance is enough to rank them.
    const bool ahead = key == TvqxKey::Right ? ax > 0 && std::fabs(ay) <= ax
                       : key == TvqxKey::Left ? ax < 0 && std::fabs(ay) <= -ax
                       : key == TvqxKey::Down ? ay > 0 && std::fabs(ax) <= ay
                                              : ay < 0 && std::fabs(ax) <= -ay;
    const double distance = ax * ax + ay * ay;
    if (ahead && distance < bestDistance) {
      best = c;
      bestDistance = distance;
    }
  }
  if (!best) return;
  FSession.SelectedObjects().SelectOnly(best);
  ExpandGroups();
  FSelectionChanged = true;
}

void TvqxWorkspaceModel::MoveToNeighbour(TvqxKey key) {
  TvqxComponent* c = SingleSelected();
  if (!c || c->IsBand() || c->Restrictions().Contains(rfDontMove)) return;
  const double l = c->AbsLeft(), t = c->AbsTop(), r = l + c->Width(), b = t + c->Height();
  double gap = std::numeric_limits<double>::max();
  for (const TvqxComponent* o : FSession.Page()->AllObjects()) {
    if (o == c || o->IsBand()) continue;
    const double ol = o->AbsLeft(), ot = o->AbsTop(), orr = ol + o->Width(), ob = ot + o->Height();
    const bool rowOverlap = ot < b && ob > t, columnOverlap = ol < r && orr > l;
    // Stays at -1 for objects that do not share a row or column with the moved one, and is
    // negative for those behind or overlapping it, so neither can set the gap.
    double d = -1;
    if (key == TvqxKey::Right && rowOverlap) d = ol - r;
    if (key == TvqxKey::Left && rowOverlap) d = l - orr;
    if (key == TvqxKey::Down && columnOverlap) d = ot - b;
    if (key == TvqxKey::Up && columnOverlap) d = t - ob;
    if (d >= 0 && d < gap) gap = d;
  }
  // Nothing ahead, or already touching. Otherwise the object moves until it touches: a right edge
  // at 100 and a neighbour starting at 140 give a step of 40.
  if (gap == std::numeric_limits<double>::max() || gap == 0) return;
  if (key == TvqxKey::Right) c->SetLeft(c->Left() + gap);
  if (key == TvqxKey::Left) c->SetLeft(c->Left() - gap);
  if (key == TvqxKey::Down) c->SetTop(c->Top() + gap);
  if (key == TvqxKey::Up) c->SetTop(c->Top() - gap);
  FModified = true;
}

bool TvqxWorkspaceModel::KeyDown(TvqxKey key, bool shift, bool ctrl, bool alt) {
  TvqxSelectedObjectsList& selection = FSession.SelectedObjects();
  TvqxPage* page = FSession.Page();
  if (!page) return false;
  switch (key) {
    case TvqxKey::Delete:
      DeleteSelection();
      return true;
    case TvqxKey::Escape:
      // Outside a simulated move, Escape is reported as not handled, so the caller can use it.
      if (!FSimulating) return false;
      // Escape ends the move and is then a Delete: the pasted objects go.
      FSimulating = false;
      FGesture = TvqxGesture::None;
      FSaved.clear();
      DeleteSelection();
      return true;
    case TvqxKey::Enter:
      if (TvqxComponent* c = SingleSelected(); c && OnEdit) OnEdit(*c);
      return true;
    case TvqxKey::Tab: {
      TvqxComponent* c = SingleSelected();
      if (!c) return true;
      TvqxComponent* next = nullptr;
      if (c->IsBand() && !c->Objects().Empty()) {
        // Tab goes from a band into its first object, then round the siblings: with three of them,
        // index 2 leads back to 0. An empty band goes on to its own next sibling.
        next = c->Objects()[0];
      } else if (TvqxComponent* parent = c->Parent()) {
        const auto at = static_cast<size_t>(parent->Objects().IndexOf(c));
        next = parent->Objects()[(at + 1) % parent->Objects().Count()];
      }
      if (next) {
        selection.SelectOnly(next);
        FSession.NotifySelectionChanged();
      }
      return true;
    }
    default:
      break;
  }
  const int sx = key == TvqxKey::Right ? 1 : key == TvqxKey::Left ? -1 : 0;
  const int sy = key == TvqxKey::Down ? 1 : key == TvqxKey::Up ? -1 : 0;
  const double gx = FSession.GridStepX(), gy = FSession.GridStepY();
  // Alt outranks Ctrl, and Ctrl outranks Shift. Ctrl moves by a fine step, or by a grid step with
  // Shift added; Shift alone sizes by a grid step; a bare arrow selects.
  if (alt) {
    MoveToNeighbour(key);
  } else if (ctrl) {
    const bool chars = FSession.Units() == duChars;
    const double stepX = shift ? gx : chars ? vq1CharX : 1, stepY = shift ? gy : chars ? vq1CharY : 1;
    MoveSelection(sx * stepX, sy * stepY);
  } else if (shift) {
    for (TvqxComponent* c : selection) {
      if (c->AsPage() || c->AsReport() || c->Restrictions().Contains(rfDontSize)) continue;
      const double w = c->Width() + sx * gx, h = c->Height() + sy * gy;
      // Width and height are tested apart, so a side too small to shrink keeps its size and does
      // not turn negative.
      if (w >= 0) c->SetWidth(w);
      if (h >= 0) c->SetHeight(h);
      FModified = true;
    }
  } else {
    SelectNearest(key);
  }
  // The same closing order as in FinishGesture, since a key press is a whole edit by itself.
  AdjustBands();
  Commit();
  if (FSelectionChanged) FSession.NotifySelectionChanged();
  FSelectionChanged = false;
  return true;
}

// ---- commands -----------------------------------------------------------------------------------

void TvqxWorkspaceModel::DeleteSelection() { FSession.DeleteSelection(); }

void TvqxWorkspaceModel::ExpandGroups() {
  TvqxPage* page = FSession.Page();
  TvqxSelectedObjectsList& selection = FSession.SelectedObjects();
  // The group numbers are collected first, because adding to the selection while walking it would
  // disturb the loop. Zero means no group.
  std::vector<std::int32_t> groups;
  for (const TvqxComponent* c : selection)
    if (c->GroupIndex() != 0) groups.push_back(c->GroupIndex());
  if (groups.empty() || !page) return;
  for (TvqxComponent* c : page->AllObjects())
    if (c->GroupIndex() != 0 && std::find(groups.begin(), groups.end(), c->GroupIndex()) != groups.end())
      selection.Add(c);
}

void TvqxWorkspaceModel::GroupSelection() {
  TvqxPage* page = FSession.Page();
  TvqxSelectedObjectsList& selection = FSession.SelectedObjects();
  if (!page || selection.Count() < 2) return;
  // Old numbers are cleared before the search, so a number that only these objects used is free
  // again. With 0, 1 and 3 in use on the page, the new group gets 2.
  for (TvqxComponent* c : selection) c->SetGroupIndex(0);
  std::vector<std::int32_t> used;
  for (const TvqxComponent* c : page->AllObjects()) used.push_back(c->GroupIndex());
  std::int32_t n = 1;
  while (std::find(used.begin(), used.end(), n) != used.end()) ++n;
  for (TvqxComponent* c : selection)
    if (!c->AsPage() && !c->AsReport()) c->SetGroupIndex(n);
  FModified = true;
  Commit();
}

void TvqxWorkspaceModel::UngroupSelection() {
  for (TvqxComponent* c : FSession.SelectedObjects()) {
    if (c->GroupIndex() == 0) continue;
    c->SetGroupIndex(0);
    FModified = true;
  }
  Commit();
}

std::vector<TvqxComponent*> TvqxWorkspaceModel::DropFields(const std::vector<TvqxDroppedField>& fields, double x,
                                                           double y, bool captions) {
  std::vector<TvqxComponent*> made;
  auto* page = dynamic_cast<TvqxReportPage*>(FSession.Page());
  if (!page || fields.empty() || !vqxDesignerAllows(drDontInsertObject)) return made;
  TvqxReport& report = FSession.Report();
  TvqxSelectedObjectsList& selection = FSession.SelectedObjects();
  selection.Clear();
  const double pageWidth = page->Width() - (page->LeftMargin() + page->RightMargin()) * vq01cm;
  // 1. A whole data set brings a master data band bound to it.
  std::vector<std::pair<std::string, TvqxBand*>> bands;
  double bandTop = y;
  for (const TvqxDroppedField& f : fields) {
    if (!f.Field.empty() || f.DataSet.empty()) continue;
    auto* band = static_cast<TvqxBand*>(TvqxComponent::DesignCreate(TvqxMasterData::StaticClass(), &report, 0));
    band->SetParent(page);
    band->CreateUniqueName();
    // The band starts with no height and is fitted once its fields are in. Each further band
    // starts 1 lower, so they keep the order of the drop.
    band->SetBounds(0, bandTop, pageWidth, 0);
    static_cast<TvqxDataBand*>(band)->SetDataSet(report.GetDataset(f.DataSet));
    bands.emplace_back(f.DataSet, band);
    bandTop += 1;
  }
  // 2. Each field a text object bound to it, laid out left to right, wrapping at the page edge.
  double w = 0, h = 0;
  FSession.DefaultInsertSize(TvqxMemoView::StaticClass(), w, h);
  const double rowHeight = captions ? 2 * h : h;
  // With captions, the first field row starts one height lower, so its captions, placed at top -
  // h, begin exactly at y.
  double left = x, top = y + (captions ? h : 0);
  const auto place = [&](TvqxComponent& memo, TvqxComponent* parent, double l, double t) {
    memo.SetParent(parent);
    // Callers give page positions; the parent's own position is taken off, as bounds are relative
    // to it.
    memo.SetBounds(l - parent->AbsLeft(), t - parent->AbsTop(), w, h);
  };
  for (const TvqxDroppedField& f : fields) {
    if (f.Field.empty()) continue;
    // With x = 250, w = 100 and a page width of 700, four fields fit, as the fourth ends at 650,
    // and the fifth starts a new row. The test on `left > x` keeps a field too wide for the page
    // from wrapping before anything stands in the row.
    if (left + w > pageWidth && left > x) {
      left = x;
      top += rowHeight;
    }
    const auto band = std::find_if(bands.begin(), bands.end(), [&](const auto& b) { return b.first == f.DataSet; });
    // A field goes into the band of its data set if that set was dropped whole along with it, and
    // onto the page otherwise.
    TvqxComponent* parent = band != bands.end() ? static_cast<TvqxComponent*>(band->second) : page;
    auto* memo = static_cast<TvqxMemoView*>(TvqxComponent::DesignCreate(TvqxMemoView::StaticClass(), &report, 0));
    const double memoTop = band != bands.end() ? band->second->AbsTop() : top;
    place(*memo, parent == page ? page : parent, left, memoTop);
    // The field's name becomes the object's name if it is a valid identifier and still free;
    // dropping the same field twice gives the second one a generated name.
    const std::string wanted = IsValidIdent(f.Field) ? f.Field : std::string();
    if (!wanted.empty() && !report.FindObject(wanted)) memo->SetName(wanted);
    else memo->CreateUniqueName();
    if (f.DataSet.empty()) {
      // Without a data set there is nothing to bind to, so the name is put into the text in
      // brackets: Total becomes [Total].
      memo->SetText("[" + f.Field + "]");
    } else {
      memo->SetDataSet(report.GetDataset(f.DataSet));
      memo->SetDataField(f.Field);
      memo->SetDataSetName(f.DataSet);
    }
    FSession.SampleFormat().ApplySample(*memo);
    made.push_back(memo);
    if (captions && band == bands.end()) {
      auto* caption = static_cast<TvqxMemoView*>(TvqxComponent::DesignCreate(TvqxMemoView::StaticClass(), &report, 0));
      place(*caption, page, left, top - h);
      caption->CreateUniqueName();
      caption->SetText(f.Caption.empty() ? f.Field : f.Caption);
      FSession.SampleFormat().ApplySample(*caption);
      made.push_back(caption);
    }
    left += w;
  }
  // 3. Bands that got nothing go again; the others fit their objects.
  for (auto& [name, band] : bands) {
    // Bands join `made` here and not when created, so a deleted one cannot end up in the selection
    // or the result.
    if (band->Objects().Empty()) {
      delete band;
      continue;
    }
    vqxAdjustBandHeight(*band);
    made.push_back(band);
  }
  TvqxDesigner* designer = TvqxDesigner::Current();
  for (TvqxComponent* c : made) {
    // The selection must be filled before AdjustBands below, which finds parents for selected
    // objects only. Handlers run when every object is already named, bound and placed.
    selection.Add(c);
    if (designer && designer->Handlers().OnInsertObject) designer->Handlers().OnInsertObject(*c);
  }
  if (selection.Empty()) selection.Add(page);
  AdjustBands();
  FModified = true;
  Commit();
  FSession.NotifySelectionChanged();
  return made;
}

}  // namespace vqx
