#pragma once
// The prepared pages' dictionary: each object of a source page has a short name ("m12",
// "b3") that page elements use as their element name; the dictionary maps it to the object's
// source name ("Page0.Memo3") and to the source object itself.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "report/vqxXML.h"

namespace vqx {

class TvqxComponent;

class TvqxDictionary {
public:
  struct Entry {
    std::string Name;
    std::string SourceName;
    TvqxComponent* Object = nullptr;  // not owned: the copy on a source page
    std::string BaseString;           // the copy's attributes, which records apply over
    // The collections the attributes cannot hold (several formats, highlights), as the
    // object's nested elements; null when it has none.
    std::unique_ptr<TvqxXMLItem> Nested;
  };

  // Adds or replaces `name`.
  void Add(const std::string& name, const std::string& sourceName, TvqxComponent* object);
  // A short name `base` followed by the lowest number not yet used with that base, added.
  std::string AddUnique(std::string_view base, const std::string& sourceName, TvqxComponent* object);
  TvqxComponent* GetObject(std::string_view name) const;
  // Empty when the name is unknown.
  std::string GetSourceName(std::string_view name) const;
  bool Contains(std::string_view name) const;
  // The attributes a page element's record is applied over; empty for an unknown name.
  const std::string& BaseStringOf(std::string_view name) const;
  void SetBaseString(std::string_view name, std::string text, std::unique_ptr<TvqxXMLItem> nested = nullptr);
  // The nested elements every copy of `name` starts with; null when there are none.
  TvqxXMLItem* NestedOf(std::string_view name) const;
  size_t Count() const noexcept { return FEntries.size(); }
  const std::vector<Entry>& Entries() const noexcept { return FEntries; }
  void Clear();

  // One child per short name, in the order they were added, with the attribute "name".
  void Save(TvqxXMLItem& item) const;

  // The entry of a short name; null when unknown.
  const Entry* Find(std::string_view name) const;

private:
  // Looked up by the element names of pages, without a string made for each.
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
  };

  std::vector<Entry> FEntries;
  std::unordered_map<std::string, size_t, NameHash, std::equal_to<>> FIndex;  // short name -> entry
  std::unordered_map<std::string, int> FLastNumber;  // base -> highest number handed out
};

}  // namespace vqx
