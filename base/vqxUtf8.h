#pragma once
// UTF-8 text counted in code points. Positions and counts are in code points and, where the
// routine mirrors a classic string routine (Copy, Pos, Delete, Insert), 1-based. A byte that
// does not start a valid sequence counts as one code point and is kept unchanged.

#include <cstddef>
#include <string>
#include <string_view>

namespace vqx::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

// Decodes the code point at byte offset `pos` and advances `pos` past it. An invalid or
// truncated sequence yields kReplacement and advances one byte.
char32_t Next(std::string_view s, size_t& pos) noexcept;
void Append(std::string& out, char32_t cp);
std::string Encode(char32_t cp);

size_t Length(std::string_view s) noexcept;
bool IsValid(std::string_view s) noexcept;
// Byte offset of the code point with 0-based index `cp`; s.size() when past the end.
size_t ByteOffset(std::string_view s, size_t cp) noexcept;

std::string Copy(std::string_view s, std::ptrdiff_t index, std::ptrdiff_t count);
// 1-based code-point index of the first `sub` at or after code point `from`; 0 when absent.
size_t Pos(std::string_view sub, std::string_view s, size_t from = 1) noexcept;
void Delete(std::string& s, std::ptrdiff_t index, std::ptrdiff_t count);
void Insert(std::string_view sub, std::string& s, std::ptrdiff_t index);

char32_t ToUpper(char32_t cp) noexcept;
char32_t ToLower(char32_t cp) noexcept;

}  // namespace vqx::utf8

namespace vqx {

std::string UpperCase(std::string_view s);
std::string LowerCase(std::string_view s);
// Case-insensitive comparison by simple case folding; < 0, 0 or > 0.
int CompareText(std::string_view a, std::string_view b) noexcept;
bool SameText(std::string_view a, std::string_view b) noexcept;
// Fast paths for names, which are ASCII almost always.
std::string AsciiLower(std::string_view s);

// Ordering for sorted containers keyed by names compared without regard to case.
struct TextLess {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const noexcept { return CompareText(a, b) < 0; }
};

}  // namespace vqx
