#pragma once
// Picture bytes made by code, for tests that need a real image without a fixture file.

#include <cstdint>
#include <string>

namespace vqx::test {

// A 24-bit BMP of `w` x `h` black pixels, bottom-up rows padded to four bytes.
inline std::string Bmp(int w, int h) {
  const int row = (w * 3 + 3) & ~3;
  const int size = 54 + row * h;
  std::string b(static_cast<size_t>(size), '\0');
  const auto put = [&b](size_t at, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  b[0] = 'B', b[1] = 'M';
  put(2, static_cast<std::uint32_t>(size), 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, static_cast<std::uint32_t>(w), 4);
  put(22, static_cast<std::uint32_t>(h), 4);
  put(26, 1, 2);
  put(28, 24, 2);
  put(34, static_cast<std::uint32_t>(row * h), 4);
  return b;
}

}  // namespace vqx::test
