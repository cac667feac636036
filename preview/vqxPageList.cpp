#include "preview/vqxPageList.h"

#include <algorithm>
#include <cmath>

namespace vqx {

namespace {
// A4 at 96 pixels per inch: what an index without a page is drawn as.
constexpr int kDefaultPageWidth = 794, kDefaultPageHeight = 1123;
// How far FindPage looks around the row it found for a page containing the point.
constexpr int kNearbyPages = 20;

int Scaled(int size, double zoom) { return static_cast<int>(std::nearbyint(size * zoom)); }
}  // namespace

void TvqxPageList::Clear() noexcept {
  FItems.clear();
  FMaxWidth = 0;
}

void TvqxPageList::AddPage(int width, int height, double zoom) {
  TvqxPageItem item;
  item.Width = Scaled(width, zoom);
  item.Height = Scaled(height, zoom);
  FItems.push_back(item);
}

int TvqxPageList::Bottom() const noexcept {
  if (FItems.empty()) return 0;
  const TvqxPageItem& last = FItems.back();
  return last.OffsetY + last.Height;
}

void TvqxPageList::PlaceRow(int first, int last, int y, int availableWidth) {
  int x = 0;
  for (int i = first; i < last; ++i) {
    FItems[static_cast<size_t>(i)].OffsetX = x;
    FItems[static_cast<size_t>(i)].OffsetY = y;
    x += FItems[static_cast<size_t>(i)].Width + kGap;
  }
  const int rowWidth = x - kGap;
  const int half = (availableWidth - rowWidth) / 2;
  const int shift = half < 0 ? kGap : kGap + half;
  for (int i = first; i < last; ++i) FItems[static_cast<size_t>(i)].OffsetX += shift;
  FMaxWidth = std::max(FMaxWidth, rowWidth);
}

void TvqxPageList::CalcBounds(int availableWidth) {
  FMaxWidth = 0;
  int y = kGap;
  const int count = Count();
  for (int first = 0; first < count;) {
    int last = first, x = 0, rowHeight = 0;
    // A page starts a new row only when the row has one and the page would pass the edge.
    while (last < count) {
      const TvqxPageItem& item = FItems[static_cast<size_t>(last)];
      if (last > first && x + item.Width > availableWidth) break;
      x += item.Width + kGap;
      rowHeight = std::max(rowHeight, item.Height);
      ++last;
    }
    PlaceRow(first, last, y, availableWidth);
    y += rowHeight + kGap;
    first = last;
  }
}

TvqxPageRect TvqxPageList::GetPageBounds(int index, int availableWidth, double zoom, bool rightToLeft) const {
  TvqxPageRect r;
  if (index < 0 || index >= Count()) {
    const int w = Scaled(kDefaultPageWidth, zoom), h = Scaled(kDefaultPageHeight, zoom);
    r.Left = std::max(kGap, (availableWidth - w) / 2 + kGap);
    r.Top = Scaled(kGap, zoom);
    r.Right = r.Left + w;
    r.Bottom = r.Top + h;
    return r;
  }
  const TvqxPageItem& item = FItems[static_cast<size_t>(index)];
  r.Left = rightToLeft ? availableWidth - item.Width - item.OffsetX : item.OffsetX;
  r.Top = item.OffsetY;
  r.Right = r.Left + item.Width;
  r.Bottom = r.Top + item.Height;
  return r;
}

int TvqxPageList::FindPage(int y, int x) const {
  if (FItems.empty()) return 0;
  const auto counts = [x](const TvqxPageItem& item) { return item.OffsetY - (x == 0 ? item.Height / 5 : 0); };
  // Rows share their top, so the tops rise with the index: a binary search finds the row.
  int low = 0, high = Count() - 1, found = 0;
  while (low <= high) {
    const int mid = (low + high) / 2;
    if (counts(FItems[static_cast<size_t>(mid)]) <= y) {
      found = mid;
      low = mid + 1;
    } else {
      high = mid - 1;
    }
  }
  if (x == 0) return found;
  const int from = std::max(0, found - kNearbyPages), to = std::min(Count() - 1, found + kNearbyPages);
  for (int i = from; i <= to; ++i) {
    const TvqxPageItem& item = FItems[static_cast<size_t>(i)];
    if (x >= item.OffsetX && x < item.OffsetX + item.Width && y >= item.OffsetY && y < item.OffsetY + item.Height)
      return i;
  }
  return found;
}

}  // namespace vqx
