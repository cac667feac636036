/*
 * Lists the Qt SQL classes to register, so that callers need not include their headers.
 */
#include "qtdata/vqxQtDataRegistration.h"

#include "base/vqxClassRegistry.h"
#include "qtdata/vqxQtSqlDatabase.h"
#include "qtdata/vqxQtSqlQuery.h"

namespace vqx {

void vqxRegisterQtSqlComponents() { RegisterClasses<TvqxQtSqlDatabase, TvqxQtSqlQuery>(); }

}  // namespace vqx
