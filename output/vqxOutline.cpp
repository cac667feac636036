/*
 * Stores the outline directly as attributes of XML elements, with one cursor, FCurItem, that the
 * level calls move and whose direct children the indexes count. A position from GetCurPosition
 * fits the `from` of DeleteItems and ShiftItems, which then act on what was added at that level
 * since.
 */
#include "output/vqxOutline.h"

#include "base/vqxNumbers.h"
#include "report/vqxXML.h"

namespace vqx {
namespace {

int IntProp(const TvqxXMLItem& item, std::string_view name) {
  std::int32_t n = 0;
  return TryStrToInt(item.GetProp(name), n) ? n : 0;
}

void ShiftTree(TvqxXMLItem& item, int pages, int dy) {
  item.SetProp("page", IntToStr(IntProp(item, "page") + pages));
  item.SetProp("top", IntToStr(IntProp(item, "top") + dy));
  for (TvqxXMLItem* child : item.Children()) ShiftTree(*child, pages, dy);
}

}  // namespace

TvqxOutline::TvqxOutline(TvqxXMLItem& root, std::function<int()> currentPage)
    : FRoot(root), FCurItem(&root), FCurrentPage(std::move(currentPage)) {}

int TvqxOutline::GetCount() const { return static_cast<int>(FCurItem->Count()); }

void TvqxOutline::AddItem(const std::string& text, int top) {
  TvqxXMLItem* item = FCurItem->Add();
  item->SetName("item");
  item->SetProp("text", text);
  item->SetProp("page", IntToStr(FCurrentPage()));
  item->SetProp("top", IntToStr(top));
  // The new item becomes current, so the next one nests inside it unless LevelUp is called first.
  FCurItem = item;
}

void TvqxOutline::DeleteItems(int from) {
  // Keeps indexes 0 to `from`: with four children and 1, indexes 3 and 2 go; -1 removes all.
  // Deleting must take the child out of its parent, or the count would never fall.
  while (static_cast<int>(FCurItem->Count()) > from + 1 && FCurItem->Count() > 0)
    delete FCurItem->Items(FCurItem->Count() - 1);
}

void TvqxOutline::LevelDown(int index) {
  if (index >= 0 && index < GetCount()) FCurItem = FCurItem->Items(static_cast<size_t>(index));
}

void TvqxOutline::LevelRoot() { FCurItem = &FRoot; }

void TvqxOutline::LevelUp() {
  if (FCurItem != &FRoot && FCurItem->Parent()) FCurItem = FCurItem->Parent();
}

bool TvqxOutline::GetItem(int index, std::string& text, int& page, int& top) const {
  if (index < 0 || index >= GetCount()) return false;
  const TvqxXMLItem& item = *FCurItem->Items(static_cast<size_t>(index));
  text = item.GetProp("text");
  page = IntProp(item, "page");
  top = IntProp(item, "top");
  return true;
}

void TvqxOutline::ShiftItems(int from, int newTop) {
  const int first = from + 1;
  if (first < 0 || first >= GetCount()) return;
  // The first moved item lands on newTop and the rest keep their distances: tops 700 and 750 with
  // newTop 20 give dy -680, so 20 and 70, one page on.
  const int dy = newTop - IntProp(*FCurItem->Items(static_cast<size_t>(first)), "top");
  for (size_t i = static_cast<size_t>(first); i < FCurItem->Count(); ++i) ShiftTree(*FCurItem->Items(i), 1, dy);
}

int TvqxOutline::GetCurPosition() const { return GetCount() - 1; }

void TvqxOutline::ShiftPages(TvqxXMLItem& item, int pages) {
  for (TvqxXMLItem* child : item.Children()) ShiftTree(*child, pages, 0);
}

}  // namespace vqx
