/*
 * Turns day-number date-times into calendar fields and text, and back. The whole part counts days
 * from 1899-12-30 and the fraction is the time of day, measured away from zero, so -1.25 is 06:00
 * on 1899-12-29. DaysFromCivil and CivilFromDays do the calendar arithmetic, and the encode and
 * decode functions around them check ranges. Formatting decodes the value once and walks a pattern
 * that may name other patterns from the settings. Parsing runs a Scanner over trimmed text, and
 * the Try functions write their result only on success.
 */
#include "base/vqxDateTime.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <vector>

#include "base/vqxError.h"
#include "base/vqxFormatSettings.h"
#include "base/vqxNumbers.h"
#include "base/vqxUtf8.h"

namespace vqx {
namespace {

// Days between 1970-01-01 and 1899-12-30.
constexpr long long kUnixEpochDays = 25569;

// Proleptic Gregorian calendar, days relative to 1970-01-01.
long long DaysFromCivil(long long y, unsigned m, unsigned d) noexcept {
  // Years run from March to February here, which puts the leap day at the very end; January and
  // February count with the year before.
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // With months counted from March = 0, (153 * month + 2) / 5 gives the days before each: 0, 31,
  // 61, 92 and so on.
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era is 400 years or 146097 days, and 719468 moves day 0 to 1970-01-01. For that date y is
  // 1969, era 4, yoe 369, doy 306 and doe 135080, so 584388 + 135080 - 719468 gives 0.
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, int& y, int& m, int& d) noexcept {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days so that dividing by 365 gives the year of the era. The last term
  // matters on the era's last day: 146096 - 100 + 4 - 1 = 145999, which is still year 399.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(static_cast<long long>(yoe) + era * 400 + (m <= 2));
}

int CurrentYear() {
  DateParts p;
  TryDecodeDateTime(Now(), p);
  return p.Year;
}

}  // namespace

bool IsLeapYear(int year) noexcept { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) noexcept {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return kDays[month - 1] + (month == 2 && IsLeapYear(year));
}

bool TryEncodeDate(int year, int month, int day, double& date) noexcept {
  // DaysInMonth answers 0 for a month outside 1 to 12, so the day test also refuses a bad month.
  if (year < 1 || year > 9999 || day < 1 || day > DaysInMonth(year, month)) return false;
  date = static_cast<double>(DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) +
                             kUnixEpochDays);
  return true;
}

bool TryEncodeTime(int hour, int minute, int second, int msec, double& time) noexcept {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 || msec > 999)
    return false;
  // 06:00 is 21600000 ms, a quarter of a day, so 0.25.
  time = ((hour * 3600.0 + minute * 60.0 + second) * 1000.0 + msec) / kMSecsPerDay;
  return true;
}

double EncodeDate(int year, int month, int day) {
  double d;
  if (!TryEncodeDate(year, month, day, d)) throw EConvertError("Invalid argument to date encode");
  return d;
}

double EncodeTime(int hour, int minute, int second, int msec) {
  double t;
  if (!TryEncodeTime(hour, minute, second, msec, t)) throw EConvertError("Invalid argument to time encode");
  return t;
}

bool TryDecodeDateTime(double dateTime, DateParts& parts) noexcept {
  // Written as a negated test so that NaN fails too. The bounds are a day wider than the limits
  // because a value with a time may lie up to a day beyond its whole day number; the check after
  // rounding settles it.
  if (!(dateTime >= kMinDateTime - 1 && dateTime < kMaxDateTime + 1)) return false;
  // Truncates rather than rounding down: -1.25 must give day -1, where floor would give -2.
  long long day = static_cast<long long>(std::trunc(dateTime));
  long long ms = std::llround(std::fabs(dateTime - static_cast<double>(day)) * kMSecsPerDay);
  // Rounding can reach a full day: a hair under 2.0 gives day 1 and 86400000 ms, which becomes day
  // 2 at 00:00.
  if (ms >= static_cast<long long>(kMSecsPerDay)) {
    ms -= static_cast<long long>(kMSecsPerDay);
    ++day;
  }
  if (day < kMinDateTime || day > kMaxDateTime) return false;
  CivilFromDays(day - kUnixEpochDays, parts.Year, parts.Month, parts.Day);
  parts.MSec = static_cast<int>(ms % 1000);
  ms /= 1000;
  parts.Second = static_cast<int>(ms % 60);
  ms /= 60;
  parts.Minute = static_cast<int>(ms % 60);
  parts.Hour = static_cast<int>(ms / 60);
  return true;
}

