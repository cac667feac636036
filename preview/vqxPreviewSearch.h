#pragma once
// Text search over prepared pages: each page is drawn once into a recording canvas and the
// texts it drew are examined in drawing order. A hit is the page and the rectangle of the
// text output (page pixels at 100 %); the next search goes on after it.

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

  bool Active() const noexcept { return !FText.empty(); }
  const std::string& Text() const noexcept { return FText; }
  bool CaseSensitive() const noexcept { return FCaseSensitive; }
  const TvqxSearchHit& LastHit() const noexcept { return FLast; }

private:
  TvqxSearchHit SearchPage(TvqxCustomPreviewPages& pages, int page, int afterOutput) const;
  bool Matches(std::string_view text) const;

  std::string FText, FKey;
  bool FCaseSensitive = false;
  int FPage = 0;
  int FAfterOutput = -1;
  TvqxSearchHit FLast;
};

}  // namespace vqx
