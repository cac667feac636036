#pragma once
// The small XML reader and writer that carries grammars and IL text. An item keeps its
// attributes as the raw text that followed its name; attribute values are read from it on
// demand. Text between tags is not kept.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vqx {

class Stream;

// Attribute value encoding: line ends, quotes, angle brackets and ampersands become "&#n;".
std::string StrToXML(std::string_view s);
// "&quot;" and "&#n;" become their characters; other entities stay as they are.
std::string XMLToStr(std::string_view s);

class TzqXMLItem {
public:
  TzqXMLItem() = default;
  ~TzqXMLItem();
  TzqXMLItem(const TzqXMLItem&) = delete;
  TzqXMLItem& operator=(const TzqXMLItem&) = delete;

  std::string Name;
  std::string Text;  // raw attribute text
  void* Data = nullptr;

  TzqXMLItem* Parent() const noexcept { return FParent; }
  TzqXMLItem& Root() noexcept;
  size_t Count() const noexcept { return FItems.size(); }
  TzqXMLItem& Items(size_t i) const { return *FItems.at(i); }

  TzqXMLItem& Add();
  // Takes `item` over from its former parent (which must own it) and appends it.
  void AddItem(TzqXMLItem& item);
  void InsertItem(size_t index, TzqXMLItem& item);
  void Clear() noexcept;
  // Index of the first child called `name` (ignoring case), or -1.
  std::ptrdiff_t Find(std::string_view name) const noexcept;
  // That child; a new empty child of that name when there is none.
  TzqXMLItem& FindItem(std::string_view name);

  std::string Prop(std::string_view name) const;
  void SetProp(std::string_view name, std::string_view value);

  // Deep copy of name, attribute text, data pointer and children.
  void Assign(const TzqXMLItem& source);

private:
  std::unique_ptr<TzqXMLItem> Detach();

  TzqXMLItem* FParent = nullptr;
  std::vector<std::unique_ptr<TzqXMLItem>> FItems;
};

class TzqXMLDocument {
public:
  TzqXMLItem& Root() noexcept { return FRoot; }
  const TzqXMLItem& Root() const noexcept { return FRoot; }
  bool AutoIndent = false;

  // Raises EzqError "Invalid file format" for malformed text.
  void LoadFromStream(Stream& stream);
  void LoadFromString(std::string_view text);
  void LoadFromFile(const std::string& path);
  void SaveToStream(Stream& stream) const;
  std::string SaveToString() const;
  void SaveToFile(const std::string& path) const;

private:
  TzqXMLItem FRoot;
};

}  // namespace vqx
