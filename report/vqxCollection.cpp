/*
 * Builds lists of template items and moves them to and from two stored forms, child elements of an
 * XML tree and nested lists in a property stream. Items come into being in Add alone, which
 * numbers them; Insert, Assign and both readers go through it, and Assign and the XML reader may
 * then replace the number with a stored one. In both forms a TvqxXMLSerializer turns an item into
 * one string of attributes and back. The inherited name, not the position, ties an item to its
 * counterpart in an ancestor's collection.
 */
#include "report/vqxCollection.h"

#include <algorithm>

#include "base/vqxClassDef.h"
#include "base/vqxError.h"
#include "base/vqxNumbers.h"
#include "base/vqxPropStream.h"
#include "base/vqxUtf8.h"
#include "report/vqxComponent.h"
#include "report/vqxXML.h"
#include "report/vqxXMLSerializer.h"

namespace vqx {

const ClassInfo& TvqxCollectionItem::StaticClass() {
  static const ClassInfo info = ClassDef<TvqxCollectionItem>("TvqxCollectionItem").Build();
  return info;
}

std::string TvqxCollectionItem::InheritedName() const { return "vqxUIN" + IntToStr(FUniqueIndex); }

// Add casts what the class creates without looking at it, so an unsuitable class has to be refused
// here. The ClassInfo is kept by reference and must outlive the collection.
TvqxCollection::TvqxCollection(const ClassInfo& itemClass) : FItemClass(itemClass) {
  if (!itemClass.InheritsFrom(TvqxCollectionItem::StaticClass()) || !itemClass.CanCreate())
    throw EVqxError("Invalid collection item class " + std::string(itemClass.Name()));
}

TvqxCollection::~TvqxCollection() = default;

TvqxCollectionItem* TvqxCollection::Add() {
  std::unique_ptr<TvqxCollectionItem> item(static_cast<TvqxCollectionItem*>(FItemClass.Create()));
  // 1 while no item holds an index below 2, else one past the largest.
  std::int32_t largest = 0;
  bool lowTaken = false;
  for (const auto& i : FItems) {
    largest = std::max(largest, i->FUniqueIndex);
    lowTaken = lowTaken || i->FUniqueIndex < 2;
  }
  // Indexes 1, 2 and 5 give 6, leaving the gap at 3 unused; 3 and 4 alone give 1, since nothing
  // below 2 is taken. An empty collection starts at 1.
  item->FUniqueIndex = lowTaken ? largest + 1 : 1;
  item->FCollection = this;
  FItems.push_back(std::move(item));
  return FItems.back().get();
}

TvqxCollectionItem* TvqxCollection::Insert(size_t index) {
  TvqxCollectionItem* item = Add();
  // The new item is last at this point. Rotating moves it to the index and shifts the others back:
  // A, B, C, new with index 1 becomes A, new, B, C. Its unique index still follows the order of
  // creation, not the position.
  if (index < FItems.size() - 1)
    std::rotate(FItems.begin() + static_cast<std::ptrdiff_t>(index), FItems.end() - 1, FItems.end());
  return item;
}

void TvqxCollection::Delete(size_t index) {
  if (index >= FItems.size()) throw EVqxError("List index out of bounds (" + std::to_string(index) + ")");
  FItems.erase(FItems.begin() + static_cast<std::ptrdiff_t>(index));
}

std::ptrdiff_t TvqxCollection::IndexOf(const TvqxCollectionItem* item) const noexcept {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].get() == item) return static_cast<std::ptrdiff_t>(i);
  return -1;
}

// Asks each item for its name at every call, because item classes may override InheritedName. The
// first match wins, ignoring case.
TvqxCollectionItem* TvqxCollection::FindByInheritedName(std::string_view name) const noexcept {
  for (const auto& i : FItems)
    if (SameText(i->InheritedName(), name)) return i.get();
  return nullptr;
}

void TvqxCollection::Assign(const TvqxCollection& source) {
  // Clearing below would otherwise empty the source before it is copied.
  if (&source == this) return;
  FItems.clear();
  for (const auto& s : source.FItems) {
    TvqxCollectionItem* item = Add();
    item->Assign(*s);
    // Replaces the number Add chose, so that names derived from it still match those of the
    // source.
    item->FUniqueIndex = s->FUniqueIndex;
  }
}

