/*
 * Keeps report variables in one flat list in which the order carries the grouping: an item whose
 * name starts with a blank opens a category that runs to the next such item. Category methods
 * first find the heading through CategoryIndex and then walk on from it, so inserting or deleting
 * at the wrong place moves variables between categories. Saving and loading go from file to stream
 * to XML item, and the last step handles the variables one by one.
 */
#include "report/vqxVariables.h"

#include "base/vqxClassDef.h"
#include "base/vqxPropStream.h"
#include "base/vqxStream.h"
#include "base/vqxStringList.h"
#include "base/vqxUtf8.h"
#include "report/vqxXML.h"
#include "report/vqxXMLSerializer.h"

namespace vqx {
namespace {

// The empty test comes first because an unnamed variable has no first character to look at; it is
// not a heading.
bool IsHeading(const TvqxVariable& v) noexcept { return !v.Name.empty() && v.Name[0] == ' '; }

// The category "Sales" is kept in the list as " Sales".
std::string Heading(std::string_view category) { return " " + std::string(category); }

}  // namespace

const ClassInfo& TvqxVariable::StaticClass() {
  // Only Name is in the property table. Value is a variant and travels through
  // WriteDefinedProperties and ReadDefinedProperty, which must agree on its name.
  static const ClassInfo info =
      ClassDef<TvqxVariable, TvqxCollectionItem>("TvqxVariable").Prop<&TvqxVariable::Name>("Name").Build();
  return info;
}

void TvqxVariable::Assign(const Persistent& source) {
  const auto* s = dynamic_cast<const TvqxVariable*>(&source);
  if (!s) return Persistent::Assign(source);
  Name = s->Name;
  Value = s->Value;
}

std::string TvqxVariable::InheritedName() const { return Name.empty() ? TvqxCollectionItem::InheritedName() : Name; }

void TvqxVariable::WriteDefinedProperties(PropWriter& writer) const {
  writer.WritePropName("Value");
  writer.WriteVariant(Value);
}

bool TvqxVariable::ReadDefinedProperty(std::string_view name, PropReader& reader) {
  if (!SameText(name, "Value")) return false;
  Value = reader.ReadVariant();
  return true;
}

// The class passed here is the collection's item class; the static casts to TvqxVariable in this
// class rely on it.
TvqxVariables::TvqxVariables() : TvqxCollection(TvqxVariable::StaticClass()) {}

TvqxVariable& TvqxVariables::Insert(size_t index) {
  return static_cast<TvqxVariable&>(*TvqxCollection::Insert(index));
}

// A linear search in which the first match wins. Headings are searched too, but only a name with
// the leading blank can match one.
std::ptrdiff_t TvqxVariables::IndexOf(std::string_view name) const noexcept {
  for (size_t i = 0; i < Count(); ++i)
    if (SameText((*this)[i].Name, name)) return static_cast<std::ptrdiff_t>(i);
  return -1;
}

// A variable that holds null and a missing one give the same answer; IndexOf tells them apart.
Variant TvqxVariables::Get(std::string_view name) const {
  const std::ptrdiff_t i = IndexOf(name);
  return i < 0 ? Variant::Null() : (*this)[static_cast<size_t>(i)].Value;
}

void TvqxVariables::Set(std::string_view name, const Variant& value) {
  const std::ptrdiff_t i = IndexOf(name);
  // A new variable goes to the end of the list and so falls into the last category, if there is
  // one.
  TvqxVariable& v = i < 0 ? AddVariable() : (*this)[static_cast<size_t>(i)];
  if (i < 0) v.Name = std::string(name);
  v.Value = value;
}

std::ptrdiff_t TvqxVariables::CategoryIndex(std::string_view category) const noexcept {
  return IndexOf(Heading(category));
}

// The item at `from` is tested as well, so callers pass the index after a heading. With " A", "x",
// "y", " B", "z", NextHeading(1) is 3 and NextHeading(4) is 5, the count.
size_t TvqxVariables::NextHeading(size_t from) const noexcept {
  size_t i = from;
  while (i < Count() && !IsHeading((*this)[i])) ++i;
  return i;
}

void TvqxVariables::GetCategoriesList(StringList& list, bool clearList) const {
  if (clearList) list.Clear();
  for (size_t i = 0; i < Count(); ++i)
    if (IsHeading((*this)[i])) list.Add((*this)[i].Name.substr(1));
}

void TvqxVariables::GetVariablesList(std::string_view category, StringList& list) const {
  list.Clear();
  // An empty category name starts at the top and lists the variables that stand before the first
  // heading.
  size_t first = 0;
  if (!category.empty()) {
    const std::ptrdiff_t heading = CategoryIndex(category);
    if (heading < 0) return;
    first = static_cast<size_t>(heading) + 1;
  }
  for (size_t i = first; i < Count(); ++i) {
    const TvqxVariable& v = (*this)[i];
    // An unnamed variable ends the list just as a heading does.
    if (v.Name.empty() || IsHeading(v)) break;
    list.Add(v.Name);
  }
}

void TvqxVariables::DeleteCategory(std::string_view name) {
  const std::ptrdiff_t heading = CategoryIndex(name);
  if (heading < 0) return;
  const auto first = static_cast<size_t>(heading);
  // The end is found once, before items move. Each Delete shifts the rest down, so the index stays
  // the same: a heading at 0 with the next at 3 takes three deletions at 0, its own included.
  for (size_t end = NextHeading(first + 1); end > first; --end) Delete(first);
}

// Given a heading's name with its blank, this removes the heading alone, and its variables join
// the category before it.
void TvqxVariables::DeleteVariable(std::string_view name) {
  if (const std::ptrdiff_t i = IndexOf(name); i >= 0) Delete(static_cast<size_t>(i));
}

void TvqxVariables::AddVariable(std::string_view category, std::string_view name, const Variant& value) {
  const std::ptrdiff_t heading = CategoryIndex(category);
  if (heading < 0) return;
  // The name is looked up in the whole list, so a variable that lives in another category takes
  // the value there and is not moved.
  if (const std::ptrdiff_t i = IndexOf(name); i >= 0) {
    (*this)[static_cast<size_t>(i)].Value = value;
    return;
  }
  // Inserting in front of the next heading makes the variable the last of its category.
  TvqxVariable& v = Insert(NextHeading(static_cast<size_t>(heading) + 1));
  v.Name = std::string(name);
  v.Value = value;
}

void TvqxVariables::SaveToXMLItem(TvqxXMLItem& item) const {
  // LoadFromStream passes the same name to vqxLoadXMLDocument, so the two must change together.
  item.SetName("variables");
  vqxWriteCollectionItems(*this, item, nullptr);
}

void TvqxVariables::LoadFromXMLItem(const TvqxXMLItem& item, bool /*oldXMLFormat*/) {
  Clear();
  TvqxXMLSerializer s;
  for (const TvqxXMLItem* element : item.Children())
    if (SameText(element->Name(), "item")) s.XMLToObj(element->Text(), AddVariable());
}

void TvqxVariables::SaveToStream(Stream& stream) const {
  vqxSaveXMLDocument(stream, [this](TvqxXMLItem& root) { SaveToXMLItem(root); });
}

void TvqxVariables::LoadFromStream(Stream& stream) {
  // The old variables are dropped before the document is read, so a load that fails does not bring
  // them back.
  Clear();
  vqxLoadXMLDocument(stream, "variables", [this](const TvqxXMLItem& root, bool old) { LoadFromXMLItem(root, old); });
}

void TvqxVariables::LoadFromFile(const std::string& fileName) {
  // The file is opened before anything is cleared, so an open that throws leaves the variables as
  // they were.
  FileStream f(fileName, FileStream::Mode::Read);
  LoadFromStream(f);
}

void TvqxVariables::SaveToFile(const std::string& fileName) const {
  SaveFileSafely(fileName, [this](Stream& s) { SaveToStream(s); });
}

TvqxVariables& vqxGlobalVariables() {
  // Built on the first call; the language makes that construction happen once even when several
  // threads call together.
  static TvqxVariables variables;
  return variables;
}

}  // namespace vqx
