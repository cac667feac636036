/*
 * Turns a written page list into numbers by cutting it at "-" and "," in one pass, then into
 * 0-based indexes for exporting.
 */
#include "output/vqxPageNumbers.h"

#include <algorithm>
#include <string>

#include "base/vqxError.h"
#include "base/vqxNumbers.h"

namespace vqx {
namespace {

int PieceNumber(std::string_view piece) {
  std::int32_t n = 0;
  if (!TryStrToInt(piece, n)) throw EConvertError("'" + std::string(piece) + "' is not a valid page number");
  return n;
}

void AddRange(std::vector<int>& out, int from, int to, int total) {
  // A range wholly outside the document, or a reversed one such as "5-3", adds nothing.
  for (int n = std::max(from, 1); n <= std::min(to, total); ++n) out.push_back(n);
}

}  // namespace

std::vector<int> vqxParsePageNumbers(std::string_view text, int total) {
  std::string s;
  for (char c : text)
    if (c != ' ') s += c;
  std::vector<int> out;
  if (s.empty()) return out;
  // With 12 pages "5-" becomes "5-12"; the comma added next closes the last piece, which the loop
  // handles only at a comma.
  if (s.back() == '-') s += IntToStr(total);
  s += ',';
  size_t start = 0;
  int rangeStart = 1;
  bool range = false;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '-') {
      rangeStart = PieceNumber(std::string_view(s).substr(start, i - start));
      range = true;
      start = i + 1;
    } else if (s[i] == ',') {
      const int end = PieceNumber(std::string_view(s).substr(start, i - start));
      AddRange(out, range ? rangeStart : end, end, total);
      range = false;
      start = i + 1;
    }
  }
  return out;
}

std::vector<int> vqxPageIndexes(std::string_view text, int count) {
  std::vector<int> pages = vqxParsePageNumbers(text, count);
  // Only a blank text means all pages; "20" for a 10-page document gives no page.
  if (pages.empty() && text.find_first_not_of(' ') == std::string_view::npos)
    for (int i = 1; i <= count; ++i) pages.push_back(i);
  for (int& p : pages) --p;
  return pages;
}

}  // namespace vqx
