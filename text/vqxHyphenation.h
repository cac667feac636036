#pragma once
// Hyphenation of Russian words by syllable rules: where a hyphen may stand inside a word.

#include <string_view>
#include <vector>

namespace vqx {

// Positions (1-based, counted in code points) after which a hyphen may stand in `word`,
// ascending. `word` is one upper-case word; words of 3 characters or fewer and words
// without Cyrillic letters have none.
void BreakRussianWord(std::u32string_view word, std::vector<int>& positions);

}  // namespace vqx
