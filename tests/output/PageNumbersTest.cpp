// Page-number lists: "1,3,5-12", a trailing "-" running to the last page.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/vqxError.h"
#include "output/vqxPageNumbers.h"

namespace vqx {
namespace {

TEST(PageNumbers, ListsAndRanges) {
  struct Case {
    std::string Text;
    int Total;
    std::vector<int> Pages;
  };
  const Case cases[] = {
      {"", 5, {}},
      {"   ", 5, {}},
      {"1,3,5-7", 10, {1, 3, 5, 6, 7}},
      {" 2 - 4 ", 10, {2, 3, 4}},
      {"8-", 10, {8, 9, 10}},
      {"3,3,1", 5, {3, 3, 1}},         // order and duplicates as written
      {"5-3", 10, {}},                  // a range running backwards names nothing
      {"4-100", 6, {4, 5, 6}},          // ranges stop at the last page
      {"0,7,2", 5, {2}},                // numbers outside the document are left out
      {"1-2000000000", 3, {1, 2, 3}},   // a huge range costs no more than the document
      {"2-3-", 10, {3, 4, 5, 6, 7, 8, 9, 10}},  // the last dash starts the range
  };
  for (const Case& c : cases) EXPECT_EQ(vqxParsePageNumbers(c.Text, c.Total), c.Pages) << '"' << c.Text << '"';
}

TEST(PageNumbers, PiecesThatAreNotNumbersFail) {
  for (const char* text : {"1,,3", "a", "1-b", "-", ",", "-4", "1.5", "99999999999"})
    EXPECT_THROW(vqxParsePageNumbers(text, 10), EConvertError) << text;
}

TEST(PageNumbers, EmptyListExportsEveryPage) {
  EXPECT_EQ(vqxPageIndexes("", 3), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(vqxPageIndexes("2-", 3), (std::vector<int>{1, 2}));
  // A list that names only pages beyond the document exports nothing, not everything.
  EXPECT_TRUE(vqxPageIndexes("9", 3).empty());
}

}  // namespace
}  // namespace vqx
