/*
 * Keeps a name map and an ordered list of the same ClassInfo pointers, so that lookup by name and
 * listing in registration order both work; registering and unregistering change the two together,
 * and a ClassInfo must outlive its registration because nothing is copied.
 */
#include "base/vqxClassRegistry.h"

#include <algorithm>
#include <map>
#include <string>

#include "base/vqxError.h"
#include "base/vqxUtf8.h"

namespace vqx {
namespace {

struct Registry {
  std::map<std::string, const ClassInfo*, TextLess> ByName;
  std::vector<const ClassInfo*> Order;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

void RegisterClass(const ClassInfo& info) {
  Registry& r = TheRegistry();
  auto [it, inserted] = r.ByName.emplace(std::string(info.Name()), &info);
  // The name is taken: the same ClassInfo object passes quietly, while another one raises before
  // Order is touched, so map and list stay in step.
  if (!inserted) {
    if (it->second == &info) return;
    throw EVqxError("A class named " + std::string(info.Name()) + " has already been registered");
  }
  r.Order.push_back(&info);
}

void UnregisterClass(const ClassInfo& info) {
  Registry& r = TheRegistry();
  auto it = r.ByName.find(info.Name());
  // Another class under the same name stays registered.
  if (it == r.ByName.end() || it->second != &info) return;
  r.ByName.erase(it);
  r.Order.erase(std::remove(r.Order.begin(), r.Order.end(), &info), r.Order.end());
}

const ClassInfo* FindClass(std::string_view name) noexcept {
  const Registry& r = TheRegistry();
  auto it = r.ByName.find(name);
  return it == r.ByName.end() ? nullptr : it->second;
}

std::vector<const ClassInfo*> RegisteredClasses() { return TheRegistry().Order; }

Persistent* CreateObject(std::string_view className, Persistent* owner) {
  const ClassInfo* info = FindClass(className);
  if (!info) throw EVqxError("Class " + std::string(className) + " not found");
  return info->Create(owner);
}

}  // namespace vqx
