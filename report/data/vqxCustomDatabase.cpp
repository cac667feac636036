/*
 * Registers the connection base class and lets the owning report's handler change the connected
 * flag by reference; without a report or a handler the caller's value stays as it was.
 */
#include "report/data/vqxCustomDatabase.h"

#include "base/vqxClassDef.h"
#include "report/vqxReport.h"

namespace vqx {

const ClassInfo& TvqxCustomDatabase::StaticClass() {
  static const ClassInfo info = ClassDef<TvqxCustomDatabase, TvqxDialogComponent>("TvqxCustomDatabase").Build();
  return info;
}

TvqxCustomDatabase::TvqxCustomDatabase(TComponent* owner) : TvqxDialogComponent(owner) {}

void TvqxCustomDatabase::BeforeConnect(bool& connected) {
  if (TvqxReport* report = Report(); report && report->Handlers().OnBeforeConnect) report->Handlers().OnBeforeConnect(*this, connected);
}

}  // namespace vqx
