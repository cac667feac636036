#pragma once
// The report query over SQLite: owns a database query, runs it on the connection of its
// Database component and hands the report's parameter values over before it opens.

#include <string>

#include "report/data/vqxDatabaseQuery.h"

namespace vqx {

class TSQLQuery;
class TvqxSQLiteDatabase;
extern template class TvqxDatabaseQuery<TSQLQuery, TvqxSQLiteDatabase>;

class TvqxSQLiteQuery : public TvqxDatabaseQuery<TSQLQuery, TvqxSQLiteDatabase> {
  VQX_CLASS(TvqxSQLiteQuery)
  using TvqxDatabaseQuery::TvqxDatabaseQuery;
  std::string GetDescription() const override { return "Sqlite Query"; }
};

}  // namespace vqx
