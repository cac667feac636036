#pragma once
// The report query over Qt SQL: owns a Qt SQL query, runs it on the connection of its
// Database component and hands the report's parameter values over before it opens; the
// values are bound by the driver, never pasted into the SQL text.

#include <cstdint>
#include <memory>
#include <string>

#include "report/data/vqxCustomQuery.h"

namespace vqx {

class TQtSqlQuery;
class TvqxQtSqlDatabase;

class TvqxQtSqlQuery : public TvqxCustomQuery {
  VQX_CLASS(TvqxQtSqlQuery)
  explicit TvqxQtSqlQuery(TComponent* owner);
  ~TvqxQtSqlQuery() override;
  std::string GetDescription() const override { return "Qt SQL Query"; }

  TQtSqlQuery& Query() const noexcept { return *FQuery; }
  TvqxQtSqlDatabase* Database() const noexcept { return FDatabase; }
  void SetDatabase(TvqxQtSqlDatabase* database);

  std::string GetSQL() const override;
  const StringList& SQL() const override;
  void SetSQL(const std::string& text) override;
  void UpdateParams() override;
  // Inserted by the designer, it takes the report's first Qt SQL database.
  void DesignCreated(std::uint16_t flags) override;
  // Attaches the query to its database's connection again before the run.
  void Initialize() override;

protected:
  void Notification(TComponent* component, TOperation operation) override;

private:
  void Attach();

  std::unique_ptr<TQtSqlQuery> FQuery;
  TvqxQtSqlDatabase* FDatabase = nullptr;
};

}  // namespace vqx
