/*
 * Encrypts and decrypts report streams with a password, in two formats told apart by their first
 * bytes. The sealed format derives an AES-256-GCM key with PBKDF2 and carries its own salt, nonce
 * and tag; the marker format uses AES-128-CBC with a key cut from the password and a process-wide
 * vector. TvqxCrypt puts a work stream on top: Decrypt fills and rewinds it for the reader, Crypt
 * writes it out. Constructing a crypter registers its class in a slot, which vqxCreateCrypter
 * reads.
 */
#include "report/crypt/vqxCrypt.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <limits>
#include <mutex>
#include <optional>

#include "base/vqxClassDef.h"
#include "base/vqxStream.h"
#include "base/vqxUtf8.h"
#include "platform/vqxSettings.h"
#include "platform/vqxUiService.h"
#include "report/crypt/vqxClassSlot.h"
#include "report/crypt/vqxStreamPeek.h"
#include "db/vqxCodePage.h"
#include "report/res/vqxRes.h"

namespace vqx {
namespace {

constexpr std::string_view kMarker = "rij";
// A UTF-8 text cannot begin with the byte 0x89, so plain text in that encoding is not mistaken for
// a sealed stream.
constexpr std::string_view kSealedMagic = "\x89VQS";
constexpr std::uint8_t kSealedVersion = 1;
constexpr std::uint8_t kKdfPbkdf2Sha256 = 1;
// These sizes fix the sealed layout: iterations at offset 6, salt at 10, nonce at 26 and
// ciphertext from 38, with the tag in the last 16 bytes. An empty text therefore seals to 54
// bytes. Changing a size makes existing streams unreadable.
constexpr size_t kSaltSize = 16, kNonceSize = 12, kTagSize = 16, kSealKeySize = 32;
// Magic, version, key derivation, iterations, salt, nonce.
constexpr size_t kSealedHeaderSize = 4 + 1 + 1 + 4 + kSaltSize + kNonceSize;
constexpr size_t kBlock = 16;
constexpr int kCodePage8Bit = 1252;
// EVP counts in int; long texts are handed over in pieces of whole blocks.
constexpr size_t kPiece = size_t{1} << 30;

// The 8-bit code of each character of the password code page above 0x7F, sorted by
// character.
struct CodePageIndex {
  std::array<std::pair<char32_t, std::uint8_t>, 128> Entries{};

  // Decodes the bytes 0x80 to 0xFF one by one through the code page, then sorts by character so
  // that Find can use a binary search.
  CodePageIndex() {
    for (int b = 0x80; b <= 0xFF; ++b) {
      const std::string utf8 = CodePageToUtf8(std::string(1, static_cast<char>(b)), kCodePage8Bit);
      size_t pos = 0;
      Entries[static_cast<size_t>(b - 0x80)] = {utf8::Next(utf8, pos), static_cast<std::uint8_t>(b)};
    }
    std::sort(Entries.begin(), Entries.end());
  }