void vqxWriteCollection(const TvqxCollection& collection, std::string_view name, TvqxXMLItem& parent,
                        TvqxComponent* owner, const TvqxCollection* ancestor) {
  TvqxXMLItem* list = parent.Add();
  list->SetName(std::string(name));
  vqxWriteCollectionItems(collection, *list, owner, ancestor);
}

void vqxWriteCollectionItems(const TvqxCollection& collection, TvqxXMLItem& list, TvqxComponent* owner,
                             const TvqxCollection* ancestor, bool uniqueIndexes) {
  TvqxXMLSerializer s;
  s.SetOwner(owner);
  for (size_t i = 0; i < collection.Count(); ++i) {
    const TvqxCollectionItem* item = collection.Items(i);
    // Matching goes by name, so items may stand in another order than the ancestor's. Without a
    // match the item is serialized with a null counterpart.
    const TvqxCollectionItem* match = ancestor ? ancestor->FindByInheritedName(item->InheritedName()) : nullptr;
    std::string text;
    if (match) text = " InheritedName=\"" + vqxStrToXML(item->InheritedName()) + "\"";
    text += s.ObjToXML(*item, {}, match);
    if (uniqueIndexes && item->StoresUniqueIndex()) text += " uin=\"" + IntToStr(item->UniqueIndex()) + "\"";
    // The parts added above carry a leading space, so whichever comes first leaves one to drop.
    if (!text.empty() && text[0] == ' ') text.erase(0, 1);
    TvqxXMLItem* element = list.Add();
    element->SetName("item");
    element->SetText(std::move(text));
  }
}

void vqxReadCollection(TvqxCollection& collection, const TvqxXMLItem& item, TvqxComponent* owner,
                       const TvqxCollection* ancestor, TvqxXMLSerializer* serializer) {
  TvqxXMLSerializer temporary;
  TvqxXMLSerializer& s = serializer ? *serializer : temporary;
  // A serializer passed in keeps the owner its caller gave it; only the temporary one is set up
  // here.
  if (!serializer) s.SetOwner(owner);
  const bool inheriting = owner && owner->IsAncestor();
  (void)ancestor;
  for (const TvqxXMLItem* element : item.Children()) {
    TvqxCollectionItem* target = nullptr;
    if (inheriting) {
      const std::string inheritedName = element->GetProp("InheritedName");
      if (!inheritedName.empty()) target = collection.FindByInheritedName(inheritedName);
      if (target) target->SetIsInherited(true);
    }
    // Items already present are kept, so reading without a match appends to them.
    if (!target) target = collection.Add();
    s.XMLToObj(element->Text(), *target);
    // A missing or non-numeric "uin" leaves the number as it is.
    if (target->StoresUniqueIndex()) {
      const std::string uin = element->GetProp("uin");
      std::int32_t index;
      if (!uin.empty() && TryStrToInt(uin, index)) target->SetUniqueIndex(index);
    }
  }
  // With a shared serializer this step is left to the caller, who may have more to read first.
  if (!serializer) s.FixupReferences();
}

void vqxWriteCollection(const TvqxCollection& collection, PropWriter& writer, TvqxComponent* owner) {
  TvqxXMLSerializer s;
  s.SetOwner(owner);
  // Two items give an outer list of two inner lists with one string each. No "uin" is added in
  // this form.
  writer.WriteListBegin();
  for (size_t i = 0; i < collection.Count(); ++i) {
    writer.WriteListBegin();
    writer.WriteString(s.ObjToXML(*collection.Items(i)));
    writer.WriteListEnd();
  }
  writer.WriteListEnd();
}

void vqxReadCollection(TvqxCollection& collection, PropReader& reader, TvqxComponent* owner) {
  TvqxXMLSerializer s;
  s.SetOwner(owner);
  // Unlike the XML form, this one replaces the contents, and Add numbers the items from 1 again.
  collection.Clear();
  reader.ReadListBegin();
  while (!reader.EndOfList()) {
    reader.ReadListBegin();
    TvqxCollectionItem* item = collection.Add();
    while (!reader.EndOfList()) s.XMLToObj(reader.ReadString(), *item);
  }
  s.FixupReferences();
}

}  // namespace vqx
