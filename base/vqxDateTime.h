#pragma once
// Dates and times as days since 1899-12-30 (a double): the whole part counts days, the
// fraction is the time of day. For dates before 1899-12-30 the fraction still counts
// forward from midnight: -1.25 is 1899-12-29 06:00.

#include <string>
#include <string_view>

namespace vqx {

struct FormatSettings;

inline constexpr double kMSecsPerDay = 86400000.0;
// 0001-01-01 and 9999-12-31, the range of calendar dates.
inline constexpr double kMinDateTime = -693593.0;
inline constexpr double kMaxDateTime = 2958465.99999999;

struct DateParts {
  int Year = 1899, Month = 12, Day = 30;
  int Hour = 0, Minute = 0, Second = 0, MSec = 0;
};

bool IsLeapYear(int year) noexcept;
int DaysInMonth(int year, int month) noexcept;  // 0 for a month outside 1..12

bool TryEncodeDate(int year, int month, int day, double& date) noexcept;
bool TryEncodeTime(int hour, int minute, int second, int msec, double& time) noexcept;
double EncodeDate(int year, int month, int day);  // EConvertError when invalid
double EncodeTime(int hour, int minute, int second, int msec);
// Splits a date-time into calendar parts, rounding to the millisecond; false outside the
// calendar range or for NaN.
bool TryDecodeDateTime(double dateTime, DateParts& parts) noexcept;
DateParts DecodeDateTime(double dateTime);  // EConvertError when out of range
int DayOfWeek(double dateTime);             // 1 = Sunday ... 7 = Saturday

double Now();
double Today();
double TimeOfDay();

// Pattern letters: d dd ddd dddd ddddd dddddd, m mm mmm mmmm (minutes after h or hh),
// yy yyyy, h hh, n nn, s ss, z zzz, t tt, c, am/pm a/p ampm, "/" ":", quoted literals.
std::string FormatDateTime(std::string_view format, double dateTime);
std::string FormatDateTime(std::string_view format, double dateTime, const FormatSettings& fs);
std::string DateToStr(double dateTime);
std::string TimeToStr(double dateTime);
std::string DateTimeToStr(double dateTime);  // the time only when it is not midnight

// Reading follows the order of day, month and year in ShortDateFormat; a first number of
// four digits always reads as the year. Separators: the settings' own, "/", "-" or ".".
bool TryStrToDate(std::string_view text, double& date) noexcept;
bool TryStrToDate(std::string_view text, double& date, const FormatSettings& fs) noexcept;
bool TryStrToTime(std::string_view text, double& time) noexcept;
bool TryStrToTime(std::string_view text, double& time, const FormatSettings& fs) noexcept;
bool TryStrToDateTime(std::string_view text, double& dateTime) noexcept;
bool TryStrToDateTime(std::string_view text, double& dateTime, const FormatSettings& fs) noexcept;
double StrToDate(std::string_view text);
double StrToTime(std::string_view text);
double StrToDateTime(std::string_view text);

}  // namespace vqx