  std::optional<std::uint8_t> Find(char32_t cp) const noexcept {
    // Pairs compare by character first and by byte second. With byte 0 the probe sorts before any
    // entry of the same character, so lower_bound lands on that entry if there is one. The euro
    // sign U+20AC, for example, gives 0x80.
    const auto it = std::lower_bound(Entries.begin(), Entries.end(), std::pair<char32_t, std::uint8_t>{cp, 0});
    if (it == Entries.end() || it->first != cp) return std::nullopt;
    return it->second;
  }
};

// Takes exactly two digits per byte, in either case and without separators; anything else gives
// nullopt. The pair "3A" becomes 3 << 4 | 10, which is 0x3A.
std::optional<TvqxCryptIV> ParseIV(std::string_view hex) noexcept {
  if (hex.size() != 2 * sizeof(TvqxCryptIV)) return std::nullopt;
  const auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  TvqxCryptIV iv{};
  for (size_t i = 0; i < iv.size(); ++i) {
    const int hi = digit(hex[2 * i]), lo = digit(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    iv[i] = static_cast<std::uint8_t>(hi << 4 | lo);
  }
  return iv;
}

struct IVSetting {
  std::mutex Lock;
  // Dereferenced without a check, so the default constant must itself be a valid vector.
  TvqxCryptIV Value = *ParseIV(kvqxDefaultCryptIV);
};

IVSetting& CurrentIV() {
  static IVSetting setting;
  return setting;
}

TvqxClassSlot<TvqxCustomCrypter>& CrypterSlot() {
  static TvqxClassSlot<TvqxCustomCrypter> slot;
  return slot;
}

// AES-128-CBC without padding over whole blocks.
std::string Cipher(std::string_view input, std::string_view password, bool encrypt) {
  TvqxCryptKey key = vqxCryptKey(password);
  // A copy taken under the lock, so a change of the vector on another thread cannot disturb a run
  // in progress. Text written under one vector needs the same one for reading.
  const TvqxCryptIV iv = vqxCryptIV();
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  const bool keyed = ctx && EVP_CipherInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, key.data(), iv.data(),
                                              encrypt ? 1 : 0) == 1;
  // The context has its own key schedule by now, so this copy is wiped before a failure can throw.
  OPENSSL_cleanse(key.data(), key.size());
  if (!keyed || EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1) throw ECryptError("Key error.");

  const char* failure = encrypt ? "EnCrypt error." : "DeCrypt error.";
  std::string output(input.size() + kBlock, '\0');
  auto* out = reinterpret_cast<unsigned char*>(output.data());
  const auto* in = reinterpret_cast<const unsigned char*>(input.data());
  size_t done = 0;
  while (done < input.size()) {
    const size_t n = std::min(input.size() - done, kPiece);
    int written = 0;
    // Padding is off and `n` is a multiple of 16, so EVP must return as many bytes as it got. An
    // input of 20 bytes would yield 16 and raise the error, which is why callers pass whole
    // blocks.
    if (EVP_CipherUpdate(ctx.get(), out + done, &written, in + done, static_cast<int>(n)) != 1 ||
        static_cast<size_t>(written) != n)
      throw ECryptError(failure);
    done += n;
  }
  int tail = 0;
  if (EVP_CipherFinal_ex(ctx.get(), out + done, &tail) != 1 || tail != 0) throw ECryptError(failure);
  output.resize(done);
  return output;
}


using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// The 32-byte key of a sealed stream; wiped when it goes.
class SealKey {
public:
  // The length is checked before the cast, because OpenSSL takes it as an int. The password goes
  // in byte for byte, without the 8-bit conversion that vqxCryptKey applies.
  SealKey(std::string_view password, const unsigned char* salt, std::uint32_t iterations) {
    if (password.size() > static_cast<size_t>(std::numeric_limits<int>::max()) ||
        PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt, static_cast<int>(kSaltSize),
                          static_cast<int>(iterations), EVP_sha256(), static_cast<int>(FKey.size()), FKey.data()) != 1)
      throw ECryptError("Key error.");
  }
  ~SealKey() { OPENSSL_cleanse(FKey.data(), FKey.size()); }
  // Not copyable, so no second copy of the key is left outside the destructor's wipe.
  SealKey(const SealKey&) = delete;
  SealKey& operator=(const SealKey&) = delete;
  const unsigned char* Data() const noexcept { return FKey.data(); }

private:
  std::array<unsigned char, kSealKeySize> FKey{};
};

// Runs the GCM cipher over `input` in pieces EVP can count, after the header as associated
// data; answers the output, as long as the input.
std::string GcmUpdate(EVP_CIPHER_CTX* ctx, std::string_view header, std::string_view input, bool encrypt,
                      const char* failure) {
  const auto update = encrypt ? &EVP_EncryptUpdate : &EVP_DecryptUpdate;
  int ignored = 0;
  // A null output tells EVP that these bytes are authenticated but not encrypted. They must
  // precede the text, and both sides must pass the same header or the tag will not match.
  if (update(ctx, nullptr, &ignored, reinterpret_cast<const unsigned char*>(header.data()),
             static_cast<int>(header.size())) != 1)
    throw ECryptError(failure);
  std::string output(input.size(), '\0');
  auto* out = reinterpret_cast<unsigned char*>(output.data());
  const auto* in = reinterpret_cast<const unsigned char*>(input.data());
  for (size_t done = 0; done < input.size();) {
    const size_t n = std::min(input.size() - done, kPiece);
    int written = 0;
    if (update(ctx, out + done, &written, in + done, static_cast<int>(n)) != 1 || static_cast<size_t>(written) != n)
      throw ECryptError(failure);
    done += n;
  }
  return output;
}

std::uint32_t BigEndian32(const unsigned char* p) noexcept {
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
         static_cast<std::uint32_t>(p[2]) << 8 | static_cast<std::uint32_t>(p[3]);
}

// Returns header, ciphertext and tag in one string. The iteration count is bounded by the same
// limit that Unseal applies, so nothing is written that could not be read back.
std::string Seal(std::string_view plain, std::string_view password, std::uint32_t iterations) {
  if (iterations == 0 || iterations > kvqxMaxCryptIterations) throw ECryptError("Key error.");
  std::string header(kSealedMagic);
  header += static_cast<char>(kSealedVersion);
  header += static_cast<char>(kKdfPbkdf2Sha256);
  // Highest byte first, to match BigEndian32: 1000 iterations are stored as 00 00 03 E8.
  for (int shift = 24; shift >= 0; shift -= 8) header += static_cast<char>((iterations >> shift) & 0xFF);
  // Salt and nonce are drawn anew for each call, so sealing the same text twice with one password
  // gives different streams. GCM must not see a nonce twice under one key.
  std::array<unsigned char, kSaltSize + kNonceSize> random{};
  if (RAND_bytes(random.data(), static_cast<int>(random.size())) != 1) throw ECryptError("Key error.");
  header.append(reinterpret_cast<const char*>(random.data()), random.size());
  const auto* salt = random.data();
  const auto* nonce = random.data() + kSaltSize;

  const SealKey key(password, salt, iterations);
  CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceSize), nullptr) != 1 ||
      EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, key.Data(), nonce) != 1)
    throw ECryptError("Key error.");
  std::string out = header + GcmUpdate(ctx.get(), header, plain, true, "EnCrypt error.");
  int tail = 0;
  std::array<unsigned char, kTagSize> tag{};
  if (EVP_EncryptFinal_ex(ctx.get(), nullptr, &tail) != 1 || tail != 0 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(tag.size()), tag.data()) != 1)
    throw ECryptError("EnCrypt error.");
  out.append(reinterpret_cast<const char*>(tag.data()), tag.size());
  return out;
}

