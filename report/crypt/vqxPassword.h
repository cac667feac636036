#pragma once
// How a template that is not encrypted keeps its password: as a salted, slow hash, so the
// file does not give the password away. Templates written with the older scrambled form
// (every byte shifted by a fixed offset) are still understood.
//
// Passwords are UTF-8 text. Nothing here logs, shows or keeps a password.

#include <cstdint>
#include <string>
#include <string_view>

namespace vqx {

// PBKDF2-HMAC-SHA256 rounds of new hashes.
inline constexpr std::uint32_t kvqxPasswordHashIterations = 600000;
// The most rounds a stored hash may ask for; more are refused, so a file cannot make a
// check run for minutes.
inline constexpr std::uint32_t kvqxMaxPasswordHashIterations = 10000000;
// The offset of the scrambled form: each byte is stored as the byte minus this value,
// wrapping within 8 bits.
inline constexpr std::uint8_t kvqxPasswordScrambleOffset = 7;

// "pbkdf2-sha256$ROUNDS$SALT$HASH" with a random 16-byte salt and a 32-byte hash, both in
// padded base64: plain ASCII without quotes, '&' or '<', so it fits an XML attribute.
std::string vqxHashPassword(std::string_view password, std::uint32_t iterations = kvqxPasswordHashIterations);
// Whether `stored` is a well-formed hash of vqxHashPassword (rounds within the limit).
bool vqxIsPasswordHash(std::string_view stored) noexcept;
// Whether `password` is the one `stored` keeps: `stored` is a hash, or else the scrambled
// form. Compares in constant time.
bool vqxVerifyPassword(std::string_view password, std::string_view stored);
// Whether two passwords (or hashes) are the same, compared in constant time for equal
// lengths, so how long a comparison takes tells nothing of where they differ.
bool vqxSamePassword(std::string_view a, std::string_view b) noexcept;

// The scrambled form: each byte of the UTF-8 password minus the offset, every resulting byte
// stored as the character with that code (so the result is valid UTF-8 whatever the
// password). Unscrambling reverses it; characters above code 255, which scrambling never
// writes, pass unchanged, and a result that is not valid UTF-8 (a byte-scrambled 8-bit
// password) is read as code page 1252.
std::string vqxScramblePassword(std::string_view password);
std::string vqxUnscramblePassword(std::string_view stored);

}  // namespace vqx
