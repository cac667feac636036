/*
 * A single call names the classes at compile time, so a new report data set or database class is
 * registered here only once it is added to the type list.
 */
#include "report/data/vqxDataSetRegistration.h"

#include "base/vqxClassRegistry.h"
#include "report/data/vqxCSVTableComponent.h"
#include "report/data/vqxDBComponents.h"
#include "report/data/vqxDBFTableComponent.h"
#include "report/data/vqxSQLiteDatabase.h"
#include "report/data/vqxSQLiteQuery.h"
#include "report/data/vqxUserDataSet.h"

namespace vqx {

void vqxRegisterDataSetClasses() {
  RegisterClasses<TvqxUserDataSet, TvqxDBDataset, TvqxDBFTable, TvqxCSVTable, TvqxSQLiteDatabase,
                  TvqxSQLiteQuery, TvqxDBFComponents, TvqxSQLiteComponents>();
}

}  // namespace vqx
