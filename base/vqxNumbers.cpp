#include "base/vqxNumbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "base/vqxError.h"
#include "base/vqxFormatSettings.h"

namespace vqx {
namespace {

// A decimal of up to 15 significant digits survives a trip through a normal double, so rounding to
// that length hides binary noise.
constexpr int kDigits = 15;
// 2^63 as a double: the first value that no longer fits a signed 64-bit integer.
constexpr double kTwo63 = 9223372036854775808.0;

inline bool IsSpace(char c) noexcept { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::string_view TrimView(std::string_view s) noexcept {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

std::string FloatToStr(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  // Negative zero compares equal to 0 as well, so it shows without a minus sign.
  if (value == 0) return "0";

  // Shortest correct rounding to 15 significant digits: "d.dddddddddddddde+XX".
  char buf[40];
  // The precision counts the digits after the point, hence one less than kDigits. 0.1 + 0.2 comes
  // out as "3.00000000000000e-01" and ends as "0.3".
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, kDigits - 1);
  std::string_view sci(buf, static_cast<size_t>(res.ptr - buf));
  const bool negative = sci.front() == '-';
  if (negative) sci.remove_prefix(1);
  const size_t ePos = sci.find('e');
  int exponent = 0;
  // from_chars reads a minus sign but refuses a plus, so "e+20" is entered past the plus and
  // "e-07" at the minus.
  std::from_chars(sci.data() + ePos + (sci[ePos + 1] == '+' ? 2 : 1), sci.data() + sci.size(), exponent);
  char digits[kDigits];
  size_t n = 0;
  for (size_t i = 0; i < ePos; ++i)
    if (sci[i] != '.') digits[n++] = sci[i];
  while (n > 1 && digits[n - 1] == '0') --n;

  std::string out;
  out.reserve(24);
  if (negative) out += '-';
  // Exponents from -5 to 14 are written out in full: 0.00001 gives "0.00001", but 0.000001 gives
  // "1E-6".
  if (exponent < -5 || exponent >= kDigits) {
    out += digits[0];
    if (n > 1) {
      out += '.';
      out.append(digits + 1, n - 1);
    }
    out += 'E';
    out += std::to_string(exponent);
  } else if (exponent >= 0) {
    const size_t intDigits = static_cast<size_t>(exponent) + 1;
    // 1500 has the digits "15" and exponent 3, so two zeros fill its four integer digits; 12.5 has
    // "125" and exponent 1 and is split after two.
    if (n <= intDigits) {
      out.append(digits, n);
      out.append(intDigits - n, '0');
    } else {
      out.append(digits, intDigits);
      out += '.';
      out.append(digits + intDigits, n - intDigits);
    }
  } else {
    // 0.00123 has exponent -3, so two zeros go between the point and "123".
    out += "0.";
    out.append(static_cast<size_t>(-exponent - 1), '0');
    out.append(digits, n);
  }
  return out;
}

std::string FloatToStr(double value, const FormatSettings& fs) {
  std::string s = FloatToStr(value);
  if (fs.DecimalSeparator != ".") {
    const size_t dot = s.find('.');
    if (dot != std::string::npos) s.replace(dot, 1, fs.DecimalSeparator);
  }
  return s;
}

std::string IntToStr(std::int64_t value) {
  char buf[24];
  const auto res = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, res.ptr);
}

// Integer arithmetic throughout, so no digit is lost: -12500 splits into 1 and 2500 and gives
// "-1.25".
std::string CurrToStr(std::int64_t scaled) {
  const bool negative = scaled < 0;
  // Work in unsigned so the most negative amount has a magnitude too.
  const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(scaled) : static_cast<std::uint64_t>(scaled);
  std::string out = negative ? "-" : "";
  out += std::to_string(magnitude / 10000);
  std::uint64_t frac = magnitude % 10000;
  if (frac != 0) {
    char f[5] = {char('0' + frac / 1000), char('0' + frac / 100 % 10), char('0' + frac / 10 % 10),
                 char('0' + frac % 10), 0};
    size_t len = 4;
    while (f[len - 1] == '0') --len;
    out += '.';
    out.append(f, len);
  }
  return out;
}

// One comma or point may stand as the decimal separator, so "1,234" reads as 1.234 and "1,234.5"
// is refused. from_chars also knows "inf" and "nan" in any letter case, so FloatToStr's texts for
// them read back.
bool TryStrToFloat(std::string_view text, double& value) noexcept {
  text = TrimView(text);
  if (text.empty() || text.size() > 400) return false;
  char buf[401];
  size_t n = 0;
  size_t separators = 0;
  for (char c : text) {
    if (c == ',' || c == '.') {
      c = '.';
      ++separators;
    }
    buf[n++] = c;
  }
  if (separators > 1) return false;
  const char* first = buf;
  const char* last = buf + n;
  // from_chars takes no leading plus, so one is dropped; the check after it keeps "+-5" from
  // passing as -5.
  if (*first == '+') {
    ++first;
    if (first == last || *first == '-' || *first == '+') return false;
  }
  // Hexadecimal floats are no number text of ours.
  for (const char* p = first; p != last; ++p)
    if (*p == 'x' || *p == 'X') return false;
  double v;
  const auto res = std::from_chars(first, last, v, std::chars_format::general);
  // from_chars stores no value here and does not tell overflow from underflow, so the text
  // decides: "1e-400" gives 0 and "1e400" fails.
  if (res.ec == std::errc::result_out_of_range) {
    // Underflow reads as zero, overflow is no number.
    bool nonzero = false;
    for (const char* p = first; p != last && *p != 'e' && *p != 'E'; ++p)
      if (*p >= '1' && *p <= '9') nonzero = true;
    const char* e = std::find_if(first, last, [](char c) { return c == 'e' || c == 'E'; });
    if (!nonzero || (e != last && e + 1 != last && e[1] == '-')) {
      value = 0;
      return true;
    }
    return false;
  }
  if (res.ec != std::errc() || res.ptr != last) return false;
  value = v;
  return true;
}

double StrToFloat(std::string_view text) {
  double v;
  if (!TryStrToFloat(text, v)) throw EConvertError("'" + std::string(text) + "' is not a valid floating point value");
  return v;
}

// The sign and then the base prefix are taken off, and the rest is read as an unsigned magnitude,
// so "-$FF" gives -255 and "$-5" fails.
bool TryStrToInt64(std::string_view text, std::int64_t& value) noexcept {
  text = TrimView(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  if (!text.empty() && text.front() == '$') {
    base = 16;
    text.remove_prefix(1);
  } else if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty() || text.front() == '-' || text.front() == '+') return false;
  std::uint64_t magnitude;
  const auto res = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
  if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return false;
  if (base == 16 && !negative) {
    // Hexadecimal text names a bit pattern: $FFFFFFFFFFFFFFFF is -1.
    value = static_cast<std::int64_t>(magnitude);
    return true;
  }
  // The negative side reaches one further: -9223372036854775808 is accepted, its positive twin is
  // not. Negating in unsigned avoids signed overflow.
  const std::uint64_t limit = negative ? std::uint64_t(1) << 63 : (std::uint64_t(1) << 63) - 1;
  if (magnitude > limit) return false;
  value = negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
  return true;
}

bool TryStrToInt(std::string_view text, std::int32_t& value) noexcept {
  std::int64_t v;
  if (!TryStrToInt64(text, v)) return false;
  const std::string_view t = TrimView(text);
  const bool hex = t.find('$') != std::string_view::npos || t.find_first_of("xX") != std::string_view::npos;
  // Hexadecimal text of up to 32 bits names a 32-bit pattern: "$FFFFFFFF" gives -1, while decimal
  // 4294967295 fails the range check below.
  if (hex && v >= 0 && v <= 0xFFFFFFFFLL) {
    value = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
    return true;
  }
  if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) return false;
  value = static_cast<std::int32_t>(v);
  return true;
}

std::int32_t StrToInt(std::string_view text) {
  std::int32_t v;
  if (!TryStrToInt(text, v)) throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
  return v;
}

std::int64_t StrToInt64(std::string_view text) {
  std::int64_t v;
  if (!TryStrToInt64(text, v)) throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
  return v;
}

bool TryRound(double value, std::int64_t& result) noexcept {
  const double r = std::nearbyint(value);
  // The test is negated so that NaN, which fails both comparisons, is refused too. -2^63 fits the
  // result but 2^63 does not.
  if (!(r >= -kTwo63 && r < kTwo63)) return false;
  result = static_cast<std::int64_t>(r);
  return true;
}

std::int64_t Round(double value) {
  std::int64_t r;
  if (!TryRound(value, r)) throw EConvertError("Invalid floating point operation");
  return r;
}

std::int64_t Trunc(double value) {
  const double t = std::trunc(value);
  if (!(t >= -kTwo63 && t < kTwo63)) throw EConvertError("Invalid floating point operation");
  return static_cast<std::int64_t>(t);
}

// 12.34567 becomes about 123456.7 and then 123457; an infinite product is refused by the range
// check in TryRound.
bool TryFloatToCurr(double value, std::int64_t& scaled) noexcept { return TryRound(value * 10000.0, scaled); }

bool TryStrToCurr(std::string_view text, std::int64_t& scaled) noexcept {
  double v;
  return TryStrToFloat(text, v) && TryFloatToCurr(v, scaled);
}

double Round8(double value) noexcept { return std::nearbyint(value * 1e8) / 1e8; }

}  // namespace vqx
