#include "base/vqxFormatDecimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace vqx {
namespace {

constexpr int kFloatDigits = 15;

void StripTrailingZeros(std::string& digits) {
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
}

}  // namespace

FormatDecimal FormatDecimal::FromDouble(double value) {
  FormatDecimal d;
  d.Negative = std::signbit(value);
  if (value == 0) return d;
  // "d.dddddddddddddde+XX": the value correctly rounded to 15 significant digits. The shortest
  // text that reads back as the value is that rounding whenever it has 15 digits or fewer (it
  // lies within half a unit of the double's last bit, far inside half a unit of the 15th
  // digit), and is much cheaper to find; longer ones, and the values below the normal range
  // (with fewer bits), are rounded for themselves.
  const double magnitude = std::fabs(value);
  char buf[40];
  auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific);
  std::string_view sci(buf, static_cast<size_t>(res.ptr - buf));
  size_t e = sci.find('e');
  if ((e > 2 ? e - 1 : 1) > static_cast<size_t>(kFloatDigits) || magnitude < std::numeric_limits<double>::min()) {
    res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, kFloatDigits - 1);
    sci = std::string_view(buf, static_cast<size_t>(res.ptr - buf));
    e = sci.find('e');
  }
  d.Digits.reserve(kFloatDigits);
  d.Digits += sci[0];
  if (e > 2) d.Digits.append(sci.substr(2, e - 2));
  size_t expStart = e + 1;
  if (sci[expStart] == '+') ++expStart;
  int exponent = 0;
  std::from_chars(sci.data() + expStart, sci.data() + sci.size(), exponent);
  d.Exponent = exponent + 1;
  StripTrailingZeros(d.Digits);
  return d;
}

FormatDecimal FormatDecimal::FromScaled(std::int64_t value, int scale) {
  FormatDecimal d;
  d.Negative = value < 0;
  // Unsigned, so the most negative value has a magnitude too.
  const std::uint64_t magnitude =
      d.Negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  if (magnitude == 0) return d;
  char buf[24];
  const auto res = std::to_chars(buf, buf + sizeof buf, magnitude);
  d.Digits.assign(buf, res.ptr);
  // Set before the zeros are stripped, since it depends on the full digit count: 125000 at scale 4
  // has 6 - 4 = 2, and "125" then reads as 12.5.
  d.Exponent = static_cast<int>(d.Digits.size()) - scale;
  StripTrailingZeros(d.Digits);
  return d;
}

char FormatDecimal::DigitAt(long long index) const noexcept {
  return index >= 0 && index < static_cast<long long>(Digits.size()) ? Digits[static_cast<size_t>(index)] : '0';
}

void FormatDecimal::RoundToDigits(long long count) {
  if (count >= static_cast<long long>(Digits.size())) return;
  // A negative count means the value is below a tenth of the last kept place, so it cannot round
  // up.
  if (count < 0) {
    Digits.clear();
    return;
  }
  // A count of 0 can still round up: 0.006 at two decimals has the digit 6 and the exponent -2,
  // and becomes "1" with the exponent -1, which is 0.01.
  const bool up = Digits[static_cast<size_t>(count)] >= '5';
  Digits.resize(static_cast<size_t>(count));
  if (up) {
    while (!Digits.empty() && Digits.back() == '9') Digits.pop_back();
    // Only nines were kept, so the carry makes a new leading digit: 9.996 at three digits becomes
    // "1" with the exponent 2, which is 10.
    if (Digits.empty()) {
      Digits = "1";
      ++Exponent;
    } else {
      ++Digits.back();
    }
  }
  // Cutting can expose zeros, as 1004 at three digits leaves "100". A value rounded away keeps its
  // old Exponent, so the writers test IsZero before using it.
  StripTrailingZeros(Digits);
}

void FormatDecimal::AppendFixed(std::string& out, long long decimals, std::string_view thousand,
                                std::string_view decimal) const {
  const long long intCount = IsZero() ? 0 : std::max(Exponent, 0);
  if (intCount == 0) out += '0';
  for (long long i = 0; i < intCount; ++i) {
    out += DigitAt(i);
    const long long left = intCount - 1 - i;
    if (!thousand.empty() && left > 0 && left % 3 == 0) out.append(thousand);
  }
  if (decimals <= 0) return;
  out.append(decimal);
  // A negative Exponent gives indexes before the first digit, which read as '0': 0.05 has the
  // exponent -1, so '0' comes first and then '5'.
  for (long long j = 0; j < decimals; ++j) out += IsZero() ? '0' : DigitAt(Exponent + j);
}

void FormatDecimal::AppendScientific(std::string& out, int precision, int expDigits,
                                     std::string_view decimal) const {
  out += DigitAt(0);
  if (precision > 1) {
    out.append(decimal);
    for (int i = 1; i < precision; ++i) out += DigitAt(i);
  }
  out += 'E';
  // One less than Exponent, because the text has one digit before the point: 1000 is 0.1 times
  // 10^4 and shows E+003.
  AppendExponent(out, IsZero() ? 0 : Exponent - 1, expDigits, true);
}

std::string FormatDecimal::General(int precision, std::string_view decimal) const {
  FormatDecimal d = *this;
  // Rounded before the form is chosen, as a carry can change it: 9.99 at one digit becomes 10 and
  // shows as "1E1".
  d.RoundToDigits(precision);
  if (d.IsZero()) return "0";
  std::string out;
  if (d.Negative) out += '-';
  const long long n = static_cast<long long>(d.Digits.size());
  // Fixed text is kept while the integer digits fit the precision and at most four zeros follow
  // the point: 0.00001 stays fixed, 0.000001 becomes "1E-6".
  if (d.Exponent > precision || d.Exponent < -4) {
    out += d.Digits[0];
    if (n > 1) {
      out.append(decimal);
      out.append(d.Digits, 1);
    }
    out += 'E';
    AppendExponent(out, d.Exponent - 1, 1, false);
  } else if (d.Exponent > 0) {
    for (long long i = 0; i < d.Exponent; ++i) out += d.DigitAt(i);
    if (n > d.Exponent) {
      out.append(decimal);
      out.append(d.Digits, static_cast<size_t>(d.Exponent));
    }
  } else {
    out += '0';
    out.append(decimal);
    out.append(static_cast<size_t>(-d.Exponent), '0');
    out += d.Digits;
  }
  return out;
}

void AppendExponent(std::string& out, int exponent, long long minDigits, bool plusSign) {
  if (exponent < 0) out += '-';
  else if (plusSign) out += '+';
  char buf[12];
  // Widened before negating, so the lowest int has a magnitude too.
  const auto res = std::to_chars(buf, buf + sizeof buf, exponent < 0 ? -static_cast<long long>(exponent) : exponent);
  const long long len = res.ptr - buf;
  if (minDigits > len) out.append(static_cast<size_t>(minDigits - len), '0');
  out.append(buf, res.ptr);
}

}  // namespace vqx
