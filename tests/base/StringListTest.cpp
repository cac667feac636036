#include <gtest/gtest.h>

#include "base/vqxError.h"
#include "base/vqxStringList.h"

using namespace vqx;

TEST(StringList, TextEndsEveryLineAndReadingDropsOneTrailingLineEnd) {
  StringList l;
  // CRLF, LF and CR each end a line; Text writes them all as CRLF.
  l.SetText("a\r\nb\nc\rd\r\n");
  ASSERT_EQ(l.Count(), 4u);
  EXPECT_EQ(l[3], "d");
  EXPECT_EQ(l.Text(), "a\r\nb\r\nc\r\nd\r\n");
  EXPECT_EQ(l.JoinedText(), "a\r\nb\r\nc\r\nd");

  l.SetText("x\r\n\r\n");  // two line ends keep one empty line
  ASSERT_EQ(l.Count(), 2u);
  EXPECT_EQ(l[1], "");
  l.SetText("");
  EXPECT_TRUE(l.Empty());
  EXPECT_EQ(l.Text(), "");
}

// Setting the text again writes over the lines there; a text that lies in those very lines
// (a line of the list, or a part of one) still reads as it was before the set.
TEST(StringList, SettingTextAgainFromItsOwnLinesOrOverLongerOnes) {
  StringList l;
  l.SetText("a long first line of the text\r\nsecond line, also long enough\r\nthird");
  l.SetText("short\r\nlines");
  ASSERT_EQ(l.Count(), 2u);
  EXPECT_EQ(l.Text(), "short\r\nlines\r\n");

  l.SetText("first line, long enough to be its own buffer\r\nsecond line, long enough as well");
  l.SetText(l[1]);
  EXPECT_EQ(l.Text(), "second line, long enough as well\r\n");
  l.SetText("0123456789abcdefghij\r\nx");
  l.Add("tail");
  const std::string& first = l[0];
  l.SetText(std::string_view(first).substr(5, 10));
  EXPECT_EQ(l.Text(), "56789abcde\r\n");

  // The line that ends inside the own text splits as any other.
  l.SetText("one\ntwo\r\nthree");
  l.SetText(std::string_view(l[2]));
  EXPECT_EQ(l.Text(), "three\r\n");
}

TEST(StringList, SortedWithDuplicatesIgnoredKeepsOrderWithoutRegardToCase) {
  StringList errors;
  errors.SetSorted(true);
  errors.SetDuplicates(StringList::Duplicates::Ignore);
  errors.Add("zeta");
  errors.Add("Alpha");
  errors.Add("beta");
  EXPECT_EQ(errors.Add("ALPHA"), -1);
  EXPECT_EQ(errors.Lines(), (std::vector<std::string>{"Alpha", "beta", "zeta"}));
  EXPECT_EQ(errors.IndexOf("BETA"), 1);
  // A sorted list chooses each position itself, so inserting at a given one raises.
  EXPECT_THROW(errors.Insert(0, "x"), EVqxError);

  StringList strict;
  strict.SetSorted(true);
  strict.SetDuplicates(StringList::Duplicates::Error);
  strict.Add("a");
  EXPECT_THROW(strict.Add("A"), EVqxError);
}

TEST(StringList, NameValuePairs) {
  StringList l{"Name=Memo1", "Left=10", "plain"};
  EXPECT_EQ(l.Value("left"), "10");
  EXPECT_EQ(l.Value("plain"), "");
  l.SetValue("Left", "20");
  l.SetValue("Top", "5");
  // An empty value removes the pair, while a name not yet present, like Top, is appended.
  l.SetValue("Name", "");
  EXPECT_EQ(l.Lines(), (std::vector<std::string>{"Left=20", "plain", "Top=5"}));
  EXPECT_THROW(l.Delete(10), EVqxError);
}
