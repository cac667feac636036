/*
 * Converts between ISO text and date-time numbers whose whole part counts days and whose fraction
 * is the time of day. Reading goes by fixed character positions and leaves impossible dates and
 * times to the encoding functions; writing decodes the number and prints the same layout.
 */
#include "db/vqxIsoDate.h"

#include <cmath>
#include <cstdio>

#include "base/vqxDateTime.h"

namespace vqx {
namespace {

// Demands exactly `count` digits and checks the length itself, so callers may ask past the end of
// the text.
bool Digits(std::string_view s, size_t pos, size_t count, int& value) noexcept {
  if (pos + count > s.size()) return false;
  value = 0;
  for (size_t i = pos; i < pos + count; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    value = value * 10 + (s[i] - '0');
  }
  return true;
}

bool TryTime(std::string_view s, double& time) noexcept {
  int h = 0, m = 0, sec = 0, ms = 0;
  if (!Digits(s, 0, 2, h) || s.size() < 5 || s[2] != ':' || !Digits(s, 3, 2, m)) return false;
  size_t pos = 5;
  if (pos < s.size()) {
    if (s[pos] != ':' || !Digits(s, pos + 1, 2, sec)) return false;
    pos += 3;
    if (pos < s.size()) {
      if (s[pos] != '.') return false;
      size_t digits = 0;
      for (++pos; pos < s.size(); ++pos, ++digits) {
        if (s[pos] < '0' || s[pos] > '9') return false;
        // Digits after the third are checked but dropped, and shorter fractions are padded below:
        // .25 gives 250, and so does .2509.
        if (digits < 3) ms = ms * 10 + (s[pos] - '0');
      }
      if (digits == 0) return false;
      for (; digits < 3; ++digits) ms *= 10;
    }
  }
  return TryEncodeTime(h, m, sec, ms, time);
}

}  // namespace

bool TryIsoToDateTime(std::string_view text, double& dateTime) noexcept {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // A colon at index 2 can only mean a time, since a date has its third year digit there.
  if (text.size() >= 3 && text[2] == ':') return TryTime(text, dateTime);
  int y = 0, m = 0, d = 0;
  if (text.size() < 10 || !Digits(text, 0, 4, y) || text[4] != '-' || !Digits(text, 5, 2, m) || text[7] != '-' ||
      !Digits(text, 8, 2, d))
    return false;
  double date = 0;
  if (!TryEncodeDate(y, m, d, date)) return false;
  double time = 0;
  if (text.size() > 10) {
    if ((text[10] != ' ' && text[10] != 'T') || !TryTime(text.substr(11), time)) return false;
  }
  // Before day 0 the time is subtracted, because the fraction counts by its size even in a
  // negative number: day -1 at 06:00 is -1.25, not -0.75.
  dateTime = date < 0 ? date - time : date + time;
  return true;
}

std::string TimeToIso(double dateTime) {
  const DateParts p = DecodeDateTime(dateTime);
  char buf[32];
  if (p.MSec) std::snprintf(buf, sizeof buf, "%02d:%02d:%02d.%03d", p.Hour, p.Minute, p.Second, p.MSec);
  else std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", p.Hour, p.Minute, p.Second);
  return buf;
}

std::string DateTimeToIso(double dateTime, bool withTime) {
  const DateParts p = DecodeDateTime(dateTime);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", p.Year, p.Month, p.Day);
  std::string s = buf;
  if (withTime || p.Hour || p.Minute || p.Second || p.MSec) s += ' ' + TimeToIso(dateTime);
  return s;
}

}  // namespace vqx
