// Time helpers on the framework's time stamps: 64-bit counts of 100-nanosecond ticks since
// 1970-01-01 00:00:00, read from the game's UTC clock (so a scripted start date holds here too).
#pragma once

#include <cstdint>
#include <string>

namespace Quillmoor::Utils {

enum class DateTimeKind { Unspecified, Utc, Local };

// A calendar moment as ticks since 1970-01-01 00:00:00 of its own kind (UTC, local wall clock,
// or unspecified).
class DateTime {
 public:
  static constexpr int64_t kTicksPerSecond = 10'000'000;
  static constexpr int64_t kTicksPerDay = 86'400 * kTicksPerSecond;

  DateTime() = default;
  DateTime(int64_t ticks, DateTimeKind kind) : ticks_(ticks), kind_(kind) {}
  static DateTime FromCivil(int year, int month, int day, int hour = 0, int minute = 0,
                            int second = 0, DateTimeKind kind = DateTimeKind::Unspecified);

  int64_t Ticks() const { return ticks_; }
  DateTimeKind Kind() const { return kind_; }
  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const;
  int Minute() const;
  int Second() const;
  // 0 Sunday to 6 Saturday.
  int DayOfWeek() const;
  // Midnight of the same day.
  DateTime Date() const { return DateTime(FloorDiv(ticks_, kTicksPerDay) * kTicksPerDay, kind_); }
  DateTime AddTicks(int64_t ticks) const { return DateTime(ticks_ + ticks, kind_); }
  DateTime AddSeconds(double seconds) const;
  // "YYYY-MM-DD HH:MM:SS".
  std::string ToString() const;

  friend bool operator==(const DateTime& a, const DateTime& b) { return a.ticks_ == b.ticks_; }

 private:
  static int64_t FloorDiv(int64_t a, int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
  }
  void Civil(int& year, int& month, int& day) const;
  int64_t ticks_ = 0;
  DateTimeKind kind_ = DateTimeKind::Unspecified;
};

class TimeUtils {
 public:
  static const DateTime Epoch;     // 1970-01-01 00:00:00, unspecified kind.
  static const DateTime EpochUtc;  // 1970-01-01 00:00:00 UTC.
  static float TargetTimeScale;    // 1 until changed.

  // The local wall-clock time.
  static DateTime Now();
  static int64_t CurrentTicks();
  static int64_t CurrentTicksUtc();
  static double CurrentDays();
  static double CurrentSeconds();
  static double CurrentSecondsUtc();

  static DateTime TicksToDateTime(int64_t ticks) { return Epoch.AddTicks(ticks); }
  static DateTime SecondsToDateTime(double seconds) { return Epoch.AddSeconds(seconds); }
  // Truncated toward zero.
  static int64_t SecondsToTicks(double seconds) {
    return static_cast<int64_t>(seconds * DateTime::kTicksPerSecond);
  }
  static double TicksToSeconds(int64_t ticks) {
    return static_cast<double>(ticks) / DateTime::kTicksPerSecond;
  }
  static double SecondsToDays(double seconds) { return seconds / 86400.0; }
  static double DaysToSeconds(double days) { return days * 86400.0; }
  static double TimespanSeconds(int64_t ticks, int64_t lastTicks) {
    return TicksToSeconds(ticks - lastTicks);
  }
  static double TimespanHours(int64_t ticks, int64_t lastTicks) {
    return TimespanSeconds(ticks, lastTicks) / 3600.0;
  }
  // "HH:MM:SS" with the hours counting on past a day ("27:03:09"); negatives read as zero.
  static std::string FormatTimeSpan(double seconds);
  // "HH:MM".
  static std::string FormatTimeSpanExcludeSecond(double seconds);
};

}  // namespace Quillmoor::Utils
