/*
 * Finds bracketed expressions and replaces them with evaluated text. Expanding runs on the scan,
 * which calls the matcher at each opening bracket and takes equal i and j as the sign that nothing
 * matched.
 */
#include "report/script/vqxBrackets.h"

namespace vqx {

std::string_view vqxGetBrackedVariable(std::string_view str, std::string_view openBracket,
                                       std::string_view closeBracket, size_t& i, size_t& j) {
  j = i;
  if (str.size() <= i || openBracket.empty() || closeBracket.empty()) return {};
  bool outsideSingle = true, outsideDouble = true;
  int depth = 0;
  for (size_t k = i; k < str.size(); ++k) {
    const std::string_view rest = str.substr(k);
    if (outsideSingle && outsideDouble) {
      if (rest.starts_with(openBracket)) {
        if (depth == 0) i = k;
        ++depth;
      } else if (rest.starts_with(closeBracket)) {
        --depth;
      }
    }
    // Quote state starts fresh at i, so an apostrophe in the plain text before a bracket is
    // harmless, while an unpaired one inside, as in "[it's]", hides the closing bracket. Inside
    // one kind of quote the other is plain text.
    if (str[k] == '"' && outsideSingle) outsideDouble = !outsideDouble;
    else if (str[k] == '\'' && outsideDouble) outsideSingle = !outsideSingle;
    if (depth <= 0) {
      if (depth < 0 || k == i) return {};  // a closing bracket first, or no bracket at all
      // For "a[b]c" with i = 1, k is 3, so j = 3 and the answer is the one character at 2.
      j = k + closeBracket.size() - 1;
      const size_t from = i + openBracket.size();
      return str.substr(from, k - from);
    }
  }
  j = i;  // never closed
  return {};
}

size_t vqxScanBrackets(std::string_view text, std::string_view openBracket, std::string_view closeBracket,
                       const std::function<void(size_t from, size_t to, std::string_view expr)>& part) {
  size_t done = 0;  // text before this index has been handed over
  for (size_t at = text.find(openBracket); at != std::string_view::npos; at = text.find(openBracket, at)) {
    size_t i = at, j = at;
    const std::string_view expr = vqxGetBrackedVariable(text, openBracket, closeBracket, i, j);
    // A match always ends past its opening bracket, so equality means failure; done stays put and
    // the rest becomes tail.
    if (i == j) break;
    part(done, i, expr);
    done = at = j + 1;
  }
  return done;
}

std::string vqxExpandBrackets(std::string_view text, std::string_view openBracket, std::string_view closeBracket,
                              const std::function<std::string(std::string_view expr)>& evaluate) {
  std::string out;
  const size_t tail = vqxScanBrackets(text, openBracket, closeBracket, [&](size_t from, size_t to, std::string_view expr) {
    out.append(text.substr(from, to - from)).append(evaluate(expr));
  });
  // The tail index is at most the text's size, so substr cannot throw.
  return out.append(text.substr(tail));
}

}  // namespace vqx
