#pragma once
// Report variables: named values kept with the template, grouped in categories. A variable
// whose name begins with a blank is a category heading; the variables after it, up to the
// next heading, belong to that category.

#include <string>
#include <string_view>

#include "base/vqxVariant.h"
#include "report/vqxCollection.h"

namespace vqx {

class Stream;
class StringList;
class TvqxXMLItem;

class TvqxVariable : public TvqxCollectionItem {
  VQX_CLASS(TvqxVariable)
  TvqxVariable() = default;
  void Assign(const Persistent& source) override;
  std::string InheritedName() const override;
  bool StoresUniqueIndex() const override { return false; }
  void WriteDefinedProperties(PropWriter& writer) const override;
  bool ReadDefinedProperty(std::string_view name, PropReader& reader) override;

  std::string Name;
  Variant Value{"default"};
};

class TvqxVariables : public TvqxCollection {
public:
  TvqxVariables();

  TvqxVariable& operator[](size_t index) const { return static_cast<TvqxVariable&>(*Items(index)); }
  TvqxVariable& AddVariable() { return static_cast<TvqxVariable&>(*Add()); }
  TvqxVariable& Insert(size_t index);
  // Ignoring case; -1 when there is none.
  std::ptrdiff_t IndexOf(std::string_view name) const noexcept;
  // Null for a name that is not there.
  Variant Get(std::string_view name) const;
  // Appends the variable when there is none of that name.
  void Set(std::string_view name, const Variant& value);

  void GetCategoriesList(StringList& list, bool clearList = true) const;
  void GetVariablesList(std::string_view category, StringList& list) const;
  void DeleteCategory(std::string_view name);
  void DeleteVariable(std::string_view name);
  // Into an existing category only; an existing variable of that name just takes the value.
  void AddVariable(std::string_view category, std::string_view name, const Variant& value);

  void LoadFromFile(const std::string& fileName);
  void LoadFromStream(Stream& stream);
  void SaveToFile(const std::string& fileName) const;
  void SaveToStream(Stream& stream) const;
  void LoadFromXMLItem(const TvqxXMLItem& item, bool oldXMLFormat = false);
  void SaveToXMLItem(TvqxXMLItem& item) const;

private:
  // Index of the heading " " + category, or -1.
  std::ptrdiff_t CategoryIndex(std::string_view category) const noexcept;
  // Index of the first heading after `from`, or Count().
  size_t NextHeading(size_t from) const noexcept;
};

// The variables every report of the process shares (the script object "vqxGlobalVariables");
// set up before reports run, not locked.
TvqxVariables& vqxGlobalVariables();

}  // namespace vqx
