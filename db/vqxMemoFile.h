#pragma once
// Memo files beside DBF tables: .dbt of dBASE III (blocks ended by 0x1A), .dbt of dBASE IV
// and 7 (blocks with a length header) and .fpt of FoxPro (big-endian block headers). The file
// is untrusted: every block number and length is checked against its size. Only the header is
// read when it opens; each memo is read from the file when it is asked for, so a large memo
// file is never held whole.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace vqx {

class RegularFile;

enum class TMemoFormat : std::uint8_t { DBase3, DBase4, FoxPro };

class TMemoFile {
public:
  TMemoFile();
  // Reads the memos from `file`; raises EDatabaseError for a header that cannot be right.
  // `table` names the table in messages.
  TMemoFile(std::unique_ptr<RegularFile> file, TMemoFormat format, std::string table);
  // The same over the whole file held in memory.
  TMemoFile(std::string bytes, TMemoFormat format, std::string table);
  ~TMemoFile();
  TMemoFile(TMemoFile&&) noexcept;
  TMemoFile& operator=(TMemoFile&&) noexcept;

  bool Loaded() const noexcept { return FLoaded; }
  // The bytes of the memo at `block`; block 0 is no memo. EDatabaseError for a block or
  // length outside the file (or a file that ends earlier than it did when it opened).
  std::string Read(std::uint32_t block) const;

private:
  void ReadHeader();
  // Up to `count` bytes from `offset`: fewer only at the end of the file.
  std::string Bytes(std::uint64_t offset, size_t count) const;
  std::string Exactly(std::uint64_t offset, size_t count, std::uint32_t block) const;
  [[noreturn]] void Fail(const std::string& what) const;

  std::unique_ptr<RegularFile> FFile;
  std::string FBytes;  // the whole file when it is held in memory
  std::uint64_t FSize = 0;
  std::string FPath;
  TMemoFormat FFormat = TMemoFormat::DBase3;
  std::uint32_t FBlockSize = 512;
  bool FLoaded = false;
};

}  // namespace vqx