DateParts DecodeDateTime(double dateTime) {
  DateParts p;
  if (!TryDecodeDateTime(dateTime, p)) throw EConvertError("Invalid date/time value: " + FloatToStr(dateTime));
  return p;
}

// Answers 1 for Sunday to 7 for Saturday. The double remainder keeps days before 1970 from going
// negative: for day -5 it turns -1 into 6, so the answer is 7.
int DayOfWeek(double dateTime) {
  const DateParts p = DecodeDateTime(dateTime);
  const long long days = DaysFromCivil(p.Year, static_cast<unsigned>(p.Month), static_cast<unsigned>(p.Day));
  // 1970-01-01 was a Thursday (5 when Sunday is 1).
  return static_cast<int>(((days + 4) % 7 + 7) % 7) + 1;
}

double Now() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  const int ms = static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
  double date = 0, time = 0;
  TryEncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, date);
  // tm_sec can be 60 in a leap second, which TryEncodeTime would refuse, leaving the time at 0.
  TryEncodeTime(local.tm_hour, local.tm_min, std::min(local.tm_sec, 59), ms, time);
  return date + time;
}

double Today() { return std::floor(Now()); }
double TimeOfDay() {
  const double n = Now();
  return n - std::floor(n);
}

// ---- formatting -------------------------------------------------------------------------

namespace {

class DateFormatter {
public:
  // Decoding here means that a value out of range raises EConvertError before any text is made.
  // The settings are held by reference, so they must outlive the formatter.
  DateFormatter(const FormatSettings& fs, double dt) : FS(fs), DT(dt), P(DecodeDateTime(dt)) {}

  // The two Run overloads differ in their second argument: an int depth formats a pattern, while a
  // size_t position counts how often a letter repeats there.
  void Run(std::string_view fmt, int depth) {
    if (depth > 2) return;  // patterns that name each other must not recurse forever
    if (fmt.empty()) fmt = "c";
    // Found out ahead, because the hour is written before a marker later in the pattern is
    // reached.
    const bool twelveHour = HasAmPm(fmt);
    char last = 0;
    size_t i = 0;
    while (i < fmt.size()) {
      const char c = fmt[i];
      char token = Upper(c);
      if (token >= 'A' && token <= 'Z') {
        // After an hour, M means minutes: in "hh:mm" the colon leaves last at 'H', while in
        // "yyyy-mm" last is 'Y' and M stays the month.
        if (token == 'M' && last == 'H') token = 'N';
        last = token;
      }
      const size_t count = Run(fmt, i);
      switch (token) {
        case 'Y':
          if (count <= 2) Number(P.Year % 100, 2);
          else Number(P.Year, 4);
          i += count;
          break;
        case 'M':
          if (count <= 2) Number(P.Month, count);
          else Out += count == 3 ? FS.ShortMonthNames[P.Month - 1] : FS.LongMonthNames[P.Month - 1];
          i += count;
          break;
        case 'D':
          if (count <= 2) Number(P.Day, count);
          else if (count == 3) Out += FS.ShortDayNames[DayOfWeek(DT) - 1];
          else if (count == 4) Out += FS.LongDayNames[DayOfWeek(DT) - 1];
          else if (count == 5) Run(FS.ShortDateFormat, depth + 1);
          else Run(FS.LongDateFormat, depth + 1);
          i += count;
          break;
        case 'H': {
          int h = P.Hour;
          // Hours 0 and 12 both show as 12, and 15 shows as 3.
          if (twelveHour) h = h % 12 == 0 ? 12 : h % 12;
          Number(h, count >= 2 ? 2 : 1);
          i += count;
          break;
        }
        case 'N':
          Number(P.Minute, count >= 2 ? 2 : 1);
          i += count;
          break;
        case 'S':
          Number(P.Second, count >= 2 ? 2 : 1);
          i += count;
          break;
        case 'Z':
          Number(P.MSec, count <= 2 ? 1 : 3);
          i += count;
          break;
        case 'T':
          Run(count == 1 ? FS.ShortTimeFormat : FS.LongTimeFormat, depth + 1);
          i += count;
          break;
        case 'C':
          Run(FS.ShortDateFormat, depth + 1);
          if (P.Hour || P.Minute || P.Second || P.MSec) {
            Out += ' ';
            Run(FS.LongTimeFormat, depth + 1);
          }
          i += count;
          break;
        case 'A':
          i += AmPm(fmt.substr(i));
          break;
        case '/':
          Out += FS.DateSeparator;
          ++i;
          break;
        case ':':
          Out += FS.TimeSeparator;
          ++i;
          break;
        case '\'':
        case '"': {
          const size_t end = fmt.find(c, i + 1);
          // An unclosed quote runs to the end of the pattern.
          const size_t stop = end == std::string_view::npos ? fmt.size() : end;
          Out.append(fmt.substr(i + 1, stop - i - 1));
          i = stop == fmt.size() ? stop : stop + 1;
          break;
        }
        default:
          Out += c;
          ++i;
          break;
      }
    }
  }

