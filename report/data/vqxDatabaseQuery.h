#pragma once
// A report query over one kind of database: owns a query of that kind, runs it on the
// connection of its Database component and hands the report's parameter values over before it
// opens. The SQLite and the Qt SQL queries are this with their own query and database types;
// the members are defined in vqxDatabaseQuery.inc, which only their own files include.

#include <cstdint>
#include <memory>
#include <string>

#include "report/data/vqxCustomQuery.h"

namespace vqx {

template <class QueryT, class DatabaseT>
class TvqxDatabaseQuery : public TvqxCustomQuery {
public:
  explicit TvqxDatabaseQuery(TComponent* owner);
  ~TvqxDatabaseQuery() override;

  QueryT& Query() const noexcept { return *FQuery; }
  DatabaseT* Database() const noexcept { return FDatabase; }
  void SetDatabase(DatabaseT* database);

  std::string GetSQL() const override;
  const StringList& SQL() const override;
  void SetSQL(const std::string& text) override;
  void UpdateParams() override;
  // Inserted by the designer, it takes the report's first database of its kind.
  void DesignCreated(std::uint16_t flags) override;
  // Attaches the query to its database's connection again before the run.
  void Initialize() override;

protected:
  void Notification(TComponent* component, TOperation operation) override;

private:
  void Attach();

  std::unique_ptr<QueryT> FQuery;
  DatabaseT* FDatabase = nullptr;
};

}  // namespace vqx
