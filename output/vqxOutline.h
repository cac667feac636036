#pragma once
// The outline of prepared pages: a tree of "item" elements under the document's "outline"
// element, each with its text, page (0-based) and top; the current element is where the next
// item goes.

#include <functional>

#include "report/vqxCustomPreviewPages.h"

namespace vqx {

class TvqxXMLItem;

class TvqxOutline : public TvqxCustomOutline {
public:
  // `root` is the document's "outline" element; `currentPage` answers the page new items
  // go on.
  TvqxOutline(TvqxXMLItem& root, std::function<int()> currentPage);

  int GetCount() const override;
  void AddItem(const std::string& text, int top) override;
  void DeleteItems(int from) override;
  void LevelDown(int index) override;
  void LevelRoot() override;
  void LevelUp() override;
  bool GetItem(int index, std::string& text, int& page, int& top) const override;
  void ShiftItems(int from, int newTop) override;
  int GetCurPosition() const override;

  TvqxXMLItem& Root() const noexcept { return FRoot; }
  TvqxXMLItem* CurItem() const noexcept { return FCurItem; }
  // Adds `pages` to the page of every item from `from` on in the subtree of `item`.
  static void ShiftPages(TvqxXMLItem& item, int pages);

private:
  TvqxXMLItem& FRoot;
  TvqxXMLItem* FCurItem;
  std::function<int()> FCurrentPage;
};

}  // namespace vqx
