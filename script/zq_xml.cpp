/*
 * Parses tagged text into a tree of items and writes such a tree back. Loading cuts the text at
 * angle brackets and tracks the open elements on a heap stack; saving walks the tree with a stack
 * of its own, so depth of nesting costs no call stack. Attributes stay one encoded string per
 * item, which Prop decodes and SetProp edits in place, and which passes through load and save as
 * it stands. A parent owns its children and each child points back to it, so both links must
 * change together when an item moves.
 */
#include "script/zq_xml.h"

#include <algorithm>

#include "base/vqxStream.h"
#include "base/vqxUtf8.h"
#include "script/zq_iconst.h"

namespace vqx {

namespace {

[[noreturn]] void InvalidFormat() { throw EzqError(std::string(SInvalidFileFormat)); }

// Without the cast, bytes of non-ASCII characters would be negative where char is signed and would
// count as blanks.
bool IsBlank(char c) noexcept { return static_cast<unsigned char>(c) <= ' '; }

std::string_view TrimRight(std::string_view s) noexcept {
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool AsciiSameText(std::string_view a, std::string_view b) noexcept {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return (x >= 'A' && x <= 'Z' ? x + 32 : x) == (y >= 'A' && y <= 'Z' ? y + 32 : y);
         });
}

// Offset in `text` of the first ` name="` (ignoring case, a blank assumed before the text),
// pointing at the name; npos when absent.
size_t FindAttr(std::string_view text, std::string_view name) noexcept {
  // The 2 leaves room for the equals sign and the opening quote, so the reads below stay inside
  // the text.
  for (size_t i = 0; i + name.size() + 2 <= text.size(); ++i) {
    if (i > 0 && text[i - 1] != ' ') continue;
    if (!AsciiSameText(text.substr(i, name.size()), name)) continue;
    if (text[i + name.size()] == '=' && text[i + name.size() + 1] == '"') return i;
  }
  return std::string_view::npos;
}

}  // namespace

std::string StrToXML(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (const char c : s) {
    // LoadFromString ends a tag at the first '>' and refuses '<' within one, and Prop ends a value
    // at the next quote, so none of these may stand raw in a value. The ampersand is encoded so
    // that a value holding "&#10;" as plain text is not decoded to a line end.
    switch (c) {
      case '\n': out += "&#10;"; break;
      case '\r': out += "&#13;"; break;
      case '"': out += "&#34;"; break;
      case '&': out += "&#38;"; break;
      case '<': out += "&#60;"; break;
      case '>': out += "&#62;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string XMLToStr(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    if (s[i] == '&') {
      if (s.substr(i, 6) == "&quot;") {
        out += '"';
        i += 6;
        continue;
      }
      if (i + 1 < s.size() && s[i + 1] == '#') {
        // At most eight digits are read, which keeps code within 32 bits. "&#233;" appends
        // character 233 and moves past the semicolon; with no digits, no semicolon or a code above
        // 0x10FFFF, the ampersand is copied as it is and reading goes on behind it.
        size_t j = i + 2;
        char32_t code = 0;
        while (j < s.size() && j - i < 10 && s[j] >= '0' && s[j] <= '9') code = code * 10 + (s[j++] - '0');
        if (j > i + 2 && j < s.size() && s[j] == ';' && code <= 0x10FFFF) {
          utf8::Append(out, code);
          i = j + 1;
          continue;
        }
      }
    }
    out += s[i++];
  }
  return out;
}

// Children are freed without recursion so that deeply nested documents cannot exhaust the
// stack.
TzqXMLItem::~TzqXMLItem() { Clear(); }

void TzqXMLItem::Clear() noexcept {
  std::vector<std::unique_ptr<TzqXMLItem>> pending = std::move(FItems);
  FItems.clear();
  while (!pending.empty()) {
    std::unique_ptr<TzqXMLItem> item = std::move(pending.back());
    pending.pop_back();
    // Taking the children out first means the item's own destructor finds an empty list, so Clear
    // never nests more than one level.
    for (auto& child : item->FItems) pending.push_back(std::move(child));
    item->FItems.clear();
  }
}

TzqXMLItem& TzqXMLItem::Root() noexcept {
  TzqXMLItem* item = this;
  while (item->FParent) item = item->FParent;
  return *item;
}

// Each item has its own heap block, so the returned reference stays valid while more siblings are
// added. The loader and Assign keep such pointers in their stacks.
TzqXMLItem& TzqXMLItem::Add() {
  FItems.push_back(std::make_unique<TzqXMLItem>());
  FItems.back()->FParent = this;
  return *FItems.back();
}

