/*
 * Checks string functions that count in code points from 1 rather than in bytes, along with case
 * mapping and comparison that ignores case. Many positions refer to kMixed, where G is 1, the
 * sharp s 4, the first Japanese character 8, the emoji 11 and the exclamation mark 12.
 */
#include <gtest/gtest.h>

#include "base/vqxUtf8.h"

using namespace vqx;

// "Grüße, 日本 😀!" mixes 1-, 2-, 3- and 4-byte sequences.
static const std::string kMixed = "Gr\xC3\xBC\xC3\x9F" "e, \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80!";

TEST(Utf8, CountsCodePoints) {
  EXPECT_EQ(utf8::Length(kMixed), 12u);
  EXPECT_EQ(utf8::Length(""), 0u);
  EXPECT_EQ(utf8::Length("\xFF\xC3"), 2u);  // stray bytes count one each
  EXPECT_TRUE(utf8::IsValid(kMixed));
  // In order: an overlong form, a surrogate, a value above U+10FFFF, a sequence cut short and a
  // lone continuation byte.
  for (const char* bad : {"\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE6\x97", "\x80"})
    EXPECT_FALSE(utf8::IsValid(bad)) << bad;
}

TEST(Utf8, CopyPosDeleteInsertWorkInCodePoints) {
  EXPECT_EQ(utf8::Copy(kMixed, 3, 2), "\xC3\xBC\xC3\x9F");
  EXPECT_EQ(utf8::Copy(kMixed, 9, 4), "\xE6\x9C\xAC \xF0\x9F\x98\x80!");
  EXPECT_EQ(utf8::Copy(kMixed, 11, 100), "\xF0\x9F\x98\x80!");
  EXPECT_EQ(utf8::Copy(kMixed, 0, 2), "G");  // index before the start shortens the count
  EXPECT_EQ(utf8::Copy(kMixed, 20, 2), "");
  EXPECT_EQ(utf8::Copy(kMixed, 2, -1), "");

  EXPECT_EQ(utf8::Pos("\xE6\x97\xA5", kMixed), 8u);
  EXPECT_EQ(utf8::Pos("!", kMixed), 12u);
  // The only e is at position 5, before the start at 6.
  EXPECT_EQ(utf8::Pos("e", kMixed, 6), 0u);
  EXPECT_EQ(utf8::Pos("", kMixed), 0u);
  // A byte match inside another character is no match.
  EXPECT_EQ(utf8::Pos("\x97\xA5", kMixed), 0u);

  std::string s = kMixed;
  utf8::Delete(s, 7, 3);
  EXPECT_EQ(s, "Gr\xC3\xBC\xC3\x9F" "e, \xF0\x9F\x98\x80!");
  utf8::Insert("\xC3\xA9", s, 2);
  EXPECT_EQ(utf8::Copy(s, 1, 3), "G\xC3\xA9r");
  utf8::Insert("!", s, 100);
  EXPECT_EQ(s.back(), '!');
}

TEST(Utf8, CaseMappingAndComparison) {
  // The sharp s stays as it is, since the mapping does not expand it to two letters; the Greek and
  // Cyrillic letters do change.
  EXPECT_EQ(UpperCase("stra\xC3\x9F" "e \xC3\xA4\xCE\xB1\xD0\xB6"), "STRA\xC3\x9F" "E \xC3\x84\xCE\x91\xD0\x96");
  EXPECT_EQ(LowerCase("\xC3\x84" "BC"), "\xC3\xA4" "bc");
  EXPECT_TRUE(SameText("Memo1", "MEMO1"));
  EXPECT_TRUE(SameText("\xC3\x84pfel", "\xC3\xA4PFEL"));
  EXPECT_FALSE(SameText("Memo1", "Memo2"));
  EXPECT_FALSE(SameText("Memo", "Memo1"));
  EXPECT_LT(CompareText("apple", "Banana"), 0);
  EXPECT_GT(CompareText("b", "A"), 0);
  EXPECT_EQ(CompareText("\xC3\x84", "\xC3\xA4"), 0);
  EXPECT_EQ(UpperCase("\xFF" "a"), "\xFF" "A");  // stray bytes pass through
}
