#pragma once
// What the report keeps for its script: the script itself, the expression cache, and the
// items and guards of the latest preparation. Private to the report.

#include <memory>
#include <vector>

#include "report/script/vqxExpressionCache.h"
#include "report/vqxReport.h"
#include "script/zq_iinterpreter.h"

namespace vqx {

class TvqxVariable;

class TvqxReport::Scripting {
public:
  Scripting();
  TzqScript& Script() noexcept { return *FScript; }
  TvqxExpressionCache& Cache() noexcept { return *FCache; }

  // The items "Value" and "Self" of the latest preparation.
  TzqCustomVariable* LocalValue = nullptr;
  TzqCustomVariable* SelfValue = nullptr;
  // The report variables being evaluated, innermost last: one met again refers to itself.
  std::vector<const TvqxVariable*> VariableStack;

private:
  std::unique_ptr<TzqScript> FScript;
  std::unique_ptr<TvqxExpressionCache> FCache;
};

}  // namespace vqx
