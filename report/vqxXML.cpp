#include "report/vqxXML.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <unistd.h>

#include "base/vqxDateTime.h"
#include "base/vqxError.h"
#include "base/vqxNumbers.h"
#include "base/vqxStream.h"
#include "base/vqxUtf8.h"
#include "base/vqxVariant.h"

namespace vqx {
namespace {

constexpr std::string_view kHeader = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
// The leading blank belongs to the mark, because the writer appends it directly after the
// element's name or attribute text.
constexpr std::string_view kUnloadable = " ld=\"0\"";
// Deeper nesting than any template has; it keeps hostile files from exhausting the stack.
constexpr int kMaxDepth = 1000;

inline bool IsBlank(char c) noexcept { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Removes every unloadable mark ` ld="0"` from an attribute text; false when there was none.
bool StripUnloadable(std::string& text);

}  // namespace

// ---- escaping -------------------------------------------------------------------------------

std::string vqxStrToXML(std::string_view s) {
  static constexpr auto needs = [](char c) {
    return c == '\0' || c == '\n' || c == '\r' || c == '"' || c == '&' || c == '<' || c == '>';
  };
  if (std::none_of(s.begin(), s.end(), needs)) return std::string(s);
  // A NUL in a value of 32 bytes or more is written as a plain space and does not come back on
  // reading; a shorter value keeps it as "&#0;".
  const bool longValue = s.size() >= 32;
  std::string out;
  out.reserve(s.size() + 16);
  for (char c : s) {
    switch (c) {
      case '\0': out += longValue ? " " : "&#0;"; break;
      case '\n': out += "&#10;"; break;
      case '\r': out += "&#13;"; break;
      case '"': out += "&#34;"; break;
      case '&': out += "&#38;"; break;
      case '<': out += "&#60;"; break;
      case '>': out += "&#62;"; break;
      default: out += c; break;
    }
  }
  return out;
}

// Copies the text between references in runs: `from` marks the first character not yet copied. A
// lone "&" as the last character ends the loop and is copied by the final append. Decoded output
// is not scanned again, so "&amp;lt;" gives "&lt;" and not "<".
std::string vqxXMLToStr(std::string_view s) {
  size_t amp = s.find('&');
  if (amp == std::string_view::npos) return std::string(s);
  std::string out;
  out.reserve(s.size());
  size_t from = 0;
  for (; amp != std::string_view::npos && amp + 1 < s.size(); amp = s.find('&', from)) {
    out.append(s.substr(from, amp - from));
    from = amp + 1;
    if (s[amp + 1] == '#') {
      const size_t semi = s.find(';', amp + 2);
      // At most ten characters may stand between "&#" and ";"; anything longer is kept as plain
      // text. A reference within that length but with bad or no digits raises EConvertError
      // instead.
      if (semi == std::string_view::npos || semi - amp > 12) {
        out += '&';  // no end to the reference: the text stays as it is
        continue;
      }
      std::string_view digits = s.substr(amp + 2, semi - amp - 2);
      int base = 10;
      if (!digits.empty() && (digits[0] == 'x' || digits[0] == 'X')) {
        base = 16;
        digits.remove_prefix(1);
      }
      std::uint32_t code = 0;
      bool ok = !digits.empty();
      for (char c : digits) {
        int d = -1;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
        // Testing the code before it is multiplied keeps it within 32 bits: the largest value let
        // through, 0x10FFFF, times 16 plus 15 still fits. The last digit can still push it over
        // the limit, hence the second test after the loop. For "&#65;" the code goes 6, then 6 *
        // 10 + 5 = 65, which is "A".
        if (d < 0 || code > 0x10FFFF) {
          ok = false;
          break;
        }
        code = code * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(d);
      }
      if (!ok || code > 0x10FFFF)
        throw EConvertError("'" + std::string(s.substr(amp + 2, semi - amp - 2)) + "' is not a valid character code");
      // A reference names a character, which UTF-8 text holds in one to four bytes.
      utf8::Append(out, code);
      from = semi + 1;
      continue;
    }
    static constexpr std::pair<std::string_view, char> kNamed[] = {
        {"quot;", '"'}, {"amp;", '&'}, {"lt;", '<'}, {"gt;", '>'}, {"apos;", '\''}};
    bool named = false;
    // The names include their semicolon and are compared with case, so "&amp" without one, or
    // "&AMP;", stays as it stands.
    for (const auto& [entity, c] : kNamed) {
      if (s.substr(amp + 1, entity.size()) == entity) {
        out += c;
        from = amp + 1 + entity.size();
        named = true;
        break;
      }
    }
    if (!named) out += '&';
  }
  out.append(s.substr(from));
  return out;
}

// The value is not escaped here: text must go through vqxStrToXML first, or a quote in it would
// end the attribute early. The blank in front lets calls follow one another, so the parts "Fill."
// and "Color" with value "5" append ` Fill.Color="5"`.
void vqxAppendAttr(std::string& out, std::initializer_list<std::string_view> nameParts, std::string_view value) {
  out += ' ';
  for (std::string_view part : nameParts) out += part;
  out += "=\"";
  out += value;
  out += '"';
}

// Only strings and characters are escaped. Kinds not listed give an empty text, which cannot be
// told from an empty string afterwards.
std::string vqxValueToXML(const Variant& value) {
  switch (value.Kind()) {
    case VarKind::Integer:
    case VarKind::Int64: return IntToStr(value.ToInt64());
    case VarKind::Double: return FloatToStr(value.ToDouble());
    case VarKind::Currency: return CurrToStr(value.ToCurrency());
    case VarKind::DateTime: return DateToStr(value.ToDouble());
    case VarKind::String:
    case VarKind::Char: return vqxStrToXML(value.ToString());
    case VarKind::Boolean: return value.ToBool() ? "1" : "0";
    default: return {};
  }
}

// The views in `attr` point into `text`, so they last only while that text exists unchanged. In
// `Left="10" Top="5"` the first call finds "=" at 4 and the closing quote at 8, answers Left and
// 10 with the span 0 to 9, and leaves `pos` at 9; the next call skips the blank and begins at 10.
// Text without a further "=" ends the walk, and so does an empty name.
bool vqxNextAttribute(std::string_view text, size_t& pos, TvqxXMLAttribute& attr) noexcept {
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
  if (pos >= text.size()) return false;
  const size_t eq = text.find('=', pos);
  if (eq == std::string_view::npos) return false;
  size_t nameEnd = eq;
  while (nameEnd > pos && IsBlank(text[nameEnd - 1])) --nameEnd;
  attr.Begin = pos;
  attr.Name = text.substr(pos, nameEnd - pos);
  size_t q = eq + 1;
  while (q < text.size() && IsBlank(text[q])) ++q;
  if (q < text.size() && text[q] == '"') {
    const size_t close = text.find('"', q + 1);
    const size_t valueEnd = close == std::string_view::npos ? text.size() : close;
    attr.RawValue = text.substr(q + 1, valueEnd - q - 1);
    attr.End = close == std::string_view::npos ? text.size() : close + 1;
  } else {
    // An unquoted value runs to the next blank.
    size_t e = q;
    while (e < text.size() && !IsBlank(text[e])) ++e;
    attr.RawValue = text.substr(q, e - q);
    attr.End = e;
  }
  pos = attr.End;
  return !attr.Name.empty();
}

namespace {

// The walk of vqxNextAttribute as states, one character at a time.
enum class AttrState : std::uint8_t { Between, Name, AfterEquals, Quoted, Unquoted, Stopped };

AttrState NextAttrState(AttrState s, char c) noexcept {
  switch (s) {
    case AttrState::Between:
      if (IsBlank(c)) return s;
      return c == '=' ? AttrState::Stopped : AttrState::Name;  // an attribute without a name ends the walk
    case AttrState::Name: return c == '=' ? AttrState::AfterEquals : s;
    case AttrState::AfterEquals:
      if (IsBlank(c)) return s;
      return c == '"' ? AttrState::Quoted : AttrState::Unquoted;
    case AttrState::Quoted: return c == '"' ? AttrState::Between : s;
    case AttrState::Unquoted: return IsBlank(c) ? AttrState::Between : s;
    case AttrState::Stopped: break;
  }
  return s;
}

bool MayHoldMark(std::string_view text) noexcept {
  for (size_t at = text.find("=\"0\""); at != std::string_view::npos; at = text.find("=\"0\"", at + 1))
    if (at >= 2 && SameText(text.substr(at - 2, 2), "ld")) return true;
  return false;
}

bool StripUnloadable(std::string& text) {
  if (!MayHoldMark(text)) return false;
  // Each mark goes with the blank before it, and what follows is read on in the place the
  // mark leaves, as the next load will read it: a mark glued to the text after it can make
  // that text part of the attribute before, and a mark coming into view so is taken out
  // too. The text that stays then holds no mark, whatever the number of marks.
  std::string kept;
  std::vector<AttrState> after;  // the state after each character kept
  kept.reserve(text.size());
  after.reserve(text.size());
  AttrState state = AttrState::Between;
  bool marked = false;
  constexpr size_t kMark = kUnloadable.size() - 1;
  for (const char c : text) {
    const AttrState prior = state;
    state = NextAttrState(state, c);
    kept += c;
    after.push_back(state);
    if (prior != AttrState::Quoted || state != AttrState::Between || kept.size() < kMark) continue;
    const size_t begin = kept.size() - kMark;
    if (begin > 0 && after[begin - 1] != AttrState::Between) continue;
    const std::string_view attr = std::string_view(kept).substr(begin);
    if (!SameText(attr.substr(0, 2), "ld") || attr.substr(2) != kUnloadable.substr(3)) continue;
    const size_t from = begin > 0 && IsBlank(kept[begin - 1]) ? begin - 1 : begin;
    kept.resize(from);
    after.resize(from);
    state = from > 0 ? after.back() : AttrState::Between;
    marked = true;
  }
  if (!marked) return false;
  // A mark written after text that ends inside an attribute would become part of it, so such
  // an element cannot keep its mark: it is read as it stands, as it will be read again.
  if (state != AttrState::Between && state != AttrState::Unquoted) return false;
  text = std::move(kept);
  return true;
}

}  // namespace

// ---- items ----------------------------------------------------------------------------------

TvqxXMLItem::~TvqxXMLItem() {
  Clear();
  Detach();
}

void TvqxXMLItem::Detach() noexcept {
  if (!FParent) return;
  auto& siblings = FParent->FItems;
  // Children leave from the end most often (Clear frees back to front).
  for (size_t i = siblings.size(); i-- > 0;) {
    if (siblings[i] == this) {
      siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }
  FParent = nullptr;
}

void TvqxXMLItem::Clear() {
  while (!FItems.empty()) {
    TvqxXMLItem* last = FItems.back();
    FItems.pop_back();
    // The child is already out of the list; without a parent its destructor skips Detach and does
    // not search the siblings.
    last->FParent = nullptr;
    delete last;
  }
  FItems.shrink_to_fit();
  // Name, attribute text and offset stay, which is what LoadItem needs to fetch the children
  // again.
  if (FUnloadable) FLoaded = false;
}

TvqxXMLItem* TvqxXMLItem::Add() {
  auto* item = new TvqxXMLItem;
  item->FParent = this;
  FItems.push_back(item);
  return item;
}

void TvqxXMLItem::AddItem(TvqxXMLItem* item) {
  if (!item || item == this) return;
  // The ancestors are checked before anything moves, so a refused call leaves both trees as they
  // were. A cycle would make every recursive walk endless and leave the elements without an owner.
  for (const TvqxXMLItem* p = FParent; p; p = p->FParent)
    if (p == item) throw EVqxError("An XML element cannot become its own descendant");
  item->Detach();
  item->FParent = this;
  FItems.push_back(item);
}

// The item is appended first and then moved, so `index` counts the children after it has left its
// old place. With A, B, C, inserting A at 1 gives B, A, C. An index at or past the end leaves it
// last.
void TvqxXMLItem::InsertItem(size_t index, TvqxXMLItem* item) {
  AddItem(item);
  if (index < FItems.size() - 1) {
    FItems.pop_back();
    FItems.insert(FItems.begin() + static_cast<std::ptrdiff_t>(index), item);
  }
}

std::ptrdiff_t TvqxXMLItem::Find(std::string_view name) const noexcept {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (SameText(FItems[i]->FName, name)) return static_cast<std::ptrdiff_t>(i);
  return -1;
}

// This changes the tree when the name is absent; Find answers the question without adding
// anything.
TvqxXMLItem* TvqxXMLItem::FindItem(std::string_view name) {
  const std::ptrdiff_t i = Find(name);
  if (i >= 0) return FItems[static_cast<size_t>(i)];
  TvqxXMLItem* item = Add();
  item->FName = std::string(name);
  return item;
}

std::ptrdiff_t TvqxXMLItem::IndexOf(const TvqxXMLItem* item) const noexcept {
  const auto it = std::find(FItems.begin(), FItems.end(), item);
  return it == FItems.end() ? -1 : it - FItems.begin();
}

// Unescaping happens here and not on loading, so a malformed character reference raises
// EConvertError at the first read of the attribute. HasProp tells an absent attribute from an
// empty one.
std::string TvqxXMLItem::GetProp(std::string_view name) const {
  size_t pos = 0;
  TvqxXMLAttribute a;
  while (vqxNextAttribute(FText, pos, a))
    if (SameText(a.Name, name)) return vqxXMLToStr(a.RawValue);
  return {};
}

bool TvqxXMLItem::HasProp(std::string_view name) const noexcept {
  size_t pos = 0;
  TvqxXMLAttribute a;
  while (vqxNextAttribute(FText, pos, a))
    if (SameText(a.Name, name)) return true;
  return false;
}

// Takes the plain value and escapes it. FModified is not touched: after an edit in a reloaded
// subtree the caller must call SetModified(true) on the unloadable element itself, or ReleaseItem
// drops the change.
void TvqxXMLItem::SetProp(std::string_view name, std::string_view value) {
  std::string attr(name);
  attr += "=\"";
  attr += vqxStrToXML(value);
  attr += '"';
  size_t pos = 0;
  TvqxXMLAttribute a;
  while (vqxNextAttribute(FText, pos, a)) {
    if (SameText(a.Name, name)) {
      FText.replace(a.Begin, a.End - a.Begin, attr);
      return;
    }
  }
  if (!FText.empty() && FText.back() != ' ') FText += ' ';
  FText += attr;
}

// ---- reading ----------------------------------------------------------------------------------

class TvqxXMLReader {
public:
  // `source` names the file in messages; empty when there is none.
  TvqxXMLReader(Stream& stream, const TvqxXMLLimits& limits, std::string source)
      : FStream(stream), FOrigin(stream.Position()), FPosition(FOrigin), FLimits(limits), FSource(std::move(source)) {}

  // Reads the next tag. False at the end of the stream outside a tag or in a comment.
  bool ReadTag(std::string& name, std::string& text, std::int64_t& start) {
    for (;;) {
      if (!SkipToTag()) return false;
      start = FPosition - 1;
      FTag.clear();
      // The first three bytes decide whether this is a comment.
      while (FTag.size() < 3) {
        const int c = Get();
        if (c < 0) Invalid(FPosition, "the file ends inside a tag");
        if (c == '<') Invalid(FPosition - 1, "a \"<\" inside a tag");
        if (c == '>') return Split(name, text);
        FTag += static_cast<char>(c);
      }
      if (FTag != "!--") break;
      if (!SkipComment()) return false;
    }
    for (;;) {
      if (FBufPos == FBufEnd && !Fill()) Invalid(FPosition, "the file ends inside a tag");
      const char* from = FBuffer + FBufPos;
      const size_t avail = FBufEnd - FBufPos;
      const char* gt = static_cast<const char*>(std::memchr(from, '>', avail));
      const size_t len = gt ? static_cast<size_t>(gt - from) : avail;
      if (const void* lt = std::memchr(from, '<', len))
        Invalid(FPosition + (static_cast<const char*>(lt) - from), "a \"<\" inside a tag");
      FTag.append(from, len);
      Consume(gt ? len + 1 : len);
      if (gt) return Split(name, text);
    }
  }

  bool ReadHeader() {
    std::string name, text;
    std::int64_t start;
    if (!ReadTag(name, text, start) || name.compare(0, 4, "?xml") != 0) Invalid(FOrigin, "the file does not begin with <?xml");
    return text.find("version=\"1.0\"") != std::string::npos && text.find("standalone") == std::string::npos;
  }

  // Reads the element whose start tag comes next into `item` (name, text, children).
  void ReadElement(TvqxXMLItem* item, bool readAll) {
    std::string name, text;
    std::int64_t start;
    if (!ReadTag(name, text, start) || name.empty()) Invalid(FPosition, "there is no root element");
    if (name[0] == '/') Invalid(start, "an end tag <" + name + "> where the root element should begin");
    const bool open = Open(item, std::move(name), std::move(text), start);
    Charge(*item);
    if (open) ReadChildren(item, readAll, 1);
    Finish(item, readAll);
  }

  // Counts an element read against the limits.
  void Charge(const TvqxXMLItem& item) {
    ++FElements;
    FBytes += item.FName.size() + item.FText.size();
    if (FLimits.MaxElements && FElements > FLimits.MaxElements)
      OverLimit(item, "more than " + std::to_string(FLimits.MaxElements) + " elements");
    if (FLimits.MaxBytes && FBytes > FLimits.MaxBytes)
      OverLimit(item, "more than " + std::to_string(FLimits.MaxBytes) + " bytes of element names and attributes");
  }

  std::int64_t Position() const noexcept { return FPosition; }

private:
  // Names the line of the element that went beyond.
  [[noreturn]] void OverLimit(const TvqxXMLItem& item, const std::string& what) {
    std::string message = FSource.empty() ? std::string() : FSource + ": ";
    message += "line " + std::to_string(PlaceOf(item.FOffset).Line) + ": the XML document holds " + what;
    throw EVqxError(message);
  }

  // "Invalid file format", with the line and column of `position` and what is wrong there.
  [[noreturn]] void Invalid(std::int64_t position, const std::string& why) {
    const Place at = PlaceOf(position);
    throw EVqxError("Invalid file format at line " + std::to_string(at.Line) + ", column " + std::to_string(at.Column) +
                    ": " + why);
  }

  // The line and column (in bytes, from 1) of a position of the stream, counted afresh: only
  // a failing load asks.
  struct Place {
    std::int64_t Line = 1, Column = 1;
  };
  Place PlaceOf(std::int64_t position) {
    Place at;
    FStream.SetPosition(FOrigin);
    for (std::int64_t done = FOrigin; done < position;) {
      const size_t n = FStream.Read(FBuffer, static_cast<size_t>(std::min<std::int64_t>(sizeof FBuffer, position - done)));
      if (n == 0) break;
      for (size_t i = 0; i < n; ++i) {
        if (FBuffer[i] == '\n') {
          ++at.Line;
          at.Column = 1;
        } else {
          ++at.Column;
        }
      }
      done += static_cast<std::int64_t>(n);
    }
    return at;
  }

  // Fills the item from its start tag; false for an empty element.
  bool Open(TvqxXMLItem* item, std::string name, std::string text, std::int64_t start) const {
    item->FName = std::move(name);
    item->FText = std::move(text);
    item->FOffset = start;
    // FEmpty describes the tag read last, so Open has to run before the next ReadTag.
    return !FEmpty;
  }

  static void Finish(TvqxXMLItem* item, bool readAll) {
    // Every mark goes, so that what is written back carries exactly one; the text is then
    // trimmed as a tag's text is, so it reads back the same after a write.
    std::string& t = item->FText;
    if (!StripUnloadable(t)) {
      while (!t.empty() && IsBlank(t.back())) t.pop_back();
      return;
    }
    const size_t lead = t.find_first_not_of(" \t\r\n");
    const size_t trail = t.find_last_not_of(" \t\r\n");
    t = lead == std::string::npos ? std::string() : t.substr(lead, trail - lead + 1);
    // On a partial load the subtree has been parsed in full, which checks it and finds its end,
    // and only then are its children freed. On a full load the mark is stripped and FUnloadable is
    // left as it was: new elements stay ordinary, while one being read back by LoadItem keeps its
    // flag.
    if (!readAll) {
      item->Clear();
      item->FUnloadable = true;
      item->FLoaded = false;
    }
  }

  void ReadChildren(TvqxXMLItem* item, bool readAll, int depth) {
    if (depth > kMaxDepth) Invalid(item->FOffset, "elements nested deeper than " + std::to_string(kMaxDepth));
    std::string name, text;
    for (;;) {
      std::int64_t start;
      // A file that ends inside an element is truncated: that is no template.
      if (!ReadTag(name, text, start) || name.empty())
        Invalid(FPosition, "the file ends before the end tag of <" + item->FName + ">");
      if (name[0] == '/') {
        if (!SameText(std::string_view(name).substr(1), item->FName))
          Invalid(start, "the end tag <" + name + "> does not close <" + item->FName + ">");
        return;
      }
      if (name[0] == '?' || name[0] == '!') continue;  // processing instructions and declarations
      TvqxXMLItem* child = item->Add();
      const bool open = Open(child, std::move(name), std::move(text), start);
      const std::uint64_t elements = FElements, bytes = FBytes;
      Charge(*child);
      if (open) ReadChildren(child, readAll, depth + 1);
      Finish(child, readAll);
      // What an unloadable element dropped is no longer held.
      if (!child->FLoaded) {
        FElements = elements;
        FBytes = bytes;
        Charge(*child);
      }
      name.clear();
      text.clear();
    }
  }

  // Splits the tag at its first blank. A "/" right before the ">" marks an empty element;
  // it is taken off here and remembered in FEmpty.
  bool Split(std::string& name, std::string& text) {
    // The tag `b Left="1" /` gives the name "b", the text `Left="1"` and FEmpty true. The slash
    // must go before the trailing blanks are trimmed, or the blank in front of it would stay.
    FEmpty = !FTag.empty() && FTag.back() == '/';
    if (FEmpty) FTag.pop_back();
    while (!FTag.empty() && IsBlank(FTag.back())) FTag.pop_back();
    size_t blank = 0;
    while (blank < FTag.size() && !IsBlank(FTag[blank])) ++blank;
    name.assign(FTag, 0, blank);
    while (blank < FTag.size() && IsBlank(FTag[blank])) ++blank;
    text.assign(FTag, blank);
    return true;
  }

  // Skips text outside tags up to and including the next "<".
  bool SkipToTag() {
    for (;;) {
      if (FBufPos == FBufEnd && !Fill()) return false;
      const char* lt = static_cast<const char*>(std::memchr(FBuffer + FBufPos, '<', FBufEnd - FBufPos));
      if (lt) {
        Consume(static_cast<size_t>(lt - (FBuffer + FBufPos)) + 1);
        return true;
      }
      Consume(FBufEnd - FBufPos);
    }
  }

  bool SkipComment() {
    int dashes = 0;
    for (;;) {
      const int c = Get();
      if (c < 0) return false;
      if (c == '>' && dashes >= 2) return true;
      // Counting the run of dashes lets a comment end with "--->" as well.
      dashes = c == '-' ? dashes + 1 : 0;
    }
  }

  // Overwrites the buffer, so it may be called only when every byte in it is consumed. FPosition
  // does not move here but in Get and Consume, as bytes are used.
  bool Fill() {
    FBufPos = 0;
    FBufEnd = static_cast<std::uint32_t>(FStream.Read(FBuffer, sizeof FBuffer));
    return FBufEnd > 0;
  }
  int Get() {
    if (FBufPos == FBufEnd && !Fill()) return -1;
    ++FPosition;
    // The cast keeps byte 0xFF at 255, apart from the -1 that means the end.
    return static_cast<unsigned char>(FBuffer[FBufPos++]);
  }
  void Consume(size_t n) {
    FBufPos += static_cast<std::uint32_t>(n);
    FPosition += static_cast<std::int64_t>(n);
  }

  Stream& FStream;
  char FBuffer[16384];
  std::uint32_t FBufPos = 0, FBufEnd = 0;
  const std::int64_t FOrigin;  // where the document begins in the stream
  std::int64_t FPosition;
  std::string FTag;
  bool FEmpty = false;
  const TvqxXMLLimits FLimits;
  const std::string FSource;
  std::uint64_t FElements = 0, FBytes = 0;
};

// ---- writing ----------------------------------------------------------------------------------

namespace {

// Collects output in memory and passes it on in large pieces. The destructor writes nothing, so
// whoever uses it must call Flush at the end or lose the rest.
class TvqxXMLWriter {
public:
  TvqxXMLWriter(Stream& stream, bool autoIndent, TvqxXMLDocument* doc)
      : FStream(stream), FAutoIndent(autoIndent), FDoc(doc) {}
  ~TvqxXMLWriter() = default;

  void WriteHeader() {
    FBuffer += kHeader;
    if (FAutoIndent) FBuffer += "\r\n";
  }

  void WriteItem(TvqxXMLItem* item, size_t level) {
    // An element that is out of memory is fetched before anything is written, as its children are
    // needed. UnloadItem passes no document, because it writes an element that is already loaded.
    const bool reload = item->Unloadable() && !item->Loaded() && FDoc;
    if (reload) FDoc->LoadItem(item);
    if (FAutoIndent) FBuffer.append(level, ' ');
    FBuffer += '<';
    FBuffer += item->Name();
    if (!item->Text().empty() || item->Unloadable()) {
      if (!item->Text().empty() && item->Text()[0] != ' ') FBuffer += ' ';
      FBuffer += item->Text();
      if (item->Unloadable()) FBuffer += kUnloadable;
    }
    const bool hasContent = item->Count() > 0 || !item->Value().empty();
    // A start tag ending in "/" would read as an empty element.
    if (hasContent && FBuffer.back() == '/') FBuffer += ' ';
    if (item->Count() == 0) {
      if (item->Value().empty()) {
        FBuffer += "/>";
      } else {
        FBuffer += '>';
        // The value goes out as it stands and must already be in file syntax. An element with
        // children never gets here, so its value is not written.
        FBuffer += item->Value();
        FBuffer += "</";
        FBuffer += item->Name();
        FBuffer += '>';
      }
      EndLine();
    } else {
      FBuffer += '>';
      EndLine();
      for (TvqxXMLItem* child : item->Children()) WriteItem(child, level + 2);
      if (FAutoIndent) FBuffer.append(level, ' ');
      FBuffer += "</";
      FBuffer += item->Name();
      FBuffer += '>';
      EndLine();
    }
    // Just read back and unmodified, the element is only dropped, so a save does not add to the
    // temporary file or keep every swapped subtree in memory.
    if (reload) FDoc->ReleaseItem(item);
  }

  void Flush() {
    if (!FBuffer.empty()) FStream.Write(FBuffer.data(), FBuffer.size());
    FBuffer.clear();
  }

private:
  // Called without indentation too, since it also limits how much output is held back.
  void EndLine() {
    if (FAutoIndent) FBuffer += "\r\n";
    if (FBuffer.size() >= kFlushSize) Flush();
  }

  static constexpr size_t kFlushSize = 65536;
  Stream& FStream;
  bool FAutoIndent;
  TvqxXMLDocument* FDoc;
  std::string FBuffer;
};

}  // namespace

// ---- document ---------------------------------------------------------------------------------

TvqxXMLDocument::TvqxXMLDocument() : FRoot(std::make_unique<TvqxXMLItem>()) {}

TvqxXMLDocument::~TvqxXMLDocument() { DeleteTempFile(); }

// The root object itself is kept, so a pointer from Root() survives Clear and the next load.
// Pointers to elements below it do not.
void TvqxXMLDocument::Clear() {
  FRoot->Clear();
  FRoot->FOffset = 0;
  DeleteTempFile();
  FSourceStream = nullptr;
}

void TvqxXMLDocument::LoadFromStream(Stream& stream, bool allowPartialLoading) { Read(stream, allowPartialLoading, {}); }

void TvqxXMLDocument::Read(Stream& stream, bool allowPartialLoading, const std::string& source) {
  Clear();
  TvqxXMLReader reader(stream, FLimits, source);
  FOldVersion = reader.ReadHeader();
  reader.ReadElement(FRoot.get(), !allowPartialLoading);
  if (allowPartialLoading) FSourceStream = &stream;
  stream.SetPosition(reader.Position());
}

void TvqxXMLDocument::SaveToStream(Stream& stream) {
  TvqxXMLWriter writer(stream, FAutoIndent, this);
  writer.WriteHeader();
  writer.WriteItem(FRoot.get(), 0);
  writer.Flush();
}

void TvqxXMLDocument::LoadFromFile(const std::string& fileName) {
  FileStream f(fileName, FileStream::Mode::Read);
  Read(f, false, fileName);
}

void TvqxXMLDocument::SaveToFile(const std::string& fileName) {
  SaveFileSafely(fileName, [this](Stream& s) { SaveToStream(s); });
}

void TvqxXMLDocument::LoadItem(TvqxXMLItem* item) {
  if (!item || !item->FUnloadable || item->FLoaded) return;
  Stream* from = item->FInTempFile ? FTempStream.get() : FSourceStream;
  if (!from) return;
  from->SetPosition(item->FOffset);
  TvqxXMLReader reader(*from, FLimits, {});
  reader.ReadElement(item, true);
  item->FLoaded = true;
  item->FReloaded = true;
  item->FModified = false;
}

void TvqxXMLDocument::ReleaseItem(TvqxXMLItem* item) {
  if (!item || !item->FLoaded || !item->FUnloadable) return;
  // Read back and not modified since: still where it was read from, so dropping it is enough
  // and paging through a document does not grow the temporary file.
  if (item->FReloaded && !item->FModified) {
    item->Clear();
    return;
  }
  UnloadItem(item);
}

void TvqxXMLDocument::UnloadItem(TvqxXMLItem* item) {
  if (!item || !item->FLoaded || !item->FUnloadable) return;
  // Written to memory first, so the size is known before the temporary file is touched.
  MemoryStream bytes;
  TvqxXMLWriter writer(bytes, false, nullptr);
  writer.WriteItem(item, 0);
  writer.Flush();
  CreateTempFile();
  // Every unload appends, and earlier copies of the element keep their space until the file is
  // deleted. With a limit of 1000, a file of 900 bytes and an element of 200, 1100 exceeds the
  // limit and the call raises.
  const std::int64_t offset = FTempStream->Seek(0, SeekOrigin::End);
  if (FTempFileLimit && static_cast<std::uint64_t>(offset + bytes.Size()) > FTempFileLimit) {
    // The element stays in memory; the caller learns that the swap is full.
    throw EVqxError("The temporary file would grow beyond " + std::to_string(FTempFileLimit) + " bytes");
  }
  FTempStream->Write(bytes.View());
  // Freed only after the write, so a write that raises loses nothing. The children come back later
  // as new objects: pointers to them and their Data do not survive.
  item->Clear();
  item->FOffset = offset;
  item->FInTempFile = true;
  item->FReloaded = false;
}

std::int64_t TvqxXMLDocument::TempFileSize() const { return FTempStream ? FTempStream->Size() : 0; }

void TvqxXMLDocument::CreateTempFile() {
  if (FTempStream) return;
  std::unique_ptr<FileStream> file = FileStream::CreateTemporary(FTempDir, "vqx");
  FTempFile = file->Path();
  FTempStream = std::move(file);
}

void TvqxXMLDocument::DeleteTempFile() noexcept {
  // The stream is closed before its file is removed.
  FTempStream.reset();
  if (!FTempFile.empty()) std::remove(FTempFile.c_str());
  FTempFile.clear();
}

// The root starts without a name, so `fill` has to set one as well as add the content.
void vqxSaveXMLDocument(Stream& stream, const std::function<void(TvqxXMLItem& root)>& fill) {
  TvqxXMLDocument doc;
  doc.SetAutoIndent(true);
  fill(*doc.Root());
  doc.SaveToStream(stream);
}

// The whole stream is parsed before the name is compared, so malformed input raises whatever its
// root is called. The document ends with this call: `read` must copy what it needs and keep no
// element pointers.
void vqxLoadXMLDocument(Stream& stream, std::string_view rootName,
                        const std::function<void(const TvqxXMLItem& root, bool oldFormat)>& read) {
  TvqxXMLDocument doc;
  doc.LoadFromStream(stream);
  if (SameText(doc.Root()->Name(), rootName)) read(*doc.Root(), doc.OldVersion());
}

}  // namespace vqx
