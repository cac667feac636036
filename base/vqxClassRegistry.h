#pragma once
// The process-wide class registry: reflected classes created by name. Each module registers
// its classes from an explicit Register... call at start-up; the registry is not locked.

#include <string_view>
#include <vector>

#include "base/vqxReflection.h"

namespace vqx {

// Registering the same class again does nothing; another class under a taken name raises
// EVqxError.
void RegisterClass(const ClassInfo& info);
void UnregisterClass(const ClassInfo& info);
const ClassInfo* FindClass(std::string_view name) noexcept;  // ignoring case
std::vector<const ClassInfo*> RegisteredClasses();             // in registration order
// A new instance of a registered class (see ClassInfo::Create); EVqxError when unknown.
Persistent* CreateObject(std::string_view className, Persistent* owner = nullptr);

template <class... T>
void RegisterClasses() {
  (RegisterClass(T::StaticClass()), ...);
}

}  // namespace vqx
