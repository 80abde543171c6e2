// Civil-calendar arithmetic on day counts (proleptic Gregorian), and the ISO 8601 text.
#include "game/save/date_time.hpp"

#include <cstdio>

#include "engine/core/clock.hpp"

namespace DataLocal {

namespace {

constexpr int64_t kTicksPerDay = 86400 * DateTime::kTicksPerSecond;

// Days from 0001-01-01 for a date, and back (after Howard Hinnant's civil-date algorithms).
int64_t DaysFromCivil(int64_t y, int m, int d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 306;  // 0000-03-01 is day -306, so 0001-01-01 is day 0.
}

void CivilFromDays(int64_t days, int& year, int& month, int& day) {
  int64_t z = days + 306;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

int DaysInMonth(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}

bool Digits(std::string_view s, size_t at, size_t n, int& out) {
  if (at + n > s.size()) return false;
  out = 0;
  for (size_t i = at; i < at + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    out = out * 10 + (s[i] - '0');
  }
  return true;
}

}  // namespace

DateTime DateTime::UtcNow() {
  return {Engine::UtcClock::NowTicks() + kUnixEpochTicks, DateTimeKind::Utc};
}

std::optional<DateTime> DateTime::FromParts(int year, int month, int day, int hour, int minute,
                                            int second, DateTimeKind kind) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
      day > DaysInMonth(year, month) || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
      second < 0 || second > 59)
    return std::nullopt;
  int64_t ticks = DaysFromCivil(year, month, day) * kTicksPerDay +
                  ((hour * 60 + minute) * 60 + static_cast<int64_t>(second)) * kTicksPerSecond;
  return DateTime{ticks, kind};
}

int DateTime::Year() const {
  int y, m, d;
  CivilFromDays(Ticks / kTicksPerDay, y, m, d);
  return y;
}
int DateTime::Month() const {
  int y, m, d;
  CivilFromDays(Ticks / kTicksPerDay, y, m, d);
  return m;
}
int DateTime::Day() const {
  int y, m, d;
  CivilFromDays(Ticks / kTicksPerDay, y, m, d);
  return d;
}

std::string DateTime::ToIso8601() const {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", Year(), Month(), Day(), Hour(),
                Minute(), Second());
  std::string out = buf;
  int fraction = static_cast<int>(Ticks % kTicksPerSecond);
  if (fraction != 0) {
    std::snprintf(buf, sizeof buf, ".%07d", fraction);
    std::string f = buf;
    while (f.back() == '0')
      f.pop_back();
    out += f;
  }
  if (Kind == DateTimeKind::Utc) out += 'Z';
  return out;
}

std::optional<DateTime> DateTime::ParseIso8601(std::string_view s) {
  int year, month, day, hour, minute, second;
  if (!Digits(s, 0, 4, year) || s.size() < 19 || s[4] != '-' || !Digits(s, 5, 2, month) ||
      s[7] != '-' || !Digits(s, 8, 2, day) || s[10] != 'T' || !Digits(s, 11, 2, hour) ||
      s[13] != ':' || !Digits(s, 14, 2, minute) || s[16] != ':' || !Digits(s, 17, 2, second))
    return std::nullopt;
  auto date = FromParts(year, month, day, hour, minute, second);
  if (!date) return std::nullopt;
  size_t at = 19;
  if (at < s.size() && s[at] == '.') {
    size_t start = ++at;
    int64_t fraction = 0;
    while (at < s.size() && s[at] >= '0' && s[at] <= '9' && at - start < 7)
      fraction = fraction * 10 + (s[at++] - '0');
    if (at == start) return std::nullopt;
    for (size_t n = at - start; n < 7; ++n)
      fraction *= 10;
    // Digits finer than a tick (other writers give up to nine) are dropped.
    while (at < s.size() && s[at] >= '0' && s[at] <= '9')
      ++at;
    date->Ticks += fraction;
  }
  if (at == s.size()) return date;
  if (s[at] == 'Z' && at + 1 == s.size()) {
    date->Kind = DateTimeKind::Utc;
    return date;
  }
  int offsetHours, offsetMinutes;
  if ((s[at] == '+' || s[at] == '-') && at + 6 == s.size() && Digits(s, at + 1, 2, offsetHours) &&
      s[at + 3] == ':' && Digits(s, at + 4, 2, offsetMinutes) && offsetHours <= 14 &&
      offsetMinutes <= 59) {
    int64_t offset = (offsetHours * 60 + offsetMinutes) * 60 * kTicksPerSecond;
    int64_t utc = date->Ticks + (s[at] == '+' ? -offset : offset);
    if (utc < 0 || utc > kMaxTicks) return std::nullopt;
    return DateTime{utc, DateTimeKind::Utc};
  }
  return std::nullopt;
}

}  // namespace DataLocal
