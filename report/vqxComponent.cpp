/*
 * Implements the tree that report objects form: parent and child links, names, geometry,
 * alignment, hit tests and fonts. SetParent is the one place where an object enters or leaves a
 * parent's list, and it tells the parent through ObjectListNotify so that the name index at the
 * top of the tree follows. That index is built on first demand and then kept up to date by SetName
 * and by changes to the tree. Size changes pass down through anchors, and font changes pass down
 * to children that follow their parent's font.
 */
#include "report/vqxComponent.h"
#include "report/res/vqxRes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/vqxClassDef.h"
#include "base/vqxError.h"
#include "base/vqxNumbers.h"
#include "base/vqxUtf8.h"
#include "platform/vqxFont.h"

namespace vqx {

// ---- the name index ---------------------------------------------------------------------------

// Names of a whole tree, sorted ignoring case. Entries without an object are probes that
// CreateUniqueName leaves behind; they never clash with a real name.
class TvqxComponent::NameIndex {
public:
  using Entry = std::pair<std::string, TvqxComponent*>;

  size_t Count() const noexcept { return FEntries.size(); }
  // Position of the first entry not less than `name`.
  size_t LowerBound(std::string_view name) const noexcept {
    return static_cast<size_t>(std::lower_bound(FEntries.begin(), FEntries.end(), name,
                                                [](const Entry& e, std::string_view n) { return CompareText(e.first, n) < 0; }) -
                               FEntries.begin());
  }
  // Counts probes as well as real names, unlike Holder.
  bool Contains(std::string_view name) const noexcept {
    const size_t i = LowerBound(name);
    return i < FEntries.size() && SameText(FEntries[i].first, name);
  }
  // The object another entry of that name stands for (probes excluded), or null.
  TvqxComponent* Holder(std::string_view name, const TvqxComponent* except = nullptr) const noexcept {
    // Equal names lie next to each other, so the scan starts at the lower bound and ends at the
    // first different name.
    for (size_t i = LowerBound(name); i < FEntries.size() && SameText(FEntries[i].first, name); ++i)
      if (FEntries[i].second && FEntries[i].second != except) return FEntries[i].second;
    return nullptr;
  }
  void Add(std::string_view name, TvqxComponent* object) {
    const size_t i = LowerBound(name);
    // One entry per name and object: a stale duplicate would outlive its object.
    for (size_t k = i; k < FEntries.size() && SameText(FEntries[k].first, name); ++k)
      if (FEntries[k].second == object) return;
    // Going in at the lower bound puts the newest of several equal names first, which makes it the
    // one Holder finds. Different objects may share a name here; SetName is what refuses
    // duplicates.
    FEntries.insert(FEntries.begin() + static_cast<std::ptrdiff_t>(i), Entry(std::string(name), object));
  }
  void Remove(std::string_view name, const TvqxComponent* object) noexcept {
    // Compares the object as well as the name, so another object's entry under the same name
    // stays.
    for (size_t i = LowerBound(name); i < FEntries.size() && SameText(FEntries[i].first, name); ++i) {
      if (FEntries[i].second == object) {
        FEntries.erase(FEntries.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
    }
  }
  void Clear() noexcept { FEntries.clear(); }

private:
  std::vector<Entry> FEntries;
};

// ---- child list -------------------------------------------------------------------------------

std::ptrdiff_t TvqxObjectList::IndexOf(const TvqxComponent* item) const noexcept {
  const auto it = std::find(FItems.begin(), FItems.end(), item);
  return it == FItems.end() ? -1 : it - FItems.begin();
}

// The target is the position after removal: in A, B, C, D a move from 0 to 2 gives B, C, A, D.
// Both indexes are checked before the list changes.
void TvqxObjectList::Move(size_t from, size_t to) {
  if (from >= FItems.size() || to >= FItems.size()) throw EVqxError("List index out of bounds");
  TvqxComponent* item = FItems[from];
  FItems.erase(FItems.begin() + static_cast<std::ptrdiff_t>(from));
  FItems.insert(FItems.begin() + static_cast<std::ptrdiff_t>(to), item);
}

void TvqxObjectList::Exchange(size_t a, size_t b) {
  if (a >= FItems.size() || b >= FItems.size()) throw EVqxError("List index out of bounds");
  std::swap(FItems[a], FItems[b]);
}

// ---- construction -----------------------------------------------------------------------------

const ClassInfo& TvqxComponent::StaticClass() {
  static const ClassInfo info = ClassDef<TvqxComponent, TComponent>("TvqxComponent").Build();
  return info;
}

TvqxComponent::TvqxComponent(TComponent* owner) : TComponent(nullptr), FFont(std::make_unique<TFont>()) {
  // Objects of a report tree belong to the report, so names are unique per report; the
  // object they were created for becomes their parent.
  if (auto* parent = dynamic_cast<TvqxComponent*>(owner)) {
    // Without a report above the parent, the object gets a parent but no owner.
    if (TvqxComponent* report = parent->ReportNode()) report->InsertComponent(this);
    SetParent(parent);
  } else if (owner) {
    owner->InsertComponent(this);
  }
  // Connected last, so copying the parent's font in SetParent above does not reach FontChanged,
  // which would clear FParentFont.
  FFont->SetOnChange([this] { FontChanged(); });
}

TvqxComponent::~TvqxComponent() {
  // Set first, so that GetNameIndex does not build a new index for a tree that is going away.
  SetState(csDestroying, true);
  if (FSortedObjects) FSortedObjects->Clear();
  // Leaving the parent while the children are still attached takes the names of the whole subtree
  // out of the tree's index in one pass. Clear then frees the children without any index to
  // maintain.
  SetParent(nullptr);
  Clear();
  // Takes back the request made in SetOriginalComponent, so the original does not notify an object
  // that is gone.
  if (FOriginalComponent) FOriginalComponent->RemoveFreeNotification(this);
}

TvqxComponent* TvqxComponent::DesignCreate(const ClassInfo& cls, TComponent* owner, std::uint16_t flags) {
  // The cast below is unchecked and relies on this test.
  if (!cls.InheritsFrom(StaticClass())) throw EVqxError(std::string(cls.Name()) + " is no report object class");
  auto* c = static_cast<TvqxComponent*>(cls.Create(owner));
  // Set after construction; from here on the geometry setters obey Restrictions().
  c->FIsDesigning = true;
  c->DesignCreated(flags);
  return c;
}

// ---- tree ---------------------------------------------------------------------------------------

std::vector<TvqxComponent*> TvqxComponent::AllObjects() const {
  std::vector<TvqxComponent*> out;
  // Depth first, parents before children, without recursion.
  std::vector<const TvqxComponent*> stack{this};
  while (!stack.empty()) {
    const TvqxComponent* c = stack.back();
    stack.pop_back();
    if (c != this) out.push_back(const_cast<TvqxComponent*>(c));
    // Children are pushed in reverse, so the first one is popped first. With children A (holding
    // A1) and B the result is A, A1, B; the starting object is left out.
    for (auto it = c->FObjects.FItems.rbegin(); it != c->FObjects.FItems.rend(); ++it) stack.push_back(*it);
  }
  return out;
}

void TvqxComponent::SetParent(TvqxComponent* parent) {
  if (parent == FParent) return;
  // Walks up from the new parent, so a move below one of its own descendants is refused as well.
  // It throws before anything has changed.
  for (const TvqxComponent* p = parent; p; p = p->FParent)
    if (p == this) throw EVqxError("An object cannot become a child of itself");
  if (FParent) {
    TvqxComponent* old = FParent;
    auto& items = old->FObjects.FItems;
    // Searches from the end, where Clear takes its children from, so freeing many children does
    // not scan the list each time. An object with a parent must be in that parent's list, or the
    // erase has no valid position.
    items.erase(std::find(items.rbegin(), items.rend(), this).base() - 1);
    FParent = nullptr;
    // Sent after the link is cut but with the object's own subtree intact, because the index
    // removes the names by walking that subtree.
    old->ObjectListNotify(this, TOperation::opRemove);
  }
  if (parent) {
    parent->FObjects.FItems.push_back(this);
    FParent = parent;
    parent->ObjectListNotify(this, TOperation::opInsert);
    // Fetches the new parent's font if the object follows it; otherwise this changes nothing.
    SetParentFont(FParentFont);
  }
}

TvqxPage* TvqxComponent::Page() const noexcept {
  // Starts at the object itself, so a page returns itself.
  for (auto* c = const_cast<TvqxComponent*>(this); c; c = c->FParent)
    if (TvqxPage* p = c->AsPage()) return p;
  return nullptr;
}

TvqxReport* TvqxComponent::Report() const noexcept {
  TvqxComponent* node = ReportNode();
  return node ? node->AsReport() : nullptr;
}

// Gives the report as a plain tree node, which is all that ownership needs; Report() converts it.
TvqxComponent* TvqxComponent::ReportNode() const noexcept {
  for (auto* c = const_cast<TvqxComponent*>(this); c; c = c->FParent)
    if (c->AsReport()) return c;
  return nullptr;
}

TvqxComponent* TvqxComponent::TopParent() const noexcept {
  // Null for an object without a parent, which is its own top; callers test FParent first.
  if (!FParent) return nullptr;
  TvqxComponent* c = FParent;
  while (c->FParent) c = c->FParent;
  return c;
}

void TvqxComponent::Clear() {
  if (FSortedObjects) FSortedObjects->Clear();
  // Objects an ancestor template introduced stay and are cleared; the rest are freed, the
  // newest first, so each leaves the end of its owner's list (a large tree clears in linear
  // time).
  for (size_t i = FObjects.FItems.size(); i-- > 0;) {
    if (i >= FObjects.FItems.size()) continue;  // freeing one object took others with it
    TvqxComponent* child = FObjects.FItems[i];
    if (child->IsState(csAncestor)) {
      child->Clear();
      continue;
    }
    delete child;  // leaves the list through SetParent(nullptr)
    if (i < FObjects.FItems.size() && FObjects.FItems[i] == child)
      FObjects.FItems.erase(FObjects.FItems.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

// ---- naming -------------------------------------------------------------------------------------

const std::string& TvqxComponent::BaseName() const {
  if (FBaseName.empty()) {
    std::string name(ClassName());
    // Removes the first "Tvqx" and the first "View": "TvqxMemoView" becomes "Memo". The result is
    // cached, since CreateUniqueName asks for it for each new object.
    if (const size_t p = name.find("Tvqx"); p != std::string::npos) name.erase(p, 4);
    if (const size_t p = name.find("View"); p != std::string::npos) name.erase(p, 4);
    FBaseName = std::move(name);
  }
  return FBaseName;
}

TvqxComponent::NameIndex* TvqxComponent::GetNameIndex() {
  if (FParent) return TopParent()->GetNameIndex();
  if (!FSortedObjects) {
    // Null tells callers to do without an index; SetName, IndexedObject and CreateUniqueName all
    // allow for it.
    if (IsState(csDestroying)) return nullptr;
    FSortedObjects = std::make_unique<NameIndex>();
    for (TvqxComponent* c : AllObjects())
      if (!c->Name().empty()) FSortedObjects->Add(c->Name(), c);
  }
  return FSortedObjects.get();
}

void TvqxComponent::IndexSubtree(NameIndex& index, TvqxComponent* root, bool add) {
  const auto one = [&](TvqxComponent* c) {
    // Unnamed objects stay out; they enter the index when SetName gives them a name.
    if (c->Name().empty()) return;
    if (add) index.Add(c->Name(), c);
    else index.Remove(c->Name(), c);
  };
  one(root);
  for (TvqxComponent* c : root->AllObjects()) one(c);
}

void TvqxComponent::ObjectListNotify(TvqxComponent* child, TOperation operation) {
  // The index lives at the top of the tree; an object without a parent that keeps none has
  // nothing to maintain.
  TvqxComponent* top = FParent ? TopParent() : this;
  if (!top->FSortedObjects) return;
  if (operation == TOperation::opRemove) {
    // An index emptied beforehand has nothing to lose, which saves walking the subtree.
    if (top->FSortedObjects->Count() > 0) IndexSubtree(*top->FSortedObjects, child, false);
  } else {
    IndexSubtree(*top->FSortedObjects, child, true);
    child->FSortedObjects.reset();  // a former root's own index is stale now
  }
}

TvqxComponent* TvqxComponent::IndexedObject(std::string_view name) const {
  // The cast is needed because the first lookup may build the index.
  NameIndex* index = const_cast<TvqxComponent*>(this)->GetNameIndex();
  return index ? index->Holder(name) : nullptr;
}

void TvqxComponent::SetName(const std::string& name) {
  // A change of case alone counts as the same name and leaves the old spelling.
  if (SameText(name, Name())) return;
  NameIndex* index = GetNameIndex();
  // Duplicates are refused only in a tree that has a report at or above this object; elsewhere
  // equal names may coexist. An empty name is allowed for several objects.
  if (!name.empty() && Report() && index && index->Holder(name, this)) throw EVqxError(vqxResources().Get("prDupl"));
  if (IsAncestor()) {
    throw EVqxError(vqxGetFormatted("clCantRen", Name()));
  }
  // The owner's checks come before the index changes, so a refused name leaves no trace.
  ValidateRename(name);
  // The old entry has to go while Name() still returns the old name, as removal searches by it.
  if (index) {
    if (!Name().empty()) index->Remove(Name(), this);
    if (!name.empty()) index->Add(name, this);
  }
  TComponent::SetName(name);
}

void TvqxComponent::CreateUniqueName(TvqxComponent* defaultReport) {
  NameIndex* own = GetNameIndex();
  // Uniqueness is judged against the given report's tree if there is one, otherwise against the
  // object's own.
  NameIndex* list = defaultReport ? defaultReport->GetNameIndex() : own;
  const std::string& base = BaseName();
  std::int64_t i = 1;
  if (list && list->Count() > 3) {
    // Estimate from the index: the names between base + "0" and base + "A" are the numbered ones.
    list->Add(base + "0", nullptr);
    list->Add(base + "A", nullptr);
    // With Memo1, Memo2, Memo3 and Memo5 the probes stand at 0 and 5, so the estimate is 4. Memo4
    // is free, so the walk down stops at the taken Memo3 and the loop below goes up to Memo4.
    // Names such as Memo1x also lie between the probes and only raise the estimate.
    i = static_cast<std::int64_t>(list->LowerBound(base + "A")) - static_cast<std::int64_t>(list->LowerBound(base + "0")) - 1;
    while (i > 0 && !list->Contains(base + std::to_string(i))) --i;
  }
  // Covers a short list and a walk that reached 0; numbering starts at 1.
  if (i < 1) i = 1;
  while (list && list->Contains(base + std::to_string(i))) ++i;
  const std::string name = base + std::to_string(i);
  SetName(name);
  if (list && list != own) list->Add(name, this);
}

TvqxComponent* TvqxComponent::FindObject(std::string_view name) const {
  // The root of a tree answers from its name index (every reference a load resolves asks).
  if (!FParent && !IsState(csDestroying)) return IndexedObject(name);
  // Below the root the search must stay within this subtree, while the index covers the whole
  // tree, so the objects are compared one by one.
  for (TvqxComponent* c : AllObjects())
    if (SameText(c->Name(), name)) return c;
  return nullptr;
}

// ---- geometry -----------------------------------------------------------------------------------

void TvqxComponent::SetLeft(double value) {
  if (FIsDesigning && Restrictions().Contains(rfDontMove)) return;
  FLeft = value;
}

void TvqxComponent::SetTop(double value) {
  if (FIsDesigning && Restrictions().Contains(rfDontMove)) return;
  FTop = value;
}

void TvqxComponent::SetWidth(double value) {
  if (FIsDesigning && Restrictions().Contains(rfDontSize)) return;
  // Runs before FWidth changes because the difference is taken from the old value. Changes of 0.01
  // or less are stored but do not reach the children.
  if (!FObjects.Empty() && std::fabs(value - FWidth) > 0.01) UpdateAnchors(value - FWidth, 0);
  FWidth = value;
}

void TvqxComponent::SetHeight(double value) {
  if (FIsDesigning && Restrictions().Contains(rfDontSize)) return;
  if (!FObjects.Empty() && std::fabs(value - FHeight) > 0.01) UpdateAnchors(0, value - FHeight);
  FHeight = value;
}

// Each setter checks its own restriction, so an object that may not move can still be resized
// here. Children receive the width and height changes one after the other.
void TvqxComponent::SetBounds(double left, double top, double width, double height) {
  SetLeft(left);
  SetTop(top);
  SetWidth(width);
  SetHeight(height);
}

double TvqxComponent::AbsLeft() const noexcept {
  // Adds up positions along the parents. The sum stops below a dialog page, whose own position is
  // not added.
  return (!FParent || FParent->IsDialogPage()) ? FLeft : FParent->AbsLeft() + FLeft;
}

double TvqxComponent::AbsTop() const noexcept {
  return (!FParent || FParent->IsDialogPage()) ? FTop : FParent->AbsTop() + FTop;
}

// Given in the coordinates children use, with this object's corner as the origin.
TvqxRect TvqxComponent::GetClientArea() const { return {0, 0, FWidth, FHeight}; }

void TvqxComponent::SetAnchors(TvqxAnchors anchors) { FAnchors = anchors; }

void TvqxComponent::UpdateAnchors(double deltaX, double deltaY) {
  // Ignores a call that comes back to this object while its children are being adjusted.
  if (FAnchorsUpdating) return;
  FAnchorsUpdating = true;
  // One axis: the near and far anchors decide between sizing, moving and centring.
  const auto apply = [](TvqxComponent* c, double delta, bool nearSide, bool farSide, bool horizontal) {
    if (delta == 0) return;
    // For a growth of 20, both anchors add 20 to the size, the far one alone moves the child by
    // 20, and the near one alone changes nothing.
    if (farSide && nearSide) {
      if (horizontal) c->SetWidth(c->Width() + delta);
      else c->SetHeight(c->Height() + delta);
    } else if (farSide) {
      if (horizontal) c->SetLeft(c->Left() + delta);
      else c->SetTop(c->Top() + delta);
    } else if (!nearSide) {
      // With neither anchor a growth of 20 gives 20 / 1.18 = 16.95, rounded to a shift of 17.
      const double shift = static_cast<double>(Round(delta / 1.18));
      if (horizontal) c->SetLeft(c->Left() + shift);
      else c->SetTop(c->Top() + shift);
    }
  };
  try {
    // Works on a copy, so a setter that changes the child list cannot upset the loop.
    for (TvqxComponent* c : std::vector<TvqxComponent*>(FObjects.FItems)) {
      const TvqxAnchors a = c->Anchors();
      apply(c, deltaX, a.Contains(vqaLeft), a.Contains(vqaRight), true);
      apply(c, deltaY, a.Contains(vqaTop), a.Contains(vqaBottom), false);
    }
  } catch (...) {
    // Left set, the flag would make the object ignore every later size change.
    FAnchorsUpdating = false;
    throw;
  }
  FAnchorsUpdating = false;
}

void TvqxComponent::AlignChildren(bool ignoreInvisible, TvqxMirrorControlModes modes) {
  if (FObjects.Empty()) return;
  const auto takesPart = [&](const TvqxComponent* c) {
    const TvqxAlign a = c->AlignMode();
    return a != baHidden && (!ignoreInvisible || c->Visible());
  };
  // Ordered by Left as the formatted key orders them: negative positions first; among equal
  // keys the later child comes first.
  struct Keyed {
    std::string Key;
    size_t Order;
    TvqxComponent* C;
  };
  std::vector<Keyed> sorted;
  for (size_t i = 0; i < FObjects.Count(); ++i) {
    TvqxComponent* c = FObjects[i];
    if (!takesPart(c)) continue;
    // Mirrors before the key is made, so the order below reflects the mirrored positions.
    c->DoMirror(modes);
    char buf[64];
    // Padding to nine characters makes text order follow the size of the number: 5.00 comes before
    // 10.00. Two decimals are kept, so 10.001 and 10.004 tie. Negative positions are keyed by
    // absolute value, which puts -5 before -20.
    std::snprintf(buf, sizeof buf, "%c%9.2f", c->Left() < 0 ? '0' : '1', std::fabs(c->Left()));
    sorted.push_back({buf, i, c});
  }
  std::sort(sorted.begin(), sorted.end(), [](const Keyed& a, const Keyed& b) {
    const int cmp = CompareText(a.Key, b.Key);
    return cmp != 0 ? cmp < 0 : a.Order > b.Order;
  });
  const TvqxRect r = GetClientArea();

  // Finds the nearest sibling beside the child at sorted position k and sets the child against it,
  // or against the client edge if there is none. With d = 1 it searches towards lower positions,
  // with d = -1 towards higher ones.
  const auto place = [&](std::ptrdiff_t k, int d) {
    TvqxComponent* c = sorted[static_cast<size_t>(k)].C;
    const TvqxAlign align = c->AlignMode();
    TvqxComponent* neighbour = nullptr;
    for (std::ptrdiff_t j = k; j >= 0 && j < static_cast<std::ptrdiff_t>(sorted.size()); j -= d) {
      TvqxComponent* p = sorted[static_cast<size_t>(j)].C;
      if (p == c) continue;
      // Only siblings sharing some height with the child can be in its way. The tolerance keeps
      // objects that merely touch, one ending at 20 and the next starting at 20, from counting.
      const bool overlap = p->AbsTop() < c->AbsTop() + c->Height() - 0.0001 && c->AbsTop() < p->AbsTop() + p->Height() - 0.0001;
      if (!overlap) continue;
      // A stretching child skips siblings that start to the right of it when looking left, and
      // those that end before its right edge when looking right.
      if (align == baWidth) {
        if (d == 1 && p->Left() > c->Left()) continue;
        if (d == -1 && p->Left() + p->Width() < c->Left() + c->Width()) continue;
      }
      neighbour = p;
      break;
    }
    if (d == 1 && (align == baLeft || align == baWidth)) c->SetLeft(neighbour ? neighbour->Left() + neighbour->Width() : r.Left);
    else if (align == baRight) c->SetLeft((neighbour ? neighbour->Left() : r.Right) - c->Width());
    else if (d == -1 && align == baWidth) c->SetWidth((neighbour ? neighbour->Left() : r.Right) - c->Left());
  };
  // Goes from left to right, so each neighbour on the left already has its final position. In a
  // client width of 200, a baLeft child 50 wide goes to 0 and a baWidth child next to it to 50.
  for (std::ptrdiff_t k = 0; k < static_cast<std::ptrdiff_t>(sorted.size()); ++k) {
    const TvqxAlign a = sorted[static_cast<size_t>(k)].C->AlignMode();
    if (a == baLeft || a == baWidth) place(k, 1);
  }
  // Goes from right to left for the same reason. Continuing the example, a baRight child 30 wide
  // goes to 170, and the baWidth child then gets 170 - 50 = 120. Its left edge must be settled by
  // the first pass.
  for (std::ptrdiff_t k = static_cast<std::ptrdiff_t>(sorted.size()) - 1; k >= 0; --k) {
    const TvqxAlign a = sorted[static_cast<size_t>(k)].C->AlignMode();
    if (a == baRight || a == baWidth) place(k, -1);
  }
  for (TvqxComponent* c : std::vector<TvqxComponent*>(FObjects.FItems)) {
    if (!takesPart(c)) continue;
    switch (c->AlignMode()) {
      // Centres horizontally only: a width of 50 in 200 gives 75.
      case baCenter: c->SetLeft((r.Right - c->Width()) * 0.5); break;
      case baBottom: c->SetTop(r.Bottom - c->Height()); break;
      case baClient: c->SetBounds(r.Left, r.Top, r.Right, r.Bottom); break;
      default: break;
    }
    // Descends after the child has its final size, because its own children align to that.
    c->AlignChildren(ignoreInvisible, modes);
  }
}

// Reflects the object within its parent: at 10 with a width of 50 in a parent 200 wide it moves to
// 140, and a second call moves it back. The object modes apply to objects without children and the
// band modes to bands. Joining both in one condition keeps a childless band from being flipped
// twice when both are set.
void TvqxComponent::DoMirror(TvqxMirrorControlModes modes) {
  if (modes.Contains(mcmOnlyAllowed) && !IsSelected() && !FAllowMirrorMode) return;
  MirrorContent(modes);
  if (!FParent) return;
  const bool leaf = FObjects.Empty();
  if ((modes.Contains(mcmRTLObjects) && leaf) || (modes.Contains(mcmRTLBands) && IsBand()))
    SetLeft(FParent->Width() - (FLeft + FWidth));
  if ((modes.Contains(mcmBTTObjects) && leaf) || (modes.Contains(mcmBTTBands) && IsBand()))
    SetTop(FParent->Height() - (FTop + FHeight));
}

// ---- hit tests ----------------------------------------------------------------------------------

bool TvqxComponent::IsContain(double x, double y) const {
  double l = AbsLeft(), t = AbsTop(), r = l + FWidth, b = t + FHeight;
  // A line has no area to hit, so it is widened by 4 units on either side.
  if (FWidth == 0) {
    l -= 4;
    r += 4;
  } else if (FHeight == 0) {
    t -= 4;
    b += 4;
  }
  return x >= l && x <= r && y >= t && y <= b;
}

bool TvqxComponent::IsInRect(const TvqxRect& rect) const {
  double l = AbsLeft(), t = AbsTop(), r = l + FWidth, b = t + FHeight;
  // Negative sizes put the edges in reverse order; the comparison needs them sorted. Touching the
  // rectangle counts as being in it.
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  return l <= rect.Right && r >= rect.Left && t <= rect.Bottom && b >= rect.Top;
}

TvqxComponent* TvqxComponent::GetContainedComponent(double x, double y, TvqxComponent* isCanContain) {
  TvqxComponent* result = nullptr;
  const bool contains = IsContain(x, y);
  // Children are tried even if the point misses this object, since they may extend beyond it.
  if (contains || !FObjects.Empty()) {
    result = (FObjects.Empty() || contains) ? this : nullptr;
    // The last child in the list is asked first and wins over earlier ones at the same point. Null
    // bands are passed over.
    for (auto it = FObjects.FItems.rbegin(); it != FObjects.FItems.rend(); ++it) {
      TvqxComponent* hit = (*it)->GetContainedComponent(x, y, isCanContain);
      if (hit && !hit->IsNullBand()) {
        result = hit;
        break;
      }
    }
  }
  // With a control to place, an object that cannot take it withdraws, and its parent then stays
  // the candidate. The result is thus the innermost object that accepts it. Without a control this
  // is a plain hit test.
  if (result == this && (isCanContain == this || !IsAcceptControl(isCanContain))) result = nullptr;
  return result;
}

void TvqxComponent::GetContainedComponents(const TvqxRect& rect, const ClassInfo& inheritsFrom,
                                           std::vector<TvqxComponent*>& found, bool selectContainers) {
  const bool inRect = IsInRect(rect);
  if (!inRect && FObjects.Empty()) return;
  // Objects styled cstChildContainer are collected only if the caller asks for them, and only at
  // the first level, since the recursion passes false.
  if (!selectContainers) selectContainers = !FComponentStyle.Contains(cstChildContainer);
  if (selectContainers && (FObjects.Empty() || inRect) && InheritsFrom(inheritsFrom) &&
      std::find(found.begin(), found.end(), this) == found.end())
    found.push_back(this);
  for (TvqxComponent* c : FObjects) c->GetContainedComponents(rect, inheritsFrom, found, false);
}

bool TvqxComponent::IsAcceptControl(const TvqxComponent* control) const {
  if (!control) return true;
  // Both sides have to agree: this object must take controls, and the control must accept it as a
  // parent.
  return IsAcceptControls() && control != this && control->IsAcceptAsChild(this) &&
         !control->ComponentStyle().Contains(cstInsideContainer);
}

// ---- fonts --------------------------------------------------------------------------------------

void TvqxComponent::SetFont(const TFont& font) {
  FFont->Assign(font);
  // A font set explicitly ends following the parent.
  FParentFont = false;
}

void TvqxComponent::SetParentFont(bool value) {
  // Copying the font can trigger FontChanged, which clears the flag, so the flag is stored
  // afterwards. Without a parent only the flag is kept, and SetParent fetches the font later.
  if (value && FParent) FFont->Assign(FParent->Font());
  FParentFont = value;
}

void TvqxComponent::FontChanged() {
  FParentFont = false;
  // Children that follow copy the new font, and their own change handlers carry it further down.
  for (TvqxComponent* c : FObjects)
    if (c->FParentFont) c->SetParentFont(true);
}

// ---- links ---------------------------------------------------------------------------------------

void TvqxComponent::SetOriginalComponent(TvqxComponent* original) {
  if (original == FOriginalComponent) return;
  if (FOriginalComponent) FOriginalComponent->RemoveFreeNotification(this);
  FOriginalComponent = original;
  // Asks to be told when the original is freed, so that Notification can drop the pointer.
  if (original) original->FreeNotification(this);
}

void TvqxComponent::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == TOperation::opRemove && component == FOriginalComponent) FOriginalComponent = nullptr;
}

}  // namespace vqx
