// The game's UTC clock.
#include "engine/core/clock.hpp"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "engine/core/time.hpp"
#include "engine/core/world.hpp"

namespace Engine {

namespace {

struct ClockState {
  bool fixedStart = false;
  double startEpoch = 0.0;
  double startUnscaled = 0.0;
  double offset = 0.0;
};

ClockState& Clock() {
  static ClockState state;
  return state;
}

double Unscaled() {
  return World::TryGet() != nullptr ? Time::UnscaledTime() : 0.0;
}

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

}  // namespace

double UtcClock::NowSeconds() {
  ClockState& c = Clock();
  if (c.fixedStart) return c.startEpoch + (Unscaled() - c.startUnscaled) + c.offset;
  auto now = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::duration<double>(now).count() + c.offset;
}

int64_t UtcClock::NowTicks() {
  return static_cast<int64_t>(NowSeconds() * 1e7);
}

void UtcClock::SetStart(double epochSeconds) {
  ClockState& c = Clock();
  c.fixedStart = true;
  c.startEpoch = epochSeconds;
  c.startUnscaled = Unscaled();
  c.offset = 0.0;
}

void UtcClock::UseSystemClock() {
  Clock() = ClockState();
}

void UtcClock::Advance(double seconds) {
  Clock().offset += seconds;
}

std::optional<double> UtcClock::ParseIso8601(std::string_view text) {
  int y, mo, d, h, mi, s;
  char z = 0;
  std::string str(text);
  char tail = 0;
  if (std::sscanf(str.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c%c", &y, &mo, &d, &h, &mi, &s, &z,
                  &tail) != 7 ||
      z != 'Z' || str.size() != 20)
    return std::nullopt;
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60 || h < 0 || mi < 0 ||
      s < 0)
    return std::nullopt;
  int64_t days = DaysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d));
  return static_cast<double>(days) * 86400.0 + h * 3600.0 + mi * 60.0 + s;
}

std::string UtcClock::FormatIso8601(double epochSeconds) {
  std::time_t t = static_cast<std::time_t>(epochSeconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

}  // namespace Engine
