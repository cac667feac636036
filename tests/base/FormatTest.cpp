/*
 * Checks the formatter that fills "%" directives from a list of Variant arguments. Most tests hand
 * a table of format, arguments and expected text to ExpectAll, while Fmt serves single calls. The
 * groups follow a directive's parts: conversion by type letter, locale settings, character widths,
 * then indexes and stars. The last two tests cover rejection, where a bad format or argument must
 * end in EConvertError, and limits on total output.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <vector>

#include "base/vqxDateTime.h"
#include "base/vqxError.h"
#include "base/vqxFormat.h"
#include "base/vqxFormatSettings.h"
#include "base/vqxNumbers.h"

using namespace vqx;

namespace {

// Wraps the braced list in a span for vqxFormat. The list's elements live until the caller's full
// expression ends, which is long enough because the result is returned as its own string.
std::string Fmt(std::string_view format, std::initializer_list<Variant> args, const FormatSettings& fs = {}) {
  return vqxFormat(format, std::span<const Variant>(args.begin(), args.size()), fs);
}

// The row owns its arguments, but format and text are bare pointers, so the strings behind them
// must outlive the table.
struct Case {
  const char* format;
  std::vector<Variant> args;
  const char* text;
};

void ExpectAll(const std::vector<Case>& cases, const FormatSettings& fs = {}) {
  for (const Case& c : cases) {
    // Catching inside the loop turns an unexpected error into a failure that names its format, and
    // the remaining rows still run.
    try {
      EXPECT_EQ(vqxFormat(c.format, c.args, fs), c.text) << c.format;
    } catch (const EVqxError& e) {
      ADD_FAILURE() << c.format << ": " << e.what();
    }
  }
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

}  // namespace

// The argument's own width decides how a negative number looks unsigned: -1 gives 4294967295 as a
// 32-bit value and 18446744073709551615 as a 64-bit one. Precision is a minimum count of digits
// without the sign, so "%.3d" turns -7 into -007. Currency is stored in ten-thousandths, which
// makes 120000 the whole number 12.
TEST(Format, IntegersPadAndConvertAsTheTypeAsks) {
  ExpectAll({
      {"%d", {42}, "42"},
      {"%.3d", {7}, "007"},
      {"%.3d", {-7}, "-007"},
      {"%5d|%-5d|", {42, 42}, "   42|42   |"},
      {"%5.3d", {7}, "  007"},
      {"%d", {std::numeric_limits<std::int32_t>::min()}, "-2147483648"},
      {"%d", {std::numeric_limits<std::int64_t>::min()}, "-9223372036854775808"},
      {"%u", {-1}, "4294967295"},
      {"%u", {std::int64_t{-1}}, "18446744073709551615"},
      {"%x", {255}, "FF"},
      {"%X", {255}, "FF"},
      {"%.4x", {255}, "00FF"},
      {"%x", {-1}, "FFFFFFFF"},
      {"%x", {std::int64_t{-1}}, "FFFFFFFFFFFFFFFF"},
      {"%p", {255}, "000000FF"},
      {"%D", {5}, "5"},
      // Lossless conversions: whole floats and currency amounts, integer text.
      {"%d", {3.0}, "3"},
      {"%d", {Variant::FromCurrency(120000)}, "12"},
      {"%d", {"12"}, "12"},
      {"%x", {"$ff"}, "FF"},
  });
}

// Precision means decimals for f, n and m but significant digits for e and g, so "%.3e" gives
// 1.23E-004. Rounding may carry into the exponent, as 9.96 at one digit becomes 1E+001. For f, a
// value from 1E18 upwards switches to the general form; 999999999999999999.0 belongs there because
// its nearest double is 1E18. A result that rounds to zero loses its minus sign.
TEST(Format, FloatsRoundHalfAwayFromZeroAtTheShownDigits) {
  ExpectAll({
      {"%5.2f", {3.14159}, " 3.14"},
      {"%f", {2.5}, "2.50"},
      {"%.0f", {2.5}, "3"},
      {"%.0f", {-2.5}, "-3"},
      {"%.0f", {0.5}, "1"},
      {"%.2f", {0.125}, "0.13"},
      {"%.2f", {1.005}, "1.01"},
      {"%.1f", {0.15}, "0.2"},
      {"%.2f", {-0.001}, "0.00"},
      {"%.2f", {-0.0}, "0.00"},
      {"%f", {5}, "5.00"},
      {"%f", {"2.5"}, "2.50"},
      {"%.2f", {Variant::FromCurrency(12345)}, "1.23"},
      {"%.3f", {Variant::FromCurrency(-12345)}, "-1.235"},
      {"%.30f", {0.1}, "0.100000000000000000"},
      {"%f", {1e20}, "1E20"},
      {"%f", {-1e20}, "-1E20"},
      {"%f", {999999999999999999.0}, "1E18"},
      {"%e", {1000.0}, "1.00000000000000E+003"},
      {"%.3e", {-0.00012345}, "-1.23E-004"},
      {"%.2e", {0.0}, "0.0E+000"},
      {"%.1e", {9.96}, "1E+001"},
      {"%.3e", {1e300}, "1.00E+300"},
      {"%g", {1.0 / 3}, "0.333333333333333"},
      {"%g", {1e20}, "1E20"},
      {"%g", {0.00001}, "0.00001"},
      {"%g", {1.5e-7}, "1.5E-7"},
      {"%.3g", {1234.5}, "1.23E3"},
      {"%.3g", {-123.5}, "-124"},
      {"%n", {1234567.891}, "1,234,567.89"},
      {"%.0n", {-1234.5}, "-1,235"},
      {"%n", {999.999}, "1,000.00"},
      {"%n", {std::int64_t{1234567890123}}, "1,234,567,890,123.00"},
      {"%m", {1234.5}, "$1,234.50"},
      {"%m", {-5}, "-$5.00"},
      {"%.0m", {-0.4}, "$0"},
      {"%f|%e|%g", {kNaN, kInf, -kInf}, "NAN|INF|-INF"},
      {"%6f", {-kInf}, "  -INF"},
  });
}

TEST(Format, GeneralTypeMatchesFloatToStr) {
  // The values sit around the points where the general form changes to an exponent, and 0.1 + 0.2
  // needs the cut to fifteen digits to print as 0.3.
  for (double v : {1.0 / 3, 2.0 / 3, 0.1 + 0.2, 1e15, 1e14, 1234567890123456.0, 1.5e-7, 0.000001, -42.0, 12.5})
    EXPECT_EQ(Fmt("%g", {v}), FloatToStr(v)) << v;
}

TEST(Format, NumberTextFollowsTheSettings) {
  FormatSettings fs;
  fs.DecimalSeparator = ",";
  fs.ThousandSeparator = ".";
  fs.CurrencyString = "EUR";
  // Pattern 3 puts the symbol after the amount with a space, and negative pattern 8 does the same
  // behind a leading minus.
  fs.CurrencyFormat = 3;
  fs.NegCurrFormat = 8;
  // This affects "%m" alone: "%n" in the same table still prints two decimals.
  fs.CurrencyDecimals = 1;
  ExpectAll(
      {
          {"%.1f", {2.5}, "2,5"},
          {"%n", {1234567.5}, "1.234.567,50"},
          {"%e", {1.5}, "1,50000000000000E+000"},
          {"%m", {1234.56}, "1.234,6 EUR"},
          {"%m", {-5}, "-5,0 EUR"},
          {"%s", {12.5}, "12,5"},
          {"%s", {Variant::FromCurrency(125000)}, "12,5"},
      },
      fs);

  fs.CurrencyString = "€";
  fs.CurrencyFormat = 99;  // outside the patterns: the default one
  fs.NegCurrFormat = 0;
  EXPECT_EQ(Fmt("%m|%m", {2, -2}, fs), "€2,0|(€2,0)");
  // The text €2,0 is four characters but six bytes, so a width of 7 needs three spaces. Counting
  // bytes would add only one.
  EXPECT_EQ(Fmt("%7m|", {2}, fs), "   €2,0|");  // the width counts characters, not bytes
}

// Precision on "%s" cuts by characters, so "%.2s" keeps both bytes of the ä and the b after it.
// Null and unassigned values both print as empty text.
TEST(Format, StringsCountCharactersAndTakeEveryScalar) {
  FormatSettings fs;
  ExpectAll({
      {"%-6s|", {"ab"}, "ab    |"},
      {"%5s|", {"äb"}, "   äb|"},
      {"%.2s", {"äbc"}, "äb"},
      {"%.0s|", {"abc"}, "|"},
      {"%.9s", {"abc"}, "abc"},
      {"%s %s %s", {true, 42, std::int64_t{1} << 40}, "True 42 1099511627776"},
      {"%s|%s", {Variant::Null(), Variant()}, "|"},
      {"%s", {1.5}, "1.5"},
      {"%s", {Variant::FromChar(U'ß')}, "ß"},
      {"%s", {Variant::FromDateTime(EncodeDate(2024, 1, 5) + EncodeTime(10, 30, 0, 0))}, "2024-01-05 10:30:00"},
  });
}

// An explicit index also moves the position for what follows: in "%2:s %0:s %s" the last directive
// takes argument 1, giving "c a b". A star takes its number from the arguments before the value
// itself. A negative star width means left alignment, and a negative star precision counts as none
// given. The last row points into a temporary string, which lives just until the ExpectAll call
// ends, so the table can't be moved into a variable as it stands.
TEST(Format, DirectivesTakeIndexesStarsAndPercents) {
  ExpectAll({
      {"%2:s %0:s %s", {"a", "b", "c"}, "c a b"},
      {"%1:s%0:s%s", {"a", "b"}, "bab"},
      {"%:s", {"a"}, "a"},
      {"%*d", {5, 42}, "   42"},
      {"%-*d|", {4, 7}, "7   |"},
      {"%*d|", {-4, 7}, "7   |"},
      {"%.*f", {1, 2.25}, "2.3"},
      {"%*.*f", {6, 1, 2.25}, "   2.3"},
      {"%.*s", {-1, "abc"}, "abc"},
      {"%%%d%%", {5}, "%5%"},
      {"100%%", {}, "100%"},
      {"", {}, ""},
      {"no directives", {1}, "no directives"},
      {"%5-d|", {3}, "3    |"},
      {"%4096s", {""}, std::string(4096, ' ').c_str()},
  });
}

// Conversion to an integer must lose nothing: 2.5 and the currency amount 1.2345 are refused,
// though 3.0 is accepted elsewhere. Booleans and nulls don't count as numbers. Width and precision
// stop at 4096, whether written out or given through a star.
TEST(Format, BadFormatsAndArgumentsRaiseOneConvertError) {
  const Variant list = Variant::ArrayOf({1, 2});
  // The text column stays empty here because the expected message is built from the format.
  const std::vector<Case> bad = {
      {"%d", {"abc"}, ""},      {"%d", {2.5}, ""},          {"%d", {true}, ""},
      {"%d", {Variant::Null()}, ""}, {"%d", {Variant::FromCurrency(12345)}, ""},
      {"%d", {1e30}, ""},       {"%x", {kNaN}, ""},         {"%f", {"x"}, ""},
      {"%f", {true}, ""},       {"%f", {Variant()}, ""},    {"%s", {list}, ""},
      {"%d", {}, ""},           {"%s %s", {"a"}, ""},       {"%2:d", {1, 2}, ""},
      {"%q", {1}, ""},          {"%", {1}, ""},             {"abc%5", {1}, ""},
      {"%5.", {1}, ""},         {"%-", {1}, ""},            {"%5%", {1}, ""},
      {"%*d", {"x", 1}, ""},    {"%*d", {5000, 1}, ""},     {"%4097s", {""}, ""},
      {"%.4097s", {""}, ""},    {"%99999999999999999999d", {1}, ""},
      {"%1*d", {1, 2}, ""},     {"%s", {Variant::FromDateTime(1e9)}, ""},
  };
  for (const Case& c : bad) {
    try {
      // Getting past this call means nothing was thrown, which is itself the failure.
      vqxFormat(c.format, c.args);
      ADD_FAILURE() << "no error for " << c.format;
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), "Format '" + std::string(c.format) + "' invalid or incompatible with argument");
    }
  }
}

TEST(Format, HostileFormatsStayBounded) {
  // Each directive is legal, but together they would ask for gigabytes.
  std::string wide;
  // Together these ask for 20000 times 4096, or 81,920,000 characters, from a single one-letter
  // argument. Each width is within its own limit, so the error has to come from a bound on the
  // whole result.
  for (int i = 0; i < 20000; ++i) wide += "%0:4096s";
  EXPECT_THROW(Fmt(wide, {"x"}), EConvertError);

  std::string many, expected;
  // Reusing argument 0 lets ten thousand directives run on one value, and the expected text grows
  // in step. At 30000 characters the result must still be allowed.
  for (int i = 0; i < 10000; ++i) many += "%0:s|", expected += "ab|";
  EXPECT_EQ(Fmt(many, {"ab"}), expected);
  // Dropping one sign leaves 99999, so the last "%" has no partner and is an incomplete directive.
  // The even count below collapses pair by pair to 50000.
  EXPECT_THROW(Fmt(std::string(100000, '%').substr(1), {}), EConvertError);
  EXPECT_EQ(Fmt(std::string(100000, '%'), {}), std::string(50000, '%'));
}