std::unique_ptr<TzqXMLItem> TzqXMLItem::Detach() {
  if (!FParent) throw EzqError("An XML item without a parent cannot be moved");
  auto& siblings = FParent->FItems;
  const auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& p) { return p.get() == this; });
  // Moved out before the erase, which would otherwise destroy the item while its own method is
  // running.
  std::unique_ptr<TzqXMLItem> self = std::move(*it);
  siblings.erase(it);
  FParent = nullptr;
  return self;
}

void TzqXMLItem::AddItem(TzqXMLItem& item) { InsertItem(FItems.size(), item); }

void TzqXMLItem::InsertItem(size_t index, TzqXMLItem& item) {
  // Checked before anything moves, so a refused call leaves the tree unchanged. The walk starts at
  // this item, which also rules out inserting an item into itself.
  for (const TzqXMLItem* p = this; p; p = p->FParent)
    if (p == &item) throw EzqError("An XML item cannot become its own descendant");
  std::unique_ptr<TzqXMLItem> owned = item.Detach();
  owned->FParent = this;
  // The index is clamped after Detach, which may have shortened this same list. Appending B within
  // [A, B, C] asks for index 3, finds two items left and gives [A, C, B].
  FItems.insert(FItems.begin() + static_cast<std::ptrdiff_t>(std::min(index, FItems.size())), std::move(owned));
}

std::ptrdiff_t TzqXMLItem::Find(std::string_view name) const noexcept {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (SameText(FItems[i]->Name, name)) return static_cast<std::ptrdiff_t>(i);
  return -1;
}

TzqXMLItem& TzqXMLItem::FindItem(std::string_view name) {
  const std::ptrdiff_t i = Find(name);
  if (i >= 0) return *FItems[static_cast<size_t>(i)];
  TzqXMLItem& item = Add();
  item.Name = name;
  return item;
}

std::string TzqXMLItem::Prop(std::string_view name) const {
  const size_t at = FindAttr(Text, name);
  // An absent attribute and one with an empty value both give an empty string.
  if (at == std::string_view::npos) return {};
  // Skips the name, the equals sign and the quote. In a="1" b="2" the name b is found at 6, so the
  // value runs from 9 up to the quote at 10. Without a closing quote it runs to the end of the
  // text.
  const size_t from = at + name.size() + 2;
  const size_t to = Text.find('"', from);
  return XMLToStr(std::string_view(Text).substr(from, to == std::string::npos ? std::string::npos : to - from));
}

void TzqXMLItem::SetProp(std::string_view name, std::string_view value) {
  const std::string encoded = StrToXML(value);
  const size_t at = FindAttr(Text, name);
  if (at != std::string_view::npos) {
    // Only the value is replaced, so the attribute keeps its place and the spelling of its name. A
    // value that lacked its closing quote is replaced up to the end of the text and then gets one.
    const size_t from = at + name.size() + 2;
    const size_t to = Text.find('"', from);
    Text.replace(from, to == std::string::npos ? std::string::npos : to - from, encoded);
    if (to == std::string::npos) Text += '"';
    return;
  }
  if (!Text.empty()) Text += ' ';
  Text.append(name).append("=\"").append(encoded).append("\"");
}

void TzqXMLItem::Assign(const TzqXMLItem& source) {
  // Clear would otherwise empty the source before it is copied.
  if (&source == this) return;
  Clear();
  Name = source.Name;
  Text = source.Text;
  Data = source.Data;
  // Breadth of work kept on the heap: pairs of (copy, original) still to fill.
  std::vector<std::pair<TzqXMLItem*, const TzqXMLItem*>> pending{{this, &source}};
  while (!pending.empty()) {
    auto [to, from] = pending.back();
    pending.pop_back();
    // All children of one item are added in a single pass, so siblings keep their order although
    // pending is worked from its end.
    for (const auto& child : from->FItems) {
      TzqXMLItem& copy = to->Add();
      copy.Name = child->Name;
      copy.Text = child->Text;
      copy.Data = child->Data;
      pending.emplace_back(&copy, child.get());
    }
  }
}

void TzqXMLDocument::LoadFromStream(Stream& stream) { LoadFromString(stream.ReadRest()); }

void TzqXMLDocument::LoadFromFile(const std::string& path) { LoadFromString(ReadFileBytes(path)); }

