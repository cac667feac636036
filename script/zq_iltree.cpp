/*
 * Builds, copies and searches a tree whose nodes link by index, and converts it to and from XML.
 * Both building calls and XML loading go through Add, which appends a node and lets Adopt link it,
 * while a parallel vector remembers each node's last child so appending needs no sibling walk.
 * Writing and reading use explicit stacks instead of recursion. Attribute text is the shared
 * format: one helper writes it by node kind, another infers the kind back from it.
 */
#include "script/zq_iltree.h"

#include <deque>
#include <mutex>
#include <unordered_set>

#include "base/vqxNumbers.h"
#include "base/vqxStream.h"
#include "script/zq_iconst.h"
#include "script/zq_xml.h"

namespace vqx {

std::string TzqILPos::ToString() const { return std::to_string(Line) + ":" + std::to_string(Col); }

// The set holds views into the deque, which doesn't move its strings as it grows; a vector could
// move them and leave both the set and earlier callers with dangling views. The lock covers lookup
// and insertion together, so two threads cannot store the same name twice.
std::string_view zqInternName(std::string_view name) {
  static std::mutex lock;
  static std::deque<std::string> store;
  static std::unordered_set<std::string_view> names;
  std::lock_guard guard(lock);
  const auto it = names.find(name);
  if (it != names.end()) return *it;
  return *names.insert(store.emplace_back(name)).first;
}

void TzqILTree::Clear() noexcept {
  FNodes.clear();
  FLastChild.clear();
}

// Stores the view as given, so the characters behind the name must outlive the tree; interned
// names and literals do. A reference to an earlier node may dangle after this call, but indexes
// stay valid.
std::uint32_t TzqILTree::Add(TzqILKind kind, std::string_view name, std::uint32_t parent) {
  const auto index = static_cast<std::uint32_t>(FNodes.size());
  TzqILNode& node = FNodes.emplace_back();
  node.Kind = kind;
  node.Name = name;
  FLastChild.push_back(None);
  if (parent != None) Adopt(parent, index);
  return index;
}

void TzqILTree::Adopt(std::uint32_t parent, std::uint32_t child) {
  FNodes.at(child).Parent = parent;
  std::uint32_t& last = FLastChild.at(parent);
  // With no children yet, the parent points at the child; otherwise the previous last child does.
  // Adding 4 and then 6 under 1 gives FirstChild 4, whose NextSibling is 6.
  if (last == None)
    FNodes[parent].FirstChild = child;
  else
    FNodes[last].NextSibling = child;
  last = child;
}

std::uint32_t TzqILTree::AddTree(std::uint32_t parent, const TzqILTree& source) {
  if (source.Empty()) return None;
  const auto offset = static_cast<std::uint32_t>(FNodes.size());
  // Every link moves by the number of nodes already here: with 5 present, source index 2 becomes
  // 7. None must stay None, or adding the offset would wrap it into a real index.
  auto shift = [offset](std::uint32_t i) { return i == None ? None : i + offset; };
  for (size_t i = 0; i < source.FNodes.size(); ++i) {
    TzqILNode node = source.FNodes[i];
    node.Parent = shift(node.Parent);
    node.FirstChild = shift(node.FirstChild);
    node.NextSibling = shift(node.NextSibling);
    FNodes.push_back(std::move(node));
    // Last-child entries are shifted too, so later additions under a copied node still append
    // after its existing children.
    FLastChild.push_back(shift(source.FLastChild[i]));
  }
  if (parent != None) Adopt(parent, offset);
  return offset;
}

std::size_t TzqILTree::ChildCount(std::uint32_t i) const {
  std::size_t n = 0;
  for (std::uint32_t c = FirstChild(i); c != None; c = FNodes[c].NextSibling) ++n;
  return n;
}

// Scans the children in order, so the first of several equal names wins. An index outside the
// tree, None included, raises std::out_of_range.
std::uint32_t TzqILTree::Find(std::uint32_t parent, std::string_view name) const {
  for (std::uint32_t c = FirstChild(parent); c != None; c = FNodes[c].NextSibling)
    if (FNodes[c].Name == name) return c;
  return None;
}

namespace {

// The attribute text of an element as the XML form writes it.
std::string AttributeText(const TzqILNode& node) {
  auto attr = [](std::string& out, std::string_view name, std::string_view value) {
    if (!out.empty()) out += ' ';
    out.append(name).append("=\"").append(value).append("\"");
  };
  std::string out;
  switch (node.Kind) {
    case TzqILKind::Element: break;
    // The position is written even when it is 0:0, because its presence is what marks a Wrapper on
    // reading.
    case TzqILKind::Wrapper:
      attr(out, "pos", node.Pos.ToString());
      if (!node.Pos1.Empty()) attr(out, "pos1", node.Pos1.ToString());
      break;
    case TzqILKind::Leaf:
      attr(out, "text", StrToXML(node.Text));
      attr(out, "pos", node.Pos.ToString());
      break;
    case TzqILKind::Unit: attr(out, "unit", StrToXML(node.Text)); break;
    case TzqILKind::TypeMap: attr(out, "type", StrToXML(node.Text)); break;
  }
  return out;
}

}  // namespace

std::string TzqILTree::ToXML(bool autoIndent) const {
  std::string out = "<?xml version=\"1.0\"?>\r\n";
  if (FNodes.empty()) return out;
  auto openTag = [&](std::uint32_t i, size_t level) {
    const TzqILNode& node = FNodes[i];
    if (autoIndent) out.append(level * 2, ' ');
    out.append("<").append(node.Name);
    const std::string attrs = AttributeText(node);
    if (!attrs.empty()) out.append(" ").append(attrs);
    out += node.FirstChild == None ? "/>" : ">";
    if (autoIndent) out += "\r\n";
  };
  // The open elements and, for each, the next child to write.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> stack;
  openTag(0, 0);
  if (FNodes[0].FirstChild != None) stack.emplace_back(0, FNodes[0].FirstChild);
  while (!stack.empty()) {
    auto& [node, next] = stack.back();
    if (next != None) {
      const std::uint32_t child = next;
      // Advance before the push below: emplace_back may reallocate the stack and invalidate both
      // references.
      next = FNodes[child].NextSibling;
      // The stack size equals the child's depth, so a child of the root gets level 1 and two
      // blanks. The closing tag uses one less, matching its own opening tag.
      openTag(child, stack.size());
      if (FNodes[child].FirstChild != None) stack.emplace_back(child, FNodes[child].FirstChild);
    } else {
      if (autoIndent) out.append((stack.size() - 1) * 2, ' ');
      out.append("</").append(FNodes[node].Name).append(">");
      if (autoIndent) out += "\r\n";
      stack.pop_back();
    }
  }
  return out;
}

void TzqILTree::SaveToStream(Stream& stream, bool autoIndent) const { stream.Write(ToXML(autoIndent)); }

void TzqILTree::ToXMLDocument(TzqXMLDocument& doc) const {
  TzqXMLItem& root = doc.Root();
  root.Clear();
  root.Name.clear();
  root.Text.clear();
  if (FNodes.empty()) return;
  std::vector<std::pair<std::uint32_t, TzqXMLItem*>> pending{{0, &root}};
  while (!pending.empty()) {
    auto [i, item] = pending.back();
    pending.pop_back();
    item->Name = FNodes[i].Name;
    item->Text = AttributeText(FNodes[i]);
    // Children are added in sibling order while their parent is handled, so popping them last
    // first doesn't alter the document order. The stored pointers require that Add leave earlier
    // items where they are.
    for (std::uint32_t c = FNodes[i].FirstChild; c != None; c = FNodes[c].NextSibling) pending.emplace_back(c, &item->Add());
  }
}

namespace {

TzqILPos ReadPos(const std::string& text) {
  TzqILPos pos;
  const size_t colon = text.find(':');
  if (text.empty()) return pos;
  std::int64_t line = 0, col = 0;
  if (colon == std::string::npos || !TryStrToInt64(text.substr(0, colon), line) ||
      !TryStrToInt64(text.substr(colon + 1), col) || line < 0 || col < 0 || line > INT32_MAX || col > INT32_MAX)
    throw EzqError("Invalid file format");
  pos.Line = static_cast<std::int32_t>(line);
  pos.Col = static_cast<std::int32_t>(col);
  return pos;
}

// The attributes the XML form writes for each kind decide the kind read back.
void ReadNode(const TzqXMLItem& item, TzqILNode& node) {
  auto has = [&](std::string_view attr) {
    return item.Text.find(std::string(attr) + "=\"") != std::string::npos;
  };
  // Text is tested before pos because a Leaf carries both. Presence counts rather than content, so
  // an empty text attribute still makes a Leaf; with none of the four, the node stays an Element.
  if (has("text")) {
    node.Kind = TzqILKind::Leaf;
    node.Text = item.Prop("text");
  } else if (has("unit")) {
    node.Kind = TzqILKind::Unit;
    node.Text = item.Prop("unit");
  } else if (has("type")) {
    node.Kind = TzqILKind::TypeMap;
    node.Text = item.Prop("type");
  } else if (has("pos")) {
    node.Kind = TzqILKind::Wrapper;
  }
  if (node.Kind == TzqILKind::Leaf || node.Kind == TzqILKind::Wrapper) {
    node.Pos = ReadPos(item.Prop("pos"));
    node.Pos1 = ReadPos(item.Prop("pos1"));
  }
}

}  // namespace

void TzqILTree::FromXMLDocument(const TzqXMLDocument& doc) {
  Clear();
  // An unnamed root stands for an empty tree, matching what ToXMLDocument leaves for one.
  if (doc.Root().Name.empty()) return;
  // Iterative, so that a deeply nested document cannot exhaust the stack.
  std::vector<std::pair<const TzqXMLItem*, std::uint32_t>> pending{{&doc.Root(), None}};
  while (!pending.empty()) {
    auto [item, parent] = pending.back();
    pending.pop_back();
    const std::uint32_t n = Add(TzqILKind::Element, zqInternName(item->Name), parent);
    ReadNode(*item, FNodes[n]);
    // Pushed in reverse so that the first child is popped first; Add links children in call order,
    // which therefore keeps the document order.
    for (size_t i = item->Count(); i-- > 0;) pending.emplace_back(&item->Items(i), n);
  }
}

void TzqILTree::FromXML(std::string_view text) {
  TzqXMLDocument doc;
  doc.LoadFromString(text);
  FromXMLDocument(doc);
}

}  // namespace vqx
