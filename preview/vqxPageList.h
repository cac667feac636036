#pragma once
// Where the pages of a preview workspace lie: each page's size at the current zoom and its
// place in the scrollable area, laid out in centred rows with 10-pixel gaps. Pure geometry,
// so the workspace only asks and paints.

#include <cmath>
#include <cstddef>
#include <vector>

namespace vqx {

// Report units at a zoom to whole screen pixels.
inline int Pixels(double v) { return static_cast<int>(std::nearbyint(v)); }

struct TvqxPageRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  int Width() const noexcept { return Right - Left; }
  int Height() const noexcept { return Bottom - Top; }
  bool Contains(int x, int y) const noexcept { return x >= Left && x < Right && y >= Top && y < Bottom; }
};

struct TvqxPageItem {
  int Height = 0, Width = 0;
  int OffsetX = 0, OffsetY = 0;
};

class TvqxPageList {
public:
  // The gap around and between pages, in pixels.
  static constexpr int kGap = 10;

  void Clear() noexcept;
  // A page of `width` x `height` screen pixels at 100 %, shown at `zoom`.
  void AddPage(int width, int height, double zoom);
  int Count() const noexcept { return static_cast<int>(FItems.size()); }
  const TvqxPageItem& Item(int index) const { return FItems.at(static_cast<std::size_t>(index)); }
  int MaxWidth() const noexcept { return FMaxWidth; }
  // The bottom of the last page (0 without pages).
  int Bottom() const noexcept;

  // Puts the pages into rows no wider than `availableWidth` and centres each row.
  void CalcBounds(int availableWidth);
  // Page `index` in the scrollable area; mirrored with `rightToLeft`. An index outside the
  // list answers a default A4 page at `zoom`, centred.
  TvqxPageRect GetPageBounds(int index, int availableWidth, double zoom, bool rightToLeft = false) const;
  // The page at vertical position `y`: the last page whose top is at most `y` (a page counts
  // once a fifth of it is in view when `x` is 0); with an `x`, a nearby page containing the
  // point wins. 0-based; 0 without pages.
  int FindPage(int y, int x = 0) const;

private:
  void PlaceRow(int first, int last, int y, int availableWidth);

  std::vector<TvqxPageItem> FItems;
  int FMaxWidth = 0;
};

}  // namespace vqx
