/*
 * Checks how a collection numbers its items, stores them as differences from a parent collection,
 * and reads them back from an XML tree and from a property stream. One small item class with a
 * string and an integer property serves every test, and the collections create their items through
 * its class description. Matching between child and parent rests on the unique index, which is
 * also what the numbering test pins down.
 */
#include <gtest/gtest.h>

#include "base/vqxClassDef.h"
#include "base/vqxError.h"
#include "base/vqxPropStream.h"
#include "report/vqxCollection.h"
#include "report/vqxComponent.h"
#include "report/vqxXML.h"

using namespace vqx;

namespace {

class TvqxTestItem : public TvqxCollectionItem {
  VQX_CLASS(TvqxTestItem)
  std::string FName;
  std::int32_t FSize = 0;
};

const ClassInfo& TvqxTestItem::StaticClass() {
  // Built once, on the first call. The default for Size has to agree with the initializer of
  // FSize, since a value left out when writing is whatever a new item starts with.
  static const ClassInfo info = ClassDef<TvqxTestItem, TvqxCollectionItem>("TvqxTestItem")
                                    .Prop<&TvqxTestItem::FName>("Name")
                                    .Prop<&TvqxTestItem::FSize>("Size").Default(0)
                                    .Build();
  return info;
}

TvqxTestItem* AddItem(TvqxCollection& c, const std::string& name, int size) {
  // The cast holds only for collections constructed with TvqxTestItem::StaticClass(), because Add
  // creates items of the collection's class.
  auto* item = static_cast<TvqxTestItem*>(c.Add());
  item->FName = name;
  item->FSize = size;
  return item;
}

}  // namespace

TEST(Collection, UniqueIndexesContinueAfterTheLargest) {
  TvqxCollection c(TvqxTestItem::StaticClass());
  EXPECT_EQ(AddItem(c, "a", 0)->UniqueIndex(), 1);
  EXPECT_EQ(AddItem(c, "b", 0)->UniqueIndex(), 2);
  // Delete takes a position, not a unique index: "a" goes and "b" keeps index 2.
  c.Delete(0);
  EXPECT_EQ(AddItem(c, "c", 0)->UniqueIndex(), 1);  // nothing below 2 is left: 1 is free again
  EXPECT_EQ(AddItem(c, "d", 0)->UniqueIndex(), 3);
  EXPECT_EQ(c.Items(0)->InheritedName(), "vqxUIN2");
}

TEST(Collection, WritesItemsAndReadsThemBackMatchingAncestors) {
  TvqxCollection parent(TvqxTestItem::StaticClass());
  AddItem(parent, "Total", 10);
  AddItem(parent, "Count", 0);
  TvqxCollection child(TvqxTestItem::StaticClass());
  child.Assign(parent);
  static_cast<TvqxTestItem*>(child.Items(0))->FSize = 12;
  AddItem(child, "Extra", 1);

  TvqxXMLItem root;
  vqxWriteCollection(child, "Variables", root, nullptr, &parent);
  ASSERT_EQ(root.Count(), 1u);
  const TvqxXMLItem& list = *root.Items(0);
  EXPECT_EQ(list.Name(), "Variables");
  ASSERT_EQ(list.Count(), 3u);
  // Size differs from the parent's 10 and is written; Name is equal, so InheritedName stands in
  // for it.
  EXPECT_EQ(list.Items(0)->Text(), "InheritedName=\"vqxUIN1\" Size=\"12\" uin=\"1\"");
  EXPECT_EQ(list.Items(1)->Text(), "InheritedName=\"vqxUIN2\" uin=\"2\"");
  EXPECT_EQ(list.Items(2)->Text(), "Name=\"Extra\" Size=\"1\" uin=\"3\"");

  // An inheriting owner updates the parent's items in place and adds the rest.
  TvqxComponent inheriting(nullptr);
  inheriting.SetAncestor(true);
  TvqxCollection loaded(TvqxTestItem::StaticClass());
  loaded.Assign(parent);
  vqxReadCollection(loaded, list, &inheriting, &parent);
  // Two items matched plus one added gives 3; without matching, the list would append to 5.
  ASSERT_EQ(loaded.Count(), 3u);
  EXPECT_EQ(static_cast<TvqxTestItem*>(loaded.Items(0))->FSize, 12);
  EXPECT_TRUE(loaded.Items(0)->IsInherited());
  EXPECT_EQ(static_cast<TvqxTestItem*>(loaded.Items(2))->FName, "Extra");
  EXPECT_EQ(loaded.Items(2)->UniqueIndex(), 3);
}

TEST(Collection, PropertyStreamFormRoundTrips) {
  TvqxCollection params(TvqxTestItem::StaticClass());
  AddItem(params, "CustNo", 7);
  AddItem(params, "Since", 0);
  PropWriter w;
  vqxWriteCollection(params, w, nullptr);
  TvqxCollection back(TvqxTestItem::StaticClass());
  PropReader r(w.Data());
  vqxReadCollection(back, r, nullptr);
  ASSERT_EQ(back.Count(), 2u);
  EXPECT_EQ(static_cast<TvqxTestItem*>(back.Items(0))->FName, "CustNo");
  EXPECT_EQ(static_cast<TvqxTestItem*>(back.Items(0))->FSize, 7);
  // Dropping the last 3 bytes must raise an error, not pass as a shorter collection.
  PropReader cut(std::string_view(w.Data()).substr(0, w.Data().size() - 3));
  EXPECT_THROW(vqxReadCollection(back, cut, nullptr), EStreamError);
}