  std::string Out;

private:
  static char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

  static size_t Run(std::string_view fmt, size_t i) {
    size_t n = 1;
    while (i + n < fmt.size() && Upper(fmt[i + n]) == Upper(fmt[i])) ++n;
    return n;
  }

  static bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && SameText(s.substr(0, prefix.size()), prefix);
  }

  static bool HasAmPm(std::string_view fmt) {
    for (size_t i = 0; i < fmt.size(); ++i) {
      // Quoted text is skipped, so an "ampm" inside quotes does not switch to the 12-hour clock.
      if (fmt[i] == '\'' || fmt[i] == '"') {
        const size_t end = fmt.find(fmt[i], i + 1);
        if (end == std::string_view::npos) break;
        i = end;
        continue;
      }
      const auto rest = fmt.substr(i);
      if (StartsWith(rest, "am/pm") || StartsWith(rest, "a/p") || StartsWith(rest, "ampm")) return true;
    }
    return false;
  }

  size_t AmPm(std::string_view rest) {
    const bool pm = P.Hour >= 12;
    if (StartsWith(rest, "am/pm")) {
      // Copies the letters from the pattern, so "AM/PM" and "am/pm" keep their own case; "ampm"
      // takes the strings from the settings instead.
      const std::string_view src = pm ? rest.substr(3, 2) : rest.substr(0, 2);
      Out.append(src);
      return 5;
    }
    if (StartsWith(rest, "a/p")) {
      Out += pm ? rest[2] : rest[0];
      return 3;
    }
    if (StartsWith(rest, "ampm")) {
      Out += pm ? FS.TimePMString : FS.TimeAMString;
      return 4;
    }
    Out += rest[0];
    return 1;
  }

  void Number(int value, size_t width) {
    std::string digits = std::to_string(value);
    if (digits.size() < width) Out.append(width - digits.size(), '0');
    Out += digits;
  }

  const FormatSettings& FS;
  double DT;
  DateParts P;
};

}  // namespace

std::string FormatDateTime(std::string_view format, double dateTime, const FormatSettings& fs) {
  DateFormatter f(fs, dateTime);
  f.Run(format, 0);
  return std::move(f.Out);
}

std::string FormatDateTime(std::string_view format, double dateTime) {
  return FormatDateTime(format, dateTime, vqxFormatSettings());
}

