/*
 * Inflates zlib buffers in memory and reads and writes gzip streams through fixed-size buffers.
 * zlib handles only the deflate data of a gzip stream; the header, the trailer and the CRC-32 are
 * handled here. Reading goes member by member: the header first, then the data up to the end that
 * inflate reports, then a step back over input read too far, so that the trailer and a following
 * member are found. This needs a source that can seek. Size limits are checked while the output
 * grows, not only at its end.
 */
#include "report/crypt/vqxZLib.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

#include "base/vqxStream.h"
#include "base/vqxUtf8.h"
#include "report/crypt/vqxStreamPeek.h"
#include "db/vqxCodePage.h"
#include "report/res/vqxRes.h"

namespace vqx {
namespace {

constexpr unsigned char kGZipId1 = 0x1F, kGZipId2 = 0x8B, kMethodDeflate = 8;
// Header flags (RFC 1952, 2.3.1).
constexpr unsigned char kFlagHCRC = 0x02, kFlagExtra = 0x04, kFlagName = 0x08, kFlagComment = 0x10,
                        kFlagsReserved = 0xE0;
constexpr unsigned char kOsUnknown = 255;
// A gzip stream of whatever length passes through one input and one output buffer of this size.
constexpr size_t kChunk = 64 * 1024;
// zlib counts in 32-bit units; larger buffers are handed over in pieces.
constexpr size_t kMaxZChunk = std::numeric_limits<uInt>::max();

// zlib sets `msg` only for some errors; the general text for `rc` stands in otherwise.
[[noreturn]] void ThrowZError(const z_stream& zs, int rc) {
  throw EDecompressError(zs.msg ? zs.msg : zError(rc));
}

[[noreturn]] void ThrowCorrupt() {
  throw EDecompressError(vqxResources().Get("clDecompressError"));
}

// The casts come before the shifts because a byte promoted to int would reach the sign bit when
// shifted by 24.
std::uint32_t LittleEndian32(const unsigned char* p) noexcept {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

void PutLittleEndian32(unsigned char* p, std::uint32_t v) noexcept {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// Owns one zlib inflate state. Copying is barred because two copies would free the same state, and
// zlib's state also points back to its z_stream. Positive window bits expect a zlib header and
// checksum, negative ones raw deflate data.
class Inflater {
public:
  explicit Inflater(int windowBits) {
    const int rc = inflateInit2(&FZ, windowBits);
    if (rc != Z_OK) ThrowZError(FZ, rc);
  }
  ~Inflater() { inflateEnd(&FZ); }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;
  z_stream& Z() noexcept { return FZ; }

private:
  // Zeroed before the constructor runs: null allocator fields make zlib use its own, and no input
  // is pending.
  z_stream FZ{};
};

class Deflater {
public:
  Deflater() {
    // Raw deflate: the gzip header and trailer are written here.
    if (deflateInit2(&FZ, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
      throw EStreamError(zError(Z_MEM_ERROR));
  }
  ~Deflater() { deflateEnd(&FZ); }
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;
  z_stream& Z() noexcept { return FZ; }

private:
  z_stream FZ{};
};

// The gzip header, read with the running CRC-32 its optional checksum covers.
class HeaderReader {
public:
  explicit HeaderReader(Stream& stream) : FStream(stream) {}

  // Header bytes must all pass through here, skipped ones included, or the running CRC no longer
  // matches the stored header checksum. A stream that ends early counts as corrupt.
  void Take(void* buffer, size_t count) {
    if (vqxReadUpTo(FStream, buffer, count) != count) ThrowCorrupt();
    FCrc = crc32(FCrc, static_cast<const Bytef*>(buffer), static_cast<uInt>(count));
  }
  unsigned char Byte() {
    unsigned char b = 0;
    Take(&b, 1);
    return b;
  }
  std::string ZeroTerminated() {
    std::string text;
    for (unsigned char b = Byte(); b != 0; b = Byte()) text += static_cast<char>(b);
    return text;
  }
  // The header checksum is the low half of the CRC-32 over the bytes taken so far.
  std::uint16_t Crc16() const noexcept { return static_cast<std::uint16_t>(FCrc & 0xFFFF); }

private:
  Stream& FStream;
  uLong FCrc = crc32(0, nullptr, 0);
};

// Reads one member header; answers the stored name.
std::string ReadHeader(Stream& source) {
  HeaderReader header(source);
  std::array<unsigned char, 10> fixed{};
  header.Take(fixed.data(), fixed.size());
  const unsigned char flags = fixed[3];
  if (fixed[0] != kGZipId1 || fixed[1] != kGZipId2 || fixed[2] != kMethodDeflate || (flags & kFlagsReserved))
    ThrowCorrupt();
  if (flags & kFlagExtra) {
    const unsigned length = header.Byte() | static_cast<unsigned>(header.Byte()) << 8;
    std::array<unsigned char, 256> skip{};
    // Skipped through Take in pieces, not by seeking, to keep the CRC right: 300 bytes go as 256
    // and 44.
    for (unsigned left = length; left > 0;) {
      const unsigned n = std::min<unsigned>(left, skip.size());
      header.Take(skip.data(), n);
      left -= n;
    }
  }
  std::string name;
  if (flags & kFlagName) name = header.ZeroTerminated();
  // The comment is dropped, but has to be read to reach what follows it.
  if (flags & kFlagComment) header.ZeroTerminated();
  if (flags & kFlagHCRC) {
    // Taken before the stored checksum is read, since reading that changes the running CRC.
    const std::uint16_t expected = header.Crc16();
    const unsigned stored = header.Byte() | static_cast<unsigned>(header.Byte()) << 8;
    if (stored != expected) ThrowCorrupt();
  }
  // The standard says Latin-1; tools on this platform store the file system's UTF-8 bytes.
  if (!utf8::IsValid(name)) name = CodePageToUtf8(name, 28591);
  return name;
}

struct InflateBuffers {
  std::vector<unsigned char> In = std::vector<unsigned char>(kChunk);
  std::vector<unsigned char> Out = std::vector<unsigned char>(kChunk);
};

// Inflates the deflate data of one member into `dest` and checks its trailer; `total`
// counts the bytes of all members against `limit`.
void InflateMember(Stream& source, Stream& dest, InflateBuffers& buf, std::uint64_t& total, std::uint64_t limit) {
  // Each member is an independent deflate stream and starts with a fresh state.
  Inflater inflater(-MAX_WBITS);
  z_stream& zs = inflater.Z();
  uLong crc = crc32(0, nullptr, 0);
  std::uint64_t size = 0;
  for (;;) {
    // Refilled only once inflate has used everything. An empty read is an error even if inflate
    // still holds output, because the 8-byte trailer would have to follow.
    if (zs.avail_in == 0) {
      const size_t n = source.Read(buf.In.data(), buf.In.size());
      if (n == 0) ThrowCorrupt();  // the data ends before the deflate stream does
      zs.next_in = buf.In.data();
      zs.avail_in = static_cast<uInt>(n);
    }
    zs.next_out = buf.Out.data();
    zs.avail_out = static_cast<uInt>(buf.Out.size());
    const int rc = inflate(&zs, Z_NO_FLUSH);
    if (rc == Z_NEED_DICT || (rc < 0 && rc != Z_BUF_ERROR)) ThrowCorrupt();
    const size_t produced = buf.Out.size() - zs.avail_out;
    if (produced > 0) {
      size += produced;
      total += produced;
      // Tested before the write, so `dest` does not receive a block that passes the limit.
      if (limit != kvqxNoSizeLimit && total > limit) ThrowCorrupt();
      crc = crc32(crc, buf.Out.data(), static_cast<uInt>(produced));
      dest.Write(buf.Out.data(), produced);
    }
    if (rc == Z_STREAM_END) break;
    if (rc == Z_BUF_ERROR && zs.avail_in != 0) ThrowCorrupt();  // no progress possible
  }
  // What inflate did not use belongs to the trailer and what follows it.
  if (zs.avail_in > 0) source.Seek(-static_cast<std::int64_t>(zs.avail_in), SeekOrigin::Current);
  std::array<unsigned char, 8> trailer{};
  if (vqxReadUpTo(source, trailer.data(), trailer.size()) != trailer.size()) ThrowCorrupt();
  // The stored size is the length modulo 2^32: a member of 5 GiB carries 1 GiB here, so the 64-bit
  // count is cut the same way.
  if (LittleEndian32(trailer.data()) != static_cast<std::uint32_t>(crc) ||
      LittleEndian32(trailer.data() + 4) != static_cast<std::uint32_t>(size & 0xFFFFFFFFu))
    ThrowCorrupt();
}

}  // namespace

// Input behind the end of the zlib stream is not looked at. Empty input fails as truncated,
// because inflate can make no progress on it.
std::string ZDecompress(std::string_view input, size_t outEstimate, std::uint64_t maxOutput) {
  // The buffer starts at the estimate, else at the input size rounded up to 256, and grows at
  // least by that rounded size; it doubles, so highly compressed data is not copied over and
  // over.
  const size_t step = std::max<size_t>(256, (input.size() + 255) / 256 * 256);
  // One byte over the limit tells that the limit was passed.
  const std::uint64_t cap =
      maxOutput == kvqxNoSizeLimit ? std::numeric_limits<std::uint64_t>::max() : maxOutput + 1;
  // Deflate packs at most 1032 bytes into one, so a larger estimate (from a damaged file, say)
  // is not believed.
  const std::uint64_t possible = static_cast<std::uint64_t>(input.size()) * 1032 + 1024;
  // For 100 input bytes an estimate of 1000000 is lowered to 100 * 1032 + 1024 = 104224. Without
  // an estimate, 300 input bytes start with 512.
  const std::uint64_t start = outEstimate ? std::min<std::uint64_t>(outEstimate, possible) : step;
  std::string out(static_cast<size_t>(std::min(start, cap)), '\0');

  Inflater inflater(MAX_WBITS);
  z_stream& zs = inflater.Z();
  size_t consumed = 0, produced = 0;
  for (;;) {
    if (zs.avail_in == 0 && consumed < input.size()) {
      const size_t n = std::min(input.size() - consumed, kMaxZChunk);
      // The const_cast is for zlib's plain pointer type; inflate does not write to its input.
      zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data() + consumed));
      zs.avail_in = static_cast<uInt>(n);
      consumed += n;
    }
    // Growing may move the buffer, so next_out is set again from `produced` in each round. From
    // 512 the sizes go 1024, 2048 and so on, up to `cap`.
    if (produced == out.size()) {
      if (out.size() >= cap) throw EDecompressError(vqxResources().Get("clDecompressError"));
      out.resize(static_cast<size_t>(std::min<std::uint64_t>(out.size() + std::max(step, out.size()), cap)));
    }
    const size_t room = std::min(out.size() - produced, kMaxZChunk);
    zs.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
    zs.avail_out = static_cast<uInt>(room);
    const int rc = inflate(&zs, Z_NO_FLUSH);
    produced += room - zs.avail_out;
    if (rc == Z_STREAM_END) break;
    // Z_BUF_ERROR alone is not fatal: it only says that this call made no progress. Truncated data
    // usually passes one round with Z_OK and is caught in the next one, when neither input nor
    // output moves.
    if (rc == Z_NEED_DICT || (rc < 0 && rc != Z_BUF_ERROR)) ThrowZError(zs, rc);
    // No progress with room left: the data is cut short (or inflate is stuck).
    if (rc == Z_BUF_ERROR && zs.avail_out != 0 && (zs.avail_in != 0 || consumed == input.size()))
      ThrowZError(zs, Z_BUF_ERROR);
  }
  // Catches output that ends exactly at the cap: with a limit of 100 the buffer holds 101 bytes,
  // and a stream of 101 bytes leaves the loop before the growth test sees it.
  if (produced > maxOutput && maxOutput != kvqxNoSizeLimit)
    throw EDecompressError(vqxResources().Get("clDecompressError"));
  out.resize(produced);
  out.shrink_to_fit();
  return out;
}

// Compares the two identification bytes and the deflate method; fewer than three bytes left answer
// false.
bool vqxIsGZipStream(Stream& source) {
  static constexpr char kMagic[] = {static_cast<char>(kGZipId1), static_cast<char>(kGZipId2),
                                    static_cast<char>(kMethodDeflate)};
  return vqxStreamStartsWith(source, std::string_view(kMagic, sizeof kMagic));
}

// `total` runs across the members, so many small ones cannot pass the limit together. Data after a
// member that does not look like gzip ends the loop and stays unread; data that does must be a
// whole member, or the call raises.
std::string vqxDecompressStream(Stream& source, Stream& dest, std::uint64_t maxOutput) {
  InflateBuffers buffers;
  std::uint64_t total = 0;
  std::string name = ReadHeader(source);
  InflateMember(source, dest, buffers, total, maxOutput);
  while (vqxIsGZipStream(source)) {
    ReadHeader(source);
    InflateMember(source, dest, buffers, total, maxOutput);
  }
  return name;
}

void vqxCompressStream(Stream& source, Stream& dest, std::string_view fileName) {
  // FNAME ends at its first zero byte, so the name is cut there; otherwise its remainder would be
  // read as deflate data.
  fileName = fileName.substr(0, fileName.find('\0'));
  std::array<unsigned char, 10> header{kGZipId1, kGZipId2, kMethodDeflate, 0, 0, 0, 0, 0, 0, kOsUnknown};
  if (!fileName.empty()) header[3] = kFlagName;
  dest.Write(header.data(), header.size());
  if (!fileName.empty()) {
    dest.Write(fileName);
    // The length is given because a view built from the literal alone would be empty.
    dest.Write(std::string_view("\0", 1));
  }

  Deflater deflater;
  z_stream& zs = deflater.Z();
  std::vector<unsigned char> in(kChunk), out(kChunk);
  uLong crc = crc32(0, nullptr, 0);
  std::uint64_t size = 0;
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    // vqxReadUpTo is needed here: a plain Read may return less before the end, and a short block
    // is what finishes the stream.
    const size_t n = vqxReadUpTo(source, in.data(), in.size());
    crc = crc32(crc, in.data(), static_cast<uInt>(n));
    size += n;
    // A source of exactly 65536 bytes takes a second round with n = 0 to finish. An empty source
    // finishes in the first round and still gives a complete member.
    const int flush = n < in.size() ? Z_FINISH : Z_NO_FLUSH;
    zs.next_in = in.data();
    zs.avail_in = static_cast<uInt>(n);
    // A full output buffer may mean that more is pending, so deflate is called until it leaves
    // room. Such an extra call can find nothing to do and return Z_BUF_ERROR, which is harmless;
    // hence only Z_STREAM_ERROR raises.
    do {
      zs.next_out = out.data();
      zs.avail_out = static_cast<uInt>(out.size());
      rc = deflate(&zs, flush);
      if (rc == Z_STREAM_ERROR) throw EStreamError(zError(rc));
      dest.Write(out.data(), out.size() - zs.avail_out);
    } while (zs.avail_out == 0);
  }
  // CRC and size cover the plain bytes, in the order InflateMember checks them.
  std::array<unsigned char, 8> trailer{};
  PutLittleEndian32(trailer.data(), static_cast<std::uint32_t>(crc));
  PutLittleEndian32(trailer.data() + 4, static_cast<std::uint32_t>(size & 0xFFFFFFFFu));
  dest.Write(trailer.data(), trailer.size());
}

}  // namespace vqx
