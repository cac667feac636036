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

// A grey PNG whose header announces `w` x `h` pixels and whose data hold one pixel: complete
// in its structure, so only a size check made before decoding stops a huge one.
inline std::string PngAnnouncing(std::uint32_t w, std::uint32_t h) {
  const auto be32 = [](std::uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                       static_cast<char>(v)};
  };
  const auto chunk = [&be32](const std::string& type, const std::string& data) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : type + data) {
      crc ^= c;
      for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return be32(static_cast<std::uint32_t>(data.size())) + type + data + be32(~crc);
  };
  // A stored deflate block of the filter byte and one pixel, with its Adler-32.
  const std::string idat("\x78\x01\x01\x02\x00\xFD\xFF\x00\x00\x00\x02\x00\x01", 13);
  return std::string("\x89PNG\r\n\x1A\n", 8) + chunk("IHDR", be32(w) + be32(h) + std::string("\x08\x00\x00\x00\x00", 5)) +
         chunk("IDAT", idat) + chunk("IEND", "");
}

}  // namespace vqx::test
