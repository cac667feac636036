#pragma once
// How much memory a running script may leave the process holding. Scripts come with
// templates: a loop of large texts or arrays, or a deep recursion over them, must end in a
// script error ("Out of memory"), not in the host being killed. The operations that grow
// text and arrays charge the bytes they make; every few dozen megabytes charged, the
// process's resident memory is compared with the limit. Only those checks cost anything.

#include <cstddef>

namespace vqx {

class Variant;

// Bytes charged on this thread since the last check, and the amount between checks: large
// enough that a look (a read of /proc) is rare next to the copying the charges stand for,
// small enough that a script stops soon after crossing the limit.
extern constinit thread_local std::size_t tzqMemoryCharged;
inline constexpr std::size_t kZqMemoryCheckEvery = std::size_t(32) << 20;
// Compares the resident memory with the limit; raises when it is above.
void zqCheckMemory();

// Charges `bytes` just made by a script operation; raises EzqRuntimeError "Out of memory"
// (class EOutOfMemory) when a check finds the process above the limit.
inline void zqChargeMemory(std::size_t bytes) {
  tzqMemoryCharged += bytes;
  if (tzqMemoryCharged >= kZqMemoryCheckEvery) [[unlikely]]
    zqCheckMemory();
}

// Charges the copy that writing an element of `array` makes when the array is shared.
void zqChargeArrayWrite(const Variant& array);

// The limit on the process's resident memory while scripts grow data: three quarters of the
// physical memory unless a host sets another (0 restores the default).
std::size_t zqMemoryLimit() noexcept;
void zqSetMemoryLimit(std::size_t bytes) noexcept;

// The process's resident memory now, in bytes (0 when the system does not tell).
std::size_t zqResidentMemory() noexcept;

}  // namespace vqx
