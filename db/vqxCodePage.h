#pragma once
// 8-bit code pages to UTF-8, for text read from DBF tables and older resource files. A code
// page is named by its number (1252, 866, ...); 65001 is UTF-8 itself and 28591 is ISO 8859-1.
// Bytes a code page leaves undefined stand for themselves, so every conversion is lossless.

#include <cstdint>
#include <string>
#include <string_view>

namespace vqx {

inline constexpr int kCodePageUtf8 = 65001;
inline constexpr int kCodePageLatin1 = 28591;

// Whether text in this code page can be converted (the 8-bit tables, UTF-8 and Latin-1).
bool IsKnownCodePage(int codePage) noexcept;
// The code page that a DBF language-driver byte stands for; 0 for none or unknown.
int CodePageFromLanguageDriver(std::uint8_t driver) noexcept;
// A code page from its name as users and .cpg files write it: "1251", "cp1251",
// "windows-1251", "CP866", "UTF-8", "ISO-8859-1"; 0 when not recognised.
int CodePageFromName(std::string_view name) noexcept;

// Appends `raw` converted to UTF-8; the result is always valid UTF-8 (in UTF-8 input, broken
// sequences become U+FFFD). An unknown code page keeps text that is already valid UTF-8 and
// reads anything else as 1252.
void AppendCodePageText(std::string& out, std::string_view raw, int codePage);
std::string CodePageToUtf8(std::string_view raw, int codePage);

}  // namespace vqx
