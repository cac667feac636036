#pragma once
// Modules: libraries of host registrations that add themselves to every script that runs
// AddRTTI. The module list starts with the standard functions; each host library appends its
// module class once at start-up (zqRegisterRTTIModule). Items a module registers carry the
// module tag: Clear keeps them, ClearRTTI and the script's destruction free them.

#include <memory>
#include <vector>

#include "script/zq_iinterpreter.h"

namespace vqx {

// A module object; its constructor performs the registrations on `script`. It lives as an
// unnamed item of that script.
class TzqRTTIModule : public TzqCustomVariable {
public:
  explicit TzqRTTIModule(TzqScript& script) : TzqCustomVariable({}, fvtVariant, {}), Script(script) {}
  TzqScript& Script;
};

using TzqRTTIModuleClass = std::unique_ptr<TzqRTTIModule> (*)(TzqScript& script);

template <class T>
std::unique_ptr<TzqRTTIModule> zqCreateModule(TzqScript& script) {
  return std::make_unique<T>(script);
}

// The process-wide module list, in registration order; the standard functions come first.
const std::vector<TzqRTTIModuleClass>& zqRTTIModules();
// Appends a module class (once; a second registration of the same class is ignored).
void zqRegisterRTTIModule(TzqRTTIModuleClass module);

// The tag stamped on every item a module registers.
const void* zqModuleTag() noexcept;

// One shared script that has run AddRTTI, created on first use; hosts may make it the Parent
// of their scripts.
TzqScript& zqGlobalUnit();
bool zqIsGlobalUnitExist() noexcept;

}  // namespace vqx
