#pragma once
// Number text without locale: floats with up to 15 significant digits and "." as the
// separator, integers in decimal, and the rounding every part of the system uses.

#include <cstdint>
#include <string>
#include <string_view>

namespace vqx {

struct FormatSettings;

// General format with 15 significant digits: "0.333333333333333", "0.1", "1E20", "-0.5", "3".
std::string FloatToStr(double value);
std::string FloatToStr(double value, const FormatSettings& fs);
std::string IntToStr(std::int64_t value);
// A currency amount held as value * 10000, written exactly with up to four decimals.
std::string CurrToStr(std::int64_t scaled);

// Reading accepts "." or "," as the decimal separator, an exponent, and surrounding spaces.
bool TryStrToFloat(std::string_view text, double& value) noexcept;
double StrToFloat(std::string_view text);
// Decimal, or hexadecimal after "$" or "0x"; surrounding spaces are allowed.
bool TryStrToInt(std::string_view text, std::int32_t& value) noexcept;
bool TryStrToInt64(std::string_view text, std::int64_t& value) noexcept;
std::int32_t StrToInt(std::string_view text);
std::int64_t StrToInt64(std::string_view text);
bool TryStrToCurr(std::string_view text, std::int64_t& scaled) noexcept;

// Rounds half to even; NaN or a value outside the 64-bit range raises EConvertError.
std::int64_t Round(double value);
bool TryRound(double value, std::int64_t& result) noexcept;
// Truncation toward zero, with the same range check.
std::int64_t Trunc(double value);
// To 8 decimal places, halves to even: how geometry is stored so that sums of steps settle.
double Round8(double value) noexcept;

// Currency scaling (value * 10000) with half-to-even rounding and a range check.
bool TryFloatToCurr(double value, std::int64_t& scaled) noexcept;

std::string_view TrimView(std::string_view s) noexcept;

}  // namespace vqx
