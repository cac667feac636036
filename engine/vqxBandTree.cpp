/*
 * Links the bands of a page by position. Run state is cleared, bands are sorted, groups are linked
 * and taken out of the list, then headers and footers, and the data bands left over form the tree.
 * That order matters, because each step looks at neighbours in a list from which the earlier steps
 * have removed their bands. What is still in the list at the end is reported as misplaced.
 */
#include "engine/vqxBandTree.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "base/vqxStringList.h"
#include "report/data/vqxDBSet.h"
#include "report/vqxBand.h"
#include "report/vqxPage.h"

namespace vqx {
namespace {

bool IsGroupHeader(const TvqxBand* b) noexcept { return b->BandNumber() == 12; }
bool IsGroupFooter(const TvqxBand* b) noexcept { return b->BandNumber() == 13; }
// For data bands the number is also the level: 6 is the outermost, 11 the deepest.
bool IsDataBand(const TvqxBand* b) noexcept { return b->BandNumber() >= 6 && b->BandNumber() <= 11; }
bool IsHeader(const TvqxBand* b) noexcept { return b->BandNumber() == 4; }
bool IsFooter(const TvqxBand* b) noexcept { return b->BandNumber() == 5; }

// Starts a band's run state afresh and gives a data band its rows.
void ResetBand(TvqxBand& band) {
  // The run state lives on the band and outlasts a run, so old links must go before new ones are
  // made.
  TvqxBandRunState& run = band.RunState();
  run.SubBands.clear();
  run.Header = run.Footer = run.Group = nullptr;
  run.HasVBands = false;
  run.DataSet = nullptr;
  if (auto* data = vqxAs<TvqxDataBand>(&band)) {
    run.DataSet = data->DataSet();
    if (!run.DataSet && data->RowCount() > 0) run.DataSet = data->VirtualDataSet();
    if (run.DataSet) run.DataSet->Initialize();
  }
}

// The bands of numbers 4 to 13 in the order of their tops (lefts for vertical bands), compared
// as fixed-width text of two decimals so that bands a rounding apart keep the page's order.
std::vector<TvqxBand*> SortedBands(const std::vector<TvqxBand*>& bands, bool vertical) {
  std::vector<std::pair<std::string, TvqxBand*>> keyed;
  for (TvqxBand* b : bands) {
    // Bands with other numbers, such as titles and page headers, have no place in the tree; the
    // engine finds them by class.
    if (b->BandNumber() < 4 || b->BandNumber() > 13) continue;
    char key[64];
    // Padding to nine characters makes text order agree with number order: "    75.59" sorts
    // before "   100.00", because a blank sorts before a digit. Tops of 20.001 and 20.004 give the
    // same key and the stable sort keeps their order.
    std::snprintf(key, sizeof key, "%9.2f", vertical ? b->Left() : b->Top());
    keyed.emplace_back(key, b);
  }
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<TvqxBand*> list;
  list.reserve(keyed.size());
  for (auto& k : keyed) list.push_back(k.second);
  return list;
}

void Erase(std::vector<TvqxBand*>& list, const TvqxBand* band) {
  list.erase(std::remove(list.begin(), list.end(), band), list.end());
}

void ConnectGroups(std::vector<TvqxBand*>& list, StringList& errors) {
  std::vector<TvqxBand*> connected;
  for (size_t i = 0; i < list.size();) {
    if (!IsGroupHeader(list[i])) {
      ++i;
      continue;
    }
    // The first header of an unbroken run stands for the chain, and its SubBands hold every header
    // of the run, itself included, from outer to inner.
    TvqxBand* first = list[i];
    for (; i < list.size() && IsGroupHeader(list[i]); ++i) {
      first->RunState().SubBands.push_back(list[i]);
      connected.push_back(list[i]);
    }
    size_t j = i;
    while (j < list.size() && !IsDataBand(list[j])) ++j;
    if (j < list.size()) list[j]->RunState().Group = first;
    else errors.Add("No data band for the group " + first->Name());
  }
  for (size_t i = 0; i < list.size(); ++i) {
    if (!IsGroupFooter(list[i])) continue;
    // Searches upwards for the nearest header still without a footer, so inner groups close first:
    // headers A, B and footers F1, F2 pair as B with F1 and A with F2.
    size_t h = i;
    while (h > 0 && !(IsGroupHeader(list[h - 1]) && !list[h - 1]->RunState().Footer)) --h;
    if (h > 0) list[h - 1]->RunState().Footer = list[i];
    else errors.Add("No group header for " + list[i]->Name());
    connected.push_back(list[i]);
  }
  // Removed only now, as the loops above work by index. With the group bands gone, a data header
  // above a group header becomes the direct neighbour of the data band.
  for (const TvqxBand* b : connected) Erase(list, b);
}

void ConnectHeaders(std::vector<TvqxBand*>& list, StringList& errors) {
  std::vector<TvqxBand*> connected;
  for (size_t i = 0; i < list.size(); ++i) {
    if (!IsDataBand(list[i])) continue;
    // Only direct neighbours count: a header just above the data band and a footer just below it.
    if (i > 0 && IsHeader(list[i - 1])) {
      list[i]->RunState().Header = list[i - 1];
      connected.push_back(list[i - 1]);
    }
    if (i + 1 < list.size() && IsFooter(list[i + 1])) {
      list[i]->RunState().Footer = list[i + 1];
      connected.push_back(list[i + 1]);
    }
  }
  for (const TvqxBand* b : connected) Erase(list, b);
  for (size_t i = 0; i < list.size();) {
    if (IsHeader(list[i]) || IsFooter(list[i])) {
      // Dropped from the list after being reported, so the band does not get a second error line
      // as misplaced.
      errors.Add("Unconnected header/footer " + list[i]->Name());
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}

// Takes the detail levels of `parent` out of the list, from `from` on.
void MakeTree(std::vector<TvqxBand*>& list, size_t from, TvqxBand& parent) {
  const int level = parent.BandNumber();
  while (from < list.size()) {
    TvqxBand* b = list[from];
    if (b->BandNumber() <= level) return;
    // A band that skips a level, such as 8 under 6, stays in the list and ends up in the error
    // list.
    if (b->BandNumber() != level + 1) {
      ++from;
      continue;
    }
    // Removal moves the next band to this index, so the index must not advance.
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(from));
    // A band without a data set leaves the list but is not joined to its parent, so neither it nor
    // its details print, and no error is reported.
    if (b->RunState().DataSet) parent.RunState().SubBands.push_back(b);
    if (b->BandNumber() < 11) MakeTree(list, from, *b);
  }
}

// The objects of horizontal bands that lie within a vertical band's extent move into it.
void MoveCells(const std::vector<TvqxBand*>& all, const std::vector<TvqxBand*>& vertical, std::vector<TvqxCell>& cells) {
  for (TvqxBand* h : all) {
    if (h->Vertical() || vqxAs<TvqxOverlay>(h)) continue;
    // Works on a copy, because SetParent changes the band's own object list during the walk.
    const std::vector<TvqxComponent*> objects(h->Objects().begin(), h->Objects().end());
    for (TvqxComponent* o : objects)
      for (TvqxBand* v : vertical) {
        // The small tolerance lets an object that exactly fills the vertical band pass despite
        // rounding.
        if (o->Left() < v->Left() - 0.0001 || o->Left() + o->Width() > v->Left() + v->Width() + 0.0001) continue;
        o->SetParent(v);
        // The position becomes relative to the vertical band: an object at 130 in a band at 100
        // moves to 30.
        o->SetLeft(o->Left() - v->Left());
        cells.emplace_back(o, h);
        h->RunState().HasVBands = true;
        break;
      }
  }
}

}  // namespace

void vqxBuildBandTree(TvqxReportPage& page, bool vertical, StringList& errors, std::vector<TvqxCell>& cells) {
  // Alignment must come first, since the positions it settles decide the order of the bands.
  page.AlignChildren();
  std::vector<TvqxBand*>& top = vertical ? page.VSubBands() : page.SubBands();
  top.clear();
  std::vector<TvqxBand*> bands;
  for (TvqxComponent* c : page.Objects())
    if (c->IsBand() && static_cast<TvqxBand*>(c)->Vertical() == vertical) bands.push_back(static_cast<TvqxBand*>(c));
  // Resets only bands of the requested direction, so the horizontal build must precede the
  // vertical one; run later, it would clear the HasVBands marks set by MoveCells.
  for (TvqxBand* b : bands) ResetBand(*b);
  if (vertical && !bands.empty()) {
    std::vector<TvqxBand*> all;
    for (TvqxComponent* c : page.Objects())
      if (c->IsBand()) all.push_back(static_cast<TvqxBand*>(c));
    MoveCells(all, bands, cells);
  }

  std::vector<TvqxBand*> list = SortedBands(bands, vertical);
  ConnectGroups(list, errors);
  ConnectHeaders(list, errors);
  for (size_t i = 0; i < list.size();) {
    TvqxBand* b = list[i];
    if (b->BandNumber() != 6) {
      ++i;
      continue;
    }
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    if (b->RunState().DataSet) top.push_back(b);
    MakeTree(list, i, *b);
  }
  for (const TvqxBand* b : list) errors.Add("Incorrect band position: " + b->Name());
}

}  // namespace vqx