void TzqXMLDocument::LoadFromString(std::string_view text) {
  // The old tree goes before the new text is checked, so a load that throws leaves the items read
  // up to that point.
  FRoot.Clear();
  FRoot.Name.clear();
  FRoot.Text.clear();
  size_t i = 0;
  // The next tag without its brackets; false at the end of the text.
  auto nextTag = [&](std::string_view& tag) {
    for (;;) {
      const size_t lt = text.find('<', i);
      if (lt == std::string_view::npos) return false;
      if (text.substr(lt + 1, 3) == "!--") {
        // Searching from behind the opening dashes keeps them from serving as the closing ones, as
        // they would in "<!-->".
        const size_t end = text.find("-->", lt + 4);
        if (end == std::string_view::npos) InvalidFormat();
        i = end + 3;
        continue;
      }
      const size_t gt = text.find('>', lt + 1);
      if (gt == std::string_view::npos) InvalidFormat();
      tag = text.substr(lt + 1, gt - lt - 1);
      // A '<' here means that an earlier tag was never closed, as in "<a <b>".
      if (tag.find('<') != std::string_view::npos) InvalidFormat();
      i = gt + 1;
      return true;
    }
  };

  std::string_view tag;
  if (!nextTag(tag) || tag.substr(0, 4) != "?xml") InvalidFormat();
  std::vector<TzqXMLItem*> open;
  bool rootDone = false;
  while (!rootDone && nextTag(tag)) {
    tag = TrimRight(tag);
    if (!tag.empty() && tag.front() == '/') {
      if (open.empty() || !AsciiSameText(tag.substr(1), open.back()->Name)) InvalidFormat();
      open.pop_back();
      // Closing the root ends the loop, so text behind it is not read.
      rootDone = open.empty();
      continue;
    }
    const size_t blank = std::find_if(tag.begin(), tag.end(), IsBlank) - tag.begin();
    std::string_view name = tag.substr(0, blank);
    std::string_view attrs = blank < tag.size() ? tag.substr(blank + 1) : std::string_view{};
    bool empty = false;
    // The slash ends the name in <a/> but ends the attribute text in <a b="1" />, where the blank
    // before it is trimmed as well.
    if (!name.empty() && name.back() == '/') {
      name.remove_suffix(1);
      empty = true;
    } else if (!attrs.empty() && attrs.back() == '/') {
      attrs = TrimRight(attrs.substr(0, attrs.size() - 1));
      empty = true;
    }
    // The first element fills the root itself. The loop stops as soon as the stack is empty again,
    // so no second element gets here with an empty stack.
    TzqXMLItem& item = open.empty() ? FRoot : open.back()->Add();
    item.Name = name;
    item.Text = attrs;
    if (!empty)
      open.push_back(&item);
    else if (open.empty())
      rootDone = true;
  }
  // The text ran out inside an element. A text with nothing but the ?xml tag passes and leaves an
  // empty root, which is also what WriteDocument writes for one.
  if (!open.empty()) InvalidFormat();
}

namespace {

void WriteDocument(const TzqXMLItem& root, bool autoIndent, std::string& out, Stream* stream) {
  auto flush = [&](bool always) {
    // With a stream, the buffer is handed over whenever it passes 4096 bytes; without one, the
    // whole text gathers in out.
    if (stream && (always || out.size() > 4096)) {
      stream->Write(out);
      out.clear();
    }
  };
  out += "<?xml version=\"1.0\"?>\r\n";
  if (root.Name.empty() && root.Count() == 0) return flush(true);
  auto openTag = [&](const TzqXMLItem& item, size_t level) {
    if (autoIndent) out.append(level * 2, ' ');
    out += '<';
    out += item.Name;
    if (!item.Text.empty()) out.append(" ").append(item.Text);
    out += item.Count() == 0 ? "/>" : ">";
    if (autoIndent) out += "\r\n";
  };
  // (item, next child) pairs of the open elements.
  std::vector<std::pair<const TzqXMLItem*, size_t>> stack;
  openTag(root, 0);
  if (root.Count() > 0) stack.emplace_back(&root, 0);
  while (!stack.empty()) {
    // The references carry the progress in next back into the stack, but dangle after emplace_back
    // or pop_back, so each branch makes that call last.
    auto& [item, next] = stack.back();
    if (next < item->Count()) {
      const TzqXMLItem& child = item->Items(next++);
      // The stack holds the open ancestors, so a child of the root gets level 1 and two blanks.
      // The closing tag subtracts one because its own element is still on the stack.
      openTag(child, stack.size());
      if (child.Count() > 0) stack.emplace_back(&child, 0);
    } else {
      if (autoIndent) out.append((stack.size() - 1) * 2, ' ');
      out.append("</").append(item->Name).append(">");
      if (autoIndent) out += "\r\n";
      stack.pop_back();
    }
    flush(false);
  }
  flush(true);
}

}  // namespace

void TzqXMLDocument::SaveToStream(Stream& stream) const {
  std::string buffer;
  WriteDocument(FRoot, AutoIndent, buffer, &stream);
}

std::string TzqXMLDocument::SaveToString() const {
  std::string out;
  WriteDocument(FRoot, AutoIndent, out, nullptr);
  return out;
}

void TzqXMLDocument::SaveToFile(const std::string& path) const { WriteFileBytes(path, SaveToString()); }

}  // namespace vqx
