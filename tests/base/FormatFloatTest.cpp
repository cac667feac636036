/*
 * Checks how a picture and a double become text. Most tests pass rows of picture, value and
 * expected text to ExpectAll, which formats each row with one FormatSettings and compares the
 * whole result. One test goes a level deeper and compares the digits, exponent and sign of
 * FormatDecimal::FromDouble with what std::to_chars gives, over chosen and generated values.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "base/vqxFormatDecimal.h"
#include "base/vqxFormatFloat.h"
#include "base/vqxFormatSettings.h"
#include "base/vqxNumbers.h"

using namespace vqx;

namespace {

struct Case {
  const char* picture;
  double value;
  const char* text;
};

// Tables that pass no settings get a default FormatSettings, and their texts count on it having
// "." for decimals and "," for thousands.
void ExpectAll(std::initializer_list<Case> cases, const FormatSettings& fs = {}) {
  for (const Case& c : cases) EXPECT_EQ(vqxFormatFloat(c.picture, c.value, fs), c.text) << c.picture << " " << c.value;
}

}  // namespace

TEST(FormatFloat, PlaceholdersGroupingAndLiterals) {
  // Literals may stand between digits ("00-00" splits 1234 into 12-34), an unclosed quote runs to
  // the end of the picture, and the sign goes before a leading literal. In the last row the digits
  // after the fifteenth become zeros.
  ExpectAll({
      {"#,##0.00", 1234.5, "1,234.50"},
      {"#,##0", 1234567, "1,234,567"},
      {"#,##0", -1234567, "-1,234,567"},
      {"#,##0", 12, "12"},
      {"#,###", 0, ""},
      {"#", 0, ""},
      {"0", 12345, "12345"},
      {"00000", 42, "00042"},
      {"0.##", 5, "5"},
      {"0.##", 5.1, "5.1"},
      {"0.0#", 5, "5.0"},
      {"#.00", 0.5, ".50"},
      {".00", 12.5, "12.50"},
      {"00-00", 1234, "12-34"},
      {"\"$\"#,##0.00", 5, "$5.00"},
      {"'Total: '0", -5, "-Total: 5"},
      {"0\"abc", 5, "5abc"},
      {"\"a;b\"0", 5, "a;b5"},
      {"abc", 5, "abc"},
      {"0.0000000000000000000000", 0.1, "0.1000000000000000000000"},
      {"0", 123456789012345678.0, "123456789012346000"},
  });
}

TEST(FormatFloat, RoundsHalfAwayFromZeroOnFifteenDigits) {
  // The double nearest 1.005 lies slightly below it and would round to 1.00 by its exact value.
  // Cut to fifteen digits first it is 1.00500000000000, a true half, which goes up to 1.01.
  ExpectAll({
      {"0", 0.5, "1"},
      {"0", 1.5, "2"},
      {"0", 2.5, "3"},
      {"0", -2.5, "-3"},
      {"0.00", 0.125, "0.13"},
      {"0.00", 1.005, "1.01"},
      {"0.0", 0.15, "0.2"},
      {"0.0", 0.05, "0.1"},
      {"0", 0.4, "0"},
      {"0.00", 2.675, "2.68"},
      {"#,##0.00", 999.999, "1,000.00"},
      {"0.00", -0.0, "0.00"},
  });
}

// The digits of a double are its value correctly rounded to 15 significant digits, whether the
// shortest text that reads back has fewer digits or more.
TEST(FormatFloat, DecimalDigitsAreTheValueRoundedToFifteen) {
  // Precision 14 gives one digit before the point and 14 after. 123.45 prints as
  // 1.23450000000000e+02, which yields the digits 12345 and, with the 1 added, exponent 3: the
  // value is read as 0.12345 times ten to the third.
  const auto rounded = [](double v) {
    char buf[40];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 14);
    std::string sci(buf, res.ptr), digits = sci.substr(0, 1) + sci.substr(2, sci.find('e') - 2);
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    return std::make_pair(digits, std::stoi(sci.substr(sci.find('e') + 1)) + 1);
  };
  std::vector<double> values = {0.1, 1.005, 2.675, 123.45, 1e-300, 5e-324, 1.7976931348623157e308, 0.3,
                                1.0 / 3, 2.0 / 3, 999999999999999.9, 123456789012345.6, 9.9999999999999995,
                                -42.125, 4.35, 1234.5678, 1e15, 1e16, 0.000123456789012345678};
  std::uint64_t bits = 0x9E3779B97F4A7C15ULL;
  for (int i = 0; i < 20000; ++i) {
    // A xorshift step from a fixed seed, so each run tests the same values.
    bits ^= bits << 13, bits ^= bits >> 7, bits ^= bits << 17;
    double v;
    std::memcpy(&v, &bits, sizeof v);
    // Random bits can also form an infinity or a NaN, whose text has no exponent for the lambda to
    // cut at.
    if (std::isfinite(v) && v != 0) values.push_back(v);
    values.push_back(static_cast<double>(bits % 10000000) / 100.0);  // amounts of two decimals
  }
  for (const double v : values) {
    const FormatDecimal d = FormatDecimal::FromDouble(v);
    const auto [digits, exponent] = rounded(v);
    ASSERT_EQ(d.Digits, digits) << v;
    ASSERT_EQ(d.Exponent, exponent) << v;
    ASSERT_EQ(d.Negative, std::signbit(v)) << v;
  }
}

TEST(FormatFloat, SectionsForNegativeAndZero) {
  ExpectAll({
      {"0.00;(0.00);zero", -1.5, "(1.50)"},
      {"0.00;(0.00);zero", 1.5, "1.50"},
      {"0.00;(0.00);zero", 0, "zero"},
      {"0.00;(0.00);zero", -0.001, "zero"},  // rounds to zero: the zero section
      {"0.00;(0.00)", -0.001, "0.00"},        // and without one, no sign
      {"0;(0)", -0.4, "0"},
      {"0;;zero", -5, "-5"},                   // empty negative section: the first, signed
      {"0;-0;", 0, "0"},
      {"0;(0);z;ignored", 0, "z"},
      {"0;(0);z;ignored", -1, "(1)"},
  });
}

TEST(FormatFloat, Scientific) {
  // The integer places set how many digits stand before the point: "##0.0E+0" shows 12345 as
  // 123.5E+2. Rounding can carry into the exponent, as -9.999 becomes -10.00 and then -1.00E+01.
  // "E-" writes a sign only for negative exponents.
  ExpectAll({
      {"0.###E+00", 12345, "1.235E+04"},
      {"0.00E-00", 0.00012345, "1.23E-04"},
      {"0.00E-00", 12345, "1.23E04"},
      {"0.0e+0", 12345, "1.2e+4"},
      {"0.00E+00", 0, "0.00E+00"},
      {"##0.0E+0", 12345, "123.5E+2"},
      {"0.00E+00", -9.999, "-1.00E+01"},
      {"0E+000", 1e300, "1E+300"},
  });
}

TEST(FormatFloat, GeneralFormatForEmptyPicturesHugeValuesAndSpecials) {
  const double inf = std::numeric_limits<double>::infinity();
  ExpectAll({
      {"", 1.0 / 3, "0.333333333333333"},
      {"", 1e20, "1E20"},
      {"", -0.5, "-0.5"},
      {"0.00", 1e20, "1E20"},
      {"#,##0", -1e25, "-1E25"},
      {"0.00", std::numeric_limits<double>::quiet_NaN(), "NAN"},
      {"0.00", inf, "INF"},
      {"0.00", -inf, "-INF"},
  });
  for (double v : {1.0 / 3, 1e15, 1234567890123456.0, 1.5e-7, 12.5}) EXPECT_EQ(vqxFormatFloat("", v), FloatToStr(v));
}

TEST(FormatFloat, SeparatorsComeFromTheSettings) {
  FormatSettings fs;
  fs.DecimalSeparator = ",";
  fs.ThousandSeparator = ".";
  ExpectAll({{"#,##0.00", 1234.5, "1.234,50"}, {"", 2.5, "2,5"}, {"0.0E+0", 1234, "1,2E+3"}}, fs);
  fs.ThousandSeparator = "\u2009";  // thin space, several bytes
  ExpectAll({{"#,##0", 1234567, "1\u2009234\u2009567"}}, fs);
}

TEST(FormatFloat, LongPicturesCostTheirLengthOnly) {
  // No time is measured here; work that grew with the square of the length would show as a very
  // slow run.
  const std::string zeros(100000, '0');
  const std::string text = vqxFormatFloat(zeros, 1);
  EXPECT_EQ(text.size(), zeros.size());
  EXPECT_EQ(text.back(), '1');
  EXPECT_EQ(vqxFormatFloat("0." + std::string(100000, '#'), 1.0 / 3), "0.333333333333333");
  EXPECT_EQ(vqxFormatFloat("0E+" + std::string(5000, '0'), 5), "5E+" + std::string(5000, '0'));
  EXPECT_EQ(vqxFormatFloat(std::string(100000, ';'), 1), "");
  EXPECT_EQ(vqxFormatFloat(std::string(100000, ','), 1), "");
}
