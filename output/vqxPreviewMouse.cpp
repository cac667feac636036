/*
 * Turns a pointer position into the view below it and an answer for the preview. ObjectOver
 * converts the position to page units, finds the view, lets EnterLeave fire events on a move,
 * fills in cursor and texts, and then handles clicks and button-up. Between calls only the page
 * index and ordinal of the last view are remembered, not a pointer, because pages may be rebuilt
 * in between.
 */
#include "output/vqxPreviewMouse.h"

#include <algorithm>
#include <vector>

#include "base/vqxStringList.h"
#include "report/vqxBand.h"
#include "report/vqxCustomPreviewPages.h"
#include "report/vqxPage.h"
#include "report/vqxReport.h"
#include "report/vqxTypes.h"
#include "report/vqxView.h"

namespace vqx {

namespace {

// The view at `ordinal` among the page's objects, or null.
TvqxView* ViewAt(TvqxReportPage& page, int ordinal) {
  // OrdinalOf answers -1 for a component not on the page, which ends here as null.
  if (ordinal < 0) return nullptr;
  const std::vector<TvqxComponent*> all = page.AllObjects();
  return ordinal < static_cast<int>(all.size()) ? dynamic_cast<TvqxView*>(all[static_cast<size_t>(ordinal)]) : nullptr;
}

int OrdinalOf(TvqxReportPage& page, const TvqxComponent* c) {
  const std::vector<TvqxComponent*> all = page.AllObjects();
  const auto it = std::find(all.begin(), all.end(), c);
  return it == all.end() ? -1 : static_cast<int>(it - all.begin());
}

// The drill-down group header the view is or lies in.
TvqxGroupHeader* DrillHeaderOf(TvqxComponent* c) {
  // The search starts at the component itself and climbs through its parents; headers without
  // drill-down are passed over.
  for (; c; c = c->Parent())
    if (auto* header = dynamic_cast<TvqxGroupHeader*>(c); header && header->DrillDown()) return header;
  return nullptr;
}

// "short|long": the short hint before the bar, the long one after it (both the text when
// there is no bar).
void SplitHint(const std::string& hint, std::string& shortHint, std::string& longHint) {
  const size_t bar = hint.find('|');
  shortHint = bar == std::string::npos ? hint : hint.substr(0, bar);
  longHint = bar == std::string::npos ? hint : hint.substr(bar + 1);
}

bool HasLink(const TvqxView& view) {
  const TvqxHyperlink& link = view.Hyperlink();
  // A custom link counts as none here: its value is not shown as status and a click does not
  // follow it.
  return !link.Value.empty() && link.Kind != hkCustom;
}

}  // namespace

void TvqxPreviewMouse::Forget() noexcept {
  FLastPage = -1;
  FLastOrdinal = -1;
}

void TvqxPreviewMouse::EnterLeave(TvqxCustomPreviewPages& pages, TvqxReport& report, int pageIndex, int ordinal,
                                  TvqxView*& view, TvqxMouseAnswer& answer) {
  // Moving within one view fires nothing.
  if (pageIndex == FLastPage && ordinal == FLastOrdinal) return;
  if (FLastPage >= 0) {
    // The page of the view left may be another one; building it may rebuild this one too.
    if (TvqxReportPage* last = pages.GetPage(FLastPage))
      if (TvqxView* left = ViewAt(*last, FLastOrdinal)) report.DoMouseLeave(*left, answer.Refresh);
    // GetPage for the page left may have evicted and rebuilt this one, so the caller's view
    // pointer is replaced before it is used again.
    if (pageIndex >= 0)
      if (TvqxReportPage* page = pages.GetPage(pageIndex)) view = ViewAt(*page, ordinal);
  }
  // Over an empty spot both become -1, so the view left gets its leave event just once. Both are
  // set before the enter handler runs.
  FLastPage = view ? pageIndex : -1;
  FLastOrdinal = view ? ordinal : -1;
  if (view) report.DoMouseEnter(*view, answer.Refresh);
}

bool TvqxPreviewMouse::Leave(TvqxCustomPreviewPages& pages, TvqxReport& report) {
  TvqxMouseAnswer answer;
  TvqxView* none = nullptr;
  EnterLeave(pages, report, -1, -1, none, answer);
  return answer.Refresh;
}

bool TvqxPreviewMouse::ToggleDrill(TvqxReport& report, TvqxView& view) {
  TvqxGroupHeader* header = DrillHeaderOf(&view);
  if (!header || header->DrillName().empty()) return false;
  StringList& state = report.DrillState();
  const std::ptrdiff_t at = state.IndexOf(header->DrillName());
  // The list holds the names of toggled groups: a first click adds the name, a second one takes it
  // out again.
  if (at >= 0) state.Delete(static_cast<size_t>(at));
  else state.Add(header->DrillName());
  return true;
}

TvqxMouseAnswer TvqxPreviewMouse::ObjectOver(TvqxCustomPreviewPages& pages, TvqxReport& report, int pageIndex,
                                             double x, double y, int button, int shift, double zoom, double pageLeft,
                                             double pageTop, TvqxMouseEventKind kind, bool useHints) {
  TvqxMouseAnswer answer;
  TvqxReportPage* page = pages.GetPage(pageIndex);
  if (!page || zoom <= 0) return answer;
  // With the page origin at 10 and a zoom of 2, x = 210 is 100 units into the page; the margin
  // then comes off because objects are placed from the printable area's corner.
  const double px = (x - pageLeft) / zoom - page->LeftMargin() * vq01cm;
  const double py = (y - pageTop) / zoom - page->TopMargin() * vq01cm;
  TvqxView* view = dynamic_cast<TvqxView*>(page->GetContainedComponent(px, py));
  // Only a move can enter or leave a view; its place on the page is looked up for that.
  if (kind == meMove) EnterLeave(pages, report, pageIndex, view ? OrdinalOf(*page, view) : -1, view, answer);
  // EnterLeave may have emptied view or rebuilt the page, so `page` must not be used from here on.
  if (!view) return answer;

  answer.View = view;
  answer.Cursor = view->Cursor();
  if (HasLink(*view)) {
    answer.Status = view->Hyperlink().Value;
    answer.Cursor = crHandPoint;
  } else if (useHints && view->ShowHint()) {
    SplitHint(view->Hint(), answer.Hint, answer.Status);
  }
  // Comes last, so the hand replaces the view's own cursor anywhere inside a drill-down group
  // header.
  if (DrillHeaderOf(view)) answer.Cursor = crHandPoint;

  switch (kind) {
    case meClick:
    case meDblClick: {
      // The report's handler runs first, since its Modified answer decides below whether a link is
      // followed.
      report.DoPreviewClick(*view, button, shift, answer.Modified, kind == meDblClick);
      if (kind != meClick || button != kMouseLeft) break;
      // Drilling goes before the link: a linked view inside a drill-down header toggles the group
      // and is not followed, even if the handler changed the page.
      if (ToggleDrill(report, *view)) {
        answer.DrillToggled = true;
      } else if (!answer.Modified && HasLink(*view)) {
        answer.Follow = true;
        answer.Link.Assign(view->Hyperlink());
      }
      break;
    }
    case meUp:
      report.DoMouseUp(*view, px, py, button, shift, answer.Refresh);
      break;
    default:
      break;
  }
  return answer;
}

}  // namespace vqx
