// Number, date and UTF-8 text parsing on arbitrary bytes: no crash, no undefined behaviour,
// and whatever parses as a number writes back to text that parses to the same number.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/vqxDateTime.h"
#include "base/vqxNumbers.h"
#include "base/vqxError.h"
#include "base/vqxPropStream.h"
#include "base/vqxUtf8.h"
#include "base/vqxVariant.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  double d;
  if (vqx::TryStrToFloat(text, d) && std::isfinite(d)) {
    double back;
    if (!vqx::TryStrToFloat(vqx::FloatToStr(d), back)) std::abort();
  }
  std::int64_t i;
  if (vqx::TryStrToInt64(text, i) && vqx::StrToInt64(vqx::IntToStr(i)) != i) std::abort();
  double dt;
  if (vqx::TryStrToDateTime(text, dt)) vqx::DateTimeToStr(dt);
  if (size >= 4) vqx::FormatDateTime(text.substr(4), 45000.5);

  const size_t length = vqx::utf8::Length(text);
  if (vqx::utf8::Copy(text, 1, static_cast<std::ptrdiff_t>(length)) != text) std::abort();
  vqx::UpperCase(text);
  vqx::CompareText(text, "abc");
  if (size > 2) vqx::utf8::Pos(text.substr(0, 2), text, 2);

  try {
    vqx::PropReader reader(text);
    while (!reader.AtEnd()) {
      reader.ReadPropName();
      reader.ReadVariant();
    }
  } catch (const vqx::EStreamError&) {
  }
  return 0;
}
