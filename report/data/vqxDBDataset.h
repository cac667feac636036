#pragma once
// Report data sets over a data set of the database layer. Field aliases rename and hide
// fields ("CustNo=Customer No", "-Addr2=Addr2"); the field map ties each visible name to the
// database field. While a report runs, the wrapper's own after-open, before-close and
// after-refresh handlers stand in front of the data set's, which they call; Finalize (or
// destruction) puts the data set's handlers back.

#include <map>
#include <unordered_map>
#include <string>

#include "base/vqxStringList.h"
#include "base/vqxUtf8.h"
#include "db/vqxDataSet.h"
#include "report/data/vqxDBSet.h"

namespace vqx {

class TField;

class TvqxCustomDBDataSet : public TvqxDataSet {
  VQX_CLASS(TvqxCustomDBDataSet)
  explicit TvqxCustomDBDataSet(TComponent* owner);

  StringList& FieldAliases() noexcept { return FAliases; }
  const StringList& FieldAliases() const noexcept { return FAliases; }
  void SetFieldAliases(const StringList& aliases) { FAliases = aliases; }

  // The field name behind an alias (case-insensitive), or `name` itself.
  std::string ConvertAlias(const std::string& name) const;
  // The alias of a field name (case-insensitive), or `fieldName` itself.
  std::string GetAlias(const std::string& fieldName) const;
  std::int32_t FieldsCount() override;

protected:
  StringList FAliases;
  // Visible name -> database field (null when the database has no such field).
  std::map<std::string, TField*, TextLess> FFields;
  // The fields found so far by the names as written: every row looks up the same few.
  std::unordered_map<std::string, TField*> FFieldsAsWritten;
  void ClearFields() noexcept {
    FFields.clear();
    FFieldsAsWritten.clear();
  }
};

class TvqxDBDataset : public TvqxCustomDBDataSet {
  VQX_CLASS(TvqxDBDataset)
  explicit TvqxDBDataset(TComponent* owner);
  ~TvqxDBDataset() override;

  // Setting one clears the other; both reset themselves when their component is freed.
  TDataSet* DataSet() const noexcept { return FDataSet; }
  void SetDataSet(TDataSet* dataSet);
  TDataSource* DataSource() const noexcept { return FDataSource; }
  void SetDataSource(TDataSource* source);
  // DataSet, else the data set of DataSource, else null.
  TDataSet* GetDataSet() const noexcept;
  // The data set used for the current run (set by Initialize).
  TDataSet* DS() const noexcept { return FDS; }
  std::int32_t TempTag() const noexcept { return FTempTag; }

  void Initialize() override;
  void Finalize() override;
  void Open() override;
  void Close() override;
  void First() override;
  void Next() override;
  void Prior() override;
  bool Eof() override;
  std::int32_t RecordCount() override;

  Variant GetValue(const std::string& index) override;
  std::string GetDisplayText(const std::string& index) override;
  std::int32_t GetDisplayWidth(const std::string& index) override;
  TvqxFieldType GetFieldType(const std::string& index) override;
  bool IsBlobField(const std::string& index) override;
  bool IsWideMemoBlobField(const std::string& index) override;
  bool IsHasMaster() override;
  void AssignBlobTo(const std::string& index, const TvqxBlobTarget& target) override;
  void GetFieldList(StringList& list) override;

  bool BCDToCurrency() const noexcept { return FBCDToCurrency; }
  void SetBCDToCurrency(bool v) noexcept { FBCDToCurrency = v; }

protected:
  bool FBCDToCurrency = false;

protected:
  void Notification(TComponent* component, TOperation operation) override;
  // The database field for a visible name; null (with the error line added, and the message
  // in `error`) when the name is unknown or has no field.
  TField* MappedField(const std::string& index, std::string* error);

private:
  void EnsureOpen();
  void UpdateFields();
  void DropBookmark() noexcept;
  void RestoreHandlers() noexcept;
  const TFieldDef* FindDef(const std::string& fieldName);

  TDataSet* FDataSet = nullptr;
  TDataSource* FDataSource = nullptr;
  TDataSet* FDS = nullptr;
  TBookmark FBookmark;
  bool FRowEof = false;  // the reCurrent range reached its last row
  bool FHandlersInstalled = false;
  TDataSetNotifyEvent FSaveOpenEvent, FSaveCloseEvent, FSaveAfterRefresh;
  std::int32_t FTempTag = 0;
};

}  // namespace vqx
