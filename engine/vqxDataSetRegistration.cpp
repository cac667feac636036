/*
 * Hands the user, table, query and database classes to the class registry in one call; nothing
 * here runs by itself at start-up.
 */
#include "engine/vqxDataSetRegistration.h"

#include "base/vqxClassRegistry.h"
#include "engine/vqxDBComponents.h"
#include "engine/vqxDBFTable.h"
#include "engine/vqxSQLiteDatabase.h"
#include "engine/vqxSQLiteQuery.h"
#include "engine/vqxUserDataSet.h"

namespace vqx {

void vqxRegisterDataSetClasses() {
  RegisterClasses<TvqxUserDataSet, TvqxDBDataset, TvqxDBFTable, TvqxSQLiteDatabase, TvqxSQLiteQuery,
                  TvqxDBFComponents, TvqxSQLiteComponents>();
}

}  // namespace vqx
