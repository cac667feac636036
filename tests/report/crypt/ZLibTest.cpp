/*
 * Tests unpacking of zlib buffers and both directions of gzip streams against data made by other
 * means: zlib's own calls, the gzip command-line tool and members assembled byte by byte. Helpers
 * at the top produce the input and wrap the stream call, so a test can compare plain strings or
 * expect the one corruption message. The reading tests go from well-formed files through damaged
 * members to stream position and size limits, and the writing test hands its output back to the
 * tool.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include <string>

#include "tests/support/ToolRunner.h"
#include "base/vqxStream.h"
#include "report/crypt/vqxZLib.h"

using namespace vqx;
using namespace vqx::test;

namespace {

const std::string kGZip = VQX_GZIP_TOOL;

std::string Text(size_t size) {
  std::string s;
  // Row numbers run 0, 919, 838, 757 and so on, repeating after 1000 rows, so the text is the same
  // on every run and packs well without being trivial. The last row is cut wherever the requested
  // size falls.
  for (size_t i = 0; s.size() < size; ++i) s += "<Row N=\"" + std::to_string(i * 7919 % 1000) + "\"/>\n";
  s.resize(size);
  return s;
}

// zlib's own one-shot packing, as the packed interface images are made.
std::string ZCompress(const std::string& data) {
  // compressBound gives the worst-case size, so one call is enough. compress2 then replaces size
  // with the bytes really written, and the string is cut to that.
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::string out(size, '\0');
  EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                      static_cast<uLong>(data.size()), Z_BEST_COMPRESSION),
            Z_OK);
  out.resize(size);
  return out;
}

std::string RawDeflate(const std::string& data) {
  z_stream zs{};
  // Negative window bits ask for bare deflate data without the zlib header and checksum, since a
  // gzip member brings its own.
  EXPECT_EQ(deflateInit2(&zs, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
  // The bound is taken after deflateInit2 because it depends on the chosen settings. With that
  // much room a single Z_FINISH call reaches Z_STREAM_END.
  std::string out(deflateBound(&zs, static_cast<uLong>(data.size())), '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  zs.avail_in = static_cast<uInt>(data.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

void Put32(std::string& s, std::uint32_t v) {
  // Low byte first, as gzip stores its numbers: 0x12345678 becomes 78 56 34 12.
  for (int i = 0; i < 4; ++i) s += static_cast<char>(v >> (8 * i));
}

// A gzip member with every optional header field (RFC 1952), made by hand.
std::string FullHeaderMember(const std::string& data, const std::string& name, const std::string& comment) {
  // The fourth byte sets the flags for header CRC, extra field, name and comment. The parts must
  // follow in the order extra, name, comment, CRC, whatever the order of the bits.
  std::string m = {'\x1f', '\x8b', 8, 0x02 | 0x04 | 0x08 | 0x10, 0x5e, 0x1a, 0x40, 0x65, 2, 3};
  // The length is given because the field contains a NUL: a two-letter id, the size 4 in two
  // bytes, then four bytes of data.
  const std::string extra("AP\x04\0abcd", 8);
  m += static_cast<char>(extra.size());
  m += '\0';
  m += extra;
  m += name + '\0';
  m += comment + '\0';
  // The header CRC is the low 16 bits of the CRC-32 over all header bytes before it, so it has to
  // be computed once the comment is in place.
  const uLong hcrc = crc32(0, reinterpret_cast<const Bytef*>(m.data()), static_cast<uInt>(m.size()));
  m += static_cast<char>(hcrc & 0xFF);
  m += static_cast<char>((hcrc >> 8) & 0xFF);
  m += RawDeflate(data);
  // The trailer describes the unpacked data, not the deflate bytes: its CRC-32, then its length.
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()));
  Put32(m, static_cast<std::uint32_t>(crc));
  Put32(m, static_cast<std::uint32_t>(data.size()));
  return m;
}

struct Inflated {
  std::string Name, Data;
};

Inflated Inflate(const std::string& gz) {
  MemoryStream source(gz), dest;
  Inflated r;
  r.Name = vqxDecompressStream(source, dest);
  r.Data = dest.TakeData();
  return r;
}

// Every kind of damage must give the same exception type and text. Another exception type is not
// caught here and fails the calling test; what labels the case in the output.
void ExpectCorrupt(const std::string& gz, const std::string& what) {
  try {
    Inflate(gz);
    ADD_FAILURE() << "accepted: " << what;
  } catch (const EDecompressError& e) {
    EXPECT_STREQ(e.what(), "Stream decompress error") << what;
  }
}

}  // namespace

TEST(ZDecompress, InflatesWholeBuffersWhateverTheEstimate) {
  for (const size_t size : {size_t{0}, size_t{1}, size_t{255}, size_t{100000}}) {
    const std::string data = Text(size);
    const std::string packed = ZCompress(data);
    // The estimate is a hint that must not affect the result, whether too small, exact, too large
    // or SIZE_MAX, which could not be allocated as given.
    for (const size_t estimate : {size_t{0}, size_t{1}, size, size * 3, SIZE_MAX})
      EXPECT_EQ(ZDecompress(packed, estimate), data) << size << " " << estimate;
  }
  // Highly compressed data grows the buffer many times over.
  const std::string zeros(4 << 20, '\0');
  EXPECT_EQ(ZDecompress(ZCompress(zeros)), zeros);
}

TEST(ZDecompress, CorruptTruncatedOrOversizedDataFails) {
  const std::string data = Text(5000);
  const std::string packed = ZCompress(data);
  struct Case {
    std::string Input, Message;
  };
  std::string badHeader = packed;
  // The first two header bytes, read as one number, must be divisible by 31. 0x78DA is 31 * 998,
  // while 0x79DA leaves a remainder of 8.
  badHeader[0] = 0x79;
  std::string badAdler = packed;
  // This hits the Adler-32 checksum at the end, so the mismatch shows after all the data has been
  // inflated.
  badAdler.back() ^= 1;
  const Case cases[] = {
      {badHeader, "incorrect header check"},
      {badAdler, "incorrect data check"},
      {packed.substr(0, packed.size() / 2), "buffer error"},
      {"", "buffer error"},
  };
  for (const Case& c : cases) {
    try {
      ZDecompress(c.Input);
      ADD_FAILURE() << c.Message;
    } catch (const EDecompressError& e) {
      EXPECT_EQ(std::string(e.what()), c.Message);
    }
  }
  // The limit is inclusive: 5000 bytes pass with a limit of 5000 and fail with 4999. An estimate
  // of 10000 does not raise it.
  EXPECT_EQ(ZDecompress(packed, 0, data.size()), data);
  EXPECT_THROW(ZDecompress(packed, 0, data.size() - 1), EDecompressError);
  EXPECT_THROW(ZDecompress(packed, data.size() * 2, data.size() - 1), EDecompressError);
}

TEST(GZipRead, ReadsFilesOfTheGZipTool) {
  TempFolder folder;
  const std::string data = Text(70000);  // more than one read chunk
  WriteFileBytes(folder.File("report.vq3"), data);
  // -N stores the file name in the header, and -k keeps the input, which is packed again below
  // with -n to get a member without a name.
  ToolResult r = RunTool(kGZip, {"-k", "-N", "report.vq3"}, folder.Path());
  ASSERT_EQ(r.Status, 0) << r.Output;
  Inflated named = Inflate(ReadFileBytes(folder.File("report.vq3.gz")));
  EXPECT_EQ(named.Name, "report.vq3");
  EXPECT_EQ(named.Data, data);

  r = RunTool(kGZip, {"-n", "-9", "-c", "report.vq3"}, folder.Path());
  ASSERT_EQ(r.Status, 0);
  Inflated plain = Inflate(r.Output);
  EXPECT_EQ(plain.Name, "");
  EXPECT_EQ(plain.Data, data);

  // Members one after another read as one stream.
  WriteFileBytes(folder.File("two.vq3"), "second part");
  ASSERT_EQ(RunTool(kGZip, {"-k", "two.vq3"}, folder.Path()).Status, 0);
  const Inflated both =
      Inflate(ReadFileBytes(folder.File("report.vq3.gz")) + ReadFileBytes(folder.File("two.vq3.gz")));
  // The name comes from the first member; the one stored in the second is passed over.
  EXPECT_EQ(both.Name, "report.vq3");
  EXPECT_EQ(both.Data, data + "second part");
}

TEST(GZipRead, ReadsEveryOptionalHeaderField) {
  TempFolder folder;
  const std::string data = Text(3000);
  const std::string member = FullHeaderMember(data, "caf\xE9.vq3", "a comment");
  // The tool accepts the hand-made member, so it is a fair fixture.
  WriteFileBytes(folder.File("full.gz"), member);
  const ToolResult r = RunTool(kGZip, {"-dc", "full.gz"}, folder.Path());
  ASSERT_EQ(r.Status, 0) << r.Output;
  ASSERT_EQ(r.Output, data);

  const Inflated got = Inflate(member);
  EXPECT_EQ(got.Name, "caf\xC3\xA9.vq3");  // Latin-1 name as UTF-8
  EXPECT_EQ(got.Data, data);
  // These name bytes are already valid UTF-8 and stay as they are, whereas the lone 0xE9 above is
  // not and is converted from Latin-1.
  EXPECT_EQ(Inflate(FullHeaderMember(data, "\xE2\x82\xAC.vq3", "")).Name, "\xE2\x82\xAC.vq3");
}

TEST(GZipRead, RejectsCorruptMembers) {
  const std::string data = Text(3000);
  const std::string good = FullHeaderMember(data, "n", "c");
  ASSERT_EQ(Inflate(good).Data, data);
  // Fixed header, extra length, extra field, "n" and "c" each with a NUL, and header CRC: 26
  // bytes. Offset 22 is therefore the comment's letter and 25 the high byte of the CRC.
  const size_t headerSize = 10 + 2 + 8 + 2 + 2 + 2;
  const auto flipped = [&](size_t at) {
    std::string s = good;
    s[at] ^= 0x01;
    return s;
  };
  ExpectCorrupt(flipped(good.size() - 8), "data CRC");
  ExpectCorrupt(flipped(good.size() - 4), "size");
  ExpectCorrupt(flipped(headerSize - 4), "header CRC (comment changed)");
  ExpectCorrupt(flipped(headerSize - 1), "header CRC");
  ExpectCorrupt(flipped(2), "method");
  ExpectCorrupt(good.substr(0, good.size() - 3), "cut in the trailer");
  ExpectCorrupt(good.substr(0, good.size() / 2), "cut in the data");
  ExpectCorrupt(good.substr(0, 16), "cut in the extra field");
  // 21 bytes end just after the "n" at offset 20, so the name lacks its NUL.
  ExpectCorrupt(good.substr(0, 21), "cut in the name");
  ExpectCorrupt(good.substr(0, 5), "cut in the fixed header");
  std::string reserved = good;
  reserved[3] |= 0x20;
  ExpectCorrupt(reserved, "reserved flag");
  std::string garbage = good;
  garbage[headerSize + 1] = '\xff';
  garbage[headerSize + 2] = '\xff';
  ExpectCorrupt(garbage, "deflate data");
}

TEST(GZipRead, LeavesTheSourceAfterTheMember) {
  MemoryStream source("LEAD" + FullHeaderMember("abc", "", "") + "TAIL"), dest;
  source.SetPosition(4);
  // Probing must put the position back, or the decompression below would start past the signature.
  EXPECT_TRUE(vqxIsGZipStream(source));
  EXPECT_EQ(source.Position(), 4);
  vqxDecompressStream(source, dest);
  EXPECT_EQ(dest.Data(), "abc");
  // "TAIL" does not begin another member, so reading stops there and any bytes fetched ahead must
  // be given back to the source.
  EXPECT_EQ(source.ReadRest(), "TAIL");
  MemoryStream plain("<?xml");
  EXPECT_FALSE(vqxIsGZipStream(plain));
  EXPECT_EQ(plain.Position(), 0);
}

TEST(GZipRead, SizeLimitStopsInflating) {
  const std::string member = FullHeaderMember(std::string(100000, 'z'), "", "");
  MemoryStream ok(member), okDest;
  vqxDecompressStream(ok, okDest, 100000);
  EXPECT_EQ(okDest.Size(), 100000);
  MemoryStream over(member), overDest;
  EXPECT_THROW(vqxDecompressStream(over, overDest, 99999), EDecompressError);
}

TEST(GZipWrite, TheGZipToolReadsWhatWeWrite) {
  TempFolder folder;
  ToolResult r;
  for (const size_t size : {size_t{0}, size_t{10}, size_t{200000}}) {
    const std::string data = Text(size);
    MemoryStream source(data), packed;
    vqxCompressStream(source, packed, "original.vq3");
    // Each pass overwrites the file, so the one left for the name check after the loop holds the
    // largest text.
    WriteFileBytes(folder.File("packed.gz"), packed.Data());
    r = RunTool(kGZip, {"-dc", "packed.gz"}, folder.Path());
    ASSERT_EQ(r.Status, 0) << r.Output;
    EXPECT_EQ(r.Output, data) << size;
    EXPECT_EQ(Inflate(packed.Data()).Data, data);
  }
  // The stored name is the one the tool restores.
  r = RunTool(kGZip, {"-d", "-N", "packed.gz"}, folder.Path());
  ASSERT_EQ(r.Status, 0) << r.Output;
  EXPECT_TRUE(std::filesystem::exists(folder.File("original.vq3")));

  // No time stamp: equal input gives equal output.
  MemoryStream a("same"), b("same"), pa, pb;
  vqxCompressStream(a, pa);
  vqxCompressStream(b, pb);
  EXPECT_EQ(pa.Data(), pb.Data());
  EXPECT_EQ(Inflate(pa.Data()).Name, "");
}
