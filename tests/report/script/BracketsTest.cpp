// The bracket finder: nesting, quotes, other delimiters, and text that is not an expression.

#include <gtest/gtest.h>

#include <string>

#include "report/script/vqxBrackets.h"

namespace vqx {
namespace {

struct Row {
  std::string Text, Open, Close;
  size_t I;
  std::string Expected;
  size_t ExpectedI, ExpectedJ;
};

TEST(Brackets, FindsTheMatchingBracket) {
  const Row rows[] = {
      {"a[b[c]d]e", "[", "]", 1, "b[c]d", 1, 7},
      {"[x + ']']", "[", "]", 0, "x + ']'", 0, 8},
      {"[IIF(<A> > 0, '[', ']')] tail", "[", "]", 0, "IIF(<A> > 0, '[', ']')", 0, 23},
      {"say [\"a]\" + 'b']", "[", "]", 4, "\"a]\" + 'b'", 4, 15},
      {"<%Page#%> of <%TotalPages#%>", "<%", "%>", 0, "Page#", 0, 8},
      {"[]", "[", "]", 0, "", 0, 1},
      // Not an expression: no bracket at I, a closing bracket first, never closed, past the end.
      {"abc", "[", "]", 1, "", 1, 1},
      {"]x[", "[", "]", 0, "", 0, 0},
      {"[abc", "[", "]", 0, "", 0, 0},
      {"[a", "[", "]", 5, "", 5, 5},
  };
  for (const Row& r : rows) {
    size_t i = r.I, j = 99;
    EXPECT_EQ(vqxGetBrackedVariable(r.Text, r.Open, r.Close, i, j), r.Expected) << r.Text;
    EXPECT_EQ(i, r.ExpectedI) << r.Text;
    EXPECT_EQ(j, r.ExpectedJ) << r.Text;
  }
}

}  // namespace
}  // namespace vqx
