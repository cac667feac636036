/*
 * Fetches single memos by block number from a file on disk or from bytes held in memory. The
 * constructors record the size and take the block size from the header; each later read multiplies
 * the block number by it and checks the result against the recorded size. One function hides which
 * source is in use, and format errors and failed reads are reported with the table's name.
 */
#include "db/vqxMemoFile.h"

#include <algorithm>

#include "base/vqxStream.h"
#include "db/vqxDataSet.h"

namespace vqx {

namespace {

std::uint32_t LE32(std::string_view b, size_t pos) noexcept {
  const auto* p = reinterpret_cast<const unsigned char*>(b.data() + pos);
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint32_t BE32(std::string_view b, size_t pos) noexcept {
  const auto* p = reinterpret_cast<const unsigned char*>(b.data() + pos);
  return (static_cast<std::uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

constexpr size_t kHeaderSize = 512;
constexpr size_t kBlockHeaderSize = 8;
// A dBASE III memo is read this much at a time until its end mark.
constexpr size_t kScanChunk = 4096;

}  // namespace

// RegularFile is only declared in the header, so the members that may delete one are defined here.
TMemoFile::TMemoFile() = default;
TMemoFile::~TMemoFile() = default;
TMemoFile::TMemoFile(TMemoFile&&) noexcept = default;
TMemoFile& TMemoFile::operator=(TMemoFile&&) noexcept = default;

TMemoFile::TMemoFile(std::unique_ptr<RegularFile> file, TMemoFormat format, std::string table)
    : FFile(std::move(file)), FPath(std::move(table)), FFormat(format), FLoaded(true) {
  // The size has to be set before ReadHeader, which depends on it; a null file counts as 0 bytes
  // and fails there.
  FSize = FFile ? FFile->Size() : 0;
  ReadHeader();
}

TMemoFile::TMemoFile(std::string bytes, TMemoFormat format, std::string table)
    : FBytes(std::move(bytes)), FPath(std::move(table)), FFormat(format), FLoaded(true) {
  FSize = FBytes.size();
  ReadHeader();
}

void TMemoFile::ReadHeader() {
  if (FSize < kHeaderSize && !(FFormat == TMemoFormat::FoxPro && FSize >= 8)) Fail("the header is truncated");
  const std::string header = Bytes(0, std::min<std::uint64_t>(FSize, kHeaderSize));
  // Checked again on the bytes obtained, since the file may have shrunk after its size was taken.
  if (header.size() < 8 || (FFormat != TMemoFormat::FoxPro && header.size() < kHeaderSize))
    Fail("the header is truncated");
  const auto* p = reinterpret_cast<const unsigned char*>(header.data());
  switch (FFormat) {
    case TMemoFormat::DBase3: FBlockSize = 512; break;
    case TMemoFormat::DBase4:
      FBlockSize = p[20] | (p[21] << 8);
      if (FBlockSize == 0) FBlockSize = 512;
      break;
    case TMemoFormat::FoxPro:
      // The high byte comes first, unlike in dBASE IV: bytes 00 and 40 hex give 64.
      FBlockSize = (p[6] << 8) | p[7];
      if (FBlockSize == 0) Fail("the block size is 0");
      break;
  }
  if (FBlockSize < 8) Fail("the block size is too small");
}

void TMemoFile::Fail(const std::string& what) const {
  throw EDatabaseError("Invalid file format: the memo file of table \"" + FPath + "\": " + what);
}

std::string TMemoFile::Bytes(std::uint64_t offset, size_t count) const {
  if (offset >= FSize) return {};
  count = static_cast<size_t>(std::min<std::uint64_t>(count, FSize - offset));
  if (!FFile) return FBytes.substr(static_cast<size_t>(offset), count);
  try {
    return FFile->ReadUpTo(offset, count);
  } catch (const EVqxError&) {
    Fail("it cannot be read");
  }
}

// The memo's bytes as the header promised them; a file cut short since it opened fails.
std::string TMemoFile::Exactly(std::uint64_t offset, size_t count, std::uint32_t block) const {
  std::string bytes = Bytes(offset, count);
  if (bytes.size() != count) Fail("memo at block " + std::to_string(block) + " runs past the end of the file");
  return bytes;
}

std::string TMemoFile::Read(std::uint32_t block) const {
  if (block == 0) return {};
  // Widened to 64 bits first: block 10,000,000 of 512 bytes starts at 5,120,000,000, more than 32
  // bits hold.
  const std::uint64_t offset = static_cast<std::uint64_t>(block) * FBlockSize;
  if (offset >= FSize) Fail("block " + std::to_string(block) + " lies beyond the end of the file");
  const std::string head = Bytes(offset, kBlockHeaderSize);
  if (FFormat == TMemoFormat::FoxPro) {
    if (head.size() < kBlockHeaderSize) Fail("block " + std::to_string(block) + " is truncated");
    const std::uint64_t length = BE32(head, 4);
    if (offset + kBlockHeaderSize + length > FSize)
      Fail("memo at block " + std::to_string(block) + " runs past the end of the file");
    return Exactly(offset + kBlockHeaderSize, static_cast<size_t>(length), block);
  }
  // A dBASE IV block without this mark falls through to the scan below. The view needs its
  // explicit length because the mark ends in a zero byte.
  if (FFormat == TMemoFormat::DBase4 && head.size() == kBlockHeaderSize &&
      head.starts_with(std::string_view("\xFF\xFF\x08\x00", 4))) {
    // This length includes the 8 header bytes, unlike FoxPro's: 20 means 12 bytes of text, and
    // less than 8 would make the subtraction below wrap.
    const std::uint64_t length = LE32(head, 4);
    if (length < kBlockHeaderSize || offset + length > FSize)
      Fail("memo at block " + std::to_string(block) + " runs past the end of the file");
    return Exactly(offset + kBlockHeaderSize, static_cast<size_t>(length - kBlockHeaderSize), block);
  }
  // dBASE III: the text runs to an end-of-file mark (or the end of the file).
  std::string text;
  for (std::uint64_t at = offset; at < FSize; at += kScanChunk) {
    const std::string chunk = Bytes(at, kScanChunk);
    const size_t end = chunk.find('\x1A');
    // Without a mark `end` is npos and the whole chunk is appended.
    text.append(chunk, 0, end);
    if (end != std::string::npos) break;
    // A short chunk is normal only at the end of the file; anywhere else the file has shrunk since
    // it opened.
    if (chunk.size() < std::min<std::uint64_t>(kScanChunk, FSize - at))
      Fail("memo at block " + std::to_string(block) + " runs past the end of the file");
  }
  return text;
}

}  // namespace vqx