std::string Unseal(std::string_view sealed, std::string_view password) {
  // Guards the fixed offsets and the subtraction below; a stream of exactly 54 bytes passes and
  // has an empty ciphertext.
  if (sealed.size() < kSealedHeaderSize + kTagSize) throw ECryptError("Wrong message length.");
  const auto* u = reinterpret_cast<const unsigned char*>(sealed.data());
  const std::uint32_t iterations = BigEndian32(u + 6);
  // Checked before the key is derived, as a damaged header could otherwise order some four billion
  // rounds.
  if (u[4] != kSealedVersion || u[5] != kKdfPbkdf2Sha256 || iterations == 0 || iterations > kvqxMaxCryptIterations)
    throw ECryptError(std::string(kvqxUnknownCryptFormatText));
  const std::string_view header = sealed.substr(0, kSealedHeaderSize);
  const std::string_view cipher = sealed.substr(kSealedHeaderSize, sealed.size() - kSealedHeaderSize - kTagSize);
  std::array<unsigned char, kTagSize> tag{};
  std::copy_n(u + sealed.size() - kTagSize, kTagSize, tag.begin());

  const SealKey key(password, u + 10, iterations);
  CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceSize), nullptr) != 1 ||
      EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, key.Data(), u + 10 + kSaltSize) != 1)
    throw ECryptError("Key error.");
  std::string plain = GcmUpdate(ctx.get(), header, cipher, false, "DeCrypt error.");
  int tail = 0;
  // The tag must be set before the final call, which compares it. Until that succeeds the
  // decrypted text is unverified, so on a mismatch it is wiped and not returned. A wrong password
  // and a changed byte in header, text or tag all end here.
  if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(tag.size()), tag.data()) != 1 ||
      EVP_DecryptFinal_ex(ctx.get(), nullptr, &tail) != 1) {
    OPENSSL_cleanse(plain.data(), plain.size());
    throw ECryptError(std::string(kvqxWrongPasswordText));
  }
  return plain;
}

}  // namespace

