#include "script/zq_ihandles.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/vqxComponent.h"
#include "base/vqxReflection.h"
#include "base/vqxUtf8.h"
#include "script/zq_iconst.h"

namespace vqx {

namespace {

// Nested references live in their own range of handles, far above any component serial.
constexpr std::uint64_t kNestedTag = std::uint64_t{1} << 62;

bool IsNested(std::uint64_t handle) noexcept { return (handle & kNestedTag) != 0; }

// The paths handed out, interned so that a path read in a loop takes one entry. Entries whose
// owner died are swept when the table has doubled since the last sweep; their handles then
// read as stale, never as another object.
class NestedTable {
public:
  static NestedTable& Instance() {
    static NestedTable table;
    return table;
  }

  std::uint64_t Intern(std::uint64_t owner, const std::vector<const PropInfo*>& path) {
    std::string key(reinterpret_cast<const char*>(&owner), sizeof owner);
    for (const PropInfo* p : path) key.append(reinterpret_cast<const char*>(&p), sizeof p);
    std::lock_guard lock(FLock);
    if (const auto it = FByKey.find(key); it != FByKey.end()) return it->second;
    if (FById.size() >= FSweepAt) Sweep();
    const std::uint64_t id = kNestedTag | FNext++;
    FById.emplace(id, Entry{owner, path, key});
    FByKey.emplace(std::move(key), id);
    return id;
  }

  // The owner and path of a handle; false when it is unknown or was swept.
  bool Path(std::uint64_t id, std::uint64_t& owner, std::vector<const PropInfo*>& path) {
    std::lock_guard lock(FLock);
    const auto it = FById.find(id);
    if (it == FById.end()) return false;
    owner = it->second.Owner;
    path = it->second.Path;
    return true;
  }

  // Walks the path from the live owner; `dead` tells a stale handle from a path that ends in
  // no object.
  Persistent* Resolve(std::uint64_t id, bool& dead) {
    std::lock_guard lock(FLock);
    const auto it = FById.find(id);
    Persistent* object = it == FById.end() ? nullptr : TComponent::FromSerial(it->second.Owner);
    dead = object == nullptr;
    if (dead) return nullptr;
    for (const PropInfo* p : it->second.Path) {
      object = p->GetObject(*object);
      if (!object) return nullptr;
    }
    return object;
  }

private:
  struct Entry {
    std::uint64_t Owner;
    std::vector<const PropInfo*> Path;
    std::string Key;
  };

  void Sweep() {
    for (auto it = FById.begin(); it != FById.end();) {
      if (TComponent::FromSerial(it->second.Owner)) {
        ++it;
        continue;
      }
      FByKey.erase(it->second.Key);
      it = FById.erase(it);
    }
    FSweepAt = std::max<size_t>(1024, FById.size() * 2);
  }

  std::mutex FLock;
  std::unordered_map<std::uint64_t, Entry> FById;
  std::unordered_map<std::string, std::uint64_t> FByKey;
  std::uint64_t FNext = 1;
  size_t FSweepAt = 1024;
};

// The handle a value carries; 0 for nil. Only a reference the engine handed out names an
// object; the integer 0 is nil. Any other number is refused, so a script cannot reach objects
// it was never given by guessing.
std::uint64_t HandleOf(const Variant& value) {
  if (value.IsEmptyOrNull()) return 0;
  const bool zero = (value.Kind() == VarKind::Integer || value.Kind() == VarKind::Int64) && value.ToInt64() == 0;
  if (zero) return 0;
  if (value.Kind() != VarKind::Object) throw EzqRuntimeError(std::string(SNotAnObject), "EInvalidCast");
  return value.ToObject();
}

[[noreturn]] void Stale() { throw EzqRuntimeError(std::string(SStaleObject), "EAccessViolation"); }

Persistent* CheckClass(Persistent* object, const ClassInfo& cls) {
  if (object && !object->InheritsFrom(cls)) throw EzqRuntimeError(zqFormat(SWrongClass, cls.Name()), "EInvalidCast");
  return object;
}

}  // namespace

Variant zqObjectValue(const TComponent* object) { return Variant::FromObject(object ? object->Serial() : 0); }

Variant zqNestedValue(const Variant& owner, const PropInfo& prop) {
  Persistent* parent = zqValueInstance(owner);
  if (!parent || !prop.GetObject(*parent)) return Variant::FromObject(0);
  const std::uint64_t handle = HandleOf(owner);
  std::uint64_t root = handle;
  std::vector<const PropInfo*> path;
  if (IsNested(handle) && !NestedTable::Instance().Path(handle, root, path)) Stale();
  path.push_back(&prop);
  return Variant::FromObject(NestedTable::Instance().Intern(root, path));
}

Persistent* zqValueInstance(const Variant& value) {
  const std::uint64_t handle = HandleOf(value);
  if (handle == 0) return nullptr;
  if (IsNested(handle)) {
    bool dead = false;
    Persistent* object = NestedTable::Instance().Resolve(handle, dead);
    if (dead) Stale();
    return object;
  }
  TComponent* object = TComponent::FromSerial(handle);
  if (!object) Stale();
  return object;
}

Persistent* zqValueInstance(const Variant& value, const ClassInfo& cls) {
  return CheckClass(zqValueInstance(value), cls);
}

TComponent* zqValueObject(const Variant& value) {
  const std::uint64_t handle = HandleOf(value);
  if (IsNested(handle)) throw EzqRuntimeError(std::string(SNotAnObject), "EInvalidCast");
  return static_cast<TComponent*>(zqValueInstance(value));
}

TComponent* zqValueObject(const Variant& value, const ClassInfo& cls) {
  return static_cast<TComponent*>(CheckClass(zqValueObject(value), cls));
}

const Persistent* zqLiveInstance(const Variant& value) noexcept {
  try {
    return zqValueInstance(value);
  } catch (const EVqxError&) {
    return nullptr;
  }
}

bool zqObjectIs(const Variant& value, std::string_view className) {
  const Persistent* object = zqValueInstance(value);
  for (const ClassInfo* c = object ? &object->ClassType() : nullptr; c; c = c->Parent())
    if (SameText(c->Name(), className)) return true;
  return false;
}

}  // namespace vqx
