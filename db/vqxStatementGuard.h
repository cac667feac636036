#pragma once
// What ends a database statement early: SQL from a template may run without end (a recursive
// query), and the host must be able to stop it, or to give it a time it may not pass.

#include <functional>

namespace vqx {

struct TStatementGuard {
  // Asked now and then while a statement runs; true ends it with "Stopped".
  std::function<bool()> StopRequested;
  // The most one step of a statement (reaching its next row, or its whole run when it gives
  // none) may take; past it the statement ends with "Time limit exceeded". 0: no limit.
  double StepSeconds = 0;
};

}  // namespace vqx
