#pragma once
// The intermediate program (IL) held in memory: a tree of named elements in one vector,
// linked by indexes. The interpreter walks it directly; the XML text form is written on
// demand (ToXML, SaveToStream) and is the one the IL document has always had.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vqx {

class Stream;
class TzqXMLDocument;

struct TzqILPos {
  std::int32_t Line = 0;
  std::int32_t Col = 0;
  bool Empty() const noexcept { return Line == 0; }
  std::string ToString() const;  // "line:column"
  bool operator==(const TzqILPos&) const = default;
};

// What an element carries, which decides its attributes in the XML form.
enum class TzqILKind : std::uint8_t {
  Element,  // no attributes (program, types)
  Wrapper,  // pos, and pos1 when set
  Leaf,     // text and pos
  Unit,     // unit: the included file name in Text
  TypeMap,  // type: the engine type name in Text
};

struct TzqILNode {
  static constexpr std::uint32_t None = UINT32_MAX;

  std::string_view Name;  // interned for the whole process (zqInternName)
  std::string Text;
  TzqILPos Pos, Pos1;
  std::uint32_t Parent = None;
  std::uint32_t FirstChild = None;
  std::uint32_t NextSibling = None;
  TzqILKind Kind = TzqILKind::Element;
};

// A name kept for the life of the process; equal names give equal views.
std::string_view zqInternName(std::string_view name);

class TzqILTree {
public:
  static constexpr std::uint32_t None = TzqILNode::None;

  bool Empty() const noexcept { return FNodes.empty(); }
  std::size_t Count() const noexcept { return FNodes.size(); }
  std::uint32_t Root() const noexcept { return FNodes.empty() ? None : 0; }
  const TzqILNode& operator[](std::uint32_t i) const { return FNodes.at(i); }
  std::uint32_t FirstChild(std::uint32_t i) const { return FNodes.at(i).FirstChild; }
  std::uint32_t NextSibling(std::uint32_t i) const { return FNodes.at(i).NextSibling; }
  std::size_t ChildCount(std::uint32_t i) const;
  // First child of `parent` called `name` (exact), or None.
  std::uint32_t Find(std::uint32_t parent, std::string_view name) const;

  // Building: the first node added is the root. Children are linked in the order given.
  void Clear() noexcept;
  void Reserve(std::size_t n) { FNodes.reserve(n); FLastChild.reserve(n); }
  std::uint32_t Add(TzqILKind kind, std::string_view name, std::uint32_t parent = None);
  TzqILNode& Node(std::uint32_t i) { return FNodes.at(i); }
  // Links an already added node (without parent) as the last child of `parent`.
  void Adopt(std::uint32_t parent, std::uint32_t child);
  // Copies `source` whole under `parent`; answers the copy's root.
  std::uint32_t AddTree(std::uint32_t parent, const TzqILTree& source);

  // The XML document: the declaration line, then the elements (one per line, indented by
  // two blanks per level, with autoIndent; else one run of text).
  std::string ToXML(bool autoIndent = false) const;
  void SaveToStream(Stream& stream, bool autoIndent = false) const;
  void ToXMLDocument(TzqXMLDocument& doc) const;
  // The tree an XML document of the form above holds (each element's kind follows from its
  // attributes); raises EzqError "Invalid file format" for malformed text.
  void FromXMLDocument(const TzqXMLDocument& doc);
  void FromXML(std::string_view text);

private:
  std::vector<TzqILNode> FNodes;
  std::vector<std::uint32_t> FLastChild;
};

}  // namespace vqx
