/*
 * Turns paragraphs of tagged text into plain text plus one attribute record per character, and
 * writes opening tags back from such a record. ExpandHTMLTags walks the text and hands a "<" to
 * ApplyTag, which updates the running attributes or passes the text on to ApplyFontTag; an answer
 * of 0 leaves the bracket as ordinary text. The running attributes and position outlive the call,
 * so Reset belongs before the first paragraph of a text, and the paragraphs must follow in source
 * order. vqxRestoreTags works from its arguments alone.
 */
#include "text/vqxHTMLTags.h"

#include <cmath>

#include "base/vqxUtf8.h"

namespace vqx {
namespace {

enum class TagKind : std::uint8_t { Bold, Italic, Underline, Strike, Sub, Sup, NoWrap, Font };

struct TagName {
  std::string_view Name;
  TagKind Kind;
};

// "font" is listed for its closing form only; its opening form carries an attribute.
constexpr TagName kTags[] = {
    {"b", TagKind::Bold},      {"i", TagKind::Italic}, {"u", TagKind::Underline},   {"strike", TagKind::Strike},
    {"sub", TagKind::Sub},     {"sup", TagKind::Sup},  {"nowrap", TagKind::NoWrap}, {"font", TagKind::Font},
};

// Folds A to Z by hand, so the locale plays no part; bytes outside that range, UTF-8 sequences
// included, must match exactly.
bool SameAsciiText(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

int HexDigit(char c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "#RRGGBB" in double quotes.
bool ParseHexColor(std::string_view v, TColor& color) noexcept {
  // Three characters would be the quotes and "#" with no digit between them; requiring more also
  // keeps the subtraction below at one or higher.
  if (v.size() <= 3 || v.front() != '"' || v[1] != '#' || v.back() != '"') return false;
  const std::string_view digits = v.substr(2, v.size() - 3);
  // Fewer than six digits pass and fill the value from the low end: "#FF" gives 0x0000FF, which is
  // red 0, green 0, blue 255.
  if (digits.size() > 6) return false;
  std::uint32_t value = 0;
  for (char c : digits) {
    const int d = HexDigit(c);
    if (d < 0) return false;
    value = value * 16 + static_cast<std::uint32_t>(d);
  }
  color = RGBColor(static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
                   static_cast<std::uint8_t>(value));
  return true;
}

std::int32_t SmallSize(std::int32_t size) noexcept {
  // Rounds to the nearest whole size: 10 / 1.5 = 6.67 gives 7, and 8 / 1.5 = 5.33 gives 5.
  return static_cast<std::int32_t>(std::nearbyint(size / 1.5));
}

}  // namespace

// Sets defaults and running values together, so closing tags have something to return to.
// FAllowTags is a setting, not text state, and stays as it was.
void TvqxHTMLTagsList::Reset(TColor color, std::int32_t size, TFontStyles style) {
  FDefColor = FColor = color;
  FDefSize = FSize = size;
  FDefStyle = FStyle = style;
  FAddY = 0;
  FDontWrap = false;
  FSubStyle = ssNormal;
  FPosition = 1;
}

TvqxHTMLTag TvqxHTMLTagsList::DefaultTag() const noexcept {
  TvqxHTMLTag t;
  t.Size = FDefSize;
  t.Style = FDefStyle;
  t.Color = FDefColor;
  return t;
}

// Default keeps its initial true here; ExpandHTMLTags sets it, since that needs the preceding
// character.
TvqxHTMLTag TvqxHTMLTagsList::Current() const noexcept {
  TvqxHTMLTag t;
  t.Position = FPosition;
  t.Size = FSize;
  t.AddY = FAddY;
  t.Style = FStyle;
  t.Color = FColor;
  t.Small = FSize != FDefSize;
  t.DontWrap = FDontWrap;
  t.SubType = FSubStyle;
  return t;
}

size_t TvqxHTMLTagsList::ApplyFontTag(std::string_view s, size_t at, size_t close) {
  constexpr std::string_view kOpening = "font color";
  // ApplyTag has already made sure that close lies beyond at, so this unsigned subtraction cannot
  // wrap.
  if (close - at - 1 < kOpening.size() || !SameAsciiText(s.substr(at + 1, kOpening.size()), kOpening)) return 0;
  size_t p = at + 1 + kOpening.size();
  while (p < close && s[p] != '=') ++p;
  if (p >= close) return 0;
  ++p;
  while (p < close && s[p] == ' ') ++p;
  const std::string_view v = s.substr(p, close - p);
  TColor color;
  // The quoted hex form is tried first, then a bare name with "cl" in front, so red is looked up
  // as "clred". On failure FColor is still untouched and the tag stays as text.
  if (!ParseHexColor(v, color) && !IdentToColor("cl" + std::string(v), color)) return 0;
  FColor = color;
  return close + 1 - at;
}

size_t TvqxHTMLTagsList::ApplyTag(std::string_view s, size_t at, size_t close) {
  const bool closing = at + 1 < s.size() && s[at + 1] == '/';
  const size_t nameStart = at + 1 + (closing ? 1 : 0);
  // Must come before the substr length is computed: with no ">" ahead there is no tag, and a close
  // before nameStart would wrap the subtraction.
  if (close == std::string_view::npos || close < nameStart) return 0;
  const std::string_view name = s.substr(nameStart, close - nameStart);
  const size_t length = close + 1 - at;
  for (const TagName& t : kTags) {
    if (!SameAsciiText(name, t.Name)) continue;
    switch (t.Kind) {
      case TagKind::Bold:
      case TagKind::Italic:
      case TagKind::Underline:
      case TagKind::Strike: {
        const TFontStyle style = t.Kind == TagKind::Bold     ? fsBold
                                 : t.Kind == TagKind::Italic ? fsItalic
                                 : t.Kind == TagKind::Underline ? fsUnderline
                                                                : fsStrikeOut;
        // Styles are flags, not a nesting count: after two opening bold tags, one closing tag ends
        // bold.
        closing ? FStyle.Exclude(style) : FStyle.Include(style);
        return length;
      }
      case TagKind::Sub:
      case TagKind::Sup:
        // Either closing form ends either.
        FSize = closing ? FDefSize : SmallSize(FDefSize);
        // The size above derives from FDefSize, not FSize, so a sub inside a sup does not shrink
        // twice; the later tag simply replaces the earlier one.
        FAddY = !closing && t.Kind == TagKind::Sub ? 1 : 0;
        FSubStyle = closing ? ssNormal : t.Kind == TagKind::Sub ? ssSubscript : ssSuperscript;
        return length;
      case TagKind::NoWrap:
        FDontWrap = !closing;
        return length;
      case TagKind::Font:
        if (!closing) return 0;
        // No stack of colours is kept, so closing an inner font tag goes back to the default
        // colour, not to the outer tag's.
        FColor = FDefColor;
        return length;
    }
  }
  return closing ? 0 : ApplyFontTag(s, at, close);
}

void TvqxHTMLTagsList::ExpandHTMLTags(std::string_view s, std::string& plain, std::vector<TvqxHTMLTag>& tags) {
  const size_t firstTag = tags.size();
  // Starts from the defaults in each paragraph, so when a tag carried over from an earlier
  // paragraph is still in force, the first character here is marked as not Default.
  TvqxHTMLTag previous = DefaultTag();
  size_t at = 0;
  // Without a tag to apply every character looks as the running state says: the text is
  // its own plain text, and only the positions move.
  if (!FAllowTags || s.find('<') == std::string_view::npos) {
    plain.append(s);
    TvqxHTMLTag t = Current();
    // Only the first character can differ from what precedes it; the loop sets Default to true for
    // the rest because the look cannot change without a tag.
    t.Default = t.SameLook(previous);
    while (at < s.size()) {
      utf8::Next(s, at);
      t.Position = FPosition++;
      tags.push_back(t);
      t.Default = true;
    }
    at = s.size();
  }
  // The next ">", found once for all the "<" before it, so that text full of "<" costs
  // one pass and not one per bracket.
  size_t close = 0;
  bool closeFound = false;
  while (at < s.size()) {
    if (FAllowTags && s[at] == '<') {
      // Searches again only once the stored ">" lies behind at. A stored npos is kept, as no later
      // "<" can find one either.
      if (!closeFound || (close != std::string_view::npos && close < at)) {
        close = s.find('>', at);
        closeFound = true;
      }
      // A tag produces no record but still uses up positions: with a three-character bold tag
      // between a and c, a is at 1 and c at 5.
      if (const size_t length = ApplyTag(s, at, close)) {
        // Tags are ASCII but for a colour name; count code points all the same.
        FPosition += static_cast<std::int32_t>(utf8::Length(s.substr(at, length)));
        at += length;
        continue;
      }
    }
    const size_t start = at;
    utf8::Next(s, at);
    plain.append(s.data() + start, at - start);
    TvqxHTMLTag t = Current();
    t.Default = t.SameLook(previous);
    tags.push_back(t);
    previous = t;
    ++FPosition;
  }
  // Also true for a paragraph made up of nothing but tags. The comparison with firstTag is needed
  // because tags may already hold earlier paragraphs. The added space does not advance FPosition,
  // since it has no place in the source.
  if (tags.size() == firstTag) {
    plain.push_back(' ');
    TvqxHTMLTag t = Current();
    t.Default = t.SameLook(DefaultTag());
    tags.push_back(t);
  }
  // After a first paragraph "ab" at positions 1 and 2, the next one starts at 5.
  FPosition += 2;  // the paragraph's CR LF
}

std::string vqxRestoreTags(const TvqxHTMLTag& tag, TColor defColor) {
  std::string r;
  if (tag.Color != defColor) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    // Split into channels so the digits come out as red, green, blue, the order ParseHexColor
    // reads, whatever the layout of TColor.
    const std::uint8_t rgb[3] = {GetRValue(tag.Color), GetGValue(tag.Color), GetBValue(tag.Color)};
    r += "<font color=\"#";
    for (std::uint8_t c : rgb) {
      // High half first, always two digits: 10 becomes "0A".
      r.push_back(kHex[c >> 4]);
      r.push_back(kHex[c & 15]);
    }
    r += "\">";
  }
  if (tag.SubType == ssSubscript) r += "<sub>";
  if (tag.SubType == ssSuperscript) r += "<sup>";
  if (tag.Style.Contains(fsUnderline)) r += "<u>";
  if (tag.Style.Contains(fsItalic)) r += "<i>";
  if (tag.Style.Contains(fsBold)) r += "<b>";
  return r;
}

}  // namespace vqx
