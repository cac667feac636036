#pragma once
// The report data set over a DBF table it owns. FilePath, TableName, the index settings and
// the master link pass through to the table; Translate reads text in the code page named by
// DBFCharset.

#include <memory>
#include <string>

#include "report/data/vqxCustomDataset.h"

namespace vqx {

class TDBFTable;

class TvqxDBFTable : public TvqxCustomTable {
  VQX_CLASS(TvqxDBFTable)
  explicit TvqxDBFTable(TComponent* owner);
  ~TvqxDBFTable() override;
  std::string GetDescription() const override { return "DBF Table"; }

  TDBFTable& DBF() const noexcept { return *FDBF; }
  std::string FilePath() const;
  void SetFilePath(const std::string& path);
  std::string GetTableName() const override;
  void SetTableName(const std::string& name) override;
  std::string GetIndexName() const override;
  void SetIndexName(const std::string& name) override;
  std::string GetIndexFieldNames() const override;
  void SetIndexFieldNames(const std::string& fields) override;

  const std::string& DBFCharset() const noexcept { return FDBFCharset; }
  void SetDBFCharset(const std::string& charset);
  bool Translate() const noexcept { return FTranslate; }
  void SetTranslate(bool on);

  void ApplyDataAccess(const TvqxDataAccess& access) override;
  void AddIndex(const std::string& name, const std::string& fields);
  void AddIndexDescending(const std::string& name, const std::string& fields);

private:
  void InstallTranslation();

  std::unique_ptr<TDBFTable> FDBF;
  std::string FDBFCharset;
  bool FTranslate = false;
};

}  // namespace vqx
