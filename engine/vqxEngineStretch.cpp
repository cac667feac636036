// The engine's stretching: a container's objects fetch their data and take the height their
// content needs before the container is placed, the objects below them move along, subreports
// marked to print on their parent are printed into it, and a band that does not fit is printed
// in parts across pages or columns.

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/vqxEngine.h"
#include "engine/vqxShiftEngine.h"
#include "output/vqxPreviewPages.h"
#include "report/vqxBand.h"
#include "report/vqxMemoView.h"
#include "report/vqxPage.h"
#include "report/vqxReport.h"
#include "report/vqxReportOptions.h"

namespace vqx {
namespace {

TvqxStretcheable* AsStretchable(TvqxComponent* c) { return vqxAs<TvqxStretcheable>(c); }

bool IsPrintOnParent(const TvqxComponent* c) {
  const auto* sub = vqxAs<const TvqxSubreport>(c);
  return sub && sub->Visible() && sub->PrintOnParent() && sub->Page();
}

// The container's printable objects by index, so a script that changes the list while an object
// is handled cannot leave a loop with a stale iterator.
template <class F>
void ForEachPrintable(TvqxComponent& container, F&& f) {
  TvqxObjectList& objects = container.Objects();
  for (size_t i = 0; i < objects.Count(); ++i)
    if (auto* rc = vqxAs<TvqxReportComponent>(objects[i])) f(*rc);
}

}  // namespace

TvqxEngine::StretchScope::StretchScope(TvqxEngine& engine, TvqxBand& band)
    : FEngine(engine), FBand(band), FExceptions(std::uncaught_exceptions()) {
  FEngine.Stretch(FBand);
}

TvqxEngine::StretchScope::~StretchScope() noexcept(false) {
  if (std::uncaught_exceptions() == FExceptions) {
    FEngine.UnStretch(FBand);
    return;
  }
  try {
    FEngine.UnStretch(FBand);
  } catch (...) {
    // the error that is unwinding is the one reported
  }
}

void TvqxEngine::PrepareShiftTree(TvqxReportComponent& container) { FShiftEngine->PrepareShiftTree(container); }

// ---- stretching ---------------------------------------------------------------------------------

// Where the objects added to the host of vertical bands for this printing begin; every other
// container's objects are all its own.
size_t TvqxEngine::FirstAddedObject(const TvqxReportComponent& container) const {
  if (&container == FVMasterBand && container.OriginalObjectsCount() >= 0)
    return static_cast<size_t>(container.OriginalObjectsCount());
  return container.Objects().Count();
}

void TvqxEngine::Stretch(TvqxReportComponent& container) {
  TvqxReport& report = Report();
  auto* band = vqxAs<TvqxBand>(&container);
  if (band) FCurBand = band;
  PrepareShiftTree(container);
  // The host of vertical bands was prepared when they were laid out, and the cell copies it
  // received (from its original object count on) are finished already.
  const size_t original = FirstAddedObject(container);
  if (&container != FVMasterBand) {
    report.SetCurObject(container.Name());
    if (band) band->BeforePrint();
    report.DoBeforePrint(container);
  }
  const bool visible = container.Visible();
  bool changed = false, printOnParent = false;
  size_t index = 0;
  ForEachPrintable(container, [&](TvqxReportComponent& obj) {
    if (index++ >= original) return;
    printOnParent = printOnParent || IsPrintOnParent(&obj);
    StretchObject(obj, visible, changed);
  });
  if (!visible) return;
  if (changed) FShiftEngine->ShiftObjects(container);
  if (printOnParent) PrintSubreportsOnParent(container);
  const double bottom = LowestBottom(container);
  if (!band || band->Stretched()) container.SetHeight(bottom);
  report.SetCurObject(container.Name());
  if (band && !band->OnAfterCalcHeight().empty()) report.DoNotifyEvent(band, band->OnAfterCalcHeight());
  ForEachPrintable(container, [&](TvqxReportComponent& obj) {
    if (TvqxStretcheable* s = AsStretchable(&obj); s && s->StretchMode() == smMaxHeight) obj.SetHeight(bottom - obj.Top());
  });
}

// One object's data and height; `changed` tells the caller that objects have to move.
void TvqxEngine::StretchObject(TvqxReportComponent& obj, bool containerVisible, bool& changed) {
  TvqxReport& report = Report();
  report.SetCurObject(obj.Name());
  obj.BeforePrint();
  if (containerVisible) {
    report.DoBeforePrint(obj);
    auto* view = vqxAs<TvqxView>(&obj);
    if (obj.Visible() && (!view || view->Processing().ProcessAt == paDefault)) {
      obj.GetData();
      if (!obj.OnAfterData().empty()) report.DoNotifyEvent(&obj, obj.OnAfterData());
    }
  }
  TvqxShiftEngine::InitShiftAmount(obj, 0);
  TvqxStretcheable* s = AsStretchable(&obj);
  if (!containerVisible || !obj.Visible() || !s || (s->StretchMode() == smDontStretch && !s->CanShrink())) return;
  const double old = obj.Height();
  const double now = s->CalcHeight();
  if ((s->StretchMode() != smDontStretch && now > old) || (s->CanShrink() && now < old)) {
    TvqxShiftEngine::InitShiftAmount(obj, now - old);
    if (std::abs(now - obj.Height()) > 0.0001) obj.SetHeight(now);
    changed = true;
  }
}

// The lowest object bottom (0 without objects).
double TvqxEngine::LowestBottom(TvqxReportComponent& container) const {
  double bottom = 0;
  bool any = false;
  ForEachPrintable(container, [&](TvqxReportComponent& obj) {
    const double b = obj.Top() + obj.Height();
    if (!any || b > bottom) bottom = b;
    any = true;
  });
  return bottom;
}

void TvqxEngine::UnStretch(TvqxReportComponent& container) {
  TvqxReport& report = Report();
  if (container.Visible())
    ForEachPrintable(container, [&](TvqxReportComponent& obj) {
      report.SetCurObject(obj.Name());
      report.DoAfterPrint(obj);
    });
  {
    container.LockAnchorsUpdate();
    struct Unlock {
      TvqxComponent& C;
      ~Unlock() { C.UnlockAnchorsUpdate(); }
    } unlock{container};
    const size_t original = FirstAddedObject(container);
    size_t index = 0;
    ForEachPrintable(container, [&](TvqxReportComponent& obj) {
      if (index++ < original) obj.AfterPrint();
    });
    report.SetCurObject(container.Name());
    report.DoAfterPrint(container);
    if (auto* band = vqxAs<TvqxBand>(&container)) {
      band->AfterPrint();
      if (FFinalPass) band->DisposeFillMemo();
    }
  }
  DestroyAddedObjects(container);
}

// Objects added while printing (a subreport's output) live until their container is done.
void TvqxEngine::DestroyAddedObjects(TvqxReportComponent& container) {
  if (container.OriginalObjectsCount() == -1) return;
  const size_t keep = static_cast<size_t>(std::max(0, container.OriginalObjectsCount()));
  container.SetOriginalObjectsCount(-1);
  while (container.Objects().Count() > keep) delete container.Objects()[container.Objects().Count() - 1];
}

// ---- subreports printed on their parent ---------------------------------------------------------

// Each visible subreport marked PrintOnParent runs its page into a band of its own, placed where
// the subreport stands; what it printed then becomes part of the container, which grows with it.
// Inside another such subreport's output the same happens one level deeper: the container is
// copied into the outer output with what it took in. (A subreport that contains itself ends at
// the band depth limit.)
void TvqxEngine::PrintSubreportsOnParent(TvqxReportComponent& container) {
  container.SetOriginalObjectsCount(static_cast<std::int32_t>(container.Objects().Count()));
  std::unique_ptr<TvqxNullBand> output(new TvqxNullBand(nullptr));
  struct Reset {
    TvqxNullBand*& Out;
    TvqxNullBand* Outer;
    ~Reset() { Out = Outer; }
  } reset{FOutputTo, FOutputTo};
  FOutputTo = output.get();
  const double x = FCurX, y = FCurY, pageX = FPageCurX;
  std::vector<TvqxSubreport*> subreports;
  for (TvqxComponent* c : container.Objects())
    if (IsPrintOnParent(c)) subreports.push_back(static_cast<TvqxSubreport*>(c));
  {
    struct Restore {
      TvqxEngine& E;
      double X, Y, PageX;
      ~Restore() {
        E.FCurX = X;
        E.FCurY = Y;
        E.FPageCurX = PageX;
      }
    } restore{*this, x, y, pageX};
    for (TvqxSubreport* sub : subreports) {
      const int page = FPreviewPages->CurPage();
      const bool keepFooter = FKeepFooter;
      FPageCurX = pageX + sub->Left();
      FCurX = sub->Left();
      FCurY = sub->Top();
      RunPage(*sub->Page());
      FPreviewPages->SetCurPage(page);
      FKeepFooter = keepFooter;
    }
  }
  // The printed copies become the container's own objects, positioned relative to it.
  for (TvqxComponent* c : output->AllObjects()) {
    auto* view = vqxAs<TvqxView>(c);
    if (!view || vqxAs<TvqxSubreport>(c)) continue;
    const double left = view->AbsLeft(), top = view->AbsTop();
    view->SetParent(nullptr);
    view->SetBounds(left, top, view->Width(), view->Height());
    view->SetParentFont(false);
    if (!container.IsBand()) view->SetName({});
    view->SetParent(&container);
    if (TvqxStretcheable* s = AsStretchable(view)) s->SetStretchMode(smDontStretch);
  }
}

// ---- printing a band in parts -------------------------------------------------------------------

namespace {

// The objects of a band being split: the band's list is emptied, filled with each part's objects
// and put back as it was, whatever happens.
class SplitObjects {
public:
  explicit SplitObjects(TvqxBand& band) : FBand(band), FAll(band.Objects().begin(), band.Objects().end()) {
    Detach();
  }
  ~SplitObjects() {
    Detach();
    for (TvqxComponent* c : FAll) c->SetParent(&FBand);
  }
  SplitObjects(const SplitObjects&) = delete;
  SplitObjects& operator=(const SplitObjects&) = delete;

