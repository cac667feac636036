/*
 * Checks encryption of report text in two formats. The "rij" one is AES-128-CBC with a
 * process-wide vector, the password bytes as key and blanks as padding; nothing in it reveals a
 * wrong password. The sealed one has a header with rounds, salt and nonce, and a tag that does.
 * Encrypt, Seal, Decrypt and DecryptError run the stream functions on strings, and many tests
 * build on them; others drive TvqxCrypt through its work stream, with a fake dialog where a key is
 * missing. OpenSSL and a Python script serve as independent readers and writers.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/support/ToolRunner.h"
#include "base/vqxClassRegistry.h"
#include "base/vqxStream.h"
#include "platform/vqxSettings.h"
#include "platform/vqxUiService.h"
#include "report/crypt/vqxCompressor.h"
#include "report/crypt/vqxCrypt.h"
#include "report/crypt/vqxCryptRegistration.h"

using namespace vqx;
using namespace vqx::test;

namespace {

const std::string kOpenSSL = VQX_OPENSSL_TOOL;
const std::string kPython = VQX_PYTHON_TOOL;
const std::string kSealedCheck = VQX_SEALED_CHECK;
// Few rounds keep the tests quick; the default count is checked once.
constexpr std::uint32_t kFewRounds = 1000;

std::string Encrypt(const std::string& plain, const std::string& key) {
  MemoryStream source(plain), dest;
  vqxCryptStream(source, dest, key, TvqxCryptFormat::Rij);
  return dest.TakeData();
}

std::string Seal(const std::string& plain, const std::string& key, std::uint32_t rounds = kFewRounds) {
  MemoryStream source(plain), dest;
  vqxCryptStream(source, dest, key, TvqxCryptFormat::Sealed, rounds);
  return dest.TakeData();
}

// The text of the error decrypting `stored` raises, or "" when it decrypts.
std::string DecryptError(const std::string& stored, const std::string& key) {
  // dest starts with content so that a failed decryption can be seen to leave it alone, and source
  // must be back at 0 too. Each error case that goes through here checks both.
  MemoryStream source(stored), dest("kept");
  try {
    vqxDecryptStream(source, dest, key);
  } catch (const ECryptError& e) {
    EXPECT_EQ(source.Position(), 0);
    EXPECT_EQ(dest.Data(), "kept");
    return e.what();
  }
  return "";
}

std::string Decrypt(const std::string& stored, const std::string& key) {
  MemoryStream source(stored), dest;
  // A stream that is not recognised gives false and no output, so the result is checked as well.
  EXPECT_TRUE(vqxDecryptStream(source, dest, key));
  return dest.TakeData();
}

std::string KeyHex(const std::string& password) {
  const TvqxCryptKey key = vqxCryptKey(password);
  return Hex(key.data(), key.size());
}

// Leaves the process-wide vector and crypter class as a test found them.
class CryptTest : public ::testing::Test {
protected:
  void TearDown() override {
    // A vector left over from VectorComesFromTheSettings would change what Encrypt produces, while
    // the OpenSSL test hands the tool the default one.
    vqxSetCryptIV({});
    vqxSetCrypterClass(nullptr);
  }
};

// A dialog that answers a fixed text and counts how often it was shown.
class FakePasswordService : public UiService {
public:
  // Puts itself in place of the current service and remembers that one for the destructor.
  // Instances must therefore be destroyed in reverse order of construction, which local variables
  // ensure.
  FakePasswordService(bool interactive, std::string answer) : FInteractive(interactive), FAnswer(std::move(answer)) {
    FPrevious = SetUiService(this);
  }
  ~FakePasswordService() override { SetUiService(FPrevious); }
  bool Interactive() const override { return FInteractive; }
  int MessageDlg(std::string_view, TMsgDlgType, TMsgDlgButtons, std::string_view) override { return mrCancel; }
  bool InputQuery(std::string_view, std::string_view, std::string&) override { return false; }
  std::string PasswordQuery(std::string_view caption, std::string_view prompt) override {
    ++Asked;
    Caption = caption;
    Prompt = prompt;
    return FAnswer;
  }
  std::unique_ptr<ProgressWindow> ShowProgress(std::string_view, bool) override { return nullptr; }
  void ProcessMessages() override {}

  int Asked = 0;
  std::string Caption, Prompt;

private:
  bool FInteractive;
  std::string FAnswer;
  UiService* FPrevious = nullptr;
};

}  // namespace

TEST_F(CryptTest, PadsWithBlanksToWholeBlocks) {
  struct Case {
    size_t Plain, Stored;
  };
  // An empty text gets one block of blanks, since no ciphertext at all would not read back.
  for (const Case c : {Case{5, 3 + 16}, Case{16, 3 + 16}, Case{17, 3 + 32}, Case{0, 3 + 16}}) {
    // 5 bytes are filled up to one block, 16 are one block already and get nothing more, 17 need
    // two. The three bytes of "rij" go in front each time.
    const std::string plain(c.Plain, 'x');
    const std::string stored = Encrypt(plain, "secret");
    ASSERT_EQ(stored.size(), c.Stored) << c.Plain;
    EXPECT_EQ(stored.substr(0, 3), "rij");
    const std::string back = Decrypt(stored, "secret");
    // The blanks stay in the result, since nothing stored marks where the text ended. For 17 bytes
    // there are 35 - 3 - 17 = 15 of them.
    EXPECT_EQ(back, plain + std::string(c.Stored - 3 - c.Plain, ' ')) << c.Plain;
  }
}

TEST_F(CryptTest, RejectsCiphertextOfWrongLengthAndLeavesStreamsAlone) {
  for (const std::string& stored : {std::string("rij"), std::string("rijabc"), "rij" + std::string(17, 'a')}) {
    // After "rij" there follow 0, 3 or 17 bytes; none of these is a whole, non-zero number of
    // 16-byte blocks.
    MemoryStream source("head" + stored), dest("kept");
    // Decryption starts at the current position, here behind "head", and an error must bring the
    // stream back there rather than to 0.
    source.SetPosition(4);
    try {
      vqxDecryptStream(source, dest, "secret");
      ADD_FAILURE() << "no error for " << stored.size() << " bytes";
    } catch (const ECryptError& e) {
      EXPECT_STREQ(e.what(), "Wrong message length.");
    }
    EXPECT_EQ(source.Position(), 4);
    EXPECT_EQ(dest.Data(), "kept");
  }
}

TEST_F(CryptTest, PlainStreamIsNotTouched) {
  MemoryStream source("<?xml version=\"1.0\"?>"), dest;
  source.SetPosition(2);
  EXPECT_FALSE(vqxDecryptStream(source, dest, "secret"));
  EXPECT_EQ(source.Position(), 2);
  EXPECT_EQ(dest.Size(), 0);
  // Two bytes cannot hold the three-byte mark; the look-ahead must cope with that and still go
  // back.
  MemoryStream shortStream("ri");
  EXPECT_FALSE(vqxIsEncryptedStream(shortStream));
  EXPECT_EQ(shortStream.Position(), 0);
}

TEST_F(CryptTest, KeyIsTheFirstSixteenBytesOfThePassword) {
  EXPECT_EQ(vqxCryptKey("0123456789abcdefTAIL"), vqxCryptKey("0123456789abcdefOTHER"));
  // These two differ in the sixteenth byte, the last one that counts.
  EXPECT_NE(vqxCryptKey("0123456789abcdeX"), vqxCryptKey("0123456789abcdeY"));
  EXPECT_EQ(Encrypt("same text", "0123456789abcdefTAIL"), Encrypt("same text", "0123456789abcdef"));

  struct Case {
    const char* Password;
    const char* Key;
  };
  // Shorter passwords are filled with zero bytes to 16. The fallback applies to the whole
  // password, not to one character: a-umlaut is e4 in the code page case, but c3a4 once a
  // character outside the page stands beside it.
  const Case cases[] = {
      {"", "00000000000000000000000000000000"},
      {"abc", "61626300000000000000000000000000"},
      // Code page 1252: one byte per character, the euro sign included.
      {"P\xC3\xA4\xC3\x9F \xE2\x82\xAC", "50e4df20800000000000000000000000"},
      // A character outside the code page: the password's UTF-8 bytes.
      {"\xE4\xB8\xAD\xC3\xA4", "e4b8adc3a40000000000000000000000"},
      // Not UTF-8: the bytes as they are.
      {"a\xFF", "61ff0000000000000000000000000000"},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyHex(c.Password), c.Key) << c.Password;
}

TEST_F(CryptTest, OpenSSLReadsWhatWeWriteAndWeReadWhatItWrites) {
  TempFolder folder;
  // "Passwörd" in code page 1252, zero-padded: the key the tool is given independently.
  const std::string password = "Passw\xC3\xB6rd";
  const std::string keyHex = "5061737377f672640000000000000000";
  ASSERT_EQ(KeyHex(password), keyHex);
  const std::string ivHex(kvqxDefaultCryptIV);

  const std::string plain = "<?xml version=\"1.0\" encoding=\"utf-8\"?><TvqxReport Name=\"Report\"/>";
  const std::string stored = Encrypt(plain, password);
  // The tool knows nothing of the "rij" mark, so it gets the bytes after it. -nopad keeps it from
  // looking for its own padding at the end, where this format has blanks.
  WriteFileBytes(folder.File("ours.bin"), stored.substr(3));
  ToolResult r = RunTool(kOpenSSL, {"enc", "-d", "-aes-128-cbc", "-nopad", "-K", keyHex, "-iv", ivHex, "-in",
                                    folder.File("ours.bin"), "-out", folder.File("ours.txt")});
  ASSERT_EQ(r.Status, 0) << r.Output;
  // Rounds up to whole blocks: the text has 65 bytes, (65 + 15) / 16 is 5, so 80 bytes with 15
  // blanks.
  const size_t padded = (plain.size() + 15) / 16 * 16;
  EXPECT_EQ(ReadFileBytes(folder.File("ours.txt")), plain + std::string(padded - plain.size(), ' '));

  // 48 bytes are three whole blocks. With -nopad the tool refuses other lengths, and no blanks
  // need to be allowed for in the comparison.
  const std::string theirsPlain(48, 'q');
  WriteFileBytes(folder.File("theirs.txt"), theirsPlain);
  r = RunTool(kOpenSSL, {"enc", "-aes-128-cbc", "-nopad", "-K", keyHex, "-iv", ivHex, "-in", folder.File("theirs.txt"),
                         "-out", folder.File("theirs.bin")});
  ASSERT_EQ(r.Status, 0) << r.Output;
  EXPECT_EQ(Decrypt("rij" + ReadFileBytes(folder.File("theirs.bin")), password), theirsPlain);
}

TEST_F(CryptTest, VectorComesFromTheSettings) {
  const std::string plain(32, 'v');
  const std::string withDefault = Encrypt(plain, "k");

  TempFolder folder;
  const std::string otherIV = "000102030405060708090a0b0c0d0e0f";
  IniSettings settings(folder.File("settings.ini"));
  settings.SetText("[Crypt]\nIV=" + otherIV + "\n");
  vqxLoadCryptIV(settings);
  const TvqxCryptIV iv = vqxCryptIV();
  EXPECT_EQ(Hex(iv.data(), iv.size()), otherIV);
  const std::string withOther = Encrypt(plain, "k");
  // Text and password are the same as before, so the difference comes from the vector.
  EXPECT_NE(withOther, withDefault);
  EXPECT_EQ(Decrypt(withOther, "k"), plain);

  WriteFileBytes(folder.File("c.bin"), withOther.substr(3));
  const ToolResult r = RunTool(kOpenSSL, {"enc", "-d", "-aes-128-cbc", "-nopad", "-K", KeyHex("k"), "-iv", otherIV,
                                          "-in", folder.File("c.bin"), "-out", folder.File("c.txt")});
  ASSERT_EQ(r.Status, 0) << r.Output;
  EXPECT_EQ(ReadFileBytes(folder.File("c.txt")), plain);

  // Two bytes, a text that is not hexadecimal, and 17 bytes: a vector must be exactly 32 hex
  // digits.
  for (const char* bad : {"0001", "zz0102030405060708090a0b0c0d0e0f", "000102030405060708090a0b0c0d0e0f00"})
    EXPECT_THROW(vqxSetCryptIV(bad), EVqxError) << bad;
  EXPECT_EQ(vqxCryptIV(), iv);  // a rejected value changes nothing

  IniSettings empty(folder.File("empty.ini"));
  // otherIV is still in force here and is cleared first. Loading settings without an entry must
  // then give the default vector.
  vqxSetCryptIV({});
  vqxLoadCryptIV(empty);
  EXPECT_EQ(Encrypt(plain, "k"), withDefault);
}

TEST_F(CryptTest, WrongPasswordGivesOtherBytesNotAnError) {
  // Exactly 16 bytes, so no blanks are added and the sizes can be compared. The "rij" format
  // stores nothing that a key could be checked against, so a wrong one raises no error.
  const std::string plain = "<TvqxReport/>   ";
  const std::string stored = Encrypt(plain, "right");
  const std::string back = Decrypt(stored, "wrong");
  EXPECT_EQ(back.size(), plain.size());
  EXPECT_NE(back, plain);
}

TEST_F(CryptTest, ConstructingACrypterRegistersItsClass) {
  EXPECT_EQ(vqxCreateCrypter(), nullptr);
  { TvqxCrypt component(nullptr); }
  // The component is already gone: the slot holds the class, not the instance.
  EXPECT_EQ(vqxCrypterClass(), &TvqxCrypt::StaticClass());
  const auto crypter = vqxCreateCrypter();
  ASSERT_NE(crypter, nullptr);
  EXPECT_EQ(crypter->ClassName(), "TvqxCrypt");

  EXPECT_THROW(vqxSetCrypterClass(&TvqxGZipCompressor::StaticClass()), EVqxError);
  EXPECT_THROW(vqxSetCrypterClass(&TvqxCustomCrypter::StaticClass()), EVqxError);  // abstract
  EXPECT_EQ(vqxCrypterClass(), &TvqxCrypt::StaticClass());
  vqxSetCrypterClass(nullptr);
  EXPECT_EQ(vqxCreateCrypter(), nullptr);

  // Registered by name, as templates and the designer create components.
  vqxRegisterCryptClasses();
  EXPECT_EQ(FindClass("TvqxCrypt"), &TvqxCrypt::StaticClass());
  EXPECT_EQ(FindClass("TvqxGZipCompressor"), &TvqxGZipCompressor::StaticClass());
  // TearDown does not touch the class registry, so the test takes its own entries out again.
  UnregisterClass(TvqxCrypt::StaticClass());
  UnregisterClass(TvqxGZipCompressor::StaticClass());
  EXPECT_EQ(vqxCrypterClass(), nullptr);  // registering a class switches nothing on
}

TEST_F(CryptTest, CrypterRoundTripThroughItsWorkStream) {
  const std::string xml = "<?xml version=\"1.0\"?><TvqxReport/>";
  TvqxCrypt writer(nullptr);
  writer.SetWriteFormat(TvqxCryptFormat::Rij);
  writer.CreateStream();
  writer.WorkStream().Write(xml);
  MemoryStream file;
  // Crypt writes at the current position: the mark is expected at 4, behind "lead".
  file.Write(std::string_view("lead"));
  writer.Crypt(file, "secret");
  ASSERT_EQ(file.Data().substr(4, 3), "rij");

  TvqxCrypt reader(nullptr);
  reader.CreateStream();
  file.SetPosition(4);
  ASSERT_TRUE(reader.Decrypt(file, "secret"));
  EXPECT_EQ(reader.WorkStream().Position(), 0);
  // The XML has 34 bytes; 34 % 16 is 2, so 14 blanks fill it up to 48.
  EXPECT_EQ(reader.WorkStream().ReadRest(), xml + std::string(16 - xml.size() % 16, ' '));

  MemoryStream plain(xml);
  EXPECT_FALSE(reader.Decrypt(plain, "secret"));
  EXPECT_EQ(plain.Position(), 0);
}

TEST_F(CryptTest, MissingKeyIsAskedOnlyWhenAWindowMayBeShown) {
  const std::string plain(16, 'p');
  const std::string stored = Encrypt(plain, "typed");
  // The source is new on each call while the crypter is reused, so a second Decrypt must replace
  // the earlier text in the work stream.
  const auto decrypt = [&](TvqxCrypt& crypter, const std::string& key) {
    MemoryStream source(stored);
    EXPECT_TRUE(crypter.Decrypt(source, key));
    return crypter.WorkStream().ReadRest();
  };
  // (a "rij" stream: a wrong key decrypts to other bytes, which shows the key that was used)

  {
    FakePasswordService ui(true, "typed");
    TvqxCrypt crypter(nullptr);
    EXPECT_EQ(decrypt(crypter, ""), plain);
    EXPECT_EQ(ui.Asked, 1);
    EXPECT_EQ(ui.Caption, "Password");
    EXPECT_EQ(ui.Prompt, "Enter the password:");
    EXPECT_EQ(decrypt(crypter, "typed"), plain);  // a given key is used as it is
    EXPECT_EQ(ui.Asked, 1);
    crypter.SetPromptAllowed(false);
    // Being different is proof enough: had the dialog's answer been used, the text would match.
    EXPECT_NE(decrypt(crypter, ""), plain);  // the empty key
    EXPECT_EQ(ui.Asked, 1);
  }
  {
    FakePasswordService ui(false, "typed");
    TvqxCrypt crypter(nullptr);
    EXPECT_NE(decrypt(crypter, ""), plain);
    EXPECT_EQ(ui.Asked, 0);
  }
}

// ---- the sealed format ------------------------------------------------------------------------

TEST_F(CryptTest, SealedStreamsRoundTripWithTheirHeader) {
  for (const std::string& plain : {std::string(), std::string("<TvqxReport/>"), std::string(100000, 'q')}) {
    const std::string stored = Seal(plain, "pass\xC3\xB6", 1234);
    // The header takes 38 bytes: 4 of magic, one each for version and key derivation, 4 of rounds,
    // then salt and nonce in the other 28. The encrypted text keeps its length and a 16-byte tag
    // follows, so even an empty text takes 54 bytes.
    ASSERT_EQ(stored.size(), 38 + plain.size() + 16);
    EXPECT_EQ(stored.substr(0, 6), std::string("\x89VQS\x01\x01", 6));
    // 1234 is 0x04D2, stored with the highest byte first.
    EXPECT_EQ(stored.substr(6, 4), std::string("\x00\x00\x04\xD2", 4));  // the rounds, stored
    MemoryStream peek(stored);
    EXPECT_TRUE(vqxIsEncryptedStream(peek));
    EXPECT_EQ(Decrypt(stored, "pass\xC3\xB6"), plain);  // nothing added, nothing left over
  }
  // A new salt and nonce every time.
  EXPECT_NE(Seal("same", "k"), Seal("same", "k"));
  // The default rounds.
  const std::string stored = Seal("x", "k", kvqxCryptIterations);
  EXPECT_EQ(Decrypt(stored, "k"), "x");
  // Bytes 8 and 9 are the low half of the rounds. The casts to unsigned char keep a byte above 127
  // from being sign-extended where char is signed.
  EXPECT_EQ(static_cast<unsigned char>(stored[8]) << 8 | static_cast<unsigned char>(stored[9]),
            static_cast<int>(kvqxCryptIterations & 0xFFFF));
}

// Every way a sealed stream can be wrong is one clean error; nothing of it reaches the output.
TEST_F(CryptTest, DamagedOrForeignSealedStreamsFailCleanly) {
  const std::string plain = "<?xml version=\"1.0\"?><TvqxReport Name=\"Report\"/>";
  const std::string good = Seal(plain, "right");
  const auto flipped = [&](size_t pos) {
    std::string s = good;
    s[pos] = static_cast<char>(s[pos] ^ 0x01);
    return s;
  };
  const auto withRounds = [&](std::uint32_t rounds) {
    std::string s = good;
    // Shifts by 24, 16, 8 and 0 write the highest byte first: 1001 gives 00 00 03 E9.
    for (int i = 0; i < 4; ++i) s[6 + i] = static_cast<char>(rounds >> (24 - 8 * i));
    return s;
  };
  const std::string wrong(kvqxWrongPasswordText), unknown(kvqxUnknownCryptFormatText);
  struct Case {
    std::string Name;
    std::string Stored;
    std::string Key;
    std::string Expect;
  };
  // The tag shows that something does not fit, not what, so a wrong password and changed bytes
  // give the same text. 1001 rounds are within range but lead to another key, hence that text
  // again. An unknown version or derivation, or a count out of range, is refused as an unknown
  // format; the count comes from the stream and decides how long the derivation runs, so it needs
  // an upper bound. The 38-byte header alone leaves no room for a tag, which is a length error.
  const Case cases[] = {
      {"right", good, "right", ""},
      {"wrong password", good, "wrong", wrong},
      {"empty password", good, "", wrong},
      {"password with a tail", good, "right ", wrong},
      {"salt changed", flipped(12), "right", wrong},
      {"nonce changed", flipped(30), "right", wrong},
      {"text changed", flipped(40), "right", wrong},
      {"tag changed", flipped(good.size() - 1), "right", wrong},
      {"rounds changed", withRounds(1001), "right", wrong},
      {"cut short", good.substr(0, good.size() - 1), "right", wrong},
      {"longer", good + "x", "right", wrong},
      {"header only", good.substr(0, 38), "right", "Wrong message length."},
      {"magic only", good.substr(0, 4), "right", "Wrong message length."},
      {"later version", [&] { std::string s = good; s[4] = 2; return s; }(), "right", unknown},
      {"other key derivation", [&] { std::string s = good; s[5] = 9; return s; }(), "right", unknown},
      {"no rounds", withRounds(0), "right", unknown},
      {"rounds that would stall the load", withRounds(kvqxMaxCryptIterations + 1), "right", unknown},
  };
  for (const Case& c : cases) EXPECT_EQ(DecryptError(c.Stored, c.Key), c.Expect) << c.Name;
}

// An independent implementation (Python's cryptography package) reads what we write and
// writes what we read.
TEST_F(CryptTest, PythonCryptographyAgreesOnTheSealedFormat) {
  TempFolder folder;
  const std::string password = "Passw\xC3\xB6rd";
  const std::string plain = "<?xml version=\"1.0\" encoding=\"utf-8\"?><TvqxReport Name=\"Report\"/>";
  WriteFileBytes(folder.File("ours.bin"), Seal(plain, password));
  ToolResult r = RunTool(kPython, {kSealedCheck, "open", folder.File("ours.bin"), password, folder.File("ours.txt")});
  ASSERT_EQ(r.Status, 0) << r.Output;
  EXPECT_EQ(ReadFileBytes(folder.File("ours.txt")), plain);

  const std::string theirsPlain(1000, 'q');
  WriteFileBytes(folder.File("theirs.txt"), theirsPlain);
  // 2000 rounds differ from the 1000 that Seal uses, so the reader has to take the count from the
  // header.
  r = RunTool(kPython, {kSealedCheck, "seal", folder.File("theirs.txt"), password, folder.File("theirs.bin"), "2000"});
  ASSERT_EQ(r.Status, 0) << r.Output;
  EXPECT_EQ(Decrypt(ReadFileBytes(folder.File("theirs.bin")), password), theirsPlain);
  EXPECT_EQ(DecryptError(ReadFileBytes(folder.File("theirs.bin")), "Password"), kvqxWrongPasswordText);
}

TEST_F(CryptTest, CrypterWritesTheSealedFormatUnlessToldAndReadsBoth) {
  const std::string xml = "<?xml version=\"1.0\"?><TvqxReport/>";
  for (const TvqxCryptFormat format : {TvqxCryptFormat::Sealed, TvqxCryptFormat::Rij}) {
    TvqxCrypt writer(nullptr);
    EXPECT_EQ(writer.WriteFormat(), TvqxCryptFormat::Sealed);
    writer.SetWriteFormat(format);
    // No CreateStream is called: a new crypter already has a work stream to write to.
    writer.WorkStream().Write(xml);
    MemoryStream file;
    writer.Crypt(file, "secret");
    EXPECT_EQ(file.Data().substr(0, 3), format == TvqxCryptFormat::Rij ? "rij" : "\x89VQ");

    TvqxCrypt reader(nullptr);
    EXPECT_EQ(reader.UsedKey(), "");
    file.SetPosition(0);
    ASSERT_TRUE(reader.Decrypt(file, "secret"));
    // A prefix check serves both formats: "rij" adds 14 blanks to the 34 bytes, the sealed one
    // adds nothing.
    EXPECT_TRUE(reader.WorkStream().ReadRest().starts_with(xml));
    EXPECT_EQ(reader.UsedKey(), "secret");
  }
  // The key typed into the dialog is the one used.
  FakePasswordService ui(true, "typed");
  MemoryStream file(Seal("<x/>", "typed"));
  TvqxCrypt reader(nullptr);
  ASSERT_TRUE(reader.Decrypt(file, ""));
  EXPECT_EQ(reader.UsedKey(), "typed");
  MemoryStream wrong(Seal("<x/>", "other"));
  TvqxCrypt failing(nullptr);
  EXPECT_THROW(failing.Decrypt(wrong, ""), ECryptError);
  // A key was typed but did not fit, and UsedKey does not report it after the failed Decrypt.
  EXPECT_EQ(failing.UsedKey(), "");
}
