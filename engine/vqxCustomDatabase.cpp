/*
 * Builds the class description once, on the first request, and returns that same static object on
 * later calls.
 */
#include "engine/vqxCustomDatabase.h"

#include "base/vqxClassDef.h"

namespace vqx {

const ClassInfo& TvqxCustomDatabase::StaticClass() {
  static const ClassInfo info = ClassDef<TvqxCustomDatabase, TvqxDialogComponent>("TvqxCustomDatabase").Build();
  return info;
}

TvqxCustomDatabase::TvqxCustomDatabase(TComponent* owner) : TvqxDialogComponent(owner) {}

}  // namespace vqx