  const std::vector<TvqxComponent*>& All() const noexcept { return FAll; }
  void Add(TvqxComponent* c) { c->SetParent(&FBand); }
  // Empties the band's list.
  void Detach() {
    while (!FBand.Objects().Empty()) FBand.Objects()[FBand.Objects().Count() - 1]->SetParent(nullptr);
  }

private:
  TvqxBand& FBand;
  std::vector<TvqxComponent*> FAll;
};

// The objects of `rest` below `o` that share its horizontal extent move down by `amount`, each
// at most once per part.
void ShiftBelow(TvqxReportComponent& o, double amount, const std::vector<TvqxReportComponent*>& rest,
                std::vector<TvqxReportComponent*>& moved) {
  for (TvqxReportComponent* m : rest) {
    if (m == &o || std::find(moved.begin(), moved.end(), m) != moved.end()) continue;
    if (m->Top() < o.Top() + o.Height()) continue;
    if (o.Left() + o.Width() - m->Left() > 0.0001 && m->Left() + m->Width() - o.Left() > 0.0001) {
      m->SetTop(m->Top() + amount);
      moved.push_back(m);
    }
  }
}

}  // namespace

// The band is printed in parts, each as high as the free space: stretchable objects give what of
// their content fits and keep the rest for the next part, other objects move whole to the part
// where they fit. A part that prints nothing twice in a row (a line taller than a fresh page,
// or no room below the headers) ends the split: what is left prints as it stands, cut off by
// the page, rather than opening pages without end.
void TvqxEngine::DrawSplit(TvqxBand& band) {
  if (FFinalPass) band.CreateFillMemo();
  TvqxMemoView* fill = band.FillMemo();
  SplitObjects objects(band);
  std::vector<TvqxReportComponent*> rest;
  for (TvqxComponent* c : objects.All()) {
    auto* rc = vqxAs<TvqxReportComponent>(c);
    if (!rc || c == fill || vqxAs<TvqxSubreport>(c)) continue;
    rest.push_back(rc);
    if (TvqxStretcheable* s = AsStretchable(c)) {
      s->InitPart();
      s->SetSaveHeight(s->Height());
    }
  }
  // A band repeated on every new page must not print itself again while it is being split.
  std::vector<size_t> hidden;
  for (size_t i = 0; i < FHeaderList.Count(); ++i)
    if (FHeaderList.Items(i).Band == &band) {
      FHeaderList.Items(i).Band = nullptr;
      hidden.push_back(i);
    }
  struct Unhide {
    TvqxHeaderList& List;
    std::vector<size_t>& Hidden;
    TvqxBand* Band;
    ~Unhide() {
      for (size_t i : Hidden)
        if (i < List.Count() && !List.Items(i).Band) List.Items(i).Band = Band;
    }
  } unhide{FHeaderList, hidden, &band};

  const size_t total = rest.size();
  std::vector<TvqxReportComponent*> moved;
  double free = FreeSpace();
  bool anyOutput = false;
  int idleParts = 0;
  while (!rest.empty()) {
    moved.clear();
    LetGuiBreathe();
    if (Report().Terminated()) break;
    bool progress = false;
    const bool giveUp = idleParts >= 2;
    for (size_t i = 0; i < rest.size();) {
      TvqxReportComponent& o = *rest[i];
      TvqxStretcheable* s = AsStretchable(&o);
      double part = 0, h = o.Height();
      bool fits = free >= o.Top() + h;
      if (s) {
        s->SetSavedTop(o.Top());
        if (o.Top() < free) {
          o.SetHeight(free - o.Top());
          part = s->DrawPart();
          fits = !s->HasNextDataPart(free);
        } else {
          fits = false;
        }
        h = s->SaveHeight();
      }
      if (fits || giveUp) {
        o.SetHeight(h);
        objects.Add(o.GetSaveToComponent());
        rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(i));
        progress = true;
      } else if (s && o.Top() < free) {
        ShiftBelow(o, part, rest, moved);
        if (std::abs(part - o.Height()) >= 0.0001) {
          objects.Add(o.GetSaveToComponent());
          s->SetSaveHeight(s->SaveHeight() - o.Height() + part);
          progress = true;
        } else {
          o.SetTop(free);
          o.SetHeight(s->SaveHeight());
        }
        ++i;
      } else if (s) {
        ++i;
      } else if (o.Height() <= GetPageHeight() - FooterHeight()) {
        if (o.Top() < free) {
          ShiftBelow(o, free - o.Top(), rest, moved);
          o.SetTop(free);
        }
        ++i;
      } else {
        // Taller than any page: printed here, cut off by the page.
        objects.Add(o.GetSaveToComponent());
        rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(i));
        progress = true;
      }
    }
    idleParts = progress ? 0 : idleParts + 1;
    // The part's height: as high as its objects reach.
    band.SetHeight(0);
    band.SetHeight(LowestBottom(band));
    if (rest.empty())
      for (TvqxComponent* c : band.Objects()) {
        auto* view = vqxAs<TvqxView>(c);
        if (view && view->Align() == baBottom) view->SetTop(band.Height() - view->Height());
        if (TvqxStretcheable* st = AsStretchable(c); st && st->StretchMode() == smMaxHeight)
          st->SetHeight(band.Height() - st->Top());
      }
    if (fill && !band.Objects().Empty()) {
      objects.Add(fill);
      band.CreateFillMemo();
    }
    band.SetLeft(FCurX);
    band.SetTop(FCurY);
    if (!band.Objects().Empty()) AddToStore(band);
    FCurY += band.Height();
    FCurBand = &band;
    anyOutput = anyOutput || progress;
    if (!rest.empty()) NewColumn();
    objects.Detach();
    const bool untouched = !anyOutput && rest.size() == total;
    for (TvqxReportComponent* o : rest) {
      o->SetTop(o->Top() - free);
      TvqxStretcheable* s = AsStretchable(o);
      if (s && untouched) o->SetTop(s->SavedTop());
      if (o->Top() < 0) o->SetTop(0);
      if (s) o->SetHeight(s->SaveHeight());
    }
    if (FFinalPass) band.CreateFillMemo();
    free = FreeSpace();
  }
}

