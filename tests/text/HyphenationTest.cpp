#include "text/vqxHyphenation.h"

#include <gtest/gtest.h>

using namespace vqx;

namespace {
std::vector<int> Breaks(std::u32string_view word) {
  std::vector<int> p;
  BreakRussianWord(word, p);
  return p;
}
}  // namespace

TEST(Hyphenation, SyllableRules) {
  // Every kept position leaves a vowel and more than one character on each side.
  EXPECT_EQ(Breaks(U"МОЛОКО"), (std::vector<int>{2, 4}));
  // A soft sign stays with the consonant before it; no break before it.
  EXPECT_EQ(Breaks(U"ПАЛЬТО"), (std::vector<int>{2, 4}));
  // Й stays with the vowel before it.
  EXPECT_EQ(Breaks(U"ЧАЙНИК"), (std::vector<int>{3}));
  // A doubled consonant before a vowel is split between the syllables.
  EXPECT_EQ(Breaks(U"КАССА"), (std::vector<int>{3}));
}

TEST(Hyphenation, WordsThatNeverBreak) {
  EXPECT_TRUE(Breaks(U"ДОМ").empty());           // too short
  EXPECT_TRUE(Breaks(U"EXTRAORDINARY").empty());  // no Cyrillic letters
  EXPECT_TRUE(Breaks(U"").empty());
}
