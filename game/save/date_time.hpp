// A calendar date and time as the save record keeps it: 100-ns ticks since 0001-01-01T00:00:00
// and whether the time is UTC or of unspecified kind, with the ISO 8601 text of the save file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace DataLocal {

enum class DateTimeKind { Unspecified, Utc };

struct DateTime {
  static constexpr int64_t kTicksPerSecond = 10000000;
  static constexpr int64_t kUnixEpochTicks = 621355968000000000;  // 1970-01-01T00:00:00.
  static constexpr int64_t kMaxTicks = 3155378975999999999;       // 9999-12-31T23:59:59.9999999.

  int64_t Ticks = 0;
  DateTimeKind Kind = DateTimeKind::Unspecified;

  // The engine's UTC clock as a UTC date-time.
  static DateTime UtcNow();
  // Nothing for a date or time outside the calendar (month 13, 30 February, hour 24, year 0).
  static std::optional<DateTime> FromParts(int year, int month, int day, int hour = 0,
                                           int minute = 0, int second = 0,
                                           DateTimeKind kind = DateTimeKind::Unspecified);

  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const { return static_cast<int>(Ticks / (3600 * kTicksPerSecond) % 24); }
  int Minute() const { return static_cast<int>(Ticks / (60 * kTicksPerSecond) % 60); }
  int Second() const { return static_cast<int>(Ticks / kTicksPerSecond % 60); }

  // "yyyy-MM-ddTHH:mm:ss", then up to seven fraction digits without trailing zeros, then "Z" for
  // a UTC time: "0001-01-01T00:00:00", "2024-03-05T08:09:10.5Z".
  std::string ToIso8601() const;
  // The same forms; a numeric offset ("+02:00") is converted to a UTC time. Nothing for any
  // other text or a time outside the calendar.
  static std::optional<DateTime> ParseIso8601(std::string_view text);

  friend bool operator==(const DateTime&, const DateTime&) = default;
};

}  // namespace DataLocal
