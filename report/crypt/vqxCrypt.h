#pragma once
// Encrypted templates. A crypter component switches encryption on for every report of the
// process: its construction registers its class, and a report creates one instance of the
// registered class per load or save and layers it over the XML stream.
//
// Two formats are read; the sealed one is written unless a crypter is told to write "rij".
//
// Sealed (versioned; a wrong password or any changed byte is detected):
//
//   offset  size  content
//   0       4     magic 0x89 'V' 'Q' 'S' (never the start of XML, gzip or "rij")
//   4       1     format version, 1
//   5       1     key derivation: 1 = PBKDF2-HMAC-SHA256
//   6       4     iterations of the key derivation, big-endian (writers may raise it; readers
//                 refuse more than kvqxMaxCryptIterations)
//   10      16    salt, random per file
//   26      12    nonce, random per file
//   38      n     AES-256-GCM ciphertext of the n plain bytes (no padding)
//   38+n    16    GCM tag; the 38 header bytes are authenticated with the ciphertext
//
// The key is the 32-byte PBKDF2 output for the password's UTF-8 bytes and the salt. A later
// version that changes any of this takes the next version number.
//
// "rij" (older; kept so stored files stay readable and for readers that know only it): the
// marker "rij" followed by AES-128-CBC ciphertext of the plain bytes padded with blanks to
// whole 16-byte blocks. The key is the first 16 bytes of the password in the 8-bit text
// encoding, zero-padded; the initialisation vector is a process-wide setting with a fixed
// default. Nothing tells a wrong password: the plain bytes are then garbage.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/vqxError.h"
#include "report/vqxComponent.h"

namespace vqx {

class MemoryStream;
class SettingsStore;
class Stream;

// "Wrong message length.", "Key error.", "EnCrypt error.", "DeCrypt error." or, for a sealed
// stream, kvqxWrongPasswordText or kvqxUnknownCryptFormatText.
class ECryptError : public EVqxError {
public:
  using EVqxError::EVqxError;
};

// A sealed stream whose tag does not match: the password is wrong or the file was changed;
// the cipher cannot tell which.
inline constexpr std::string_view kvqxWrongPasswordText = "Wrong password or damaged file.";
// A sealed stream of a later version or with a key derivation this reader does not know.
inline constexpr std::string_view kvqxUnknownCryptFormatText = "Unknown encryption format.";

enum class TvqxCryptFormat : std::uint8_t {
  Sealed,  // versioned, authenticated; written by default
  Rij,     // the older format, for readers that know only it
};

// PBKDF2 rounds of new sealed streams: a load stays well under a second.
inline constexpr std::uint32_t kvqxCryptIterations = 200000;
// The most rounds a sealed stream may ask a reader for, so a file cannot stall a load.
inline constexpr std::uint32_t kvqxMaxCryptIterations = 5000000;

using TvqxCryptKey = std::array<std::uint8_t, 16>;
using TvqxCryptIV = std::array<std::uint8_t, 16>;

// The 8-bit text encoding of passwords is code page 1252. A password with a character that
// code page lacks is taken as its UTF-8 bytes, as is text that is not valid UTF-8.
std::string vqxPasswordTo8Bit(std::string_view password);
// The first 16 bytes of the password's 8-bit form, zero-padded.
TvqxCryptKey vqxCryptKey(std::string_view password);

// The initialisation vector, as 32 hexadecimal digits in the settings and here.
inline constexpr std::string_view kvqxDefaultCryptIV = "3140d2085f9769147777d03ce228a06c";
inline constexpr std::string_view kvqxCryptIVSection = "Crypt";
inline constexpr std::string_view kvqxCryptIVIdent = "IV";
// The vector in use (the default until changed).
TvqxCryptIV vqxCryptIV();
// Raises EVqxError unless `hex` is 32 hexadecimal digits; an empty text restores the default.
void vqxSetCryptIV(std::string_view hex);
// Takes the vector from the settings value Crypt/IV when there is one; called once at start-up.
// Every template encrypted with one vector needs the same vector to be read.
void vqxLoadCryptIV(SettingsStore& settings);

// Whether `source` holds an encrypted stream (either format) at its current position, which
// stays where it was.
bool vqxIsEncryptedStream(Stream& source);
// Encrypts `source` from its current position to its end and writes it in `format` to
// `dest`, in one piece once all is done (nothing on failure). In "rij" an empty source is
// stored as one block of blanks, so that it reads back. `iterations` applies to the sealed
// format.
void vqxCryptStream(Stream& source, Stream& dest, const std::string& key,
                    TvqxCryptFormat format = TvqxCryptFormat::Sealed, std::uint32_t iterations = kvqxCryptIterations);
// Not encrypted at the current position of `source`: answers false, `source` stays.
// Otherwise decrypts the rest of `source` and writes the plain bytes ("rij": padding blanks
// included) to `dest` once all is done, answering true. On failure `source` is back where it
// was and `dest` untouched; a sealed stream fails with kvqxWrongPasswordText for a wrong key
// or a changed byte.
bool vqxDecryptStream(Stream& source, Stream& dest, const std::string& key);

class TvqxCustomCrypter : public TvqxComponent {
  VQX_CLASS(TvqxCustomCrypter)
  ~TvqxCustomCrypter() override;

