/*
 * Scans a text once from left to right and swaps each page-total macro for the decimal count.
 */
#include "output/vqxPageMacros.h"

#include <string_view>

#include "base/vqxNumbers.h"
#include "base/vqxUtf8.h"

namespace vqx {

std::string vqxExpandPageMacros(std::string text, int totalPages) {
  static constexpr std::string_view kMacro = "[TOTALPAGES#]";
  const std::string total = IntToStr(totalPages);
  for (size_t at = 0; (at = text.find('[', at)) != std::string::npos;) {
    if (SameText(std::string_view(text).substr(at, kMacro.size()), kMacro)) {
      text.replace(at, kMacro.size(), total);
      // Resumes after the inserted digits, whose length may differ from the macro's.
      at += total.size();
    } else {
      ++at;
    }
  }
  return text;
}

}  // namespace vqx
