/*
 * Checks that a compressor packs its work stream, recognises gzip data and refuses bad input.
 * Writing goes CreateStream, WorkStream().Write, then Compress into a target; reading goes
 * Decompress, then a read from the work stream, which by then stands at 0. The class slots for
 * compressor and crypter are shared by the whole process, and constructing a component fills its
 * slot. Some tests rely on that, so the fixture empties both slots around every test.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "tests/support/ToolRunner.h"
#include "base/vqxStream.h"
#include "report/crypt/vqxCompressor.h"
#include "report/crypt/vqxCrypt.h"
#include "report/crypt/vqxZLib.h"

using namespace vqx;
using namespace vqx::test;

namespace {

// Leaves the process-wide class slots empty, as a test found them.
class CompressorTest : public ::testing::Test {
protected:
  // ClassSlotAndRegistration starts by expecting no class, which a compressor built in an earlier
  // test would break.
  void SetUp() override {
    vqxSetCompressorClass(nullptr);
    vqxSetCrypterClass(nullptr);
  }
  void TearDown() override { SetUp(); }
};

const std::string kXml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TvqxReport Name=\"Report\"/>\n";

}  // namespace

TEST_F(CompressorTest, WorkStreamIsATemporaryFileOnlyForPreparedReportsWithFileCache) {
  TempFolder folder;
  TvqxGZipCompressor compressor(nullptr);
  compressor.SetTempDir(folder.Path().string());

  compressor.SetIsTemplate(true);
  compressor.SetUseFileCache(true);
  compressor.CreateStream();
  EXPECT_EQ(compressor.TempFile(), "");
  EXPECT_NE(dynamic_cast<MemoryStream*>(&compressor.WorkStream()), nullptr);

  compressor.SetIsTemplate(false);
  compressor.SetUseFileCache(false);
  compressor.CreateStream();
  EXPECT_EQ(compressor.TempFile(), "");

  std::string temp;
  {
    // Above, a template with the cache and a prepared report without it got no file. This one
    // turns on the cache and leaves IsTemplate at its default, which must mean a prepared report.
    TvqxGZipCompressor cached(nullptr);
    cached.SetTempDir(folder.Path().string());
    cached.SetUseFileCache(true);
    cached.CreateStream();
    temp = cached.TempFile();
    ASSERT_FALSE(temp.empty());
    EXPECT_EQ(std::filesystem::path(temp).parent_path(), folder.Path());
    struct stat st {};
    ASSERT_EQ(::stat(temp.c_str(), &st), 0);
    // The mask 0777 keeps the permission bits and drops the file type; 0600 lets only the owner
    // read and write the report data.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    cached.WorkStream().Write(kXml);
    cached.CreateStream();  // a new file replaces the old one
    EXPECT_FALSE(std::filesystem::exists(temp));
    // The name is taken again, so that the check after the block watches the second file, which
    // goes when the compressor is destroyed.
    temp = cached.TempFile();
  }
  EXPECT_FALSE(std::filesystem::exists(temp));
}

TEST_F(CompressorTest, GZipRoundTripAndRecognition) {
  TvqxGZipCompressor writer(nullptr);
  writer.SetIsTemplate(true);
  writer.CreateStream();
  writer.WorkStream().Write(kXml);
  MemoryStream file;
  writer.Compress(file);

  // Our own reader could share a mistake with the writer, so a separate gzip tool reads the data
  // first.
  TempFolder folder;
  WriteFileBytes(folder.File("t.vq3.gz"), file.Data());
  const ToolResult r = RunTool(VQX_GZIP_TOOL, {"-dc", "t.vq3.gz"}, folder.Path());
  ASSERT_EQ(r.Status, 0) << r.Output;
  EXPECT_EQ(r.Output, kXml);

  TvqxGZipCompressor reader(nullptr);
  reader.SetIsTemplate(true);
  reader.CreateStream();
  file.SetPosition(0);
  ASSERT_TRUE(reader.Decompress(file));
  EXPECT_EQ(reader.WorkStream().Position(), 0);
  EXPECT_EQ(reader.WorkStream().ReadRest(), kXml);

  MemoryStream plain(kXml);
  // Starting at 1 shows that an unrecognised stream is put back where it stood, not at its
  // beginning.
  plain.SetPosition(1);
  TvqxGZipCompressor other(nullptr);
  EXPECT_FALSE(other.Decompress(plain));
  EXPECT_EQ(plain.Position(), 1);

  std::string damaged = file.Data();
  // A gzip member ends with a checksum and a length, four bytes each. Size - 6 is the third
  // checksum byte, so the text itself is intact and the mismatch is found at the end.
  damaged[damaged.size() - 6] ^= 0x10;
  MemoryStream bad(damaged);
  try {
    other.Decompress(bad);
    ADD_FAILURE() << "damaged stream accepted";
  } catch (const EDecompressError& e) {
    EXPECT_STREQ(e.what(), "Stream decompress error");
  }
}

TEST_F(CompressorTest, PreparedReportInflatesIntoTheFileCache) {
  TempFolder folder;
  const std::string pages(300000, 'p');
  MemoryStream source(pages), file;
  vqxCompressStream(source, file);
  file.SetPosition(0);

  TvqxGZipCompressor reader(nullptr);
  reader.SetUseFileCache(true);
  reader.SetTempDir(folder.Path().string());
  reader.CreateStream();
  ASSERT_TRUE(reader.Decompress(file));
  EXPECT_EQ(reader.WorkStream().ReadRest(), pages);
  // The file is read by name while the reader still exists, so the unpacked bytes must not be
  // waiting in a buffer.
  EXPECT_EQ(ReadFileBytes(reader.TempFile()), pages);
}

TEST_F(CompressorTest, ClassSlotAndRegistration) {
  EXPECT_EQ(vqxCreateCompressor(), nullptr);
  vqxRegisterGZipCompressor();
  const auto compressor = vqxCreateCompressor();
  ASSERT_NE(compressor, nullptr);
  EXPECT_EQ(compressor->ClassName(), "TvqxGZipCompressor");
  // A class of the wrong kind and the base class itself are refused, and the slot keeps what it
  // held.
  EXPECT_THROW(vqxSetCompressorClass(&TvqxCrypt::StaticClass()), EVqxError);
  EXPECT_THROW(vqxSetCompressorClass(&TvqxCustomCompressor::StaticClass()), EVqxError);
  EXPECT_EQ(vqxCompressorClass(), &TvqxGZipCompressor::StaticClass());

  vqxSetCompressorClass(nullptr);
  { TvqxGZipCompressor component(nullptr); }  // constructing one switches compression on
  EXPECT_EQ(vqxCompressorClass(), &TvqxGZipCompressor::StaticClass());
}

TEST_F(CompressorTest, FilterDescriptionFollowsTheKind) {
  TvqxGZipCompressor compressor(nullptr);
  compressor.SetIsTemplate(true);
  EXPECT_EQ(compressor.FilterDescription(), "Compressed report (*.vq3)|*.vq3");
  compressor.SetIsTemplate(false);
  EXPECT_EQ(compressor.FilterDescription(), "Compressed prepared report (*.vp3)|*.vp3");
}

// The layering a report uses: XML, encrypted, then compressed; read back in reverse.
TEST_F(CompressorTest, EncryptedAndCompressedTemplateReadsBack) {
  // packer is made first since its work stream is the target of the encryption. Building packer
  // and crypter also fills both slots, which is why vqxCreateCompressor and vqxCreateCrypter below
  // return objects.
  TvqxGZipCompressor packer(nullptr);
  packer.SetIsTemplate(true);
  packer.CreateStream();
  TvqxCrypt crypter(nullptr);
  crypter.CreateStream();
  crypter.WorkStream().Write(kXml);
  crypter.Crypt(packer.WorkStream(), "pw");
  MemoryStream file;
  packer.Compress(file);

  file.SetPosition(0);
  const auto unpacker = vqxCreateCompressor();
  ASSERT_NE(unpacker, nullptr);
  unpacker->SetIsTemplate(true);
  unpacker->CreateStream();
  ASSERT_TRUE(unpacker->Decompress(file));
  const auto decrypter = vqxCreateCrypter();
  ASSERT_NE(decrypter, nullptr);
  decrypter->CreateStream();
  ASSERT_TRUE(decrypter->Decrypt(unpacker->WorkStream(), "pw"));
  const std::string back = decrypter->WorkStream().ReadRest();
  EXPECT_EQ(back.substr(0, kXml.size()), kXml);
  // Accepts blanks after the text, as the "rij" format would leave them; anything else there
  // fails.
  EXPECT_EQ(back.find_first_not_of(' ', kXml.size()), std::string::npos);
}

namespace {

// `data` as one gzip member, written by our own compressor.
std::string GZip(const std::string& data) {
  MemoryStream source(data), packed;
  vqxCompressStream(source, packed);
  return packed.TakeData();
}

}  // namespace

// Compressed templates come from strangers: whatever the bytes, unpacking ends with the
// template, "not compressed", or "Stream decompress error", and never unpacks more than the
// limit the caller set.
TEST_F(CompressorTest, HostileCompressedInputFailsCleanlyWithinTheLimit) {
  constexpr std::uint64_t kLimit = 1 << 20;
  const std::string good = GZip(kXml);
  const auto changed = [&](size_t pos, char value) {
    std::string s = good;
    s[pos] = value;
    return s;
  };
  struct Case {
    std::string Name;
    std::string Input;
    std::string Expect;  // the unpacked text, "plain" when not recognised, or "!" for the error
  };
  // The limit itself is allowed: 1048576 bytes pass, 1048577 fail. It covers the members together:
  // 524289 + 524288 is one too many though each fits. Three bytes are enough to be taken for gzip,
  // so that cut is an error and not "plain". Byte 3 holds the flags: E0 sets the reserved bits, 04
  // announces an extra field, here of 65535 bytes with three present, and 08 a name that must end
  // in a zero byte. "\xFF" and "abc" are separate literals because a, b and c would be read as
  // more hex digits.
  const Case cases[] = {
      {"template", good, kXml},
      {"not compressed", kXml, "plain"},
      {"bomb", GZip(std::string(2 * kLimit, '\0')), "!"},
      {"at the limit", GZip(std::string(kLimit, 'a')), std::string(kLimit, 'a')},
      {"one byte over", GZip(std::string(kLimit + 1, 'a')), "!"},
      {"members adding up over the limit", GZip(std::string(kLimit / 2 + 1, 'b')) + GZip(std::string(kLimit / 2, 'b')),
       "!"},
      {"two members", GZip("<a") + GZip("/>"), "<a/>"},
      {"garbage after the member", good + "garbage", kXml},
      {"cut", good.substr(0, good.size() - 5), "!"},
      {"only the magic", good.substr(0, 3), "!"},
      {"checksum", changed(good.size() - 8, static_cast<char>(good[good.size() - 8] ^ 1)), "!"},
      {"reserved flags", changed(3, '\xE0'), "!"},
      {"extra field running off the end", std::string("\x1F\x8B\x08\x04\0\0\0\0\0\xFF\xFF\xFF" "abc", 15), "!"},
      {"name without its end", std::string("\x1F\x8B\x08\x08\0\0\0\0\0\xFF" "name", 14), "!"},
  };
  for (const Case& c : cases) {
    TvqxGZipCompressor reader(nullptr);
    EXPECT_EQ(reader.MaxUnpackedSize(), kvqxDefaultMaxUnpackedSize);
    reader.SetIsTemplate(true);
    reader.SetMaxUnpackedSize(kLimit);
    MemoryStream in(c.Input);
    std::string got;
    try {
      got = reader.Decompress(in) ? reader.WorkStream().ReadRest() : "plain";
    } catch (const EDecompressError& e) {
      EXPECT_STREQ(e.what(), "Stream decompress error") << c.Name;
      got = "!";
    }
    // Sizes are compared first, and the texts through EXPECT_TRUE, so that a failure does not
    // print a megabyte.
    EXPECT_EQ(got.size(), c.Expect.size()) << c.Name;
    EXPECT_TRUE(got == c.Expect) << c.Name;
  }
  EXPECT_EQ(kvqxDefaultMaxUnpackedSize, 256u << 20);
}