  // The work stream: a new, empty memory stream.
  void CreateStream();
  // The work stream, created when there is none.
  Stream& WorkStream();

  // Recognises encrypted `source` and decrypts it into the work stream, rewound; false
  // (source unchanged) when `source` is not encrypted.
  virtual bool Decrypt(Stream& source, const std::string& key) = 0;
  // Encrypts the whole work stream into `dest`.
  virtual void Crypt(Stream& dest, const std::string& key) = 0;

  // Whether a missing key may be asked for. The report turns it off for runs that must not
  // show windows (thread-safe preparation); a headless process never asks either way.
  bool PromptAllowed() const noexcept { return FPromptAllowed; }
  void SetPromptAllowed(bool value) noexcept { FPromptAllowed = value; }
  // The format Crypt writes; set by the caller (sealed unless older readers must read it).
  TvqxCryptFormat WriteFormat() const noexcept { return FWriteFormat; }
  void SetWriteFormat(TvqxCryptFormat format) noexcept { FWriteFormat = format; }
  // The key the last successful Decrypt used (given or typed), so the caller knows the
  // password of what it read; empty before. Wiped when the crypter is freed.
  const std::string& UsedKey() const noexcept { return FUsedKey; }

protected:
  // Registers `cls` (the class being constructed) as the crypter class.
  TvqxCustomCrypter(TComponent* owner, const ClassInfo& cls);
  void SetUsedKey(std::string key);

  std::unique_ptr<MemoryStream> FStream;

private:
  bool FPromptAllowed = true;
  TvqxCryptFormat FWriteFormat = TvqxCryptFormat::Sealed;
  std::string FUsedKey;
};

class TvqxCrypt : public TvqxCustomCrypter {
  VQX_CLASS(TvqxCrypt)
  explicit TvqxCrypt(TComponent* owner);

  bool Decrypt(Stream& source, const std::string& key) override;
  void Crypt(Stream& dest, const std::string& key) override;
  // `key` when it is not empty; else the text typed into the password dialog, or an empty
  // text when the user cancels or no dialog may be shown.
  virtual std::string AskKey(const std::string& key);

protected:
  // For classes derived from this one, which register themselves.
  TvqxCrypt(TComponent* owner, const ClassInfo& cls);
};

// The crypter class slot (process-wide; empty at start). Setting a class that does not
// derive from TvqxCustomCrypter or cannot be created raises EVqxError; nullptr empties it.
const ClassInfo* vqxCrypterClass() noexcept;
void vqxSetCrypterClass(const ClassInfo* cls);
// A new crypter of the registered class (no owner), or nullptr when none is registered.
std::unique_ptr<TvqxCustomCrypter> vqxCreateCrypter();

}  // namespace vqx
