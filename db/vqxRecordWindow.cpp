/*
 * Hands out fixed-length records by index, either straight from a view of memory or from a file
 * through a buffer of neighbouring records. Attach chooses the source and empties the window.
 * Record looks in the window first; on a miss it picks a range by how far the index lies from the
 * window and has Load read it. A failed or short read ends as nullptr.
 */
#include "db/vqxRecordWindow.h"

#include <algorithm>

#include "base/vqxError.h"
#include "base/vqxStream.h"

namespace vqx {

TRecordWindow::TRecordWindow() = default;
TRecordWindow::~TRecordWindow() = default;
TRecordWindow::TRecordWindow(TRecordWindow&&) noexcept = default;
TRecordWindow& TRecordWindow::operator=(TRecordWindow&&) noexcept = default;

void TRecordWindow::Attach(std::unique_ptr<RegularFile> file, std::uint64_t start, std::uint32_t length,
                           std::uint32_t count) {
  FFile = std::move(file);
  FMemory = {};
  FBuffer.clear();
  FStart = start;
  // At least 1, because WindowRecords and Load divide by it.
  FLength = std::max<std::uint32_t>(length, 1);
  FCount = count;
  FFirst = FLoaded = 0;
}

void TRecordWindow::Attach(std::string_view bytes, std::uint64_t start, std::uint32_t length, std::uint32_t count) {
  FFile.reset();
  FBuffer.clear();
  FStart = start;
  FLength = std::max<std::uint32_t>(length, 1);
  FCount = count;
  FFirst = FLoaded = 0;
  // Records the bytes do not hold are missing, like those of a file that ends early.
  const std::uint64_t held = bytes.size() > start ? (bytes.size() - start) / FLength : 0;
  FCount = static_cast<std::uint32_t>(std::min<std::uint64_t>(count, held));
  FMemory = bytes;
}

size_t TRecordWindow::WindowRecords() const noexcept {
  return FWindowRecords ? FWindowRecords : std::max<size_t>(1, kDefaultWindowBytes / FLength);
}

const unsigned char* TRecordWindow::Record(std::uint32_t index) {
  if (index >= FCount) return nullptr;
  if (!FMemory.empty())
    return reinterpret_cast<const unsigned char*>(FMemory.data() + FStart + std::uint64_t{index} * FLength);
  // Unsigned: an index below FFirst wraps to a huge number and fails too, so one test covers both
  // ends.
  if (index - FFirst < FLoaded)
    return reinterpret_cast<const unsigned char*>(FBuffer.data()) + std::uint64_t{index - FFirst} * FLength;
  const std::uint32_t window = static_cast<std::uint32_t>(std::min<size_t>(WindowRecords(), FCount));
  // A skip this short is a walk that passes over rows, not a jump.
  const std::uint32_t reach = std::max<std::uint32_t>(1, window / 8);
  const std::uint32_t end = FFirst + FLoaded;
  // With a window of 80 and rows 100 to 179 loaded, reach is 10: 189 loads 189 onward, 190 loads
  // itself alone, 90 loads 11 to 90.
  std::uint32_t first = index, count = 1;
  if (window == FCount) {
    first = 0;  // the whole table fits in one window
    count = FCount;
  } else if (FLoaded == 0 || (index >= end && index - end < reach)) {
    count = std::min(window, FCount - index);  // walking forward
  } else if (index < FFirst && FFirst - index <= reach) {
    first = index + 1 >= window ? index + 1 - window : 0;  // walking back
    count = index + 1 - first;
  }
  if (!Load(first, count) || index - FFirst >= FLoaded) return nullptr;
  return reinterpret_cast<const unsigned char*>(FBuffer.data()) + std::uint64_t{index - FFirst} * FLength;
}

bool TRecordWindow::Load(std::uint32_t first, std::uint32_t count) {
  // Emptied before the read, so that a failure cannot leave old bytes passing for the new range.
  FFirst = first;
  FLoaded = 0;
  if (!FFile) return false;
  try {
    FBuffer = FFile->ReadUpTo(FStart + std::uint64_t{first} * FLength, size_t{count} * FLength);
  } catch (const EVqxError&) {
    FBuffer.clear();
    return false;
  }
  FLoaded = static_cast<std::uint32_t>(FBuffer.size() / FLength);
  return true;
}

}  // namespace vqx
