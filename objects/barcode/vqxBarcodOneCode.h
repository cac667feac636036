#pragma once
// The USPS Intelligent Mail barcode: a 20-digit tracking code and an optional routing code
// of 5, 9 or 11 digits as 65 bars, each "T" (tracker), "D" (descender), "A" (ascender) or
// "F" (full).

#include <string>
#include <string_view>

namespace vqx {

class TOneCode {
public:
  // Raises EVqxError for a text that is not 20, 25, 29 or 31 digits.
  static std::string Bars(std::string_view digits);
};

}  // namespace vqx
