/*
 * Keeps one mutex-guarded, process-wide list of module factories and replays it into scripts.
 * AddRTTI runs each factory with the module tag in AddedBy, and ClearRTTI later picks out the
 * items to free by that same tag. The global unit is a script filled this way once, on first use.
 */
#include "script/zq_irtti.h"

#include <algorithm>
#include <mutex>

#include "script/zq_isysrtti.h"

namespace vqx {

namespace {

std::mutex& ModulesLock() {
  static std::mutex lock;
  return lock;
}

std::vector<TzqRTTIModuleClass>& Modules() {
  // Built on first call, so a registration made during static initialization finds the standard
  // functions already at the front.
  static std::vector<TzqRTTIModuleClass> modules{&zqCreateModule<TzqSysFunctions>};
  return modules;
}

constinit char gModuleTag = 0;
std::unique_ptr<TzqScript> gGlobalUnit;

}  // namespace

const std::vector<TzqRTTIModuleClass>& zqRTTIModules() { return Modules(); }

void zqRegisterRTTIModule(TzqRTTIModuleClass module) {
  const std::lock_guard<std::mutex> guard(ModulesLock());
  std::vector<TzqRTTIModuleClass>& modules = Modules();
  if (std::find(modules.begin(), modules.end(), module) == modules.end()) modules.push_back(module);
}

const void* zqModuleTag() noexcept { return &gModuleTag; }

void TzqScript::AddRTTI() {
  if (FRTTIAdded) return;
  FRTTIAdded = true;
  const void* saved = AddedBy;
  AddedBy = zqModuleTag();
  struct Restore {
    TzqScript& S;
    const void* Saved;
    ~Restore() { S.AddedBy = Saved; }
  } restore{*this, saved};
  std::vector<TzqRTTIModuleClass> modules;
  {
    // Copied under the lock but run after it is released: a factory that registers a module would
    // otherwise deadlock on the non-recursive mutex.
    const std::lock_guard<std::mutex> guard(ModulesLock());
    modules = Modules();
  }
  for (TzqRTTIModuleClass create : modules) Add({}, create(*this));
}

void TzqScript::ClearRTTI() {
  FreeItems([](const TzqCustomVariable& i) { return i.AddedBy == zqModuleTag(); });
  FRTTIAdded = false;
}

TzqScript& zqGlobalUnit() {
  static std::once_flag once;
  std::call_once(once, [] {
    gGlobalUnit = std::make_unique<TzqScript>();
    gGlobalUnit->AddRTTI();
  });
  return *gGlobalUnit;
}

bool zqIsGlobalUnitExist() noexcept { return gGlobalUnit != nullptr; }

}  // namespace vqx
