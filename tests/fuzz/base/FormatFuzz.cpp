// Hostile format strings, float pictures and edit masks: no crash, no undefined behaviour,
// the only error a bad format gives is EConvertError, and the text stays in proportion to
// the format (a picture or a mask cannot multiply its own size).

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include "base/vqxError.h"
#include "base/vqxFormat.h"
#include "base/vqxFormatFloat.h"
#include "base/vqxMaskText.h"
#include "base/vqxVariant.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  using namespace vqx;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  static const Variant args[] = {42,
                                 -7,
                                 std::numeric_limits<std::int64_t>::min(),
                                 2.5,
                                 -1e300,
                                 std::numeric_limits<double>::quiet_NaN(),
                                 "abc",
                                 "12",
                                 true,
                                 Variant::Null(),
                                 Variant::FromCurrency(-123456789),
                                 Variant::FromDateTime(45000.25),
                                 Variant::FromChar(U'\u00e4'),
                                 5};
  try {
    if (vqxFormat(text, args).size() > kMaxFormatResult + 4 * kMaxFormatWidth) std::abort();
  } catch (const EConvertError&) {
  }

  // Separators of the default settings are one byte; a few digits per picture byte at most.
  const size_t bound = 8 * size + 400;
  for (const double v : {0.0, -0.001, 12345.678, -9.5e17, 1e300, -1e-300, std::numeric_limits<double>::infinity()})
    if (vqxFormatFloat(text, v).size() > bound) std::abort();

  const size_t split = text.find('\x01');
  const std::string_view mask = text.substr(0, split);
  const std::string_view value = split == std::string_view::npos ? std::string_view("5551234567") : text.substr(split + 1);
  if (vqxFormatMaskText(mask, value).size() > mask.size() + value.size()) std::abort();
  return 0;
}
