#pragma once
// Memo files beside DBF tables: .dbt of dBASE III (blocks ended by 0x1A), .dbt of dBASE IV
// and 7 (blocks with a length header) and .fpt of FoxPro (big-endian block headers). The file
// is untrusted: every block number and length is checked against its size.

#include <cstdint>
#include <string>
#include <string_view>

namespace vqx {

enum class TMemoFormat : std::uint8_t { DBase3, DBase4, FoxPro };

class TMemoFile {
public:
  TMemoFile() = default;
  // Takes the whole file; raises EDatabaseError for a header that cannot be right. `table`
  // names the table in messages.
  TMemoFile(std::string bytes, TMemoFormat format, std::string table);

  bool Loaded() const noexcept { return FLoaded; }
  // The bytes of the memo at `block`; block 0 is no memo. EDatabaseError for a block or
  // length outside the file.
  std::string_view Read(std::uint32_t block) const;

private:
  [[noreturn]] void Fail(const std::string& what) const;

  std::string FBytes;
  std::string FPath;
  TMemoFormat FFormat = TMemoFormat::DBase3;
  std::uint32_t FBlockSize = 512;
  bool FLoaded = false;
};

}  // namespace vqx
