#pragma once
// Database-bound report data sets that own their database data set: the generic base with
// filter, master link and master fields, and the table base with table and index names.

#include <memory>
#include <string>

#include "report/data/vqxDBDataset.h"

namespace vqx {

class TvqxCustomDataset : public TvqxDBDataset {
  VQX_CLASS(TvqxCustomDataset)
  explicit TvqxCustomDataset(TComponent* owner);
  ~TvqxCustomDataset() override;

  // Passed straight through to the database data set, except while a template loads: a
  // stored Active="1" opens nothing then (the data set opens when a report runs) and is only
  // kept, so that it is written back.
  bool Active() const noexcept;
  void SetActive(bool on);
  bool ActiveStored() const noexcept { return FActiveStored || Active(); }
  std::string Filter() const;
  void SetFilter(const std::string& text);
  bool Filtered() const noexcept;
  void SetFiltered(bool on);

  // The master report data set; its database data set drives this one's rows.
  TvqxDBDataset* Master() const noexcept { return FMaster; }
  void SetMasterDataSet(TvqxDBDataset* master);
  // Pairs "detail=master" separated by ";": the master side (through the master's aliases)
  // becomes the database's master fields, the detail side (through this data set's aliases)
  // the fields that select the detail rows.
  const std::string& MasterFields() const noexcept { return FMasterFields; }
  void SetMasterFieldsText(const std::string& pairs);

protected:
  // Links the database data set to a master source (null: none).
  virtual void SetMaster(TDataSource* source);
  virtual void SetMasterFields(const std::string& masterFields);
  // The detail-side names of MasterFields; tables order by them.
  virtual void SetDetailFields(const std::string&) {}
  void Notification(TComponent* component, TOperation operation) override;

private:
  std::unique_ptr<TDataSource> FDataSource;  // names the master's database data set
  TvqxDBDataset* FMaster = nullptr;
  std::string FMasterFields;
  bool FActiveStored = false;
};

class TvqxCustomTable : public TvqxCustomDataset {
  VQX_CLASS(TvqxCustomTable)
  explicit TvqxCustomTable(TComponent* owner);

  virtual std::string GetIndexFieldNames() const { return {}; }
  virtual std::string GetIndexName() const { return {}; }
  virtual std::string GetTableName() const { return {}; }
  virtual void SetIndexFieldNames(const std::string&) {}
  virtual void SetIndexName(const std::string&) {}
  virtual void SetTableName(const std::string&) {}

protected:
  void SetDetailFields(const std::string& fields) override { SetIndexFieldNames(fields); }
};

}  // namespace vqx
