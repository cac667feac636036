/*
 * Moves the objects inside a container after some of them changed height. PrepareShiftTree builds
 * one structure per container, a sorted list or a tree, and hangs it and its items on the report
 * objects through their ShiftObject link. InitShiftAmount then records a change of height in an
 * object's item, and ShiftObjects runs the pass that fits the linked structure. Both passes read
 * the current Height, so objects must already have their new heights by then. A structure whose
 * container is freed moves to a queue that the next PrepareShiftTree, ShiftObjects or Clear
 * empties.
 */
#include "engine/vqxShiftEngine.h"

#include <algorithm>
#include <cmath>

#include "report/vqxBand.h"

namespace vqx {
namespace {

// Objects that are not views carry no mode of their own and count as smAlways.
TvqxShiftMode ShiftModeOf(const TvqxReportComponent& object) {
  const auto* view = vqxAs<const TvqxView>(&object);
  return view ? view->ShiftMode() : smAlways;
}

double Bottom(const TvqxComponent& c) { return c.Top() + c.Height(); }

}  // namespace

// ---- rectangles ---------------------------------------------------------------------------------

TvqxRectArea::TvqxRectArea(const TvqxComponent& c)
    : X(c.AbsLeft()), Y(c.AbsTop()), X1(c.AbsLeft() + c.Width()), Y1(c.AbsTop() + c.Height()) {}

bool TvqxRectArea::InterceptX(const TvqxRectArea& b, TvqxRectArea& span) const noexcept {
  if (!InterceptsX(b)) return false;
  span = TvqxRectArea(std::max(X, b.X), 0, std::min(X1, b.X1), 0);
  return true;
}

// ---- items --------------------------------------------------------------------------------------

TvqxShiftItem::TvqxShiftItem(TvqxReportComponent* object) : FReportObject(object) {
  if (object) object->SetShiftObject(this);
}

TvqxShiftItem::~TvqxShiftItem() { Unlink(); }

void TvqxShiftItem::Unlink() noexcept {
  // The link is cleared only if it still points here, so an object that has since been linked to
  // another structure keeps that link.
  if (FReportObject && FReportObject->ShiftObject() == this) FReportObject->SetShiftObject(nullptr);
  FReportObject = nullptr;
}

// Child pointers do not own. The count says how many parents list the item: BuildTree drops items
// left at zero, and in ShiftTree zero marks the root.
void TvqxShiftItem::AddExist(TvqxShiftItem* item) {
  FShiftChildren.push_back(item);
  ++item->FRefCount;
}

double TvqxShiftItem::GetTop() const noexcept { return FReportObject ? FReportObject->Top() : 0; }

double TvqxShiftItem::GetHeight() const noexcept { return FReportObject ? FReportObject->Height() : 0; }

// Only the pointer to the object is dropped. The item itself stays, because parents may still hold
// raw pointers to it, and both passes skip items without an object.
void TvqxShiftItem::ReportObjectFreed(TvqxReportComponent*) noexcept { FReportObject = nullptr; }

TvqxShiftRootItem::TvqxShiftRootItem(TvqxShiftEngine& engine, TvqxReportComponent* object)
    : TvqxShiftItem(object), FShiftEngine(&engine) {}

// The children go first, while the container they belong to is still linked.
TvqxShiftRootItem::~TvqxShiftRootItem() { FOwned.clear(); }

void TvqxShiftRootItem::ReportObjectFreed(TvqxReportComponent* object) noexcept {
  TvqxShiftItem::ReportObjectFreed(object);
  // Queued instead of deleted, since this call is still running inside the structure that has to
  // go.
  FShiftEngine->QueueForDestroy(this);
}

// ---- the linear list ----------------------------------------------------------------------------

TvqxShiftedObjectList::TvqxShiftedObjectList(TvqxShiftEngine& engine, TvqxReportComponent* container)
    : FShiftEngine(&engine), FParentContainer(container) {}

TvqxShiftedObjectList::~TvqxShiftedObjectList() {
  FItems.clear();
  // In tree mode the temporary list dies after the container was linked to the root, and this
  // comparison keeps that link intact.
  if (FParentContainer && FParentContainer->ShiftObject() == this) FParentContainer->SetShiftObject(nullptr);
}

void TvqxShiftedObjectList::ReportObjectFreed(TvqxReportComponent*) noexcept {
  FParentContainer = nullptr;
  FShiftEngine->QueueForDestroy(this);
}

void TvqxShiftedObjectList::Add(double key, std::unique_ptr<TvqxShiftItem> item) {
  FItems.emplace_back(key, std::move(item));
}

void TvqxShiftedObjectList::Sort() {
  std::stable_sort(FItems.begin(), FItems.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

// ---- the engine ---------------------------------------------------------------------------------

TvqxShiftEngine::~TvqxShiftEngine() { Clear(); }

void TvqxShiftEngine::Clear() {
  // Moved out first: freeing a structure must not find itself in a list being cleared.
  auto containers = std::move(FContainers);
  auto queue = std::move(FDestroyQueue);
  FContainers.clear();
  FDestroyQueue.clear();
}

void TvqxShiftEngine::QueueForDestroy(TvqxShiftLink* structure) noexcept {
  const auto it = std::find_if(FContainers.begin(), FContainers.end(),
                               [&](const auto& p) { return p.get() == structure; });
  // A structure that was already queued, or that Clear has taken out, is no longer found and is
  // left alone.
  if (it == FContainers.end()) return;
  // The queue grows by at most the number of structures; reserve failures are not expected.
  FDestroyQueue.push_back(std::move(*it));
  FContainers.erase(it);
}

void TvqxShiftEngine::FreeDestroyQueue() {
  auto queue = std::move(FDestroyQueue);
  FDestroyQueue.clear();
}

void TvqxShiftEngine::InitShiftAmount(TvqxReportComponent& object, double amount) {
  auto* item = dynamic_cast<TvqxShiftItem*>(object.ShiftObject());
  // An object without an item, such as one BuildTree found no parent for, takes no part in
  // shifting.
  if (!item) return;
  item->FShiftAmount = amount;
  item->FShiftedTo = 0;
  item->FMinDist = 0;
  item->FShifted = false;
}

void TvqxShiftEngine::PrepareShiftTree(TvqxReportComponent& container) {
  FreeDestroyQueue();
  if (container.ShiftObject()) return;
  const auto* band = vqxAs<const TvqxBand>(&container);
  // Containers that are not bands use the tree.
  const TvqxShiftEngineMode mode = band ? band->ShiftEngine() : seTree;
  if (mode == seDontShift) return;
  auto list = std::make_unique<TvqxShiftedObjectList>(*this, &container);
  const double height = container.Height();
  if (height > 0) {
    // One edge inside is enough: in a container 100 high, an object from -10 to 20 counts, but one
    // from -10 to 120 does not.
    const auto within = [height](double y) { return y >= 0 && y <= height; };
    for (TvqxComponent* c : container.Objects()) {
      auto* object = vqxAs<TvqxReportComponent>(c);
      if (!object || !(within(object->Top()) || within(Bottom(*object)))) continue;
      list->Add(object->Top(), std::make_unique<TvqxShiftItem>(object));
    }
    list->Sort();
  }
  if (mode == seLinear) {
    container.SetShiftObject(list.get());
    FContainers.push_back(std::move(list));
    return;
  }
  BuildTree(container, *list);
}

// Each object hangs under the nearest objects above it that cover part of its horizontal extent
// with no other object in between; the strip just above the container's top edge is the parent
// of every object with nothing above it.
void TvqxShiftEngine::BuildTree(TvqxReportComponent& container, TvqxShiftedObjectList& list) {
  auto root = std::make_unique<TvqxShiftRootItem>(*this, nullptr);
  const size_t n = list.Count() + 1;
  std::vector<TvqxShiftItem*> items(n);
  std::vector<TvqxRectArea> rects(n);
  std::vector<double> heights(n, 1);
  double top = container.AbsTop();
  for (size_t i = 1; i < n; ++i) {
    items[i] = &list.Items(i - 1);
    rects[i] = TvqxRectArea(*items[i]->ReportObject());
    heights[i] = items[i]->ReportObject()->Height();
    top = std::min(top, rects[i].Y);
  }
  items[0] = root.get();
  // The strip starts one unit above the highest object or the container's top, whichever is
  // higher, so it overlaps no object vertically, even one that sticks out above the container.
  rects[0] = TvqxRectArea(container.AbsLeft(), top - 1, container.AbsLeft() + container.Width() + 1, top);
  for (size_t s = 0; s < n; ++s) {
    // Parents come earlier in the sorted order, so the count is final here. An item nobody moves
    // gets no children either.
    if (s > 0 && items[s]->FRefCount == 0) continue;
    const TvqxRectArea& a = rects[s];
    for (size_t b = s + 1; b < n; ++b) {
      const TvqxRectArea& r = rects[b];
      TvqxRectArea span;
      if (a.InterceptsY(r) || !(a.Y < r.Y) || !a.InterceptX(r, span)) continue;
      bool blocked = false;
      // Looks for an object between the two that covers part of their common span. With A, B and C
      // stacked in one column, B blocks A from C, so C hangs under B only. If either height is
      // zero, the object between counts only when it starts above the lower one.
      for (size_t m = b - 1; m > s && !blocked; --m) {
        const bool counted = (heights[m] > 0 && heights[b] > 0) || r.Y > rects[m].Y + 0.0001;
        blocked = counted && span.InterceptsX(rects[m]);
      }
      if (!blocked) items[s]->AddExist(items[b]);
    }
  }
  // Items without a parent never move: they are unlinked with the temporary list.
  for (size_t i = 0; i + 1 < n; ++i)
    if (list.Items(i).FRefCount > 0) root->FOwned.push_back(list.Take(i));
  // Set only now, as the constructor would have linked the container before its tree was complete.
  root->FReportObject = &container;
  container.SetShiftObject(root.get());
  FContainers.push_back(std::move(root));
}

void TvqxShiftEngine::ShiftObjects(TvqxReportComponent& container) {
  FreeDestroyQueue();
  TvqxShiftLink* link = container.ShiftObject();
  if (auto* root = dynamic_cast<TvqxShiftRootItem*>(link)) ShiftTree(*root);
  else if (auto* list = dynamic_cast<TvqxShiftedObjectList*>(link)) ShiftLine(*list);
}

// Every stretched object moves all objects below its old bottom directly: growth pushes by the
// largest amount, shrinking pulls by the smallest.
void TvqxShiftEngine::ShiftLine(TvqxShiftedObjectList& list) {
  const size_t n = list.Count();
  for (size_t i = 0; i < n; ++i) {
    TvqxShiftItem& p = list.Items(i);
    TvqxReportComponent* q = p.FReportObject;
    if (!q) continue;
    const double a = p.FShiftAmount, b = p.FShiftedTo;
    for (size_t j = i + 1; j < n; ++j) {
      TvqxShiftItem& r = list.Items(j);
      TvqxReportComponent* s = r.FReportObject;
      if (!s) continue;
      const TvqxShiftMode mode = ShiftModeOf(*s);
      // Tops are still the original ones here while heights are new, so taking off the growth
      // gives the old bottom: top 10, height grown from 20 to 35, old bottom 45 - 15 = 30.
      if (mode == smDontShift || s->Top() < Bottom(*q) - a - 0.0001) continue;
      if (mode == smWhenOverlapped &&
          !(s->Left() <= q->Left() + q->Width() - 0.0001 && s->Left() + s->Width() - 0.0001 >= q->Left()))
        continue;
      const double g = Bottom(*q) + b;
      const double m = a + b;
      double l = r.FShiftedTo;
      // Without growth the smaller move wins, but an object already shifted takes it only if its
      // place so far is not above q's moved bottom g. Otherwise the larger move wins: l = 5 and m
      // = 15 give 15.
      if (a <= 0 && (!r.FShifted || s->Top() + l >= g)) l = std::min(l, m);
      else l = std::max(l, m);
      // The move would put the object above a bottom recorded earlier, so its values stay and q's
      // pass ends here.
      if (r.FShifted && r.FMinDist > s->Top() + l) break;
      r.FMinDist = std::max(r.FMinDist, g);
      r.FShiftedTo = l;
      r.FShifted = true;
    }
  }
  // Applied at the end because the comparisons above rely on unmoved tops.
  for (size_t i = 0; i < n; ++i)
    if (TvqxReportComponent* o = list.Items(i).FReportObject) o->SetTop(o->Top() + list.Items(i).FShiftedTo);
}

// Depth first from the container down: every item passes its move, plus its own growth, to the
// items that hang under it. A walk with its own stack, so a tall chain of objects cannot exhaust
// the call stack.
void TvqxShiftEngine::ShiftTree(TvqxShiftRootItem& root) {
  struct Frame {
    TvqxShiftItem* Item;
    size_t Next;
    double X;
  };
  const auto enter = [](TvqxShiftItem& item, double x) {
    item.FShifted = true;
    item.FShiftedTo = x;
    return Frame{&item, 0, x};
  };
  std::vector<Frame> stack{enter(root, 0)};
  while (!stack.empty()) {
    Frame& frame = stack.back();
    TvqxShiftItem& p = *frame.Item;
    // A freed object ends its branch.
    if (frame.Next >= p.FShiftChildren.size() || !p.FReportObject) {
      stack.pop_back();
      continue;
    }
    TvqxShiftItem& c = *p.FShiftChildren[frame.Next++];
    TvqxReportComponent* r = c.FReportObject;
    if (!r) continue;
    const double x = frame.X;
    const bool viaOtherParent = p.FRefCount > 0 && c.FMinDist > 0;
    const TvqxReportComponent& parent = *p.FReportObject;
    const double bottom = Bottom(parent);
    double d = c.FShiftedTo;
    const double e = c.FMinDist;
    // Placed through another parent already: only a lower parent governs it now.
    if (viaOtherParent && !(e < bottom - 0.0001)) continue;
    // Takes back the earlier move before the lower parent's is applied. FShiftedTo includes the
    // object's own growth: with 15 stored and a growth of 5, it goes back by 10.
    if (viaOtherParent && e < bottom) r->SetTop(r->Top() - (d - c.FShiftAmount));
    else if (c.FShiftAmount != 0 && x != 0) r->SetTop(r->Top() - d);
    const TvqxShiftMode mode = ShiftModeOf(*r);
    // An upward move applies in every mode.
    if (mode == smAlways || x < 0) {
      r->SetTop(r->Top() + x);
      d = x + c.FShiftAmount;
    } else if (mode == smDontShift) {
      // The object stays where it is, yet its own growth still moves what hangs under it.
      d = c.FShiftAmount;
    } else if (!parent.IsBand() && bottom > r->Top()) {
      const double old = r->Top();
      r->SetTop(bottom);
      d = bottom - old + c.FShiftAmount;
    }
    if (p.FRefCount > 0) c.FMinDist = std::max(c.FMinDist, bottom);
    // The children already received this same move, so walking them again would add nothing.
    if (c.FShifted && std::abs(c.FShiftedTo - d) < 0.0001) continue;
    stack.push_back(enter(c, d));  // `frame` is not used after this
  }
}

}  // namespace vqx
