#pragma once
// Collections of the template format: lists of items (data sets, variables, styles,
// formats, highlights) stored as child elements. Items carry a unique index and an
// inherited name, so a template that inherits from another can match its items to the
// parent's.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/vqxReflection.h"

namespace vqx {

class PropReader;
class PropWriter;
class TvqxCollection;
class TvqxComponent;
class TvqxXMLItem;
class TvqxXMLSerializer;

class TvqxCollectionItem : public Persistent {
  VQX_CLASS(TvqxCollectionItem)
  TvqxCollectionItem() = default;

  TvqxCollection* Collection() const noexcept { return FCollection; }
  std::int32_t UniqueIndex() const noexcept { return FUniqueIndex; }
  void SetUniqueIndex(std::int32_t index) noexcept { FUniqueIndex = index; }
  // "vqxUIN" and the unique index, unless the item class names itself otherwise.
  virtual std::string InheritedName() const;
  // Whether the attribute "uin" is written and read.
  virtual bool StoresUniqueIndex() const { return true; }
  bool IsInherited() const noexcept { return FIsInherited; }
  void SetIsInherited(bool on) noexcept { FIsInherited = on; }

private:
  friend class TvqxCollection;
  TvqxCollection* FCollection = nullptr;
  std::int32_t FUniqueIndex = 0;
  bool FIsInherited = false;
};

class TvqxCollection {
public:
  // Items are created through `itemClass`, which must derive from TvqxCollectionItem.
  explicit TvqxCollection(const ClassInfo& itemClass);
  virtual ~TvqxCollection();
  TvqxCollection(const TvqxCollection&) = delete;
  TvqxCollection& operator=(const TvqxCollection&) = delete;

  const ClassInfo& ItemClass() const noexcept { return FItemClass; }
  size_t Count() const noexcept { return FItems.size(); }
  TvqxCollectionItem* Items(size_t index) const { return FItems.at(index).get(); }
  // A new item at the end with the next unique index.
  TvqxCollectionItem* Add();
  // A new item at `index` (at the end when beyond it).
  TvqxCollectionItem* Insert(size_t index);
  void Delete(size_t index);
  void Clear() noexcept { FItems.clear(); }
  std::ptrdiff_t IndexOf(const TvqxCollectionItem* item) const noexcept;
  TvqxCollectionItem* FindByInheritedName(std::string_view name) const noexcept;
  // Copies the items (their published properties and unique indexes) of another collection.
  void Assign(const TvqxCollection& source);

private:
  const ClassInfo& FItemClass;
  std::vector<std::unique_ptr<TvqxCollectionItem>> FItems;
};

// A collection as a child element `name` of `parent`, one "item" element per item.
void vqxWriteCollection(const TvqxCollection& collection, std::string_view name, TvqxXMLItem& parent,
                        TvqxComponent* owner, const TvqxCollection* ancestor = nullptr);
// The "item" elements alone, appended to `list`; files of their own keep no unique indexes.
void vqxWriteCollectionItems(const TvqxCollection& collection, TvqxXMLItem& list, TvqxComponent* owner,
                             const TvqxCollection* ancestor = nullptr, bool uniqueIndexes = true);
// Reads the "item" children of `item` into the collection; with an inheriting owner, items
// whose "InheritedName" matches an ancestor item update that item instead of adding one.
void vqxReadCollection(TvqxCollection& collection, const TvqxXMLItem& item, TvqxComponent* owner,
                       const TvqxCollection* ancestor = nullptr, TvqxXMLSerializer* serializer = nullptr);

// The property-stream form used inside "PropData": a list of lists, each holding one string
// with the item's attribute text.
void vqxWriteCollection(const TvqxCollection& collection, PropWriter& writer, TvqxComponent* owner);
// Reads that form; raises EStreamError on a damaged stream.
void vqxReadCollection(TvqxCollection& collection, PropReader& reader, TvqxComponent* owner);

}  // namespace vqx
