#pragma once
// The component base: a name, a tag, an owner that frees what it owns, lookup of owned
// components by name, free notification and the state flags. Report objects, data sets and
// connections derive from it.
//
// A component created with an owner belongs to that owner; one created without is the
// caller's (hold it in a std::unique_ptr). Deleting a component is always allowed: it leaves
// its owner and tells everyone who asked for free notification.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/vqxReflection.h"
#include "base/vqxSet.h"

namespace vqx {

enum TComponentStateFlag : std::uint8_t { csLoading, csReading, csWriting, csDestroying, csDesigning, csAncestor };
using TComponentState = SetOf<TComponentStateFlag>;

enum class TOperation { opInsert, opRemove };

class TComponent : public Persistent {
  VQX_CLASS(TComponent)
  static constexpr bool kIsComponent = true;
  using OwnerType = TComponent;

  explicit TComponent(TComponent* owner = nullptr);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  const std::string& Name() const noexcept { return FName; }
  // Raises EVqxError for a name that is not empty and not an identifier, or that another
  // component of the same owner has (ignoring case).
  virtual void SetName(const std::string& name);
  std::int64_t Tag() const noexcept { return FTag; }
  void SetTag(std::int64_t tag) noexcept { FTag = tag; }

  TComponent* Owner() const noexcept { return FOwner; }
  size_t ComponentCount() const noexcept { return FComponents.size(); }
  TComponent* Components(size_t index) const { return FComponents.at(index); }
  TComponent* FindComponent(std::string_view name) const noexcept;
  // Moves ownership: `component` leaves its current owner and joins this one.
  void InsertComponent(TComponent* component);
  // `component` leaves this owner and belongs to nobody (the caller frees it).
  void RemoveComponent(TComponent* component);
  // Frees every owned component, last first.
  void DestroyComponents();

  // `watcher` is told (Notification with opRemove) when this component is destroyed.
  void FreeNotification(TComponent* watcher);
  void RemoveFreeNotification(TComponent* watcher) noexcept;

  TComponentState ComponentState() const noexcept { return FState; }
  bool IsState(TComponentStateFlag flag) const noexcept { return FState.Contains(flag); }
  void SetState(TComponentStateFlag flag, bool on) noexcept {
    if (on) FState.Include(flag);
    else FState.Exclude(flag);
  }

  // A number that identifies this component for the life of the process; never reused, so
  // scripts can hold it and find out that the component is gone.
  std::uint64_t Serial() const noexcept { return FSerial; }
  // The live component with that serial, or null.
  static TComponent* FromSerial(std::uint64_t serial) noexcept;

protected:
  // Told about components inserted into or removed from this owner, and about watched
  // components being destroyed.
  virtual void Notification(TComponent* component, TOperation operation);
  // Whether `name` may be taken by this component within its owner (the rename checks).
  void ValidateRename(const std::string& name) const;

private:
  void Unindex(TComponent* component) noexcept;

  std::string FName;
  std::int64_t FTag = 0;
  TComponent* FOwner = nullptr;
  std::vector<TComponent*> FComponents;  // owned
  // The named ones among them by their lower-case name (names are ASCII identifiers), so
  // that lookups and the duplicate checks of large reports stay cheap.
  std::unordered_map<std::string, TComponent*> FNamed;
  std::vector<TComponent*> FFreeNotifies;
  TComponentState FState;
  std::uint64_t FSerial;
};

bool IsValidIdent(std::string_view name) noexcept;

}  // namespace vqx