// ---- key and vector ---------------------------------------------------------------------------

std::string vqxPasswordTo8Bit(std::string_view password) {
  static const CodePageIndex index;
  // Bytes that are not UTF-8 are taken to be in 8-bit form already and pass unchanged.
  if (!utf8::IsValid(password)) return std::string(password);
  std::string out;
  out.reserve(password.size());
  for (size_t pos = 0; pos < password.size();) {
    const char32_t cp = utf8::Next(password, pos);
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (const auto b = index.Find(cp)) {
      out += static_cast<char>(*b);
    } else {
      // One character outside the code page sends the whole password back as UTF-8, never a
      // mixture. The part already converted is wiped first. A password of "é" becomes the single
      // byte 0xE9, while one that also holds a Chinese character keeps its UTF-8 bytes throughout.
      OPENSSL_cleanse(out.data(), out.size());
      return std::string(password);
    }
  }
  return out;
}

TvqxCryptKey vqxCryptKey(std::string_view password) {
  std::string bytes = vqxPasswordTo8Bit(password);
  TvqxCryptKey key{};
  // Bytes beyond the key size are ignored, and a shorter password leaves the rest of the key zero.
  std::copy_n(bytes.begin(), std::min(bytes.size(), key.size()), key.begin());
  OPENSSL_cleanse(bytes.data(), bytes.size());
  return key;
}

TvqxCryptIV vqxCryptIV() {
  IVSetting& s = CurrentIV();
  std::lock_guard lock(s.Lock);
  return s.Value;
}

void vqxSetCryptIV(std::string_view hex) {
  // An empty string restores the default vector. Parsing comes before the lock, so a bad string
  // throws and leaves the current vector in force.
  const auto iv = ParseIV(hex.empty() ? kvqxDefaultCryptIV : hex);
  if (!iv) throw EVqxError("The encryption vector must be 32 hexadecimal digits");
  IVSetting& s = CurrentIV();
  std::lock_guard lock(s.Lock);
  s.Value = *iv;
}

// Without a stored value the current vector stays as it is, even if it is not the default.
void vqxLoadCryptIV(SettingsStore& settings) {
  if (settings.ValueExists(kvqxCryptIVSection, kvqxCryptIVIdent))
    vqxSetCryptIV(settings.ReadString(kvqxCryptIVSection, kvqxCryptIVIdent, kvqxDefaultCryptIV));
}

// ---- streams ----------------------------------------------------------------------------------

bool vqxIsEncryptedStream(Stream& source) {
  return vqxStreamStartsWith(source, kSealedMagic) || vqxStreamStartsWith(source, kMarker);
}

void vqxCryptStream(Stream& source, Stream& dest, const std::string& key, TvqxCryptFormat format,
                    std::uint32_t iterations) {
  std::string plain = source.ReadRest();
  // Encrypts from the current position of `source` to its end. The output is complete before
  // anything is written, so an encryption error leaves `dest` untouched.
  if (format == TvqxCryptFormat::Sealed) {
    const std::string sealed = Seal(plain, key, iterations);
    OPENSSL_cleanse(plain.data(), plain.size());
    dest.Write(sealed);
    return;
  }
  // Blanks up to whole blocks; an empty text gets one block, as no ciphertext would not read back.
  const size_t padded = plain.empty() ? kBlock : (plain.size() + kBlock - 1) / kBlock * kBlock;
  // Twenty bytes grow to 32, while sixteen stay sixteen. The blanks are not removed on decryption,
  // so the reader has to accept them at the end of the text.
  plain.resize(padded, ' ');
  const std::string cipher = Cipher(plain, key, true);
  dest.Write(kMarker);
  dest.Write(cipher);
}

