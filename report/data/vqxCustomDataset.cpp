/*
 * Passes activity, filter and master settings on to the database data set that a descendant
 * supplies; while there is none, the getters answer empty or false. A master link runs through the
 * owned FDataSource, which names the master's data set and is then given to this one as its master
 * source. The text of field pairs is split into two parallel lists, each translated through the
 * aliases of its own side. Tables take the detail list as their index fields.
 */
#include "report/data/vqxCustomDataset.h"

#include "base/vqxClassDef.h"

namespace vqx {

const ClassInfo& TvqxCustomDataset::StaticClass() {
  static const ClassInfo info =
      ClassDef<TvqxCustomDataset, TvqxDBDataset>("TvqxCustomDataset")
          // The database data set is its own, made with it: a template has no say in it.
          .Override("DataSet").NotStored()
          .Prop<&TvqxCustomDataset::Filter, &TvqxCustomDataset::SetFilter>("Filter")
          .Prop<&TvqxCustomDataset::Filtered, &TvqxCustomDataset::SetFiltered>("Filtered").Default(false)
          .Prop<&TvqxCustomDataset::Master, &TvqxCustomDataset::SetMasterDataSet>("Master")
          .Build();
  return info;
}

TvqxCustomDataset::TvqxCustomDataset(TComponent* owner)
    : TvqxDBDataset(owner), FDataSource(std::make_unique<TDataSource>()) {
  // Makes Finalize close the data set at the end of a run instead of leaving it open.
  FCloseDataSource = true;
}

TvqxCustomDataset::~TvqxCustomDataset() = default;

bool TvqxCustomDataset::Active() const noexcept {
  const TDataSet* ds = GetDataSet();
  return ds && ds->Active();
}

void TvqxCustomDataset::SetActive(bool on) {
  // Outside a load the flag is cleared, so from then on ActiveStored follows the real state alone.
  FActiveStored = on && IsLoading();
  if (IsLoading()) return;
  if (TDataSet* ds = GetDataSet()) ds->SetActive(on);
}

std::string TvqxCustomDataset::Filter() const {
  const TDataSet* ds = GetDataSet();
  return ds ? ds->Filter() : std::string();
}

void TvqxCustomDataset::SetFilter(const std::string& text) {
  if (TDataSet* ds = GetDataSet()) ds->SetFilter(text);
}

bool TvqxCustomDataset::Filtered() const noexcept {
  const TDataSet* ds = GetDataSet();
  return ds && ds->Filtered();
}

void TvqxCustomDataset::SetFiltered(bool on) {
  if (TDataSet* ds = GetDataSet()) ds->SetFiltered(on);
}

void TvqxCustomDataset::SetMasterDataSet(TvqxDBDataset* master) {
  FMaster = master;
  if (master) master->FreeNotification(this);
  // The source is filled before it is linked, so the detail is not attached to one that still
  // names the previous master.
  FDataSource->SetDataSet(master ? master->GetDataSet() : nullptr);
  SetMaster(master ? FDataSource.get() : nullptr);
}

void TvqxCustomDataset::SetMaster(TDataSource* source) {
  if (TDataSet* ds = GetDataSet()) ds->SetMasterSource(source);
}

void TvqxCustomDataset::SetMasterFields(const std::string& masterFields) {
  if (TDataSet* ds = GetDataSet()) ds->SetMasterFields(masterFields);
}

void TvqxCustomDataset::SetMasterFieldsText(const std::string& pairs) {
  FMasterFields = pairs;
  std::string masterList, detailList;
  size_t start = 0;
  // For "A=B;C=D" (7 characters) the passes start at 0 and 4; start then becomes 8 and the loop
  // ends with "B;D" as the master list and "A;C" as the detail list. Empty text makes one pass
  // that adds nothing, so both lists go out empty.
  while (start <= pairs.size()) {
    size_t end = pairs.find(';', start);
    if (end == std::string::npos) end = pairs.size();
    const std::string pair = pairs.substr(start, end - start);
    start = end + 1;
    const size_t eq = pair.find('=');
    if (pair.empty() || eq == std::string::npos) continue;
    const std::string detail = ConvertAlias(pair.substr(0, eq));
    const std::string masterName = pair.substr(eq + 1);
    // Resolved once, through the master set at this moment; without one the name is used as
    // written.
    const std::string master = FMaster ? FMaster->ConvertAlias(masterName) : masterName;
    if (!masterList.empty()) masterList += ';', detailList += ';';
    masterList += master;
    detailList += detail;
  }
  // Detail fields first: an open table re-selects its rows as soon as the master fields change.
  SetDetailFields(detailList);
  SetMasterFields(masterList);
}

void TvqxCustomDataset::Notification(TComponent* component, TOperation operation) {
  TvqxDBDataset::Notification(component, operation);
  if (operation == TOperation::opRemove && component == FMaster) {
    // The pair text stays in FMasterFields; just the link to the freed master is undone.
    FMaster = nullptr;
    FDataSource->SetDataSet(nullptr);
    SetMaster(nullptr);
  }
}

const ClassInfo& TvqxCustomTable::StaticClass() {
  static const ClassInfo info =
      ClassDef<TvqxCustomTable, TvqxCustomDataset>("TvqxCustomTable")
          .Prop<&TvqxCustomDataset::MasterFields, &TvqxCustomDataset::SetMasterFieldsText>("MasterFields")
          .Prop<&TvqxCustomTable::GetTableName, &TvqxCustomTable::SetTableName>("TableName")
          .Prop<&TvqxCustomTable::GetIndexName, &TvqxCustomTable::SetIndexName>("IndexName")
          .Prop<&TvqxCustomTable::GetIndexFieldNames, &TvqxCustomTable::SetIndexFieldNames>("IndexFieldNames")
          .Build();
  return info;
}

TvqxCustomTable::TvqxCustomTable(TComponent* owner) : TvqxCustomDataset(owner) {}

}  // namespace vqx
