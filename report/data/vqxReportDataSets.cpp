/*
 * Links a report to its data sets through items that hold a serial and a name instead of a
 * pointer. Setting a data set fills both, while setting a name looks the data set up through the
 * owning report. Initialize and Finalize then pass the start and end of a run to each data set
 * that still resolves.
 */
#include "report/data/vqxReportDataSets.h"

#include "base/vqxClassDef.h"
#include "base/vqxUtf8.h"
#include "report/data/vqxDBSet.h"
#include "report/vqxReport.h"

namespace vqx {

const ClassInfo& TvqxDataSetItem::StaticClass() {
  static const ClassInfo info = ClassDef<TvqxDataSetItem, TvqxCollectionItem>("TvqxDataSetItem")
                                    .Prop<&TvqxDataSetItem::DataSet, &TvqxDataSetItem::SetDataSet>("DataSet")
                                    .Prop<&TvqxDataSetItem::DataSetName, &TvqxDataSetItem::SetDataSetName>(
                                        "DataSetName")
                                    .Build();
  return info;
}

TvqxDataSet* TvqxDataSetItem::DataSet() const noexcept {
  return FSerial ? vqxAs<TvqxDataSet>(TComponent::FromSerial(FSerial)) : nullptr;
}

void TvqxDataSetItem::SetDataSet(TvqxDataSet* dataSet) {
  FSerial = dataSet ? dataSet->Serial() : 0;
  // Copied so that DataSetName still has an answer once the data set is gone.
  FDataSetName = dataSet ? dataSet->UserName() : std::string();
  TvqxReport* report = Collection() ? static_cast<TvqxReportDataSets*>(Collection())->Report() : nullptr;
  if (dataSet && report) dataSet->FreeNotification(report);
}

// Compares serials without looking up the item's own data set.
bool TvqxDataSetItem::Holds(const TComponent* component) const noexcept {
  return component && FSerial == component->Serial();
}

std::string TvqxDataSetItem::DataSetName() const {
  const TvqxDataSet* ds = DataSet();
  return ds ? ds->UserName() : FDataSetName;
}

// An empty name detaches the item. Otherwise the report searches, given the current data set as
// well; an item outside a report's list only stores the name.
void TvqxDataSetItem::SetDataSetName(const std::string& name) {
  TvqxReport* report = Collection() ? static_cast<TvqxReportDataSets*>(Collection())->Report() : nullptr;
  if (name.empty()) {
    FSerial = 0;
  } else if (report) {
    TvqxDataSet* ds = report->FindDataSet(DataSet(), name);
    FSerial = ds ? ds->Serial() : 0;
    if (ds) ds->FreeNotification(report);
  }
  // Kept even when the search found nothing, so the name can be resolved later.
  FDataSetName = name;
}

TvqxReportDataSets::TvqxReportDataSets(TvqxReport* report)
    : TvqxCollection(TvqxDataSetItem::StaticClass()), FReport(report) {}

TvqxDataSetItem& TvqxReportDataSets::AddDataSet(TvqxDataSet* dataSet) {
  auto& item = static_cast<TvqxDataSetItem&>(*Add());
  item.SetDataSet(dataSet);
  return item;
}

// Passing null finds the first item whose data set is missing.
TvqxDataSetItem* TvqxReportDataSets::Find(const TvqxDataSet* dataSet) const noexcept {
  for (size_t i = 0; i < Count(); ++i)
    if ((*this)[i].DataSet() == dataSet) return &(*this)[i];
  return nullptr;
}

// Items without a live data set are skipped, so a name that is only stored is not found.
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
      // Set before Initialize so that field errors raised there already reach this report's list.
      ds->SetReportRef(report, errors);
      ds->Initialize();
    }
}

void TvqxReportDataSets::Finalize() {
  for (size_t i = 0; i < Count(); ++i)
    if (TvqxDataSet* ds = (*this)[i].DataSet()) ds->Finalize();
}

}  // namespace vqx
