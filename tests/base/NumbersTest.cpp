/*
 * Checks conversions between numbers and text, along with rounding to integers. Floats are written
 * with at most fifteen significant digits, which makes the text short but not always exact, so
 * reading back is compared with a tolerance. Parsers come in pairs, one throwing EConvertError and
 * one returning false. Currency is passed as a plain integer count of ten-thousandths.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/vqxError.h"
#include "base/vqxFormatSettings.h"
#include "base/vqxNumbers.h"

using namespace vqx;

// Fixed notation covers integers of up to fifteen digits and small values down to 0.00001; 1e15
// and 0.000001 already take an exponent. Negative zero prints without its sign.
TEST(FloatToStr, FifteenSignificantDigitsAndNoLocale) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {1.0 / 3, "0.333333333333333"},
      {2.0 / 3, "0.666666666666667"},
      {0.1, "0.1"},
      {0.1 + 0.2, "0.3"},
      {1e20, "1E20"},
      {1.5e-7, "1.5E-7"},
      {0.00001, "0.00001"},
      {0.000001, "1E-6"},
      {-0.5, "-0.5"},
      {3.0, "3"},
      {-42.0, "-42"},
      {100.0, "100"},
      {123456789012345.0, "123456789012345"},
      {1e15, "1E15"},
      {1234567890123456.0, "1.23456789012346E15"},
      {0.0, "0"},
      {-0.0, "0"},
      {12.5, "12.5"},
      {std::numeric_limits<double>::infinity(), "INF"},
      {-std::numeric_limits<double>::infinity(), "-INF"},
      {std::nan(""), "NAN"},
  };
  for (const auto& c : cases) EXPECT_EQ(FloatToStr(c.value), c.text) << c.value;
}

TEST(FloatToStr, DecimalSeparatorComesFromTheGivenSettings) {
  FormatSettings fs;
  fs.DecimalSeparator = ",";
  EXPECT_EQ(FloatToStr(12.5, fs), "12,5");
  // Calling again without settings shows that the comma used above did not stick.
  EXPECT_EQ(FloatToStr(12.5), "12.5");
}

// A value too small for a double becomes zero, but one too large is refused. Either separator may
// mark the decimals, though not both at once, so "1,234.5" fails instead of being read as grouped.
TEST(StrToFloat, AcceptsPointOrCommaAndRejectsJunk) {
  EXPECT_DOUBLE_EQ(StrToFloat("12.5"), 12.5);
  EXPECT_DOUBLE_EQ(StrToFloat("12,5"), 12.5);
  EXPECT_DOUBLE_EQ(StrToFloat("  -1.5E3 "), -1500);
  EXPECT_DOUBLE_EQ(StrToFloat("+.5"), 0.5);
  EXPECT_DOUBLE_EQ(StrToFloat("1e-400"), 0);
  double v;
  for (const char* bad : {"", " ", "abc", "1.2.3", "1,234.5", "1e", "0x10", "--1", "+-1", "1e999", "12a"})
    EXPECT_FALSE(TryStrToFloat(bad, v)) << bad;
  EXPECT_THROW(StrToFloat("abc"), EConvertError);
}

TEST(StrToFloat, EveryWrittenFloatReadsBack) {
  // Fifteen digits can be off by up to 5e-15 of the value, hence a relative tolerance and not
  // equality.
  for (double d : {1.0 / 3, 0.1, 1e20, -0.5, 3.0, 1e-300, 6.02214076e23, 2.5e-5})
    EXPECT_NEAR(StrToFloat(FloatToStr(d)), d, std::fabs(d) * 1e-14) << d;
}

TEST(StrToInt, DecimalHexAndRange) {
  EXPECT_EQ(StrToInt(" 42 "), 42);
  EXPECT_EQ(StrToInt("-2147483648"), INT32_MIN);
  EXPECT_EQ(StrToInt("$FF"), 255);
  EXPECT_EQ(StrToInt("0x10"), 16);
  // Hex digits give the bit pattern, so 32 set bits read as -1, whereas the decimal 2147483648 is
  // out of range.
  EXPECT_EQ(StrToInt("$FFFFFFFF"), -1);
  // The magnitude is one more than INT64_MAX, so it can't be read as a positive number and then
  // negated.
  EXPECT_EQ(StrToInt64("-9223372036854775808"), INT64_MIN);
  EXPECT_EQ(StrToInt64("9223372036854775807"), INT64_MAX);
  std::int32_t i;
  std::int64_t l;
  for (const char* bad : {"", "2147483648", "1.5", "12a", "--1", "$", "0x"}) EXPECT_FALSE(TryStrToInt(bad, i)) << bad;
  EXPECT_FALSE(TryStrToInt64("9223372036854775808", l));
  EXPECT_THROW(StrToInt("x"), EConvertError);
}

// Ties go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4, unlike the text formatting, which
// rounds ties away from zero. The lower bound itself, -2^63, is exact as a double and must be
// accepted.
TEST(Round, HalfToEvenWithRangeCheck) {
  EXPECT_EQ(Round(2.5), 2);
  EXPECT_EQ(Round(3.5), 4);
  EXPECT_EQ(Round(-2.5), -2);
  EXPECT_EQ(Round(-3.5), -4);
  EXPECT_EQ(Round(2.4999), 2);
  EXPECT_EQ(Round(0.5), 0);
  EXPECT_EQ(Round(1.5), 2);
  EXPECT_THROW(Round(std::nan("")), EConvertError);
  EXPECT_THROW(Round(1e19), EConvertError);
  EXPECT_THROW(Round(-1e19), EConvertError);
  EXPECT_EQ(Round(-9223372036854775808.0), INT64_MIN);
  // Truncation goes towards zero; flooring would give -3.
  EXPECT_EQ(Trunc(-2.7), -2);
}

TEST(CurrToStr, ExactWithUpToFourDecimals) {
  EXPECT_EQ(CurrToStr(12345), "1.2345");
  EXPECT_EQ(CurrToStr(15000), "1.5");
  EXPECT_EQ(CurrToStr(-10000), "-1");
  // This value has no positive counterpart in 64 bits, so the digits can't be obtained by simply
  // negating it.
  EXPECT_EQ(CurrToStr(INT64_MIN), "-922337203685477.5808");
}
