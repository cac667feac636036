// Where the preview puts its pages: rows, centring, the page at a position.

#include <gtest/gtest.h>

#include "preview/vqxPageList.h"

namespace vqx {
namespace {

// Page size in pixels at zoom 1, from which the numbers below follow. With gaps of 10, two pages
// side by side take 794 + 10 + 794 = 1598, and a second row starts at 10 + 1123 + 10 = 1143.
constexpr int kA4W = 794, kA4H = 1123;

TvqxPageList Pages(int count, int availableWidth, double zoom = 1.0) {
  TvqxPageList list;
  for (int i = 0; i < count; ++i) list.AddPage(kA4W, kA4H, zoom);
  // The layout needs the whole list, because a row can be centred only when all its pages are
  // known.
  list.CalcBounds(availableWidth);
  return list;
}

TEST(PageList, PagesFillCentredRowsAsWideAsTheViewAllows) {
  struct Case {
    const char* Name;
    int Available;
    int Lefts[3], Tops[3];
  };
  // Two A4 pages and their gap take 1598 pixels.
  const Case cases[] = {
      {"two per row", 1700, {61, 865, 463}, {10, 10, 1143}},
      {"one per row", 1000, {113, 113, 113}, {10, 1143, 2276}},
      {"too narrow: from the left edge", 500, {10, 10, 10}, {10, 1143, 2276}},
  };
  // Left edges are half the spare width plus 10. For 1700 that is (1700 - 1598) / 2 + 10 = 61, and
  // the third page, alone in its row, gets (1700 - 794) / 2 + 10 = 463. For 500 the spare width is
  // negative and counts as 0, leaving 10.
  for (const Case& c : cases) {
    const TvqxPageList list = Pages(3, c.Available);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(list.Item(i).OffsetX, c.Lefts[i]) << c.Name << " page " << i;
      EXPECT_EQ(list.Item(i).OffsetY, c.Tops[i]) << c.Name << " page " << i;
    }
  }
  EXPECT_EQ(Pages(3, 1700).MaxWidth(), 1598);
  // The bottom is the last row's lower edge, without a gap below it.
  EXPECT_EQ(Pages(3, 1700).Bottom(), 1143 + kA4H);
}

TEST(PageList, ZoomScalesEachPageRounded) {
  const TvqxPageList list = Pages(1, 2000, 0.5);
  EXPECT_EQ(list.Item(0).Width, 397);
  EXPECT_EQ(list.Item(0).Height, 562);  // 561.5, rounded half to even
}

TEST(PageList, ThePageAtAPositionCountsOnceAFifthIsInView) {
  const TvqxPageList list = Pages(3, 1000);
  // Page 2 starts at 1143; a fifth of it is 224 pixels.
  EXPECT_EQ(list.FindPage(0), 0);
  // A fifth is 1123 / 5 = 224.6, cut to 224, so the change comes at 1143 - 224 = 919.
  EXPECT_EQ(list.FindPage(1143 - 225), 0);
  EXPECT_EQ(list.FindPage(1143 - 224), 1);
  EXPECT_EQ(list.FindPage(100000), 2);
  // An empty list also answers 0, so the result alone does not prove that there is a page.
  EXPECT_EQ(TvqxPageList().FindPage(50), 0);
}

TEST(PageList, WithAPointThePageContainingItWins) {
  const TvqxPageList list = Pages(3, 1700);  // pages 0 and 1 side by side
  // The vertical position comes first. Here y = 500 lies in the first row and x = 100 within page
  // 0, which covers 61 to 855.
  EXPECT_EQ(list.FindPage(500, 100), 0);
  EXPECT_EQ(list.FindPage(500, 900), 1);
  EXPECT_EQ(list.FindPage(1200, 500), 2);
}

TEST(PageList, BoundsMirrorRightToLeftAndDefaultOutsideTheList) {
  const TvqxPageList list = Pages(3, 1700);
  const TvqxPageRect normal = list.GetPageBounds(0, 1700, 1.0);
  EXPECT_EQ(normal.Left, 61);
  EXPECT_EQ(normal.Width(), kA4W);
  const TvqxPageRect mirrored = list.GetPageBounds(0, 1700, 1.0, true);
  EXPECT_EQ(mirrored.Left, 1700 - kA4W - 61);
  // For an index outside the list a default page is assumed, scaled by the zoom: 794 * 0.5 = 397
  // wide and 10 * 0.5 = 5 from the top. The 10 added on the left is not scaled.
  const TvqxPageRect missing = list.GetPageBounds(7, 1700, 0.5);
  EXPECT_EQ(missing.Width(), 397);
  EXPECT_EQ(missing.Top, 5);
  EXPECT_EQ(missing.Left, (1700 - 397) / 2 + 10);
  EXPECT_EQ(list.GetPageBounds(-1, 300, 1.0).Left, 10) << "a page wider than the view starts at the edge";
}

}  // namespace
}  // namespace vqx
