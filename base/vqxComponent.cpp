/*
 * Keeps each component linked to its owner, to the components it owns and to its free-notification
 * partners, and undoes these links when either end goes away. A component enters its owner's list
 * and name index through InsertComponent and leaves through RemoveComponent; the constructor, the
 * destructor and a move between owners use the same two. A process-wide table, guarded by its own
 * mutex, maps serial numbers to live components. Names are checked before anything changes, and
 * the index must follow each change of name or owner.
 */
#include "base/vqxComponent.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "base/vqxClassDef.h"
#include "base/vqxError.h"
#include "base/vqxUtf8.h"

namespace vqx {
namespace {

// Live components by serial. Components may live on a report thread, so the table is locked.
struct SerialTable {
  std::mutex Lock;
  // Starts at 1, so serial 0 belongs to no component.
  std::uint64_t Next = 1;
  std::unordered_map<std::uint64_t, TComponent*> Live;
};

SerialTable& Serials() {
  static SerialTable table;
  return table;
}

void Erase(std::vector<TComponent*>& list, TComponent* item) noexcept {
  // Searches from the back, where DestroyComponents takes its next component; std::next(it).base()
  // turns the reverse iterator into a forward one for the same element.
  const auto it = std::find(list.rbegin(), list.rend(), item);
  if (it != list.rend()) list.erase(std::next(it).base());
}

}  // namespace

bool IsValidIdent(std::string_view name) noexcept {
  if (name.empty()) return false;
  const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  if (!letter(name[0])) return false;
  return std::all_of(name.begin() + 1, name.end(), [&](char c) { return letter(c) || (c >= '0' && c <= '9'); });
}

const ClassInfo& TComponent::StaticClass() {
  static const ClassInfo info = ClassDef<TComponent>("TComponent")
                                    .Prop<&TComponent::Name, &TComponent::SetName>("Name").NotStored()
                                    .Prop<&TComponent::FTag>("Tag").Default(0)
                                    .Build();
  return info;
}

TComponent::TComponent(TComponent* owner) {
  SerialTable& t = Serials();
  {
    std::lock_guard lock(t.Lock);
    FSerial = t.Next++;
    t.Live.emplace(FSerial, this);
  }
  // The derived constructors have not run yet, so the owner's Notification gets an object of which
  // just the TComponent part exists.
  if (owner) owner->InsertComponent(this);
}

TComponent::~TComponent() {
  FState.Include(csDestroying);
  // Watchers first: they drop their links while this component is still whole.
  while (!FFreeNotifies.empty()) {
    // Both links are cut before the call, and the list is read afresh each time, since the watcher
    // may change it.
    TComponent* watcher = FFreeNotifies.back();
    FFreeNotifies.pop_back();
    Erase(watcher->FFreeNotifies, this);
    watcher->Notification(this, TOperation::opRemove);
  }
  DestroyComponents();
  if (FOwner) FOwner->RemoveComponent(this);
  SerialTable& t = Serials();
  std::lock_guard lock(t.Lock);
  // The serial goes last, so FromSerial still finds the component during the steps above.
  t.Live.erase(FSerial);
}

TComponent* TComponent::FromSerial(std::uint64_t serial) noexcept {
  SerialTable& t = Serials();
  std::lock_guard lock(t.Lock);
  const auto it = t.Live.find(serial);
  return it == t.Live.end() ? nullptr : it->second;
}

void TComponent::ValidateRename(const std::string& name) const {
  if (!name.empty() && !IsValidIdent(name)) throw EVqxError("\"" + name + "\" is not a valid component name");
  if (FOwner && !name.empty()) {
    TComponent* other = FOwner->FindComponent(name);
    if (other && other != this)
      throw EVqxError("Duplicate name: A component named \"" + name + "\" already exists");
  }
}

void TComponent::SetName(const std::string& name) {
  if (name == FName) return;
  ValidateRename(name);
  // Unindex builds its key from FName, so it must run while the old name is still there.
  if (FOwner) FOwner->Unindex(this);
  FName = name;
  if (FOwner && !FName.empty()) FOwner->FNamed[AsciiLower(FName)] = this;
}

void TComponent::Unindex(TComponent* component) noexcept {
  if (component->FName.empty()) return;
  const auto it = FNamed.find(AsciiLower(component->FName));
  if (it != FNamed.end() && it->second == component) FNamed.erase(it);
}

TComponent* TComponent::FindComponent(std::string_view name) const noexcept {
  if (name.empty() || !IsValidIdent(name)) return nullptr;
  const auto it = FNamed.find(AsciiLower(name));
  return it == FNamed.end() ? nullptr : it->second;
}

void TComponent::InsertComponent(TComponent* component) {
  if (!component || component->FOwner == this) return;
  // Walks up the owner chain to keep ownership a tree: a component may not join its own child or
  // grandchild.
  for (const TComponent* o = this; o; o = o->FOwner)
    if (o == component) throw EVqxError("A component cannot own itself");
  if (!component->FName.empty()) {
    TComponent* other = FindComponent(component->FName);
    if (other) throw EVqxError("Duplicate name: A component named \"" + component->FName + "\" already exists");
  }
  // The checks are done by now, so a refused component has kept its old owner.
  if (component->FOwner) component->FOwner->RemoveComponent(component);
  FComponents.push_back(component);
  if (!component->FName.empty()) FNamed[AsciiLower(component->FName)] = component;
  component->FOwner = this;
  Notification(component, TOperation::opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
  if (!component || component->FOwner != this) return;
  // Told first, while the component is still in the list and can be found by name.
  Notification(component, TOperation::opRemove);
  Erase(FComponents, component);
  Unindex(component);
  component->FOwner = nullptr;
}

void TComponent::DestroyComponents() {
  while (!FComponents.empty()) {
    TComponent* last = FComponents.back();
    delete last;  // leaves the list through RemoveComponent
    if (!FComponents.empty() && FComponents.back() == last) FComponents.pop_back();
  }
}

// The link works both ways: after a.FreeNotification(&b), b hears when a is destroyed and a hears
// when b is.
void TComponent::FreeNotification(TComponent* watcher) {
  if (!watcher || watcher == this) return;
  if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), watcher) != FFreeNotifies.end()) return;
  FFreeNotifies.push_back(watcher);
  watcher->FFreeNotifies.push_back(this);  // both ways, so whichever goes first unlinks
}

void TComponent::RemoveFreeNotification(TComponent* watcher) noexcept {
  if (!watcher) return;
  Erase(FFreeNotifies, watcher);
  Erase(watcher->FFreeNotifies, this);
}

void TComponent::Notification(TComponent*, TOperation) {}

}  // namespace vqx
