#pragma once
// A process-wide class slot: the one class of a kind that reports create instances of (the
// crypter, the compressor). Set at start-up or by a component's construction, read when a
// report loads or saves, possibly on a worker thread, hence atomic.

#include <atomic>
#include <memory>
#include <string>

#include "base/vqxError.h"
#include "base/vqxReflection.h"

namespace vqx {

template <class Base>
class TvqxClassSlot {
public:
  const ClassInfo* Get() const noexcept { return FClass.load(std::memory_order_acquire); }

  void Set(const ClassInfo* cls) {
    if (cls && (!cls->InheritsFrom(Base::StaticClass()) || !cls->CanCreate()))
      throw EVqxError(std::string(cls->Name()) + " cannot serve as " + std::string(Base::StaticClass().Name()));
    FClass.store(cls, std::memory_order_release);
  }

  std::unique_ptr<Base> Create() const {
    const ClassInfo* cls = Get();
    if (!cls) return nullptr;
    return std::unique_ptr<Base>(static_cast<Base*>(cls->Create(nullptr)));
  }

private:
  std::atomic<const ClassInfo*> FClass{nullptr};
};

}  // namespace vqx
