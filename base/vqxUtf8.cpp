/*
 * Decodes and encodes UTF-8 and builds code-point string routines and case-insensitive comparison
 * on top. SequenceLength alone decides what is valid, and Next, Advance and IsValid ask it, so a
 * byte it rejects counts as one code point in each of them. Code-point positions are turned into
 * byte offsets by walking from the start of the text, so their cost grows with the position. Case
 * mapping handles ASCII directly and looks up the rest in range tables.
 */
#include "base/vqxUtf8.h"

#include <algorithm>
#include <iterator>

namespace vqx::utf8 {
namespace {

// A run of code points that share one distance to their counterparts. With First 0x100, Delta 1
// and Stride 2, 0x100 maps to 0x101 while 0x101 is skipped.
struct CaseRange {
  char32_t First, Last;
  int Delta;
  int Stride;
};
#include "base/vqxUnicodeCase.inc"

template <size_t N>
char32_t MapCase(const CaseRange (&table)[N], char32_t cp) noexcept {
  // Finds the first range that starts after cp, so the one before it is the candidate. This needs
  // tables ordered by First.
  auto it = std::upper_bound(std::begin(table), std::end(table), cp,
                             [](char32_t c, const CaseRange& r) { return c < r.First; });
  if (it == std::begin(table)) return cp;
  const CaseRange& r = *std::prev(it);
  if (cp > r.Last || (cp - r.First) % r.Stride != 0) return cp;
  return static_cast<char32_t>(static_cast<int>(cp) + r.Delta);
}

inline bool IsCont(unsigned char c) noexcept { return (c & 0xC0) == 0x80; }

// Byte length of the valid sequence at `pos`, or 0 when it is not valid.
size_t SequenceLength(std::string_view s, size_t pos, char32_t& cp) noexcept {
  const auto b0 = static_cast<unsigned char>(s[pos]);
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  }
  // The lead byte sets the length, its payload bits and the smallest value that needs this many
  // bytes. Callers use cp only when the result is not 0.
  size_t len;
  char32_t min;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2, min = 0x80, cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, min = 0x800, cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, min = 0x10000, cp = b0 & 0x07;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is invalid.
  if (pos + len > s.size()) return 0;
  for (size_t i = 1; i < len; ++i) {
    const auto b = static_cast<unsigned char>(s[pos + i]);
    if (!IsCont(b)) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  // Refuses overlong forms, values beyond Unicode and surrogates. C0 AF decodes to 0x2F, below the
  // minimum 0x80, and is rejected.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

inline size_t Advance(std::string_view s, size_t pos) noexcept {
  const auto b0 = static_cast<unsigned char>(s[pos]);
  if (b0 < 0x80) return pos + 1;
  char32_t cp;
  const size_t len = SequenceLength(s, pos, cp);
  // An invalid byte still moves one step, so loops over the text end.
  return pos + (len ? len : 1);
}

}  // namespace

char32_t Next(std::string_view s, size_t& pos) noexcept {
  char32_t cp;
  const size_t len = SequenceLength(s, pos, cp);
  if (len == 0) {
    ++pos;
    return kReplacement;
  }
  pos += len;
  return cp;
}

void Append(std::string& out, char32_t cp) {
  // Surrogates and values out of range are written as the replacement character, so the output is
  // valid UTF-8.
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    // 0xE9 becomes C3 A9: the upper bits give 3, the lower six give 0x29.
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string Encode(char32_t cp) {
  std::string s;
  Append(s, cp);
  return s;
}

size_t Length(std::string_view s) noexcept {
  size_t n = 0;
  for (size_t pos = 0; pos < s.size(); pos = Advance(s, pos)) ++n;
  return n;
}

bool IsValid(std::string_view s) noexcept {
  char32_t cp;
  for (size_t pos = 0; pos < s.size();) {
    const size_t len = SequenceLength(s, pos, cp);
    if (len == 0) return false;
    pos += len;
  }
  return true;
}

size_t ByteOffset(std::string_view s, size_t cp) noexcept {
  size_t pos = 0;
  for (; cp > 0 && pos < s.size(); --cp) pos = Advance(s, pos);
  return pos;
}

// Byte range [first, last) of the code points index..index+count-1 (1-based), clamped.
static void Span(std::string_view s, std::ptrdiff_t index, std::ptrdiff_t count, size_t& first,
                 size_t& last) noexcept {
  // Positions before the start use up part of the count: index -1 with count 4 becomes index 1
  // with count 2.
  if (index < 1) {
    count += index - 1;
    index = 1;
  }
  if (count <= 0) {
    first = last = 0;
    return;
  }
  first = ByteOffset(s, static_cast<size_t>(index - 1));
  last = first;
  for (; count > 0 && last < s.size(); --count) last = Advance(s, last);
}

std::string Copy(std::string_view s, std::ptrdiff_t index, std::ptrdiff_t count) {
  size_t first, last;
  Span(s, index, count, first, last);
  return std::string(s.substr(first, last - first));
}

size_t Pos(std::string_view sub, std::string_view s, size_t from) noexcept {
  if (sub.empty() || from < 1) return 0;
  const size_t start = ByteOffset(s, from - 1);
  const size_t found = s.find(sub, start);
  if (found == std::string_view::npos) return 0;
  // Only a match that starts on a code-point boundary counts.
  size_t index = from, pos = start;
  // Counts code points up to the byte match. Overshooting it means the match began inside a
  // sequence, and the search resumes at the next code point.
  while (pos < found) {
    pos = Advance(s, pos);
    ++index;
  }
  if (pos == found) return index;
  return Pos(sub, s, index);
}

void Delete(std::string& s, std::ptrdiff_t index, std::ptrdiff_t count) {
  if (index < 1) return;  // a classic Delete ignores indexes before the start
  size_t first, last;
  Span(s, index, count, first, last);
  s.erase(first, last - first);
}

void Insert(std::string_view sub, std::string& s, std::ptrdiff_t index) {
  // An index past the end appends, one below 1 inserts at the front.
  const size_t at = index <= 1 ? 0 : ByteOffset(s, static_cast<size_t>(index - 1));
  s.insert(at, sub);
}

char32_t ToUpper(char32_t cp) noexcept {
  if (cp < 0x80) return (cp >= 'a' && cp <= 'z') ? cp - 32 : cp;
  return MapCase(kToUpper, cp);
}

char32_t ToLower(char32_t cp) noexcept {
  if (cp < 0x80) return (cp >= 'A' && cp <= 'Z') ? cp + 32 : cp;
  return MapCase(kToLower, cp);
}

}  // namespace vqx::utf8

namespace vqx {
namespace {

template <char32_t (*Map)(char32_t) noexcept>
std::string MapText(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t pos = 0; pos < s.size();) {
    const size_t start = pos;
    const char32_t cp = utf8::Next(s, pos);
    // A real U+FFFD takes three bytes, so an advance of one byte marks an invalid byte.
    if (cp == utf8::kReplacement && pos - start == 1 && static_cast<unsigned char>(s[start]) >= 0x80)
      out += s[start];  // keep stray bytes as they are
    else
      utf8::Append(out, Map(cp));
  }
  return out;
}

// Going up first unites lower-case letters that share a capital, as both Greek small sigmas do in
// Unicode.
inline char32_t Fold(char32_t cp) noexcept { return utf8::ToLower(utf8::ToUpper(cp)); }

}  // namespace

std::string UpperCase(std::string_view s) { return MapText<utf8::ToUpper>(s); }
std::string LowerCase(std::string_view s) { return MapText<utf8::ToLower>(s); }

std::string AsciiLower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

int CompareText(std::string_view a, std::string_view b) noexcept {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const auto ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[j]);
    char32_t x, y;
    // Mixed pairs are decoded too, since a non-ASCII character can fold to an ASCII letter. Both
    // sides advance by one code point per round.
    if (ca < 0x80 && cb < 0x80) {
      x = (ca >= 'A' && ca <= 'Z') ? ca + 32 : ca;
      y = (cb >= 'A' && cb <= 'Z') ? cb + 32 : cb;
      ++i, ++j;
    } else {
      x = Fold(utf8::Next(a, i));
      y = Fold(utf8::Next(b, j));
    }
    if (x != y) return x < y ? -1 : 1;
  }
  // With equal beginnings the shorter text sorts first.
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

bool SameText(std::string_view a, std::string_view b) noexcept {
  // Different byte lengths prove nothing, because case partners may be encoded in different
  // lengths.
  if (a.size() == b.size()) {
    size_t k = 0;
    for (; k < a.size(); ++k) {
      const auto ca = static_cast<unsigned char>(a[k]), cb = static_cast<unsigned char>(b[k]);
      if (ca >= 0x80 || cb >= 0x80) break;
      // Bit 0x20 separates the cases of letters only; '@' and '`' also differ by just that bit, so
      // the letter range is checked.
      if (ca != cb && ((ca | 0x20) != (cb | 0x20) || (ca | 0x20) < 'a' || (ca | 0x20) > 'z')) return false;
    }
    if (k == a.size()) return true;
  }
  return CompareText(a, b) == 0;
}

}  // namespace vqx