// ---- suppressed values on a new page ------------------------------------------------------------

// A band about to move to a new page or column shows its suppressed values again there; its
// objects take their data once more, and scripts can tell the second call by SecondScriptCall.
void TvqxEngine::CheckSuppress(TvqxBand& band) {
  bool any = false;
  for (TvqxComponent* c : band.Objects())
    if (auto* memo = vqxAs<TvqxCustomMemoView>(c); memo && memo->SuppressRepeated()) {
      memo->ResetSuppress();
      any = true;
    }
  if (!any || band.RunState().HasVBands) return;
  UnStretch(band);
  FCurLine = band.RunState().LineN;
  FCurLineThrough = band.RunState().LineThrough;
  FSecondScriptCall = true;
  struct Reset {
    bool& Flag;
    ~Reset() { Flag = false; }
  } reset{FSecondScriptCall};
  Stretch(band);
}

}  // namespace vqx

namespace vqx {

// A band printed while a subreport runs on its parent goes into the output band, copied with
// its objects and their links to the template objects they came from.
void TvqxEngine::CopyToOutput(TvqxBand& band) {
  // Bands are made by their own class, so the copy reads every property the band has.
  std::unique_ptr<Persistent> made(band.ClassType().Create(nullptr));
  auto* copy = vqxAs<TvqxBand>(made.get());
  if (!copy) return;
  made.release();
  copy->SetParent(FOutputTo);
  copy->AssignAllWithOriginals(band);
  copy->SetName(band.Name());
  if (FFinalPass) copy->CreateFillMemo();
}

}  // namespace vqx
