#pragma once
// Text conversions of the two-dimensional barcodes: code pages and the hexadecimal form of a
// text.

#include <string>
#include <string_view>

namespace vqx {

// `text` (UTF-8) in the single- or double-byte code page `codePage` (65001: UTF-8 itself);
// characters the code page lacks become "?".
std::string vqxTextToCodePage(std::string_view text, int codePage);
// Whether every character of `text` has a code in `codePage`.
bool vqxFitsCodePage(std::string_view text, int codePage);
// The text's UTF-16 code units, each as its two bytes low byte first, each byte as two
// upper-case hexadecimal digits.
std::string vqxStringToHex(std::string_view text);
// The reverse; digits of either case. A malformed string gives the text up to the fault.
std::string vqxHexToString(std::string_view hex);

}  // namespace vqx
