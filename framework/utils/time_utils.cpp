// Time helpers.
#include "framework/utils/time_utils.hpp"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "engine/core/clock.hpp"

namespace Quillmoor::Utils {

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(y + (month <= 2));
}

// Seconds the local zone is ahead of UTC at `utcSeconds`.
int64_t LocalOffsetSeconds(double utcSeconds) {
  std::time_t t = static_cast<std::time_t>(std::floor(utcSeconds));
  std::tm local{};
  localtime_r(&t, &local);
  return local.tm_gmtoff;
}

std::string TwoDigits(int64_t v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%02lld", static_cast<long long>(v));
  return buf;
}

}  // namespace

DateTime DateTime::FromCivil(int year, int month, int day, int hour, int minute, int second,
                             DateTimeKind kind) {
  int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  int64_t seconds = days * 86400 + hour * 3600 + minute * 60 + second;
  return DateTime(seconds * kTicksPerSecond, kind);
}

void DateTime::Civil(int& year, int& month, int& day) const {
  CivilFromDays(FloorDiv(ticks_, kTicksPerDay), year, month, day);
}

int DateTime::Year() const {
  int y, m, d;
  Civil(y, m, d);
  return y;
}
int DateTime::Month() const {
  int y, m, d;
  Civil(y, m, d);
  return m;
}
int DateTime::Day() const {
  int y, m, d;
  Civil(y, m, d);
  return d;
}
int DateTime::Hour() const {
  return static_cast<int>((ticks_ - Date().ticks_) / (3600 * kTicksPerSecond));
}
int DateTime::Minute() const {
  return static_cast<int>((ticks_ - Date().ticks_) / (60 * kTicksPerSecond) % 60);
}
int DateTime::Second() const {
  return static_cast<int>((ticks_ - Date().ticks_) / kTicksPerSecond % 60);
}

int DateTime::DayOfWeek() const {
  // 1970-01-01 was a Thursday.
  int64_t days = FloorDiv(ticks_, kTicksPerDay);
  return static_cast<int>(((days + 4) % 7 + 7) % 7);
}

DateTime DateTime::AddSeconds(double seconds) const {
  return DateTime(ticks_ + static_cast<int64_t>(std::llround(seconds * kTicksPerSecond)), kind_);
}

std::string DateTime::ToString() const {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", Year(), Month(), Day(), Hour(),
                Minute(), Second());
  return buf;
}

const DateTime TimeUtils::Epoch(0, DateTimeKind::Unspecified);
const DateTime TimeUtils::EpochUtc(0, DateTimeKind::Utc);
float TimeUtils::TargetTimeScale = 1.0f;

DateTime TimeUtils::Now() {
  double utc = Engine::UtcClock::NowSeconds();
  return DateTime(
      Engine::UtcClock::NowTicks() + LocalOffsetSeconds(utc) * DateTime::kTicksPerSecond,
      DateTimeKind::Local);
}

int64_t TimeUtils::CurrentTicks() {
  return Now().Ticks();
}
int64_t TimeUtils::CurrentTicksUtc() {
  return Engine::UtcClock::NowTicks();
}
double TimeUtils::CurrentSeconds() {
  return TicksToSeconds(CurrentTicks());
}
double TimeUtils::CurrentDays() {
  return SecondsToDays(CurrentSeconds());
}
double TimeUtils::CurrentSecondsUtc() {
  return TicksToSeconds(CurrentTicksUtc());
}

std::string TimeUtils::FormatTimeSpan(double seconds) {
  int64_t s = seconds > 0 ? static_cast<int64_t>(seconds) : 0;
  return TwoDigits(s / 3600) + ":" + TwoDigits(s / 60 % 60) + ":" + TwoDigits(s % 60);
}

std::string TimeUtils::FormatTimeSpanExcludeSecond(double seconds) {
  int64_t s = seconds > 0 ? static_cast<int64_t>(seconds) : 0;
  return TwoDigits(s / 3600) + ":" + TwoDigits(s / 60 % 60);
}

}  // namespace Quillmoor::Utils
