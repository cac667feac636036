/*
 * Searches prepared pages by replaying each one into a recording canvas and testing the strings it
 * drew. Start sets the text and the place to begin; FindNext and FindPrevious walk the pages from
 * there and share FPage, FAfterOutput and FLast, so a caller can change direction at the last hit.
 * Both ask OnPage before a page is drawn, and a false answer ends the call without a hit and sets
 * FCancelled.
 */
#include "preview/vqxPreviewSearch.h"

#include <algorithm>
#include <vector>

#include "base/vqxUtf8.h"
#include "platform/vqxRecordingCanvas.h"
#include "report/vqxCustomPreviewPages.h"

namespace vqx {

void TvqxPreviewSearch::Start(std::string text, bool caseSensitive, int startPage) {
  FText = std::move(text);
  FCaseSensitive = caseSensitive;
  FKey = caseSensitive ? FText : UpperCase(FText);
  FPage = startPage < 0 ? 0 : startPage;
  FAfterOutput = -1;
  FLast = {};
}

bool TvqxPreviewSearch::Matches(std::string_view text) const {
  if (FCaseSensitive) return text.find(FKey) != std::string_view::npos;
  return UpperCase(text).find(FKey) != std::string::npos;
}

// Both bounds are exclusive, and a `before` of -1 means no upper bound. With after = 2 and before
// = -1 the first match from output 3 on is returned; with after = -1, before = 3 and `last` set,
// it is the latest match among outputs 0 to 2.
TvqxSearchHit TvqxPreviewSearch::SearchPage(TvqxCustomPreviewPages& pages, int page, int after, int before,
                                            bool last) const {
  const TvqxPageSize size = pages.GetPageSize(page);
  RecordingCanvas rec(size.Width, size.Height);
  pages.DrawPage(page, rec, 1, 1, 0, 0);
  // Text outputs are counted in drawing order; translations move what follows them.
  struct Origin {
    double X = 0, Y = 0;
  };
  std::vector<Origin> saved;
  Origin origin;
  int output = -1;
  TvqxSearchHit found;
  for (size_t i = 0; i < rec.Count(); ++i) {
    const RecordingCanvas::Command c = rec.At(i);
    switch (c.Kind()) {
      case RecordKind::Save:
        saved.push_back(origin);
        break;
      case RecordKind::Restore:
        if (!saved.empty()) {
          origin = saved.back();
          saved.pop_back();
        }
        break;
      case RecordKind::Translate:
        origin.X += c.Values()[0];
        origin.Y += c.Values()[1];
        break;
      case RecordKind::TextOut: {
        // Counted before the match test, so an output has the same number whatever text is sought.
        ++output;
        if (output <= after || (before >= 0 && output >= before) || !Matches(c.Text())) break;
        double width = 0;
        for (double a : c.Advances()) width += a;
        rec.Font() = c.Font();
        if (c.Advances().empty()) width = rec.TextWidth(c.Text());
        const double x = origin.X + c.Values()[0], y = origin.Y + c.Values()[1];
        TvqxSearchHit hit;
        hit.Page = page;
        hit.Output = output;
        hit.Rect = RectD{x, y, x + width, y + rec.TextHeight(c.Text())};
        if (!last) return hit;
        found = hit;
        break;
      }
      default:
        break;
    }
  }
  return found;
}

bool TvqxPreviewSearch::GoOn(int page) {
  FCancelled = OnPage && !OnPage(page);
  return !FCancelled;
}

TvqxSearchHit TvqxPreviewSearch::FindNext(TvqxCustomPreviewPages& pages, int pageCount) {
  if (FText.empty()) return {};
  const int count = pageCount < 0 ? pages.GetCount() : std::min(pageCount, pages.GetCount());
  FCancelled = false;
  for (; FPage < count; ++FPage) {
    if (!GoOn(FPage)) return {};
    TvqxSearchHit hit = SearchPage(pages, FPage, FAfterOutput, -1, false);
    if (hit.Found()) {
      FAfterOutput = hit.Output;
      FLast = hit;
      return hit;
    }
    FAfterOutput = -1;
  }
  FLast = {};
  return {};
}

TvqxSearchHit TvqxPreviewSearch::FindPrevious(TvqxCustomPreviewPages& pages, int pageCount) {
  if (FText.empty()) return {};
  const int count = pageCount < 0 ? pages.GetCount() : std::min(pageCount, pages.GetCount());
  FCancelled = false;
  // From the last hit backwards; without one, from the end of the page the search is at.
  int page = std::min(FLast.Found() ? FLast.Page : FPage, count - 1);
  // The bound holds for the first page only. After a hit on page 4, output 7, outputs 0 to 6 of
  // page 4 are examined, then the whole of page 3.
  int before = FLast.Found() ? FLast.Output : -1;
  for (; page >= 0; --page, before = -1) {
    if (!GoOn(page)) return {};
    TvqxSearchHit hit = SearchPage(pages, page, -1, before, true);
    if (hit.Found()) {
      FPage = page;
      FAfterOutput = hit.Output;
      FLast = hit;
      return hit;
    }
  }
  // With nothing found the position is rewound, so a following FindNext begins at the first page.
  FPage = 0;
  FAfterOutput = -1;
  FLast = {};
  return {};
}

}  // namespace vqx
