#pragma once
// The report data set over comma-separated text it owns. FilePath, TableName, the index
// settings and the master link pass through to the table, as a DBF table's do; Types names
// the types of fields that are not to be guessed ("Name:string,Price:float").

#include <memory>
#include <string>

#include "report/data/vqxCustomDataset.h"

namespace vqx {

class TCSVTable;

class TvqxCSVTable : public TvqxCustomTable {
  VQX_CLASS(TvqxCSVTable)
  explicit TvqxCSVTable(TComponent* owner);
  ~TvqxCSVTable() override;
  std::string GetDescription() const override { return "CSV Table"; }

  TCSVTable& CSV() const noexcept { return *FCSV; }
  std::string FilePath() const;
  void SetFilePath(const std::string& path);
  std::string GetTableName() const override;
  void SetTableName(const std::string& name) override;
  std::string GetIndexName() const override;
  void SetIndexName(const std::string& name) override;
  std::string GetIndexFieldNames() const override;
  void SetIndexFieldNames(const std::string& fields) override;
  // A text that cannot be read raises here, except while a template loads: then it is kept
  // and the table fails to open with the same message, which the run reports.
  std::string Types() const;
  void SetTypes(const std::string& text);

  void ApplyDataAccess(const TvqxDataAccess& access) override;
  void AddIndex(const std::string& name, const std::string& fields);
  void AddIndexDescending(const std::string& name, const std::string& fields);

private:
  std::unique_ptr<TCSVTable> FCSV;
};

}  // namespace vqx
