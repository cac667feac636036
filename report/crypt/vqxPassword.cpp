/*
 * Turns a password into text that can be stored, and checks a typed password against such text.
 * New text is a PBKDF2 hash that carries its own rounds and salt, so a check parses them out,
 * repeats the derivation and compares the two results. Text without the hash prefix is taken as
 * the older scrambled form, which is reversed and compared directly. Rounds and sizes are tested
 * before a derivation starts, and no state is kept between calls.
 */
#include "report/crypt/vqxPassword.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <charconv>
#include <climits>
#include <optional>

#include "base/vqxError.h"
#include "base/vqxUtf8.h"
#include "db/vqxCodePage.h"

namespace vqx {
namespace {

// This prefix alone decides how stored text is read: with it the text is a hash, without it the
// scrambled form.
constexpr std::string_view kHashPrefix = "pbkdf2-sha256$";
constexpr size_t kSaltSize = 16;
constexpr size_t kHashSize = 32;
// Salts from other writers may differ in size within reason.
constexpr size_t kMinSaltSize = 8, kMaxSaltSize = 64;

using Hash = std::array<unsigned char, kHashSize>;

// EVP_EncodeBlock ends its output with a zero byte, which lands on the string's own terminator, so
// four characters per started group of three bytes are enough: 16 bytes give 24 characters, 32
// give 44.
std::string Base64(const unsigned char* data, size_t size) {
  std::string out(4 * ((size + 2) / 3), '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data, static_cast<int>(size));
  out.resize(static_cast<size_t>(n));
  return out;
}

// Strict padded base64: whole quads of the standard alphabet, '=' only at the end.
std::optional<std::string> FromBase64(std::string_view text) {
  if (text.empty() || text.size() % 4 != 0 || text.size() > 4 * kMaxSaltSize) return std::nullopt;
  const size_t pad = text.ends_with("==") ? 2 : text.ends_with('=') ? 1 : 0;
  // Checked here because EVP_DecodeBlock itself tolerates white space around the text. A '='
  // before the padding fails here too.
  for (size_t i = 0; i < text.size() - pad; ++i) {
    const char c = text[i];
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
    if (!ok) return std::nullopt;
  }
  std::string out(text.size() / 4 * 3, '\0');
  const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  // EVP_DecodeBlock counts padding as decoded zero bytes, so these are cut off: 24 characters
  // ending in "==" decode to 18 bytes, of which 16 are data.
  if (n < 0 || static_cast<size_t>(n) < pad) return std::nullopt;
  out.resize(static_cast<size_t>(n) - pad);
  return out;
}

// Both callers keep `iterations` between 1 and kvqxMaxPasswordHashIterations, so its cast to int
// cannot overflow.
Hash Pbkdf2(std::string_view password, std::string_view salt, std::uint32_t iterations) {
  Hash hash{};
  if (password.size() > INT_MAX ||
      PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                        reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                        static_cast<int>(iterations), EVP_sha256(), static_cast<int>(hash.size()), hash.data()) != 1)
    throw EVqxError("Password hashing failed");
  return hash;
}

struct ParsedHash {
  std::uint32_t Iterations = 0;
  std::string Salt;
  std::string Hash;
};

// Splits at the first two '$' after the prefix; a third one falls into the hash part, where
// FromBase64 refuses it.
std::optional<ParsedHash> ParseHash(std::string_view stored) {
  if (!stored.starts_with(kHashPrefix)) return std::nullopt;
  stored.remove_prefix(kHashPrefix.size());
  const size_t d1 = stored.find('$');
  if (d1 == std::string_view::npos) return std::nullopt;
  const size_t d2 = stored.find('$', d1 + 1);
  if (d2 == std::string_view::npos) return std::nullopt;
  ParsedHash p;
  const std::string_view rounds = stored.substr(0, d1);
  const auto [end, ec] = std::from_chars(rounds.data(), rounds.data() + rounds.size(), p.Iterations);
  // Overflow shows in `ec`, leftovers as in "600000x" show in `end`, and refusing a leading zero
  // leaves one spelling per round count.
  if (ec != std::errc() || end != rounds.data() + rounds.size() || rounds.starts_with('0') || p.Iterations == 0 ||
      p.Iterations > kvqxMaxPasswordHashIterations)
    return std::nullopt;
  auto salt = FromBase64(stored.substr(d1 + 1, d2 - d1 - 1));
  auto hash = FromBase64(stored.substr(d2 + 1));
  if (!salt || salt->size() < kMinSaltSize || salt->size() > kMaxSaltSize || !hash || hash->size() != kHashSize)
    return std::nullopt;
  p.Salt = std::move(*salt);
  p.Hash = std::move(*hash);
  return p;
}

// Equal lengths compare in constant time; the length itself is not hidden.
bool SameBytes(std::string_view a, std::string_view b) noexcept {
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

// The fresh salt makes two hashes of one password differ, so a stored hash is checked with
// vqxVerifyPassword, not by hashing again and comparing the texts.
std::string vqxHashPassword(std::string_view password, std::uint32_t iterations) {
  // The same bounds as in ParseHash, so a hash written here is also accepted there.
  if (iterations == 0 || iterations > kvqxMaxPasswordHashIterations)
    throw EVqxError("Invalid password hash rounds: " + std::to_string(iterations));
  std::array<unsigned char, kSaltSize> salt{};
  if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1)
    throw EVqxError("No random data for the password salt");
  Hash hash = Pbkdf2(password, std::string_view(reinterpret_cast<const char*>(salt.data()), salt.size()), iterations);
  std::string out = std::string(kHashPrefix) + std::to_string(iterations) + '$' + Base64(salt.data(), salt.size()) +
                    '$' + Base64(hash.data(), hash.size());
  OPENSSL_cleanse(hash.data(), hash.size());
  return out;
}

bool vqxIsPasswordHash(std::string_view stored) noexcept {
  try {
    return ParseHash(stored).has_value();
  } catch (...) {  // allocation failure: not a usable hash
    return false;
  }
}

bool vqxVerifyPassword(std::string_view password, std::string_view stored) {
  // Text with the prefix does not fall back to the scrambled form, even when it is damaged.
  if (stored.starts_with(kHashPrefix)) {
    const auto parsed = ParseHash(stored);
    if (!parsed) return false;  // a damaged hash matches nothing
    Hash hash = Pbkdf2(password, parsed->Salt, parsed->Iterations);
    const std::string_view computed(reinterpret_cast<const char*>(hash.data()), hash.size());
    const bool same = SameBytes(computed, parsed->Hash);
    OPENSSL_cleanse(hash.data(), hash.size());
    return same;
  }
  std::string legacy = vqxUnscramblePassword(stored);
  const bool same = SameBytes(password, legacy);
  OPENSSL_cleanse(legacy.data(), legacy.size());
  return same;
}

bool vqxSamePassword(std::string_view a, std::string_view b) noexcept { return SameBytes(a, b); }

std::string vqxScramblePassword(std::string_view password) {
  std::string out;
  out.reserve(password.size() * 2);
  // The cast wraps below zero: 'A' (65) becomes 58, while byte 3 becomes 252, which takes two
  // bytes in UTF-8; hence the doubled reserve.
  for (const char c : password)
    utf8::Append(out, static_cast<unsigned char>(static_cast<unsigned char>(c) - kvqxPasswordScrambleOffset));
  return out;
}

std::string vqxUnscramblePassword(std::string_view stored) {
  std::string bytes;
  bytes.reserve(stored.size());
  for (size_t pos = 0; pos < stored.size();) {
    const char32_t cp = utf8::Next(stored, pos);
    // The cast undoes the wrap: 252 + 7 = 259 becomes 3 again.
    if (cp <= 0xFF) bytes += static_cast<char>(static_cast<unsigned char>(cp + kvqxPasswordScrambleOffset));
    else utf8::Append(bytes, cp);
  }
  // A UTF-8 "é" (C3 A9) comes back valid and is returned here. An 8-bit "é" (E9), stored as
  // U+00E2, comes back as the lone byte E9, which is not valid UTF-8, and goes through code page
  // 1252.
  if (utf8::IsValid(bytes)) return bytes;
  std::string text = CodePageToUtf8(bytes, 1252);
  OPENSSL_cleanse(bytes.data(), bytes.size());
  return text;
}

}  // namespace vqx
