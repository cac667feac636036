/*
 * Registers the SQLite query's Database property and instantiates the shared query template for
 * the SQLite types.
 */
#include "report/data/vqxSQLiteQuery.h"

#include "base/vqxClassDef.h"
#include "db/vqxSQLite.h"
#include "report/data/vqxSQLiteDatabase.h"
#include "report/data/vqxDatabaseQuery.inc"

namespace vqx {

const ClassInfo& TvqxSQLiteQuery::StaticClass() {
  static const ClassInfo info = ClassDef<TvqxSQLiteQuery, TvqxCustomQuery>("TvqxSQLiteQuery")
                                    .Prop<&TvqxSQLiteQuery::Database, &TvqxSQLiteQuery::SetDatabase>("Database")
                                    .Build();
  return info;
}

// The header declares this instantiation extern, so without this definition linking could fail.
template class TvqxDatabaseQuery<TSQLQuery, TvqxSQLiteDatabase>;

}  // namespace vqx
