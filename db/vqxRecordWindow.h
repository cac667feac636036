#pragma once
// The fixed-length records of a table file, read a window of neighbouring records at a time so
// that walking a large file holds one window of it, never the whole file. Reads are positioned
// reads, not a mapping: a file that shrinks while it is read gives a short read (the record is
// missing), never a fault. Records of a table held in memory are handed out in place.
//
// A step forward past the window (to the next record, or over a few records, as a filter or a
// group of a sorted view passes over rows) reads the window that starts there; a step back
// before it, likewise, the window that ends there. A jump further reads that one record, so
// rows visited in no file order cost one small read each, not a window each. A table that
// fits in one window is read whole at the first record asked for.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace vqx {

class RegularFile;

class TRecordWindow {
public:
  // The bytes of one window when no record count is set: enough records to fill them.
  static constexpr size_t kDefaultWindowBytes = 256 * 1024;

  TRecordWindow();
  ~TRecordWindow();
  TRecordWindow(TRecordWindow&&) noexcept;
  TRecordWindow& operator=(TRecordWindow&&) noexcept;

  // `count` records of `length` bytes (at least 1) from byte `start` of `file`.
  void Attach(std::unique_ptr<RegularFile> file, std::uint64_t start, std::uint32_t length, std::uint32_t count);
  // The same from bytes in memory, which must outlive the window and hold every record.
  void Attach(std::string_view bytes, std::uint64_t start, std::uint32_t length, std::uint32_t count);

  // How many records one window holds; 0 sizes it by kDefaultWindowBytes. Applies to the
  // next window read.
  void SetWindowRecords(size_t records) noexcept { FWindowRecords = records; }
  size_t WindowRecords() const noexcept;

  std::uint32_t Count() const noexcept { return FCount; }
  // The bytes of record `index`, valid until the next call; nullptr when there is no such
  // record or the file cannot give it (it ends early or cannot be read).
  const unsigned char* Record(std::uint32_t index);

private:
  bool Load(std::uint32_t first, std::uint32_t count);

  std::unique_ptr<RegularFile> FFile;
  std::string_view FMemory;
  std::string FBuffer;
  std::uint64_t FStart = 0;
  std::uint32_t FLength = 1;
  std::uint32_t FCount = 0;
  std::uint32_t FFirst = 0;   // the window: records FFirst .. FFirst + FLoaded - 1
  std::uint32_t FLoaded = 0;
  size_t FWindowRecords = 0;
};

}  // namespace vqx
