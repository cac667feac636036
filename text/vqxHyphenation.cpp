/*
 * Finds hyphen positions in one pass over the word: Candidate judges each gap by the letters
 * around it, then BreakRussianWord drops gaps that leave a side too short or without a vowel.
 * Letters are matched against upper-case tables, so lower-case ones never qualify.
 */
#include "text/vqxHyphenation.h"

namespace vqx {
namespace {

constexpr std::u32string_view kConsonants = U"БВГДЖЗЙКЛМНПРСТФХЦЧШЩЬЪ";
constexpr std::u32string_view kVowels = U"АЕЁИОУЫЭЮЯ";
constexpr std::u32string_view kSigns = U"ЬЪ";

bool IsConsonant(char32_t c) noexcept { return kConsonants.find(c) != std::u32string_view::npos; }
bool IsVowel(char32_t c) noexcept { return kVowels.find(c) != std::u32string_view::npos; }

bool HasVowel(std::u32string_view s) noexcept {
  for (char32_t c : s)
    if (IsVowel(c)) return true;
  return false;
}

// Whether a hyphen may stand after the character at 0-based index `i`.
bool Candidate(std::u32string_view w, size_t i) noexcept {
  const size_t n = w.size();
  if (i + 1 >= n) return false;
  const char32_t next = w[i + 1];
  // The signs count as consonants here, so a break may follow a sign but not precede it: ПАЛЬТО
  // gives 2 and 4, not 3.
  if (IsConsonant(w[i])) return !IsVowel(next) && kSigns.find(next) == std::u32string_view::npos;
  if (!IsVowel(w[i])) return false;
  if (next == U'Й') return false;
  // A doubled consonant before a vowel is split between the syllables instead.
  if (i + 3 < n && w[i + 1] == w[i + 2] && IsConsonant(w[i + 1]) && IsVowel(w[i + 3])) return false;
  return true;
}

}  // namespace

void BreakRussianWord(std::u32string_view word, std::vector<int>& positions) {
  positions.clear();
  if (word.size() <= 3) return;
  for (size_t i = 0; i + 1 < word.size(); ++i) {
    if (!Candidate(word, i)) continue;
    const std::u32string_view head = word.substr(0, i + 1), tail = word.substr(i + 1);
    // In СТРАНА the gap after СТ fails for want of a vowel before it, which leaves 4.
    if (head.size() > 1 && tail.size() > 1 && HasVowel(head) && HasVowel(tail))
      positions.push_back(static_cast<int>(i + 1));
  }
}

}  // namespace vqx
