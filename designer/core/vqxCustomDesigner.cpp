/*
 * Gives the designer's default behaviour: modified state and script text go through the report,
 * and locking empties the selection before the object list.
 */
#include "designer/core/vqxCustomDesigner.h"

#include "report/vqxReport.h"

namespace vqx {

void TvqxCustomDesigner::SetModified(bool value) {
  FModified = value;
  // Clearing the designer's flag leaves the report's own as it was.
  if (value) FReport.SetModified(true);
}

StringList TvqxCustomDesigner::GetCode() const { return FReport.GetScriptText(); }

void TvqxCustomDesigner::Lock() {
  FSelectedObjects.Clear();
  FObjects.clear();
}

}  // namespace vqx
