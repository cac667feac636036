#include "db/vqxMemoFile.h"

#include "db/vqxDataSet.h"

namespace vqx {

namespace {

std::uint32_t LE32(const std::string& b, size_t pos) noexcept {
  const auto* p = reinterpret_cast<const unsigned char*>(b.data() + pos);
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint32_t BE32(const std::string& b, size_t pos) noexcept {
  const auto* p = reinterpret_cast<const unsigned char*>(b.data() + pos);
  return (static_cast<std::uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

constexpr size_t kHeaderSize = 512;

}  // namespace

TMemoFile::TMemoFile(std::string bytes, TMemoFormat format, std::string path)
    : FBytes(std::move(bytes)), FPath(std::move(path)), FFormat(format), FLoaded(true) {
  if (FBytes.size() < kHeaderSize && !(format == TMemoFormat::FoxPro && FBytes.size() >= 8))
    Fail("the header is truncated");
  switch (format) {
    case TMemoFormat::DBase3: FBlockSize = 512; break;
    case TMemoFormat::DBase4: {
      const auto* p = reinterpret_cast<const unsigned char*>(FBytes.data());
      FBlockSize = p[20] | (p[21] << 8);
      if (FBlockSize == 0) FBlockSize = 512;
      break;
    }
    case TMemoFormat::FoxPro: {
      const auto* p = reinterpret_cast<const unsigned char*>(FBytes.data());
      FBlockSize = (p[6] << 8) | p[7];
      if (FBlockSize == 0) Fail("the block size is 0");
      break;
    }
  }
  if (FBlockSize < 8) Fail("the block size is too small");
}

void TMemoFile::Fail(const std::string& what) const {
  throw EDatabaseError("Invalid file format: the memo file of table \"" + FPath + "\": " + what);
}

std::string_view TMemoFile::Read(std::uint32_t block) const {
  if (block == 0) return {};
  const std::uint64_t offset = static_cast<std::uint64_t>(block) * FBlockSize;
  const std::uint64_t size = FBytes.size();
  if (offset >= size) Fail("block " + std::to_string(block) + " lies beyond the end of the file");
  const std::string_view all(FBytes);
  if (FFormat == TMemoFormat::FoxPro) {
    if (offset + 8 > size) Fail("block " + std::to_string(block) + " is truncated");
    const std::uint64_t length = BE32(FBytes, offset + 4);
    if (offset + 8 + length > size) Fail("memo at block " + std::to_string(block) + " runs past the end of the file");
    return all.substr(offset + 8, length);
  }
  if (FFormat == TMemoFormat::DBase4 && offset + 8 <= size && static_cast<unsigned char>(FBytes[offset]) == 0xFF &&
      static_cast<unsigned char>(FBytes[offset + 1]) == 0xFF && FBytes[offset + 2] == 0x08 && FBytes[offset + 3] == 0) {
    const std::uint64_t length = LE32(FBytes, offset + 4);
    if (length < 8 || offset + length > size)
      Fail("memo at block " + std::to_string(block) + " runs past the end of the file");
    return all.substr(offset + 8, length - 8);
  }
  // dBASE III: the text runs to an end-of-file mark.
  const std::string_view rest = all.substr(offset);
  const size_t end = rest.find('\x1A');
  return rest.substr(0, end);
}

}  // namespace vqx
