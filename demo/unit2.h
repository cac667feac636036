#pragma once
// The demo's data module (TReportData): the DBF tables of the sample data with their orders,
// master-detail links and lookup fields, the SQLite connection to demo.sqlite3, and the report
// data sets that templates name (Customers, Orders, Items, Sales, Bio, Country, ...), each with
// aliases that give its fields readable names. The report data sets are in the process-wide
// list, so every template finds them by their user names.

#include <string>
#include <vector>

#include "base/vqxComponent.h"

namespace vqx {

class TDataSource;
class TDBFTable;
class TSQLiteConnection;
class TSQLTransaction;
class TvqxDBDataset;

class TReportData : public TComponent {
public:
  explicit TReportData(TComponent* owner = nullptr);
  ~TReportData() override;

  // Closes every table: they open on demand, when a report data set first needs them.
  void DataModuleCreate();
  // The folder the sample data lie in (with or without a trailing separator): every table
  // reads from it and the SQLite connection opens its demo.sqlite3.
  void SetDataFolder(const std::string& folder);

  TDBFTable& Table(const std::string& name) const;
  TSQLiteConnection& SqlLite() const noexcept { return *FSqlLite; }
  const std::vector<TDBFTable*>& Tables() const noexcept { return FTables; }
  const std::vector<TvqxDBDataset*>& ReportDataSets() const noexcept { return FReportDataSets; }

private:
  TDBFTable* AddTable(const std::string& name, const std::string& file);
  TDataSource* AddSource(const std::string& name, TDBFTable* table);
  void AddReportDataSet(const std::string& name, const std::string& userName, TDBFTable* table,
                        TDataSource* source, const char* aliases);

  std::vector<TDBFTable*> FTables;
  std::vector<TvqxDBDataset*> FReportDataSets;
  TSQLiteConnection* FSqlLite = nullptr;
  TSQLTransaction* FTrLite = nullptr;
};

}  // namespace vqx
