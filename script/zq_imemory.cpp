/*
 * Reads the process's resident size and compares it with a limit, raising a script error when it
 * is above. Charges add up per thread, while the limit and the measured size belong to the whole
 * process. A limit of 0, left when the system tells no physical size, turns the comparison off.
 */
#include "script/zq_imemory.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <string>

#include "base/vqxVariant.h"
#include "script/zq_iconst.h"
#include "script/zq_iprogram.h"

namespace vqx {

namespace {

std::atomic<std::size_t> gLimit{0};

std::size_t PhysicalMemory() noexcept {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long size = sysconf(_SC_PAGE_SIZE);
  return pages > 0 && size > 0 ? static_cast<std::size_t>(pages) * static_cast<std::size_t>(size) : 0;
}

}  // namespace

std::size_t zqResidentMemory() noexcept {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  unsigned long total = 0, resident = 0;
  const bool read = std::fscanf(f, "%lu %lu", &total, &resident) == 2;
  std::fclose(f);
  const long page = sysconf(_SC_PAGE_SIZE);
  return read && page > 0 ? static_cast<std::size_t>(resident) * static_cast<std::size_t>(page) : 0;
}

std::size_t zqMemoryLimit() noexcept {
  const std::size_t set = gLimit.load(std::memory_order_relaxed);
  if (set) return set;
  // Worked out once, at the first call that finds no limit set. Dividing before multiplying keeps
  // the product from overflowing.
  static const std::size_t physical = PhysicalMemory() / 4 * 3;
  return physical;
}

void zqChargeArrayWrite(const Variant& array) {
  if (array.IsArray() && array.ArrayShared()) zqChargeMemory(array.ArrayElements().size() * sizeof(Variant));
}

void zqSetMemoryLimit(std::size_t bytes) noexcept { gLimit.store(bytes, std::memory_order_relaxed); }

constinit thread_local std::size_t tzqMemoryCharged = 0;

void zqCheckMemory() {
  // Reset before anything can throw, so a script that catches the error gets a full interval
  // before the next check.
  tzqMemoryCharged = 0;
  // Making this much data takes a while: time for a look at the running program's budget too,
  // however few loop passes it took.
  if (TzqRunState* run = zqCurrentRun()) zqCheckBudget(*run);
  const std::size_t limit = zqMemoryLimit();
  if (limit && zqResidentMemory() > limit) throw EzqRuntimeError(std::string(SOutOfMemory), "EOutOfMemory");
}

}  // namespace vqx
