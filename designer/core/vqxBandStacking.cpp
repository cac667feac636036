/*
 * Lays out a page's horizontal bands from top to bottom and fits a band's height to its children.
 * Stacking goes in passes: collect the bands, sort them by a text key, pull children behind their
 * parents, then assign Tops one after another. The last pass builds on the Top just given to the
 * previous band, so it must run in the final order.
 */
#include "designer/core/vqxBandStacking.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "base/vqxNumbers.h"
#include "report/vqxBand.h"
#include "report/vqxPage.h"

namespace vqx {
namespace {

enum class Section { Top, Middle, Bottom };

// The text sort key: a band's place in the stack.
std::string SortKey(const TvqxBand& b, bool titleFirst) {
  // Bands without a fixed place sort by the size of their Top, so -30 counts as 30.
  double key = std::fabs(b.Top());
  if (b.Is<TvqxPageHeader>()) key = titleFirst ? 0.01 : 0;
  else if (b.Is<TvqxReportTitle>()) key = titleFirst ? 0 : 0.01;
  else if (b.Is<TvqxColumnHeader>()) key = 0.02;
  else if (b.Is<TvqxColumnFooter>()) key = 99999;
  else if (b.Is<TvqxReportSummary>()) key = 100000;
  else if (b.Is<TvqxPageFooter>()) key = 100001;
  char text[32];
  // Padding to nine characters makes text order equal number order: 5 becomes "     5.00" and
  // sorts before "   120.50", as a space comes before digits. Tops that agree to two decimals tie.
  std::snprintf(text, sizeof text, "%9.2f", key);
  return text;
}

Section SectionOf(const TvqxBand& b) {
  if (b.Is<TvqxPageHeader>() || b.Is<TvqxReportTitle>() || b.Is<TvqxColumnHeader>()) return Section::Top;
  if (b.Is<TvqxPageFooter>() || b.Is<TvqxReportSummary>() || b.Is<TvqxColumnFooter>()) return Section::Bottom;
  return Section::Middle;
}

// The band `child` belongs to through a chain of child links, or null.
const TvqxBand* OwnerOf(const TvqxBand* child, const std::vector<TvqxBand*>& bands) {
  // Climbs a single link; sectionOf calls it repeatedly to reach the root.
  for (const TvqxBand* b : bands)
    if (b->Child() == child) return b;
  return nullptr;
}

}  // namespace

void vqxAdjustBands(TvqxReportPage& page, const TvqxBandStacking& s) {
  std::vector<TvqxBand*> bands;
  for (TvqxComponent* c : page.Objects())
    if (auto* b = dynamic_cast<TvqxBand*>(c); b && !b->Vertical() && !b->IsNullBand()) bands.push_back(b);
  const bool titleFirst = page.TitleBeforeHeader();
  std::vector<std::pair<std::string, TvqxBand*>> keyed;
  for (TvqxBand* b : bands) keyed.emplace_back(SortKey(*b, titleFirst), b);
  // Stable, so bands with equal keys keep their order on the page.
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<TvqxBand*> order;
  for (const auto& k : keyed) order.push_back(k.second);
  // Children right behind their parent.
  for (size_t i = 0; i < order.size(); ++i) {
    TvqxBand* child = order[i]->Child();
    if (!child || child == order[i]) continue;
    const auto at = std::find(order.begin(), order.end(), child);
    if (at == order.end()) continue;
    const size_t from = static_cast<size_t>(at - order.begin());
    order.erase(at);
    // Erasing a child that stood before its parent shifts the parent down by one, and i must
    // follow. With C, A, B where C is A's child, i goes from 1 to 0 and C is inserted at 1, giving
    // A, C, B. The next step then visits C and places its own child.
    if (from < i) --i;
    order.insert(order.begin() + static_cast<std::ptrdiff_t>(i) + 1, child);
  }
  // Every SetTop comes after this return, so free placement leaves the Tops alone. The empty test
  // also protects order[0] below.
  if (s.FreeBands || order.empty()) return;
  const auto sectionOf = [&](const TvqxBand* b) {
    // A child takes the section of the band it hangs from, through any number of links.
    const TvqxBand* root = b;
    for (size_t guard = 0; guard < order.size(); ++guard) {
      const TvqxBand* owner = OwnerOf(root, order);
      if (!owner || owner == b) break;
      root = owner;
    }
    return SectionOf(*root);
  };
  double top = Round8(s.CaptionHeight);
  order[0]->SetTop(top);
  for (size_t i = 1; i < order.size(); ++i) {
    const TvqxBand& prev = *order[i - 1];
    double next = s.Gap + prev.Top() + prev.Height() + s.CaptionHeight;
    // With Gap 4, captions of 16 and a previous band at 16 that is 20 high, next is 56; a grid of
    // 10 takes it to 60.
    if (s.GridY > 0) next = std::nearbyint(next / s.GridY) * s.GridY;
    const Section was = sectionOf(order[i - 1]), now = sectionOf(order[i]);
    // One gap is added even when a top band is followed directly by a bottom band, as both
    // conditions share this test.
    if ((was == Section::Top && now != Section::Top) || (was != Section::Bottom && now == Section::Bottom))
      next += s.SectionGap;
    order[i]->SetTop(Round8(next));
  }
}

// Grows the band but does not shrink it. Children at -5 (20 high) and 10 (30 high) need 40 + 5 =
// 45; they then move to 0 and 15, and the lower one ends at 45.
void vqxAdjustBandHeight(TvqxBand& band) {
  double highest = 0, lowest = 0;
  bool any = false;
  for (TvqxComponent* c : band.Objects()) {
    const TvqxAlign align = c->AlignMode();
    // Bottom and client aligned children are left out of the measuring, but the shift at the end
    // moves them too.
    if (align == baBottom || align == baClient) continue;
    highest = any ? std::min(highest, c->Top()) : c->Top();
    lowest = any ? std::max(lowest, c->Top() + c->Height()) : c->Top() + c->Height();
    any = true;
  }
  if (!any) return;
  // Tall enough for the lowest child, counted from the highest one when that sticks out above.
  const double needed = lowest - std::min(highest, 0.0);
  if (band.Height() < needed) band.SetHeight(needed);
  if (highest < 0)
    for (TvqxComponent* c : band.Objects()) c->SetTop(c->Top() - highest);
}

}  // namespace vqx
