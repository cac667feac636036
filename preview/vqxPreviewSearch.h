#pragma once
// Text search over prepared pages: each page is drawn once into a recording canvas and the
// texts it drew are examined in drawing order. A hit is the page and the rectangle of the
// text output (page pixels at 100 %); the next search goes on after it.

#include <functional>
#include <string>

#include "platform/vqxCanvas.h"

namespace vqx {

class TvqxCustomPreviewPages;

struct TvqxSearchHit {
  int Page = -1;    // 0-based; -1: no hit
  int Output = -1;  // the text output's position in the page's drawing order
  RectD Rect{0, 0, 0, 0};
  bool Found() const noexcept { return Page >= 0; }
};

class TvqxPreviewSearch {
public:
  // Starts a new search for `text` at page `startPage` (0-based), before its first output.
  void Start(std::string text, bool caseSensitive, int startPage);
  // The next hit after the last one, or a hit that is not Found() after the last page (of
  // the first `pageCount` pages when given: those finished while a report is built).
  TvqxSearchHit FindNext(TvqxCustomPreviewPages& pages, int pageCount = -1);
  // The hit before the last one, going back page by page to page 1.
  TvqxSearchHit FindPrevious(TvqxCustomPreviewPages& pages, int pageCount = -1);
  // Asked before each page is examined; answering false stops the search there (Cancelled()
  // then tells it from a search that found nothing, and the next search starts over).
  std::function<bool(int page)> OnPage;
  bool Cancelled() const noexcept { return FCancelled; }

  bool Active() const noexcept { return !FText.empty(); }
  const std::string& Text() const noexcept { return FText; }
  bool CaseSensitive() const noexcept { return FCaseSensitive; }
  const TvqxSearchHit& LastHit() const noexcept { return FLast; }

private:
  // The first hit after output `after` on `page`, or with `last` the last one before `before`.
  TvqxSearchHit SearchPage(TvqxCustomPreviewPages& pages, int page, int after, int before, bool last) const;
  bool GoOn(int page);
  bool Matches(std::string_view text) const;

  std::string FText, FKey;
  bool FCaseSensitive = false;
  int FPage = 0;
  int FAfterOutput = -1;
  TvqxSearchHit FLast;
  bool FCancelled = false;
};

}  // namespace vqx
