#pragma once
// The rules a report run applies to the data sources its template defines: where their files
// may lie, whether template SQL may change a database, and what ends a statement that runs too
// long. Data sets the host owns are its own and are left as they are.

#include "db/vqxDataPathPolicy.h"
#include "db/vqxStatementGuard.h"

namespace vqx {

struct TvqxDataAccess {
  // Relative names resolve against Paths' folder; when the host leaves it empty, against the
  // folder of the template file.
  TDataPathPolicy Paths;
  bool AllowWrites = false;
  // Set by the run: its stop request and its limit on one call.
  TStatementGuard Statements;
};

}  // namespace vqx
