#pragma once
// The report query over SQLite: owns a database query, runs it on the connection of its
// Database component and hands the report's parameter values over before it opens.

#include <cstdint>
#include <memory>
#include <string>

#include "report/data/vqxCustomQuery.h"

namespace vqx {

class TSQLQuery;
class TvqxSQLiteDatabase;

class TvqxSQLiteQuery : public TvqxCustomQuery {
  VQX_CLASS(TvqxSQLiteQuery)
  explicit TvqxSQLiteQuery(TComponent* owner);
  ~TvqxSQLiteQuery() override;
  std::string GetDescription() const override { return "Sqlite Query"; }

  TSQLQuery& Query() const noexcept { return *FQuery; }
  TvqxSQLiteDatabase* Database() const noexcept { return FDatabase; }
  void SetDatabase(TvqxSQLiteDatabase* database);

  std::string GetSQL() const override;
  const StringList& SQL() const override;
  void SetSQL(const std::string& text) override;
  void UpdateParams() override;
  // Inserted by the designer, it takes the report's first SQLite database.
  void DesignCreated(std::uint16_t flags) override;
  // Attaches the query to its database's connection again before the run.
  void Initialize() override;

protected:
  void Notification(TComponent* component, TOperation operation) override;

private:
  void Attach();

  std::unique_ptr<TSQLQuery> FQuery;
  TvqxSQLiteDatabase* FDatabase = nullptr;
};

}  // namespace vqx