bool vqxDecryptStream(Stream& source, Stream& dest, const std::string& key) {
  const bool sealed = vqxStreamStartsWith(source, kSealedMagic);
  if (!sealed && !vqxStreamStartsWith(source, kMarker)) return false;
  // Taken after both peeks, so it is the start of the stream only because they put the position
  // back.
  const std::int64_t start = source.Position();
  try {
    if (sealed) {
      const std::string plain = Unseal(source.ReadRest(), key);
      dest.Write(plain);
      return true;
    }
    source.Seek(static_cast<std::int64_t>(kMarker.size()), SeekOrigin::Current);
    const std::string cipher = source.ReadRest();
    // The marker format always holds at least one block, so an empty ciphertext means a truncated
    // stream.
    if (cipher.empty() || cipher.size() % kBlock != 0) throw ECryptError("Wrong message length.");
    const std::string plain = Cipher(cipher, key, false);
    dest.Write(plain);
  } catch (...) {
    // Back at the start, the caller can try the same source again with another password.
    source.SetPosition(start);
    throw;
  }
  return true;
}

// ---- crypter components -----------------------------------------------------------------------

const ClassInfo& TvqxCustomCrypter::StaticClass() {
  static const ClassInfo info = ClassDef<TvqxCustomCrypter, TvqxComponent>("TvqxCustomCrypter").Build();
  return info;
}

// `cls` must be the class really being constructed, or vqxCreateCrypter would make instances of a
// base class. The slot refuses a class that cannot be created, and the constructor then throws.
TvqxCustomCrypter::TvqxCustomCrypter(TComponent* owner, const ClassInfo& cls) : TvqxComponent(owner) {
  vqxSetCrypterClass(&cls);
}

TvqxCustomCrypter::~TvqxCustomCrypter() { OPENSSL_cleanse(FUsedKey.data(), FUsedKey.size()); }

void TvqxCustomCrypter::SetUsedKey(std::string key) {
  // Wiped before the assignment, which could otherwise leave the old password behind in freed
  // memory.
  OPENSSL_cleanse(FUsedKey.data(), FUsedKey.size());
  FUsedKey = std::move(key);
}

void TvqxCustomCrypter::CreateStream() { FStream = std::make_unique<MemoryStream>(); }

Stream& TvqxCustomCrypter::WorkStream() {
  if (!FStream) CreateStream();
  return *FStream;
}

const ClassInfo& TvqxCrypt::StaticClass() {
  static const ClassInfo info = ClassDef<TvqxCrypt, TvqxCustomCrypter>("TvqxCrypt").Build();
  return info;
}

TvqxCrypt::TvqxCrypt(TComponent* owner) : TvqxCrypt(owner, StaticClass()) {}

TvqxCrypt::TvqxCrypt(TComponent* owner, const ClassInfo& cls) : TvqxCustomCrypter(owner, cls) {}

bool TvqxCrypt::Decrypt(Stream& source, const std::string& key) {
  // Tested before AskKey, so the user is not asked for a password when the source is not
  // encrypted.
  if (!vqxIsEncryptedStream(source)) return false;
  std::string usedKey = AskKey(key);
  WorkStream();
  // Drops what an earlier use left in the work stream, which a shorter text would not fully
  // overwrite.
  FStream->Clear();
  vqxDecryptStream(source, *FStream, usedKey);
  FStream->SetPosition(0);
  // Reached only if decryption did not throw, so a rejected password is not remembered as the used
  // key.
  SetUsedKey(std::move(usedKey));
  return true;
}

void TvqxCrypt::Crypt(Stream& dest, const std::string& key) {
  Stream& work = WorkStream();
  // The caller has just written the report here; encryption reads from the position onwards and
  // would otherwise find an empty text.
  work.SetPosition(0);
  vqxCryptStream(work, dest, key, WriteFormat());
}

// A given key wins over asking. If prompting is not allowed or nobody is there to answer, the
// result is an empty key; Decrypt still tries it, and no dialog blocks an unattended run.
std::string TvqxCrypt::AskKey(const std::string& key) {
  if (!key.empty()) return key;
  UiService& ui = GetUiService();
  if (!PromptAllowed() || !ui.Interactive()) return {};
  return ui.PasswordQuery(vqxGet(5000), vqxGet(5001));
}

// ---- class slot -------------------------------------------------------------------------------

const ClassInfo* vqxCrypterClass() noexcept { return CrypterSlot().Get(); }

void vqxSetCrypterClass(const ClassInfo* cls) { CrypterSlot().Set(cls); }

// Gives nullptr while no class is registered, so callers must test the result.
std::unique_ptr<TvqxCustomCrypter> vqxCreateCrypter() { return CrypterSlot().Create(); }

}  // namespace vqx
