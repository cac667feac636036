#pragma once
// The report query over Qt SQL: owns a Qt SQL query, runs it on the connection of its
// Database component and hands the report's parameter values over before it opens; the
// values are bound by the driver, never pasted into the SQL text.

#include <string>

#include "report/data/vqxDatabaseQuery.h"

namespace vqx {

class TQtSqlQuery;
class TvqxQtSqlDatabase;
extern template class TvqxDatabaseQuery<TQtSqlQuery, TvqxQtSqlDatabase>;

class TvqxQtSqlQuery : public TvqxDatabaseQuery<TQtSqlQuery, TvqxQtSqlDatabase> {
  VQX_CLASS(TvqxQtSqlQuery)
  using TvqxDatabaseQuery::TvqxDatabaseQuery;
  std::string GetDescription() const override { return "Qt SQL Query"; }
};

}  // namespace vqx
