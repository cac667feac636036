/*
 * Checks dates and times held as one double: whole days from an epoch plus a fraction of a day.
 * Values are mostly built by adding EncodeDate and EncodeTime, then decoded, formatted or parsed,
 * so the encoding cases underpin the later ones. Failures show in two ways: the plain functions
 * throw EConvertError, while the Try functions return false.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "base/vqxDateTime.h"
#include "base/vqxError.h"
#include "base/vqxFormatSettings.h"

using namespace vqx;

TEST(DateTime, DaysSinceTheEpochOf1899_12_30) {
  EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
  EXPECT_EQ(EncodeDate(1900, 1, 1), 2);
  EXPECT_EQ(EncodeDate(2000, 1, 1), 36526);
  EXPECT_EQ(EncodeDate(1, 1, 1), kMinDateTime);
  EXPECT_EQ(EncodeDate(9999, 12, 31), 2958465);
  EXPECT_DOUBLE_EQ(EncodeTime(6, 0, 0, 0), 0.25);
  EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
  EXPECT_NO_THROW(EncodeDate(2024, 2, 29));
  EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
}

TEST(DateTime, DecodesIncludingDatesBeforeTheEpochAndMillisecondCarry) {
  // The day is truncated to -1, which is 1899-12-29, and the remaining .25 is 06:00. Flooring
  // would give day -2 at 18:00 instead.
  DateParts p = DecodeDateTime(-1.25);  // the fraction counts forward from midnight
  EXPECT_EQ(p.Year, 1899);
  EXPECT_EQ(p.Month, 12);
  EXPECT_EQ(p.Day, 29);
  EXPECT_EQ(p.Hour, 6);

  // The time is less than a microsecond short of midnight, so rounding to milliseconds gives a
  // full 24 hours. That must carry into the date, or the hour would come out as 24.
  p = DecodeDateTime(EncodeDate(2026, 12, 16) + 0.99999999999);  // rounds up to the next day
  EXPECT_EQ(p.Day, 17);
  EXPECT_EQ(p.Hour, 0);

  p = DecodeDateTime(EncodeDate(2024, 2, 29) + EncodeTime(13, 45, 30, 250));
  EXPECT_EQ(p.Year, 2024);
  EXPECT_EQ(p.Month, 2);
  EXPECT_EQ(p.Day, 29);
  EXPECT_EQ(p.Hour, 13);
  EXPECT_EQ(p.Minute, 45);
  EXPECT_EQ(p.Second, 30);
  EXPECT_EQ(p.MSec, 250);

  DateParts out;
  EXPECT_FALSE(TryDecodeDateTime(1e300, out));
  EXPECT_FALSE(TryDecodeDateTime(std::nan(""), out));
  // Days are numbered from Sunday as 1, which makes Wednesday 4.
  EXPECT_EQ(DayOfWeek(EncodeDate(2026, 12, 16)), 4);  // a Wednesday
}

TEST(FormatDateTime, PatternLetters) {
  // Month, day, minute and second are single digits so that padded and unpadded letters give
  // different text, and hour 14 tells the 12-hour clock from the 24-hour one.
  const double dt = EncodeDate(2026, 3, 5) + EncodeTime(14, 7, 9, 45);
  const struct {
    const char* format;
    const char* text;
  } cases[] = {
      {"yyyy-mm-dd", "2026-03-05"},
      {"d/m/yy", "5-3-26"},  // "/" is the date separator
      {"dd mmm yyyy", "05 Mar 2026"},
      {"dddd, mmmm d", "Thursday, March 5"},
      {"ddd", "Thu"},
      {"hh:mm:ss", "14:07:09"},  // m after h is minutes
      {"h:nn am/pm", "2:07 pm"},
      {"h:nn AM/PM", "2:07 PM"},
      {"hh a/p", "02 p"},
      {"h ampm", "2 PM"},
      {"s.zzz", "9.045"},
      {"'yyyy' \"dd\" yyyy", "yyyy dd 2026"},
      {"c", "2026-03-05 14:07:09"},
      {"ddddd", "2026-03-05"},
      {"t", "14:07"},
      {"tt", "14:07:09"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatDateTime(c.format, dt), c.text) << c.format;
  EXPECT_EQ(DateTimeToStr(EncodeDate(2026, 3, 5)), "2026-03-05");  // midnight has no time
  EXPECT_EQ(FormatDateTime("hh am/pm", EncodeTime(0, 30, 0, 0)), "12 am");
}

TEST(FormatDateTime, SelfReferringPatternsStop) {
  FormatSettings fs;
  // "c" expands to the short date format, and "ddddd" asks for that same format again, so
  // expansion has to be cut off. The resulting text is left open; what matters is that the call
  // returns.
  fs.ShortDateFormat = "ddddd";
  EXPECT_NO_THROW(FormatDateTime("c", 45000, fs));
  EXPECT_THROW(FormatDateTime("yyyy", 1e12), EConvertError);
}

TEST(StrToDateTime, FollowsTheShortDateOrder) {
  EXPECT_EQ(StrToDate("2026-12-16"), EncodeDate(2026, 12, 16));
  EXPECT_EQ(StrToDate("2026/12/16"), EncodeDate(2026, 12, 16));
  FormatSettings dmy;
  dmy.ShortDateFormat = "dd.mm.yyyy";
  dmy.DateSeparator = ".";
  double d;
  ASSERT_TRUE(TryStrToDate("16.12.2026", d, dmy));
  EXPECT_EQ(d, EncodeDate(2026, 12, 16));
  ASSERT_TRUE(TryStrToDate("2026-12-16", d, dmy));  // a four-digit first field is the year
  EXPECT_EQ(d, EncodeDate(2026, 12, 16));
  ASSERT_TRUE(TryStrToDateTime("16.12.2026 14:30:15.5", d, dmy));
  EXPECT_DOUBLE_EQ(d, EncodeDate(2026, 12, 16) + EncodeTime(14, 30, 15, 500));
  ASSERT_TRUE(TryStrToTime("2:30 PM", d));
  EXPECT_DOUBLE_EQ(d, EncodeTime(14, 30, 0, 0));
  for (const char* bad : {"", "2026-13-01", "2026-02-30", "12", "abc", "2026-12-16 25:00", "1:2:3:4"})
    EXPECT_FALSE(TryStrToDateTime(bad, d)) << bad;
}

TEST(StrToDateTime, ReadsBackWhatItWrites) {
  // With a negative day number, adding the time moves the value towards zero, so the written text
  // does not show 09:15. The round trip holds as long as writing and parsing treat the fraction of
  // a negative value alike.
  const double dt = EncodeDate(1850, 7, 4) + EncodeTime(9, 15, 0, 0);  // before the epoch
  EXPECT_DOUBLE_EQ(StrToDateTime(DateTimeToStr(dt)), dt);
}
