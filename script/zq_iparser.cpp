/*
 * Cuts script text into tokens as a grammar asks for them. The readers work at FPos: most first
 * let SkipSpaces pass blanks, comments and line continuations, then answer the token and move on,
 * or put FPos back and answer nothing, so that a caller can try another reader at the same place.
 * SetText copies the text and, with UseY on, builds the line and code point tables that LineCol
 * uses. The settings decide what counts as blank, comment, word or string; since the last skip is
 * remembered, changing them has to clear FSkipFrom.
 */
#include "script/zq_iparser.h"

#include <algorithm>

#include "base/vqxUtf8.h"

namespace vqx {

namespace {

constexpr char32_t kMaxCode = 0x10FFFF;

bool IsDigit(char c) noexcept { return c >= '0' && c <= '9'; }

int HexValue(char c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

char AsciiLowerChar(char c) noexcept { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// The printable ASCII characters except letters and digits. Underscore (95) is among them although
// it is an identifier character by default.
bool IsPunctuation(unsigned char c) noexcept {
  return (c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) || (c >= 123 && c <= 126);
}

bool IsLineEnd(char c) noexcept { return c == '\r' || c == '\n'; }

bool IsSurrogate(char32_t c) noexcept { return c >= 0xD800 && c <= 0xDFFF; }

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx). The counts of adjoining
// pieces therefore add up even when a cut falls inside a character, which the block table relies
// on.
std::size_t CodePoints(std::string_view s) noexcept {
  return static_cast<std::size_t>(
      std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// "(*,*)" gives "(*" and "*)". Without a comma the whole text is the opening marker and the
// closing one is empty; SkipBlockComment then runs to the end of the text.
void SplitMarkers(std::string_view markers, std::string& open, std::string& close) {
  const size_t comma = markers.find(',');
  open = markers.substr(0, comma);
  close = comma == std::string_view::npos ? std::string() : std::string(markers.substr(comma + 1));
}

// The index of each line's first byte. A line ends at LF, at CR LF, or at a CR alone.
void BuildLineStarts(const std::string& text, std::vector<std::size_t>& starts) {
  starts.assign(1, 0);
  for (size_t i = text.find_first_of("\r\n"); i != std::string::npos; i = text.find_first_of("\r\n", i + 1)) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    starts.push_back(i + 1);
  }
}

}  // namespace

TzqParserSettings::TzqParserSettings() {
  for (int c = '0'; c <= '9'; ++c) IdentifierCharSet.set(static_cast<size_t>(c));
  for (int c = 'A'; c <= 'Z'; ++c) IdentifierCharSet.set(static_cast<size_t>(c));
  for (int c = 'a'; c <= 'z'; ++c) IdentifierCharSet.set(static_cast<size_t>(c));
  IdentifierCharSet.set('_');
}

void TzqParserSettings::SetCommentBlock1(std::string_view markers) {
  SplitMarkers(markers, CommentBlock1Open, CommentBlock1Close);
}

void TzqParserSettings::SetCommentBlock2(std::string_view markers) {
  SplitMarkers(markers, CommentBlock2Open, CommentBlock2Close);
}

// The cast matters: a byte above 127 may be a negative char, which would become an index far
// outside the set.
void TzqParserSettings::ConstructCharSet(std::string_view chars) {
  IdentifierCharSet.reset();
  for (const char c : chars) IdentifierCharSet.set(static_cast<unsigned char>(c));
}

// Keeps the list sorted and free of duplicates for the binary search in IsKeyword. Words are
// folded as they are added, so CaseSensitive has to be set before the first one.
void TzqParserSettings::AddKeyword(std::string_view word) {
  std::string key(word);
  if (!CaseSensitive) std::transform(key.begin(), key.end(), key.begin(), AsciiLowerChar);
  const auto at = std::lower_bound(Keywords.begin(), Keywords.end(), key);
  if (at != Keywords.end() && *at == key) return;
  MaxKeywordLength = std::max(MaxKeywordLength, key.size());
  Keywords.insert(at, std::move(key));
}

void TzqParser::ApplySettings(const TzqParserSettings& settings) {
  Settings = settings;
  // Other markers may end the same skip elsewhere, so the remembered one must not be reused.
  FSkipFrom = SIZE_MAX;
}

void TzqParser::SetCommentBlock1(std::string_view markers) {
  Settings.SetCommentBlock1(markers);
  FSkipFrom = SIZE_MAX;
}

void TzqParser::SetCommentBlock2(std::string_view markers) {
  Settings.SetCommentBlock2(markers);
  FSkipFrom = SIZE_MAX;
}

void TzqParser::ConstructCharSet(std::string_view chars) {
  Settings.ConstructCharSet(chars);
  FSkipFrom = SIZE_MAX;
}

// Starts over at the first byte. The views handed out by earlier token calls point into FText and
// must not be used after this. UseY is read here only: switching it later neither builds nor drops
// the tables.
void TzqParser::SetText(std::string_view text) {
  FText.assign(text);
  FPos = 0;
  FTokenStart = 0;
  FSkipFrom = SIZE_MAX;
  FLineStarts.clear();
  FLineColCache.Valid = false;
  FCodePointBlocks.clear();
  if (!Settings.UseY) return;
  BuildLineStarts(FText, FLineStarts);
  FCodePointBlocks.reserve(FText.size() / kCodePointBlock + 1);
  std::uint32_t before = 0;
  for (size_t i = 0; i < FText.size(); i += kCodePointBlock) {
    FCodePointBlocks.push_back(before);
    before += static_cast<std::uint32_t>(CodePoints(std::string_view(FText).substr(i, kCodePointBlock)));
  }
  // The closing entry is the total. With 128 bytes the loop writes entries 0 and 1 only, yet index
  // 128, the end of the text, looks up entry 2.
  FCodePointBlocks.push_back(before);
}

// Line ends are blank unless they are significant; then carriage return and line feed both
// end a line, so text with bare line feeds reads like text with CR LF.
bool TzqParser::IsBlank(unsigned char c) const noexcept {
  return c <= ' ' && (Settings.SkipEOL || !IsLineEnd(static_cast<char>(c)));
}

// A word-like marker ("rem") starts a comment only as a whole word, in any case; other
// markers are plain prefixes.
bool TzqParser::LineCommentAt(const std::string& marker) const noexcept {
  if (marker.empty() || FText.size() - FPos < marker.size()) return false;
  const std::string_view here(FText.data() + FPos, marker.size());
  // The marker's first character decides which of the two rules applies. With "rem", "REM x" is a
  // comment and "remark" is not.
  if (!IsIdent(static_cast<unsigned char>(marker[0]))) return here == marker;
  for (size_t i = 0; i < marker.size(); ++i)
    if (AsciiLowerChar(here[i]) != AsciiLowerChar(marker[i])) return false;
  const size_t after = FPos + marker.size();
  return after >= FText.size() || !IsIdent(static_cast<unsigned char>(FText[after]));
}

// A comment that starts a line goes together with its line end; after code on the same line
// the line end stays, since it ends the statement where line ends are significant.
void TzqParser::SkipLineComment() {
  const bool lineStart = FPos == 0 || IsLineEnd(FText[FPos - 1]);
  while (FPos < FText.size() && !IsLineEnd(FText[FPos])) ++FPos;
  // Where line ends are blank, SkipSpaces passes this one itself on its next round.
  if (Settings.SkipEOL || !lineStart || FPos >= FText.size()) return;
  // Takes one line end only, with CR LF as one; empty lines after it remain for GetEOL.
  if (FText[FPos] == '\r') ++FPos;
  if (FPos < FText.size() && FText[FPos] == '\n') ++FPos;
}

// Comments do not nest: the first closing marker ends them. The search starts behind the opening
// marker, so "(*)" does not close itself. An unclosed comment takes the rest of the text.
bool TzqParser::SkipBlockComment(const std::string& open, const std::string& close) {
  if (open.empty() || FText.compare(FPos, open.size(), open) != 0) return false;
  const size_t end = close.empty() ? std::string::npos : FText.find(close, FPos + open.size());
  FPos = end == std::string::npos ? FText.size() : end + close.size();
  return true;
}

void TzqParser::SkipSpaces() {
  // The token start is set here too, so that LastTokenStart answers the same whether the skip was
  // scanned or remembered.
  if (FPos == FSkipFrom) {
    FPos = FTokenStart = FSkipTo;
    return;
  }
  const size_t from = FPos;
  const size_t n = FText.size();
  // Each comment or continuation passed starts another round, since blanks or a further comment
  // may follow it. The loop ends at the first byte that is none of these.
  for (;;) {
    while (FPos < n && IsBlank(static_cast<unsigned char>(FText[FPos]))) ++FPos;
    if (FPos >= n) break;
    // Line continuation: the character ends its line (blanks or a comment may follow).
    if (!Settings.SkipChar.empty() && FText[FPos] == Settings.SkipChar[0]) {
      size_t p = FPos + 1;
      while (p < n && FText[p] != '\r' && FText[p] != '\n' && static_cast<unsigned char>(FText[p]) <= ' ') ++p;
      const size_t save = FPos;
      // LineCommentAt tests at FPos, so the position moves ahead for the trial and comes back
      // below if this is no continuation.
      FPos = p;
      if (p < n && !IsLineEnd(FText[p]) && (LineCommentAt(Settings.CommentLine1) || LineCommentAt(Settings.CommentLine2)))
        while (FPos < n && !IsLineEnd(FText[FPos])) ++FPos;
      if (FPos >= n || IsLineEnd(FText[FPos])) {
        while (FPos < n && IsLineEnd(FText[FPos])) ++FPos;
        continue;
      }
      // Something else follows on the line, so the character is ordinary text, such as an
      // underscore that begins a name.
      FPos = save;
    }
    if (LineCommentAt(Settings.CommentLine1) || LineCommentAt(Settings.CommentLine2)) {
      SkipLineComment();
      continue;
    }
    if (SkipBlockComment(Settings.CommentBlock1Open, Settings.CommentBlock1Close) ||
        SkipBlockComment(Settings.CommentBlock2Open, Settings.CommentBlock2Close))
      continue;
    break;
  }
  FTokenStart = FPos;
  FSkipFrom = from;
  FSkipTo = FPos;
}

// Answers FPos itself when no word starts here. Digits are in the default identifier set but
// cannot begin a word: "a1" is one, "1a" is not.
std::size_t TzqParser::ReadWordEnd() const noexcept {
  size_t p = FPos;
  if (p >= FText.size() || IsDigit(FText[p]) || !IsIdent(static_cast<unsigned char>(FText[p]))) return p;
  while (p < FText.size() && IsIdent(static_cast<unsigned char>(FText[p]))) ++p;
  return p;
}

std::string_view TzqParser::Ident() {
  const size_t save = FPos;
  if (Settings.SkipSpace) SkipSpaces();
  const size_t end = ReadWordEnd();
  if (end == FPos) {
    // Back to before the blanks, not just before the token; where line ends matter, the next
    // reader has to see the same text.
    FPos = save;
    return {};
  }
  const std::string_view word(FText.data() + FPos, end - FPos);
  FPos = end;
  return word;
}

std::string_view TzqParser::GetWord() { return Ident(); }

// Refuses keywords and restores the position, so a grammar can still read the same word through
// GetWord.
std::string_view TzqParser::GetIdent() {
  const size_t save = FPos;
  const std::string_view word = Ident();
  if (!word.empty() && IsKeyword(word)) {
    FPos = save;
    return {};
  }
  return word;
}

bool TzqParser::IsKeyword(std::string_view word) const {
  const auto& keywords = Settings.Keywords;
  // The length test spares long names the folding and the search.
  if (word.empty() || word.size() > Settings.MaxKeywordLength) return false;
  if (Settings.CaseSensitive) return std::binary_search(keywords.begin(), keywords.end(), word);
  char buffer[64];
  if (word.size() > sizeof buffer) return false;
  std::transform(word.begin(), word.end(), buffer, AsciiLowerChar);
  return std::binary_search(keywords.begin(), keywords.end(), std::string_view(buffer, word.size()));
}

// Skips no blanks, unlike the word, number and string readers; call SkipSpaces first where they
// may occur.
std::string_view TzqParser::GetChar() {
  if (FPos >= FText.size() || !IsPunctuation(static_cast<unsigned char>(FText[FPos]))) return {};
  return std::string_view(FText.data() + FPos++, 1);
}

// An unsigned integer at the position: the hexadecimal prefix and hex digits, or decimal
// digits. `end` is the index after it (FPos when there is none).
bool TzqParser::ReadUnsigned(std::size_t& end, bool& hex) const noexcept {
  const std::string& hs = Settings.HexSequence;
  const size_t n = FText.size();
  size_t p = FPos;
  hex = false;
  // The prefix counts only with a hex digit behind it. With the prefix "0x", the text "0xg" reads
  // as the decimal number 0 and leaves "xg".
  if (!hs.empty() && FText.compare(p, hs.size(), hs) == 0 && p + hs.size() < n && HexValue(FText[p + hs.size()]) >= 0) {
    p += hs.size();
    while (p < n && HexValue(FText[p]) >= 0) ++p;
    hex = true;
  } else {
    while (p < n && IsDigit(FText[p])) ++p;
  }
  end = p;
  return p > FPos;
}

std::string TzqParser::GetNumber() {
  const size_t save = FPos;
  if (Settings.SkipSpace) SkipSpaces();
  size_t p;
  bool hex;
  if (!ReadUnsigned(p, hex)) {
    FPos = save;
    return {};
  }
  const size_t n = FText.size();
  // The point needs a digit after it, so "1..5" reads as 1 and leaves the two points.
  if (p + 1 < n && FText[p] == '.' && IsDigit(FText[p + 1])) {
    p += 2;
    while (p < n && IsDigit(FText[p])) ++p;
  }
  // An exponent without digits is left alone: "2em" reads as 2. In "$1E+2" the E is already taken
  // as a hex digit, so the token is "$1E".
  if (p < n && (FText[p] == 'e' || FText[p] == 'E')) {
    size_t q = p + 1;
    if (q < n && (FText[q] == '+' || FText[q] == '-')) ++q;
    if (q < n && IsDigit(FText[q])) {
      while (q < n && IsDigit(FText[q])) ++q;
      p = q;
    }
  }
  // The language's hexadecimal prefix is written as "$".
  const size_t prefix = hex ? Settings.HexSequence.size() : 0;
  std::string token(hex ? "$" : "");
  // With the prefix "0x", "0x1F" is 4 bytes long; dropping 2 leaves "1F" and the token "$1F".
  token.append(FText, FPos + prefix, p - FPos - prefix);
  FPos = p;
  return token;
}

// One quoted piece appended to `value`; false (position unchanged) when there is none or it
// is broken by a line end or other control character.
bool TzqParser::ReadQuoted(std::string& value) {
  const size_t n = FText.size();
  if (Settings.StringQuotes.empty() || FPos >= n || FText[FPos] != Settings.StringQuotes[0]) return false;
  const char quote = Settings.StringQuotes[0];
  // Earlier pieces of the same string are already in `value`; a broken piece is cut back to this
  // length.
  const size_t mark = value.size();
  size_t p = FPos + 1;
  auto broken = [](char c) { return static_cast<unsigned char>(c) < 32 && c != '\t'; };
  while (p < n) {
    const char c = FText[p];
    if (c == quote) {
      // A doubled quote stands for one quote only while backslash escapes are off: 'a''b' gives
      // a'b. With them on, the first of the two ends the piece and GetString joins the next,
      // giving ab.
      if (!Settings.SpecStrChar && p + 1 < n && FText[p + 1] == quote) {
        value += quote;
        p += 2;
        continue;
      }
      FPos = p + 1;
      return true;
    }
    if (broken(c)) break;
    if (c == '\\' && Settings.SpecStrChar) {
      if (p + 1 >= n || broken(FText[p + 1])) break;
      const char e = AsciiLowerChar(FText[p + 1]);
      p += 2;
      if (e == 'n') {
        value += '\n';
      } else if (e == 'r') {
        value += '\r';
      } else if (e == 'x') {
        // As many hex digits as keep the code a character.
        char32_t code = 0;
        size_t digits = 0;
        // The bound is tested before a digit is taken. In \x110000 five digits give 0x11000; the
        // sixth would exceed kMaxCode and stays as a plain "0".
        while (p < n && HexValue(FText[p]) >= 0 && code * 16 + static_cast<char32_t>(HexValue(FText[p])) <= kMaxCode) {
          code = code * 16 + static_cast<char32_t>(HexValue(FText[p++]));
          ++digits;
        }
        // Surrogates are no characters of their own in UTF-8, hence the replacement. With no
        // digits nothing is added, so \xg gives "g".
        if (digits > 0) utf8::Append(value, IsSurrogate(code) ? utf8::kReplacement : code);
      } else {
        value += FText[p - 1];
      }
      continue;
    }
    value += c;
    ++p;
  }
  value.resize(mark);
  return false;
}

// "#" and a character code; a code beyond the character range is no piece.
bool TzqParser::ReadCharCode(std::string& value) {
  if (FPos >= FText.size() || FText[FPos] != '#') return false;
  // Steps over "#" because ReadUnsigned reads at FPos; the failing exits below put it back.
  const size_t save = FPos++;
  size_t end;
  bool hex;
  if (!ReadUnsigned(end, hex)) {
    FPos = save;
    return false;
  }
  const size_t first = hex ? FPos + Settings.HexSequence.size() : FPos;
  char32_t code = 0;
  bool tooLarge = false;
  // "#65" and "#$41" both give "A". Stopping at the first excess keeps the sum from wrapping,
  // however many digits follow.
  for (size_t p = first; p < end && !tooLarge; ++p) {
    code = code * (hex ? 16 : 10) + static_cast<char32_t>(HexValue(FText[p]));
    tooLarge = code > kMaxCode;
  }
  if (tooLarge || IsSurrogate(code)) {
    FPos = save;
    return false;
  }
  utf8::Append(value, code);
  FPos = end;
  return true;
}

// Joins quoted pieces and character codes that touch, as in 'a'#13'b'; a blank between them ends
// the string. The result is wrapped in single quotes whatever the quote setting, and quotes inside
// are not doubled. An empty literal thus gives two quotes, distinct from the empty answer for no
// string.
std::string TzqParser::GetString() {
  const size_t save = FPos;
  if (Settings.SkipSpace) SkipSpaces();
  std::string value;
  bool any = false;
  while (ReadQuoted(value) || ReadCharCode(value)) any = true;
  if (!any) {
    FPos = save;
    return {};
  }
  std::string token;
  token.reserve(value.size() + 2);
  token.append(1, '\'').append(value).append(1, '\'');
  return token;
}

// Expects the opening bracket to be consumed already, so the depth starts at 1. Both bracket kinds
// share one counter, and brackets inside quotes do not count. From "a[1]>" it answers "a[1]" and
// stops on the ">", which is left to the caller; without a closing bracket it answers the rest of
// the text.
std::string_view TzqParser::GetVQString() {
  const size_t n = FText.size();
  size_t p = FPos;
  int depth = 1;
  bool single = false, dbl = false;
  for (; p < n; ++p) {
    const char c = FText[p];
    if (single) {
      single = c != '\'';
    } else if (dbl) {
      dbl = c != '"';
    } else if (c == '"') {
      dbl = true;
    } else if (c == '\'') {
      single = true;
    } else if (c == '<' || c == '[') {
      ++depth;
    } else if ((c == '>' || c == ']') && --depth == 0) {
      break;
    }
  }
  const std::string_view ref(FText.data() + FPos, p - FPos);
  FPos = p;
  return ref;
}

bool TzqParser::GetEOL() {
  const size_t save = FPos;
  if (Settings.SkipSpace) SkipSpaces();
  // At the end it answers true on every call without moving, so a loop over line ends also needs
  // AtEnd.
  if (FPos >= FText.size()) return true;
  if (!IsLineEnd(FText[FPos])) {
    FPos = save;
    return false;
  }
  while (FPos < FText.size() && IsLineEnd(FText[FPos])) ++FPos;
  return true;
}

// Writes the cache although const, so calls on one parser must not overlap between threads.
void TzqParser::LineCol(std::size_t position, std::int32_t& line, std::int32_t& col) const {
  const size_t index = std::min(position == 0 ? 0 : position - 1, FText.size());
  std::vector<std::size_t> scanned;
  if (FLineStarts.empty()) BuildLineStarts(FText, scanned);
  const std::vector<std::size_t>& starts = FLineStarts.empty() ? scanned : FLineStarts;
  // Positions are mostly asked in text order: go on from the last answer when it is close by
  // on the same line.
  LineColCache& c = FLineColCache;
  if (c.Valid && index >= c.Index && index - c.Index <= kCodePointBlock && index < c.LineEnd && &starts == &FLineStarts) {
    c.Col += static_cast<std::int32_t>(CodePoints(std::string_view(FText).substr(c.Index, index - c.Index)));
    c.Index = index;
    line = c.Line;
    col = c.Col;
    return;
  }
  const auto it = std::upper_bound(starts.begin(), starts.end(), index);
  line = static_cast<std::int32_t>(it - starts.begin());
  const size_t lineStart = *(it - 1);
  const size_t points = index - lineStart <= kCodePointBlock
                            ? CodePoints(std::string_view(FText).substr(lineStart, index - lineStart))
                            : CodePointsBefore(index) - CodePointsBefore(lineStart);
  col = 1 + static_cast<std::int32_t>(points);
  // The last line has no following start, so its end is open.
  c = {true, index, it == starts.end() ? SIZE_MAX : *it, line, col};
}

// From the table of code points per block, so that a column deep in a long line costs no
// more than one near its start.
std::size_t TzqParser::CodePointsBefore(std::size_t index) const noexcept {
  const std::string_view text(FText);
  // Without the table (UseY off) the count runs from the start of the text.
  if (FCodePointBlocks.empty()) return CodePoints(text.substr(0, index));
  const size_t block = index / kCodePointBlock;
  return FCodePointBlocks[block] + CodePoints(text.substr(block * kCodePointBlock, index - block * kCodePointBlock));
}

std::string TzqParser::GetXYPosition() const {
  std::int32_t line, col;
  LineCol(Position(), line, col);
  return std::to_string(line) + ":" + std::to_string(col);
}

// The reverse of LineCol. Each column step passes one whole character: in "é=1" column 2 moves
// over both bytes of "é" and answers 3. A column below 1 gives the start of the line.
std::ptrdiff_t TzqParser::GetPlainPosition(std::int32_t line, std::int32_t col) const {
  std::vector<std::size_t> scanned;
  if (FLineStarts.empty()) BuildLineStarts(FText, scanned);
  const std::vector<std::size_t>& starts = FLineStarts.empty() ? scanned : FLineStarts;
  if (line < 1 || static_cast<size_t>(line) > starts.size()) return -1;
  size_t p = starts[static_cast<size_t>(line) - 1];
  for (std::int32_t c = 1; c < col && p < FText.size(); ++c) {
    ++p;
    while (p < FText.size() && (static_cast<unsigned char>(FText[p]) & 0xC0) == 0x80) ++p;
  }
  return static_cast<std::ptrdiff_t>(p) + 1;
}

}  // namespace vqx