// "ddddd", "tt" and "c" stand for the settings' short date, their long time, and the two together.
std::string DateToStr(double dateTime) { return FormatDateTime("ddddd", dateTime); }
std::string TimeToStr(double dateTime) { return FormatDateTime("tt", dateTime); }
std::string DateTimeToStr(double dateTime) { return FormatDateTime("c", dateTime); }

// ---- parsing ----------------------------------------------------------------------------

namespace {

struct Scanner {
  std::string_view S;
  size_t I = 0;

  void SkipSpaces() {
    while (I < S.size() && S[I] == ' ') ++I;
  }
  bool AtEnd() {
    SkipSpaces();
    return I >= S.size();
  }
  // Reads up to `maxDigits` digits; answers the digit count (0 when none).
  size_t Number(int& value, size_t maxDigits = 4) {
    SkipSpaces();
    size_t n = 0;
    value = 0;
    // The digit limit keeps value far from overflow; further digits stay for the next reader or
    // make AtEnd fail.
    while (I < S.size() && S[I] >= '0' && S[I] <= '9' && n < maxDigits) {
      value = value * 10 + (S[I] - '0');
      ++I, ++n;
    }
    return n;
  }
  bool Separator(std::string_view own, std::string_view others) {
    SkipSpaces();
    if (!own.empty() && S.substr(I, own.size()) == own) {
      I += own.size();
      return true;
    }
    if (I < S.size() && others.find(S[I]) != std::string_view::npos) {
      ++I;
      return true;
    }
    return false;
  }
  bool Word(std::string_view w) {
    SkipSpaces();
    if (w.empty() || S.size() - I < w.size() || !SameText(S.substr(I, w.size()), w)) return false;
    I += w.size();
    return true;
  }
};

// Order of the day, month and year fields in a date pattern, as the letters 'D', 'M', 'Y'.
std::string DateOrder(std::string_view pattern) {
  std::string order;
  for (char c : pattern) {
    const char u = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    if ((u == 'D' || u == 'M' || u == 'Y') && order.find(u) == std::string::npos) order += u;
  }
  // "dd/mm/yyyy" gives "DMY". The fallback guarantees all three letters, which ScanDate needs when
  // it erases 'Y' and indexes the rest.
  return order.size() == 3 ? order : "YMD";
}

int ExpandYear(int year, size_t digits, const FormatSettings& fs) {
  if (digits > 2) return year;
  const int current = CurrentYear();
  if (fs.TwoDigitYearCenturyWindow <= 0) return current / 100 * 100 + year;
  // In 2024 with a window of 50 the pivot is 1974, so 80 becomes 1980, while 30 first gives 1930
  // and then 2030.
  const int pivot = current - fs.TwoDigitYearCenturyWindow;
  int full = pivot / 100 * 100 + year;
  if (full < pivot) full += 100;
  return full;
}

bool ScanDate(Scanner& sc, double& date, const FormatSettings& fs) {
  int v[3];
  size_t digits[3];
  size_t n = 0;
  for (; n < 3; ++n) {
    // Two fields can be enough, so a missing separator ends the loop, not the scan: "1/2 10:00"
    // stops here before the 10.
    if (n > 0 && !sc.Separator(fs.DateSeparator, "/-.")) break;
    digits[n] = sc.Number(v[n]);
    if (digits[n] == 0) return false;
  }
  if (n < 2) return false;
  std::string order = DateOrder(fs.ShortDateFormat);
  int y = 0, m = 0, d = 0;
  size_t yDigits = 4;
  if (n == 2) {
    // Without a year the settings still decide the order: "MDY" becomes "MD", and the current year
    // is filled in.
    order.erase(order.find('Y'), 1);
    y = CurrentYear();
  } else if (digits[0] > 2) {
    // A first field of three or four digits is taken as the year, whatever order the settings
    // give.
    order = "YMD";
  }
  for (size_t k = 0; k < n; ++k) {
    switch (order[k]) {
      case 'Y': y = v[k], yDigits = digits[k]; break;
      case 'M': m = v[k]; break;
      default: d = v[k]; break;
    }
  }
  if (n == 3) y = ExpandYear(y, yDigits, fs);
  return TryEncodeDate(y, m, d, date);
}

bool ScanTime(Scanner& sc, double& time, const FormatSettings& fs) {
  bool pm = false, am = false;
  auto ampm = [&] {
    if (sc.Word(fs.TimeAMString) || sc.Word("AM")) am = true;
    else if (sc.Word(fs.TimePMString) || sc.Word("PM")) pm = true;
  };
  ampm();
  int h = 0, mi = 0, s = 0, ms = 0;
  if (sc.Number(h, 2) == 0) return false;
  // A bare number is no time unless AM or PM says so.
  const bool hasMinutes = sc.Separator(fs.TimeSeparator, ":");
  if (!hasMinutes) {
    ampm();
    if (!am && !pm) return false;
  }
  if (hasMinutes) {
    if (sc.Number(mi, 2) == 0) return false;
    if (sc.Separator(fs.TimeSeparator, ":")) {
      if (sc.Number(s, 2) == 0) return false;
      if (sc.Separator(fs.DecimalSeparator, ".")) {
        const size_t start = sc.I;
        if (sc.Number(ms, 3) == 0) return false;
        // ".5" reads 5 and is scaled to 500 ms.
        for (size_t k = sc.I - start; k < 3; ++k) ms *= 10;
      }
    }
  }
  if (!am && !pm) ampm();
  if (am || pm) {
    if (h < 1 || h > 12) return false;
    // 12 AM becomes 0, 12 PM stays 12 and 3 PM becomes 15.
    h = h % 12 + (pm ? 12 : 0);
  }
  return TryEncodeTime(h, mi, s, ms, time);
}

}  // namespace

