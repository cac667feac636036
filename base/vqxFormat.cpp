/*
 * Expands a format string in one left-to-right scan that copies plain text and replaces each
 * directive with a converted argument. The scan reads index, alignment, width and precision, then
 * the type letter picks the conversion and the result is padded. Two cursors, one in the format
 * string and one in the arguments, are shared by these steps; a star takes an argument too, so the
 * reading order decides which value a directive gets. Float types pass through FormatDecimal,
 * which holds the digits while they are rounded and laid out. Bad directives and unfit arguments
 * end in one EConvertError.
 */
#include "base/vqxFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "base/vqxDateTime.h"
#include "base/vqxError.h"
#include "base/vqxFormatDecimal.h"
#include "base/vqxNumbers.h"
#include "base/vqxUtf8.h"

namespace vqx {
namespace {

constexpr int kFloatDigits = 15;
// The most significant digits or decimals a float directive shows.
constexpr int kMaxFloatDigits = 18;
// Fixed text is used below 10^18; larger values are written as by "g".
constexpr int kMaxFixedExponent = 18;
// 2^63, the first double above the signed 64-bit range. The largest 64-bit integer has no exact
// double, so the range test uses this value and excludes it.
constexpr double kTwo63 = 9223372036854775808.0;

// Currency patterns by CurrencyFormat and NegCurrFormat: "$" stands for CurrencyString and
// "1" for the amount. A setting outside the table takes the default pattern.
constexpr std::string_view kPositiveCurrency[] = {"$1", "1$", "$ 1", "1 $"};
constexpr std::string_view kNegativeCurrency[] = {"($1)", "-$1",  "$-1",  "$1-",  "(1$)",  "-1$",
                                                  "1-$",  "1$-",  "-1 $", "-$ 1", "1 $-",  "$ 1-",
                                                  "$ -1", "1- $", "($ 1)", "(1 $)"};
constexpr int kDefaultCurrencyFormat = 0;
constexpr int kDefaultNegCurrFormat = 1;

bool IsDigit(char c) noexcept { return c >= '0' && c <= '9'; }
char Upper(char c) noexcept { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// An integer argument and whether it is 64 bits wide (for "u", "x" and "p" of negatives).
struct IntArg {
  std::int64_t Value = 0;
  bool Wide = false;
};

// Judges the width by the value, for kinds that carry no integer width: the text "-1" counts as 32
// bits and shows as FFFFFFFF under "x", while 3000000000 counts as 64 bits.
IntArg Wide(std::int64_t v) {
  return {v, v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()};
}

// The index comes from the settings and may be out of range; the fallback is not checked and must
// lie inside the table.
std::string_view CurrencyPattern(std::span<const std::string_view> table, int index, int fallback) {
  return index >= 0 && static_cast<size_t>(index) < table.size() ? table[static_cast<size_t>(index)]
                                                                 : table[static_cast<size_t>(fallback)];
}

// Serves a single Run, since the cursors are not reset. It keeps views and a reference, so the
// format, the arguments and the settings must outlive it.
class Formatter {
public:
  Formatter(std::string_view format, std::span<const Variant> args, const FormatSettings& fs)
      : FFormat(format), FArgs(args), FS(fs) {}

  std::string Run() {
    std::string out;
    out.reserve(FFormat.size() + 16);
    while (FPos < FFormat.size()) {
      const size_t percent = FFormat.find('%', FPos);
      if (percent == std::string_view::npos) {
        out.append(FFormat.substr(FPos));
        break;
      }
      out.append(FFormat.substr(FPos, percent - FPos));
      FPos = percent + 1;
      Directive(out);
      // Checked after each directive, so repeated wide fields stop soon after the limit is passed.
      if (out.size() > kMaxFormatResult) Fail();
    }
    return out;
  }

private:
  [[noreturn]] void Fail() const {
    throw EConvertError("Format '" + std::string(FFormat) + "' invalid or incompatible with argument");
  }

  // The '\0' at the end matches none of the characters tested for, so callers need no bounds check
  // of their own.
  char Peek() const noexcept { return FPos < FFormat.size() ? FFormat[FPos] : '\0'; }

  const Variant& TakeArg() {
    if (FArg >= FArgs.size()) Fail();
    return FArgs[FArg++];
  }

  // Digits or "*" (the next argument); none when neither is there.
  std::optional<int> ReadNumber() {
    if (Peek() == '*') {
      ++FPos;
      const std::int64_t v = IntegerOf(TakeArg()).Value;
      // A negative value is let through because it has a meaning for a width (left-aligned) and
      // for a precision (not given); Directive rejects it for an index.
      if (v < -kMaxFormatWidth || v > kMaxFormatWidth) Fail();
      return static_cast<int>(v);
    }
    if (!IsDigit(Peek())) return std::nullopt;
    int v = 0;
    while (IsDigit(Peek())) {
      v = v * 10 + (FFormat[FPos++] - '0');
      // Tested after each digit, so the number stays below 41000 and cannot overflow however many
      // digits follow.
      if (v > kMaxFormatWidth) Fail();
    }
    return v;
  }

  void Directive(std::string& out) {
    if (Peek() == '%') {
      ++FPos;
      out += '%';
      return;
    }
    // This first number may be an index or a width; only a following ":" tells. In "%2:5d" the 2
    // becomes the index and 5 is read later as the width, while in "%5d" the 5 is kept as the
    // width.
    std::optional<int> number = ReadNumber();
    if (Peek() == ':') {
      ++FPos;
      if (number.value_or(0) < 0) Fail();
      // Not compared with the argument count here; TakeArg does that when the next argument is
      // wanted.
      FArg = static_cast<size_t>(number.value_or(0));
      number.reset();
    }
    bool left = false;
    if (Peek() == '-') {
      left = true;
      ++FPos;
    }
    // Still without a number after an index, after a plain "-", or when no width is given, which
    // then counts as 0.
    if (!number) number = ReadNumber();
    int width = number.value_or(0);
    if (width < 0) {
      left = true;
      width = -width;
    }
    std::optional<int> precision;
    if (Peek() == '.') {
      ++FPos;
      precision = ReadNumber().value_or(0);
      // A negative "*" precision counts as none, so the default of the type applies; a bare "."
      // means 0.
      if (*precision < 0) precision.reset();
    }
    if (FPos >= FFormat.size()) Fail();
    const char type = Upper(FFormat[FPos++]);
    // The value is taken after any stars: "%*.*f" with 8, 2 and 3.14159 reads the width, the
    // precision and then the number, giving "3.14" after four spaces.
    std::string text = Convert(type, TakeArg(), precision);
    const size_t length = utf8::Length(text);
    // Compared before subtracting, because the unsigned difference would wrap for text longer than
    // the width. Such text is not cut.
    const size_t fill = static_cast<size_t>(width) > length ? static_cast<size_t>(width) - length : 0;
    if (!left) out.append(fill, ' ');
    out += text;
    if (left) out.append(fill, ' ');
  }

  std::string Convert(char type, const Variant& arg, std::optional<int> precision) {
    switch (type) {
      case 'D': {
        const IntArg a = IntegerOf(arg);
        const bool negative = a.Value < 0;
        // Negated as unsigned, so the lowest 64-bit value has a magnitude too.
        const std::uint64_t magnitude =
            negative ? 0 - static_cast<std::uint64_t>(a.Value) : static_cast<std::uint64_t>(a.Value);
        std::string text = Digits(magnitude, 10, precision.value_or(0));
        // The sign goes on after the zero padding and is not counted in it: "%.3d" of -7 is
        // "-007".
        if (negative) text.insert(text.begin(), '-');
        return text;
      }
      case 'U': return Digits(Unsigned(IntegerOf(arg)), 10, precision.value_or(0));
      case 'X': return Digits(Unsigned(IntegerOf(arg)), 16, precision.value_or(0));
      case 'P': return Digits(Unsigned(IntegerOf(arg)), 16, 8);
      case 'E':
      case 'F':
      case 'G':
      case 'N':
      case 'M': return FloatText(type, arg, precision);
      case 'S': {
        std::string text = TextOf(arg);
        // The precision counts characters but resize counts bytes, so it is turned into a byte
        // offset first.
        if (precision) text.resize(utf8::ByteOffset(text, static_cast<size_t>(*precision)));
        return text;
      }
      default: Fail();
    }
  }

  // A 32-bit -1 becomes 4294967295, a 64-bit one 18446744073709551615.
  static std::uint64_t Unsigned(IntArg a) {
    return a.Wide ? static_cast<std::uint64_t>(a.Value) : static_cast<std::uint32_t>(a.Value);
  }

  // The buffer holds the longest case, 20 decimal digits. Zeros only pad, so longer numbers keep
  // all their digits; to_chars writes lowercase hexadecimal, hence Upper.
  static std::string Digits(std::uint64_t value, int base, int minDigits) {
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, base);
    std::string text;
    const int len = static_cast<int>(res.ptr - buf);
    if (minDigits > len) text.append(static_cast<size_t>(minDigits - len), '0');
    for (const char* p = buf; p != res.ptr; ++p) text += Upper(*p);
    return text;
  }

  IntArg IntegerOf(const Variant& arg) const {
    switch (arg.Kind()) {
      case VarKind::Integer: return {arg.ToInt(), false};
      case VarKind::Int64: return {arg.ToInt64(), true};
      case VarKind::Object: return {static_cast<std::int64_t>(arg.ToObject()), true};
      case VarKind::Currency: {
        // Currency counts ten-thousandths: 120000 is 12 and passes, 125000 is 12.5 and fails.
        const std::int64_t scaled = arg.ToCurrency();
        if (scaled % 10000 != 0) Fail();
        return Wide(scaled / 10000);
      }
      case VarKind::Double:
      case VarKind::DateTime: {
        const double d = arg.ToDouble();
        // Written as a negated range test so that NaN fails as well. It must come before the cast,
        // which is undefined for values outside the 64-bit range.
        if (!(d >= -kTwo63 && d < kTwo63) || d != std::trunc(d)) Fail();
        return Wide(static_cast<std::int64_t>(d));
      }
      case VarKind::String: {
        std::int64_t v;
        if (!TryStrToInt64(arg.StringView(), v)) Fail();
        return Wide(v);
      }
      default: Fail();
    }
  }

  // Works in two stages: the argument becomes a FormatDecimal, then the type decides the rounding
  // and layout. Integers and currency skip double, which could not hold all their digits.
  std::string FloatText(char type, const Variant& arg, std::optional<int> precision) const {
    FormatDecimal d;
    switch (arg.Kind()) {
      case VarKind::Integer:
      case VarKind::Int64: d = FormatDecimal::FromScaled(arg.ToInt64(), 0); break;
      case VarKind::Currency: d = FormatDecimal::FromScaled(arg.ToCurrency(), 4); break;
      case VarKind::Double:
      case VarKind::DateTime:
      case VarKind::String: {
        double v = 0;
        if (!arg.IsString()) v = arg.ToDouble();
        else if (!TryStrToFloat(arg.StringView(), v)) Fail();
        // NaN and infinities leave before FromDouble, which needs a finite value. They get no
        // currency pattern, but Directive still pads them.
        if (std::isnan(v)) return "NAN";
        if (std::isinf(v)) return v < 0 ? "-INF" : "INF";
        d = FormatDecimal::FromDouble(v);
        break;
      }
      default: Fail();
    }
    std::string text;
    switch (type) {
      case 'E': {
        const int digits = std::clamp(precision.value_or(kFloatDigits), 1, kMaxFloatDigits);
        // Rounding comes first because AppendScientific only copies digits: 1234.5 at three digits
        // becomes 123 and then "1.23E+003".
        d.RoundToDigits(digits);
        if (d.ShowsMinus()) text += '-';
        d.AppendScientific(text, digits, 3, FS.DecimalSeparator);
        return text;
      }
      case 'G': return d.General(std::clamp(precision.value_or(kFloatDigits), 1, kMaxFloatDigits), FS.DecimalSeparator);
      default: break;
    }
    // F, N and M: fixed decimals.
    const int decimals = std::clamp(precision.value_or(type == 'M' ? FS.CurrencyDecimals : 2), 0, kMaxFloatDigits);
    bool negative;
    // The value is 0.Digits times a power of ten, so 10^18 has the exponent 19 and is the first to
    // take this branch.
    if (!d.IsZero() && d.Exponent > kMaxFixedExponent) {
      negative = d.Negative;
      // General would write the sign itself; it is held back here so that the currency pattern or
      // the line at the end can place it once.
      d.Negative = false;
      text = d.General(kFloatDigits, FS.DecimalSeparator);
    } else {
      d.RoundToDecimals(decimals);
      // Asked after rounding, so -0.001 at two decimals shows as "0.00" without a minus.
      negative = d.ShowsMinus();
      d.AppendFixed(text, decimals, type == 'F' ? std::string_view() : std::string_view(FS.ThousandSeparator),
                    FS.DecimalSeparator);
    }
    if (type == 'M') return Currency(text, negative);
    if (negative) text.insert(text.begin(), '-');
    return text;
  }

  // The amount comes without a sign; the pattern supplies it. With NegCurrFormat 0, -5 in "$"
  // becomes "($5.00)". Inserted text is not scanned again, so a "1" in CurrencyString stays as it
  // is.
  std::string Currency(std::string_view amount, bool negative) const {
    const std::string_view pattern =
        negative ? CurrencyPattern(kNegativeCurrency, FS.NegCurrFormat, kDefaultNegCurrFormat)
                 : CurrencyPattern(kPositiveCurrency, FS.CurrencyFormat, kDefaultCurrencyFormat);
    std::string text;
    for (const char c : pattern) {
      if (c == '$') text += FS.CurrencyString;
      else if (c == '1') text += amount;
      else text += c;
    }
    return text;
  }

  std::string TextOf(const Variant& arg) const {
    switch (arg.Kind()) {
      case VarKind::String: return std::string(arg.StringView());
      case VarKind::Double: return FloatToStr(arg.ToDouble(), FS);
      case VarKind::Currency: {
        std::string text = CurrToStr(arg.ToCurrency());
        if (const size_t dot = text.find('.'); dot != std::string::npos) text.replace(dot, 1, FS.DecimalSeparator);
        return text;
      }
      case VarKind::DateTime: {
        double dt = arg.ToDateTime();
        DateParts parts;
        // Decoded only to test the range; the parts are not used. A date outside the calendar or
        // NaN thus raises the error of this formatter.
        if (!TryDecodeDateTime(dt, parts)) Fail();
        return FormatDateTime("c", dt, FS);
      }
      case VarKind::Array: Fail();
      default: return arg.ToString();
    }
  }

  std::string_view FFormat;
  std::span<const Variant> FArgs;
  const FormatSettings& FS;
  size_t FPos = 0;
  // The next argument to take. An index can set it past the end, which counts as an error only
  // when TakeArg runs.
  size_t FArg = 0;
};

}  // namespace

std::string vqxFormat(std::string_view format, std::span<const Variant> args, const FormatSettings& fs) {
  return Formatter(format, args, fs).Run();
}

}  // namespace vqx
