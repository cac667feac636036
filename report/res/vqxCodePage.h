#pragma once
// 8-bit text of the legacy code pages that older resource documents were written in.

#include <cstdint>
#include <string>
#include <string_view>

namespace vqx {

inline constexpr std::int32_t kCodePageUtf8 = 65001;

// Converts `text` from `codePage` to UTF-8. Code pages 1250, 1251, 1252 and 28591 are known;
// 65001 takes the text as UTF-8 (invalid bytes become U+FFFD); any other code page reads as
// 1252, which maps every byte, so the result is always valid UTF-8.
std::string vqxCodePageToUtf8(std::string_view text, std::int32_t codePage);

}  // namespace vqx
