#pragma once
// A finite number as decimal digits: the common ground of Format and FormatFloat.
//
// Floats are taken at 15 significant digits, the precision of all float text in the system,
// so 1.005 shows as 1.01 at two decimals, as users expect; integers and currency amounts keep
// every digit. Rounding to fewer digits is half away from zero on these digits, as the
// classic formatting functions do (the system's own Round is half to even). Signs are left to
// the caller: a value that rounds to zero shows no minus sign.

#include <cstdint>
#include <string>
#include <string_view>

namespace vqx {

struct FormatDecimal {
  std::string Digits;  // significant digits without leading or trailing zeros; empty for zero
  int Exponent = 0;    // the value is 0.Digits times ten to this power
  bool Negative = false;

  static FormatDecimal FromDouble(double finiteValue);
  // value / 10^scale, every digit kept: integers (scale 0) and currency amounts (scale 4).
  static FormatDecimal FromScaled(std::int64_t value, int scale);

  bool IsZero() const noexcept { return Digits.empty(); }
  bool ShowsMinus() const noexcept { return Negative && !IsZero(); }
  // The digit at `index` counted from the first significant one; '0' outside the digits.
  char DigitAt(long long index) const noexcept;

  // Keeps at most `count` significant digits (none when count <= 0), half away from zero.
  void RoundToDigits(long long count);
  void RoundToDecimals(long long decimals) { RoundToDigits(Exponent + decimals); }

  // "1,234.50": the integer digits (at least "0"), grouped when `thousand` is not empty, and
  // exactly `decimals` decimals. Round first.
  void AppendFixed(std::string& out, long long decimals, std::string_view thousand,
                   std::string_view decimal) const;
  // "1.00000000000000E+003": `precision` significant digits and a signed exponent of at
  // least `expDigits` digits. Round to `precision` digits first.
  void AppendScientific(std::string& out, int precision, int expDigits, std::string_view decimal) const;
  // The shortest of fixed and scientific text ("0.5", "1E20", "1.5E-7") with at most
  // `precision` digits, trailing zeros dropped; rounds itself. Sign included.
  std::string General(int precision, std::string_view decimal) const;
};

// An exponent as FormatFloat and Format write it: the sign ("-" always, "+" when asked for)
// and at least `minDigits` digits.
void AppendExponent(std::string& out, int exponent, long long minDigits, bool plusSign);

}  // namespace vqx
