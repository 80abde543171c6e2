// Game-wide constants and small helpers.
#include "framework/utils/game_utils.hpp"

#include <algorithm>
#include <cmath>

#include "framework/utils/text_form.hpp"

namespace Root::Scripts::Pattern {

using Quillmoor::Utils::DateTime;
using Quillmoor::Utils::DateTimeKind;

bool GameUtils::IsPlaying = false;
double GameUtils::TimeNow = 0.0;

namespace {

// Rounds to `digits` decimals, ties to even: scaled, rounded and scaled back, so a value whose
// binary form lies just under a half rounds down.
double RoundDecimals(double value, int digits) {
  digits = std::clamp(digits, 0, 15);
  if (std::fabs(value) >= 1e16) return value;
  double power = std::pow(10.0, digits);
  return std::nearbyint(value * power) / power;
}

}  // namespace

int GameUtils::CurrentDayOfWeek() {
  int dow = DateTime(static_cast<int64_t>(TimeNow * DateTime::kTicksPerSecond), DateTimeKind::Utc)
                .DayOfWeek();
  return dow == 0 ? 7 : dow;
}

DateTime GameUtils::ConvertUnixTimeToDateTimeUtc(double seconds) {
  return DateTime(0, DateTimeKind::Utc).AddSeconds(seconds);
}

double GameUtils::ConvertDateTimeToSeconds(const DateTime& date) {
  return static_cast<double>(date.Ticks()) / DateTime::kTicksPerSecond;
}

double GameUtils::StartTimeOfDayUtc(const DateTime& date) {
  return ConvertDateTimeToSeconds(date.Date());
}

double GameUtils::StartTimeOfDayUtc(double time) {
  DateTime moment(static_cast<int64_t>(time * DateTime::kTicksPerSecond) + 1, DateTimeKind::Utc);
  return StartTimeOfDayUtc(moment);
}

std::string GameUtils::FormatMoneyK(double value, int dot) {
  using Quillmoor::Utils::DoubleToText;
  if (value >= 1'000'000'000.0) return DoubleToText(RoundDecimals(value / 1e9, dot)) + "B";
  if (value >= 1'000'000.0) return DoubleToText(RoundDecimals(value / 1e6, dot)) + "M";
  if (value >= 1000.0) return DoubleToText(RoundDecimals(value / 1000.0, dot)) + "K";
  return DoubleToText(RoundDecimals(value, dot));
}

}  // namespace Root::Scripts::Pattern