bool TryStrToDate(std::string_view text, double& date, const FormatSettings& fs) noexcept {
  Scanner sc{TrimView(text)};
  double d;
  // Leftover text fails the parse, and the caller's date keeps its old value.
  if (!ScanDate(sc, d, fs) || !sc.AtEnd()) return false;
  date = d;
  return true;
}

bool TryStrToTime(std::string_view text, double& time, const FormatSettings& fs) noexcept {
  Scanner sc{TrimView(text)};
  double t;
  if (!ScanTime(sc, t, fs) || !sc.AtEnd()) return false;
  time = t;
  return true;
}

bool TryStrToDateTime(std::string_view text, double& dateTime, const FormatSettings& fs) noexcept {
  Scanner sc{TrimView(text)};
  double d = 0, t = 0;
  if (ScanDate(sc, d, fs)) {
    // A date alone means midnight; whatever follows it must be a time.
    if (!sc.AtEnd() && !ScanTime(sc, t, fs)) return false;
  } else {
    // The failed date scan may have used up digits, such as the 10 of "10:30", so the time is read
    // from the start.
    sc.I = 0;
    if (!ScanTime(sc, t, fs)) return false;
  }
  if (!sc.AtEnd()) return false;
  // A time belongs to its date's day, also before 1899-12-30.
  dateTime = d < 0 ? d - t : d + t;
  return true;
}

bool TryStrToDate(std::string_view text, double& date) noexcept { return TryStrToDate(text, date, vqxFormatSettings()); }
bool TryStrToTime(std::string_view text, double& time) noexcept { return TryStrToTime(text, time, vqxFormatSettings()); }
bool TryStrToDateTime(std::string_view text, double& dateTime) noexcept {
  return TryStrToDateTime(text, dateTime, vqxFormatSettings());
}

double StrToDate(std::string_view text) {
  double d;
  if (!TryStrToDate(text, d)) throw EConvertError("'" + std::string(text) + "' is not a valid date");
  return d;
}

double StrToTime(std::string_view text) {
  double t;
  if (!TryStrToTime(text, t)) throw EConvertError("'" + std::string(text) + "' is not a valid time");
  return t;
}

double StrToDateTime(std::string_view text) {
  double d;
  if (!TryStrToDateTime(text, d)) throw EConvertError("'" + std::string(text) + "' is not a valid date and time");
  return d;
}

}  // namespace vqx
