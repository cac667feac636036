/*
 * Tests the two stored forms of a password: a salted PBKDF2-SHA256 hash, written as scheme,
 * rounds, salt and digest joined by dollar signs, and a reversible scramble that shifts character
 * codes. Most cases make a stored text, classify it with vqxIsPasswordHash and hand it to
 * vqxVerifyPassword, which accepts both forms. One case builds the hash text from the output of
 * the openssl tool, so hashing and verifying are not merely checked against each other.
 */
#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <string>

#include "tests/support/ToolRunner.h"
#include "base/vqxError.h"
#include "base/vqxUtf8.h"
#include "report/crypt/vqxPassword.h"

using namespace vqx;
using namespace vqx::test;

namespace {

// Few rounds keep the tests quick; the default count is checked once.
constexpr std::uint32_t kFewRounds = 1000;

std::string Base64(const std::string& bytes) {
  // Every started group of 3 bytes gives 4 characters, and EVP_EncodeBlock also writes a
  // terminating NUL, hence the extra byte. For a 16-byte salt that is 4 * 6 + 1 = 25. The returned
  // count leaves the NUL out, so the resize below cuts the text to 24.
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  out.resize(static_cast<size_t>(n));
  return out;
}

}  // namespace

TEST(PasswordHash, VerifiesTheRightPasswordOnly) {
  const std::string stored = vqxHashPassword("s3cret \xC3\xA4", kFewRounds);
  EXPECT_TRUE(stored.starts_with("pbkdf2-sha256$1000$")) << stored;
  EXPECT_TRUE(vqxIsPasswordHash(stored));
  // None of these characters may occur, so the text can stand in an XML attribute without
  // escaping.
  EXPECT_EQ(stored.find_first_of("\"&<> "), std::string::npos);
  EXPECT_TRUE(vqxVerifyPassword("s3cret \xC3\xA4", stored));
  // The near misses are a bare prefix, a trailing space and a changed case; verifying must neither
  // trim nor fold the password.
  for (const char* wrong : {"s3cret", "s3cret \xC3\xA4 ", "S3cret \xC3\xA4", ""})
    EXPECT_FALSE(vqxVerifyPassword(wrong, stored)) << wrong;
  // A new salt every time.
  EXPECT_NE(vqxHashPassword("s3cret \xC3\xA4", kFewRounds), stored);

  // An empty password is a valid input with a hash of its own, not a wildcard that lets any
  // password through.
  const std::string empty = vqxHashPassword("", kFewRounds);
  EXPECT_TRUE(vqxVerifyPassword("", empty));
  EXPECT_FALSE(vqxVerifyPassword("x", empty));
}

TEST(PasswordHash, SamePasswordComparesWholeTexts) {
  EXPECT_TRUE(vqxSamePassword("s3cret", "s3cret"));
  EXPECT_TRUE(vqxSamePassword("", ""));
  for (const char* other : {"s3creT", "s3cre", "s3crets", "", "S3cret"}) EXPECT_FALSE(vqxSamePassword("s3cret", other));
  // The explicit lengths keep the embedded NUL in the views. A comparison that stopped at the NUL
  // would see "a" twice and call them equal.
  EXPECT_FALSE(vqxSamePassword(std::string_view("a\0b", 3), std::string_view("a\0c", 3)));
}

TEST(PasswordHash, DefaultRoundsAndLimits) {
  const std::string stored = vqxHashPassword("pw");
  EXPECT_TRUE(stored.starts_with("pbkdf2-sha256$" + std::to_string(kvqxPasswordHashIterations) + "$"));
  EXPECT_TRUE(vqxVerifyPassword("pw", stored));
  // Zero and one above the maximum are the nearest values outside the accepted range of rounds.
  EXPECT_THROW(vqxHashPassword("pw", 0), EVqxError);
  EXPECT_THROW(vqxHashPassword("pw", kvqxMaxPasswordHashIterations + 1), EVqxError);
}

TEST(PasswordHash, AgreesWithTheOpenSSLTool) {
  const std::string salt = "0123456789abcdef";
  // The tool takes the 16 characters of the salt as raw bytes and, with -binary, writes the 32 key
  // bytes unencoded. Both are put into base64 below to form the stored text.
  const ToolResult r = RunTool(VQX_OPENSSL_TOOL, {"kdf", "-keylen", "32", "-kdfopt", "digest:SHA256", "-kdfopt",
                                                  "pass:open sesame", "-kdfopt", "salt:" + salt, "-kdfopt",
                                                  "iter:1000", "-binary", "PBKDF2"});
  ASSERT_EQ(r.Status, 0) << r.Output;
  ASSERT_EQ(r.Output.size(), 32u);
  const std::string stored = "pbkdf2-sha256$1000$" + Base64(salt) + "$" + Base64(r.Output);
  EXPECT_TRUE(vqxIsPasswordHash(stored));
  EXPECT_TRUE(vqxVerifyPassword("open sesame", stored));
  EXPECT_FALSE(vqxVerifyPassword("open sesame!", stored));
}

