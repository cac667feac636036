/*
 * Registers the Qt SQL query class with its Database property and compiles the shared query
 * template for the Qt SQL types.
 */
#include "qtdata/vqxQtSqlQuery.h"

#include "base/vqxClassDef.h"
#include "qtdata/vqxQtSql.h"
#include "qtdata/vqxQtSqlDatabase.h"
#include "report/data/vqxDatabaseQuery.inc"

namespace vqx {

const ClassInfo& TvqxQtSqlQuery::StaticClass() {
  static const ClassInfo info = ClassDef<TvqxQtSqlQuery, TvqxCustomQuery>("TvqxQtSqlQuery")
                                    .Prop<&TvqxQtSqlQuery::Database, &TvqxQtSqlQuery::SetDatabase>("Database")
                                    .Build();
  return info;
}

// The header declares this instantiation extern, so units including it rely on the one emitted
// here.
template class TvqxDatabaseQuery<TQtSqlQuery, TvqxQtSqlDatabase>;

}  // namespace vqx
