// The game's UTC clock: the system clock, or a start time given on the command line that then
// advances with real time (simulated real time when headless), plus scripted jumps.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

class UtcClock {
 public:
  // Seconds since 1970-01-01T00:00:00Z.
  static double NowSeconds();
  // 100-nanosecond ticks since 1970-01-01T00:00:00Z.
  static int64_t NowTicks();
  // Starts the clock at this moment (seconds since the epoch) from the current real time on.
  static void SetStart(double epochSeconds);
  // Back to the system clock.
  static void UseSystemClock();
  // Moves the clock forward, as if the device's date had changed.
  static void Advance(double seconds);
  // Parses "YYYY-MM-DDTHH:MM:SSZ"; nothing for any other text.
  static std::optional<double> ParseIso8601(std::string_view text);
  static std::string FormatIso8601(double epochSeconds);
};

}  // namespace Engine