TEST(PasswordHash, MalformedHashesAreRejected) {
  const std::string salt = "MDEyMzQ1Njc4OWFiY2RlZg==";                        // 16 bytes
  const std::string hash = "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=";  // 32 bytes
  // The unchanged pair must pass first; otherwise the list below could be rejected for a reason
  // other than the change made in each entry.
  ASSERT_TRUE(vqxIsPasswordHash("pbkdf2-sha256$1000$" + salt + "$" + hash));
  EXPECT_FALSE(vqxIsPasswordHash(""));  // the scrambled form of no password
  const std::string bad[] = {
      "pbkdf2-sha1$1000$" + salt + "$" + hash,
      "pbkdf2-sha256$1000$" + salt,
      "pbkdf2-sha256$0$" + salt + "$" + hash,
      "pbkdf2-sha256$01000$" + salt + "$" + hash,
      "pbkdf2-sha256$-1$" + salt + "$" + hash,
      "pbkdf2-sha256$99999999999$" + salt + "$" + hash,
      "pbkdf2-sha256$" + std::to_string(kvqxMaxPasswordHashIterations + 1) + "$" + salt + "$" + hash,
      "pbkdf2-sha256$1000$MDEyMzQ1Ng==$" + hash,                          // salt too short
      "pbkdf2-sha256$1000$" + salt + "$" + hash.substr(0, 40),            // hash too short
      "pbkdf2-sha256$1000$" + salt + "$" + hash + "AAAA",                 // hash too long
      "pbkdf2-sha256$1000$" + salt + "$" + hash.substr(0, 43) + "!",      // not base64
      "pbkdf2-sha256$1000$" + salt + "$=" + hash.substr(1),               // padding in front
      "pbkdf2-sha256$1000$" + salt + "$" + hash + "$",
  };
  for (const std::string& s : bad) {
    EXPECT_FALSE(vqxIsPasswordHash(s)) << s;
    // Text that is not a hash can still be verified as a scrambled password, so a malformed hash
    // must also not match the empty password.
    EXPECT_FALSE(vqxVerifyPassword("", s)) << s;
  }
}

TEST(PasswordScramble, RoundTripsAnyPasswordAsValidText) {
  for (const char* password :
       {"", "abc", "a b!~", "Pa\xC3\x9F\xE2\x82\xAC", "\xE4\xB8\xAD\xF0\x9F\x94\x91", "\x07\x7F"}) {
    const std::string stored = vqxScramblePassword(password);
    EXPECT_TRUE(utf8::IsValid(stored)) << password;
    EXPECT_EQ(vqxUnscramblePassword(stored), password);
    // Verification accepts both forms, so a scrambled text must not be mistaken for a hash.
    EXPECT_FALSE(vqxIsPasswordHash(stored));
    EXPECT_TRUE(vqxVerifyPassword(password, stored)) << password;
    EXPECT_FALSE(vqxVerifyPassword(std::string(password) + "x", stored)) << password;
  }
  // Each code moves down by the offset, wrapping within 8 bits.
  const std::string expected = {static_cast<char>('a' - kvqxPasswordScrambleOffset),
                                static_cast<char>('b' - kvqxPasswordScrambleOffset)};
  EXPECT_EQ(vqxScramblePassword("ab"), expected);
  // Adding the offset back gives 0x100, which wraps to 0. The result is one NUL character, built
  // with an explicit count because a plain literal would compare as empty.
  EXPECT_EQ(vqxUnscramblePassword(utf8::Encode(0x100 - kvqxPasswordScrambleOffset)), std::string(1, '\0'));
}

TEST(PasswordScramble, ByteScrambledEightBitPasswordsReadAsCodePage1252) {
  // An 8-bit "é" (0xE9) scrambled byte by byte: the character 0xE9 - offset.
  const std::string stored = utf8::Encode(0xE9 - kvqxPasswordScrambleOffset) + "Z";
  // The first character becomes 0xE9 again and comes out as the two UTF-8 bytes C3 A9, while the
  // ASCII "Z" just moves up by the offset and stays one byte.
  const std::string expected = "\xC3\xA9" + std::string(1, static_cast<char>('Z' + kvqxPasswordScrambleOffset));
  EXPECT_EQ(vqxUnscramblePassword(stored), expected);
  // Characters above 255 are never written by scrambling and pass unchanged.
  EXPECT_EQ(vqxUnscramblePassword("\xE4\xB8\xAD"), "\xE4\xB8\xAD");
}
