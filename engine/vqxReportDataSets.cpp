/*
 * Keeps the data sets a report uses: an item holds a data set's serial number and resolves it
 * again on each access, and the search by name, the initialization and the finalization step over
 * items that resolve to nothing.
 */
#include "engine/vqxReportDataSets.h"

#include "base/vqxClassDef.h"
#include "base/vqxUtf8.h"
#include "engine/vqxDBSet.h"

namespace vqx {

const ClassInfo& TvqxDataSetItem::StaticClass() {
  static const ClassInfo info = ClassDef<TvqxDataSetItem, TvqxCollectionItem>("TvqxDataSetItem")
                                    .Prop<&TvqxDataSetItem::FDataSetName>("DataSetName")
                                    .Build();
  return info;
}

// Serial 0 means no data set. The stored name is not consulted, so an item holding only a name
// yields null.
TvqxDataSet* TvqxDataSetItem::DataSet() const noexcept {
  return FSerial ? dynamic_cast<TvqxDataSet*>(TComponent::FromSerial(FSerial)) : nullptr;
}

void TvqxDataSetItem::SetDataSet(TvqxDataSet* dataSet) {
  FSerial = dataSet ? dataSet->Serial() : 0;
  FDataSetName = dataSet ? dataSet->UserName() : std::string();
}

TvqxReportDataSets::TvqxReportDataSets() : TvqxCollection(TvqxDataSetItem::StaticClass()) {}

TvqxDataSetItem& TvqxReportDataSets::AddDataSet(TvqxDataSet* dataSet) {
  auto& item = static_cast<TvqxDataSetItem&>(*Add());
  item.SetDataSet(dataSet);
  return item;
}

// A null argument matches the first item that resolves to nothing.
TvqxDataSetItem* TvqxReportDataSets::Find(const TvqxDataSet* dataSet) const noexcept {
  for (size_t i = 0; i < Count(); ++i)
    if ((*this)[i].DataSet() == dataSet) return &(*this)[i];
  return nullptr;
}

TvqxDataSetItem* TvqxReportDataSets::Find(std::string_view name) const noexcept {
  for (size_t i = 0; i < Count(); ++i) {
    const TvqxDataSet* ds = (*this)[i].DataSet();
    if (ds && (SameText(ds->UserName(), name) || SameText(ds->Name(), name))) return &(*this)[i];
  }
  return nullptr;
}

void TvqxReportDataSets::Initialize(TvqxComponent* report, StringList* errors) {
  for (size_t i = 0; i < Count(); ++i)
    if (TvqxDataSet* ds = (*this)[i].DataSet()) {
      // The report reference goes in first, so the data set already has it when it initializes.
      ds->SetReportRef(report, errors);
      ds->Initialize();
    }
}

void TvqxReportDataSets::Finalize() {
  for (size_t i = 0; i < Count(); ++i)
    if (TvqxDataSet* ds = (*this)[i].DataSet()) ds->Finalize();
}

}  // namespace vqx
