/*
 * Keeps the entries in a vector in the order they were first added, with a hash index from short
 * name to position beside it. Entries are never removed one by one, so a stored position stays
 * right until Clear empties everything together. Every lookup goes through that index, and an
 * unknown name yields null or empty instead of an error.
 */
#include "output/vqxDictionary.h"

#include "base/vqxNumbers.h"
#include "report/vqxXML.h"

namespace vqx {

void TvqxDictionary::Add(const std::string& name, const std::string& sourceName, TvqxComponent* object) {
  if (const auto it = FIndex.find(name); it != FIndex.end()) {
    // A replaced entry keeps its position, so Save's order does not change; the old object's
    // attributes and nested elements are dropped because they do not describe the new one.
    FEntries[it->second].SourceName = sourceName;
    FEntries[it->second].Object = object;
    FEntries[it->second].BaseString.clear();
    FEntries[it->second].Nested.reset();
    return;
  }
  FIndex.emplace(name, FEntries.size());
  FEntries.push_back({name, sourceName, object, {}, nullptr});
}

std::string TvqxDictionary::AddUnique(std::string_view base, const std::string& sourceName, TvqxComponent* object) {
  // Numbers per base only grow, so each search starts where the last one ended.
  int& last = FLastNumber[std::string(base)];
  std::string name;
  do {
    // A base new to the map starts at 0, so "m" gives "m1" first; if "m2" was already put in
    // through Add, the next call gives "m3".
    name = std::string(base) + IntToStr(++last);
  } while (FIndex.count(name));
  Add(name, sourceName, object);
  return name;
}

// Use the pointer before the next Add, which may move the vector's entries.
const TvqxDictionary::Entry* TvqxDictionary::Find(std::string_view name) const {
  const auto it = FIndex.find(name);
  return it == FIndex.end() ? nullptr : &FEntries[it->second];
}

TvqxComponent* TvqxDictionary::GetObject(std::string_view name) const {
  const Entry* e = Find(name);
  return e ? e->Object : nullptr;
}

std::string TvqxDictionary::GetSourceName(std::string_view name) const {
  const Entry* e = Find(name);
  return e ? e->SourceName : std::string();
}

const std::string& TvqxDictionary::BaseStringOf(std::string_view name) const {
  static const std::string kNone;
  const Entry* e = Find(name);
  return e ? e->BaseString : kNone;
}

void TvqxDictionary::SetBaseString(std::string_view name, std::string text, std::unique_ptr<TvqxXMLItem> nested) {
  if (const auto it = FIndex.find(name); it != FIndex.end()) {
    FEntries[it->second].BaseString = std::move(text);
    FEntries[it->second].Nested = std::move(nested);
  }
}

TvqxXMLItem* TvqxDictionary::NestedOf(std::string_view name) const {
  const Entry* e = Find(name);
  return e ? e->Nested.get() : nullptr;
}

bool TvqxDictionary::Contains(std::string_view name) const { return Find(name) != nullptr; }

void TvqxDictionary::Clear() {
  FEntries.clear();
  FIndex.clear();
  FLastNumber.clear();
}

void TvqxDictionary::Save(TvqxXMLItem& item) const {
  item.Clear();
  for (const Entry& e : FEntries) {
    TvqxXMLItem* child = item.Add();
    child->SetName(e.Name);
    child->SetProp("name", e.SourceName);
  }
}

}  // namespace vqx
