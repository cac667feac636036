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

TvqxSearchHit TvqxPreviewSearch::SearchPage(TvqxCustomPreviewPages& pages, int page, int afterOutput) const {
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
        ++output;
        if (output <= afterOutput || !Matches(c.Text())) break;
        double width = 0;
        for (double a : c.Advances()) width += a;
        rec.Font() = c.Font();
        if (c.Advances().empty()) width = rec.TextWidth(c.Text());
        const double x = origin.X + c.Values()[0], y = origin.Y + c.Values()[1];
        TvqxSearchHit hit;
        hit.Page = page;
        hit.Output = output;
        hit.Rect = RectD{x, y, x + width, y + rec.TextHeight(c.Text())};
        return hit;
      }
      default:
        break;
    }
  }
  return {};
}

TvqxSearchHit TvqxPreviewSearch::FindNext(TvqxCustomPreviewPages& pages, int pageCount) {
  if (FText.empty()) return {};
  const int count = pageCount < 0 ? pages.GetCount() : std::min(pageCount, pages.GetCount());
  for (; FPage < count; ++FPage) {
    TvqxSearchHit hit = SearchPage(pages, FPage, FAfterOutput);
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

}  // namespace vqx
