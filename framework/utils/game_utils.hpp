// Game-wide constants and small helpers: asset keys, object tags, hand directions, day and money
// arithmetic.
#pragma once

#include <cstdint>
#include <string>

#include "framework/utils/time_utils.hpp"

namespace Root::Scripts::Pattern {

class Constants {
 public:
  static constexpr const char* Config = "config";
  // The asset key of a level, filled with its number.
  static constexpr const char* LevelFormat = "Level{0}";
};

class TagName {
 public:
  static constexpr const char* Hand = "Hand";
  static constexpr const char* Chainsaw = "Chainsaw";
  static constexpr const char* Coin = "Coin";
  static constexpr const char* Player = "Player";
};

enum class HandTake { Right = 0, Left = 1, Up = 2, Down = 3, Null = 4 };

class GameUtils {
 public:
  static constexpr int TimePerDay = 86400;
  static bool IsPlaying;
  // Seconds since 1970-01-01 UTC, set by whoever keeps the game's time; 0 until then.
  static double TimeNow;

  // Whole days in `time` seconds, truncated.
  static int64_t DayOfTime(double time) { return static_cast<int64_t>(time / TimePerDay); }
  static int64_t DayUtc(double time) { return static_cast<int64_t>(time / TimePerDay); }
  static int64_t SecondToTick(double seconds) {
    return static_cast<int64_t>(seconds * 10'000'000.0);
  }
  // 1 Monday to 7 Sunday, of TimeNow.
  static int CurrentDayOfWeek();
  static Quillmoor::Utils::DateTime ConvertUnixTimeToDateTimeUtc(double seconds);
  static double ConvertDateTimeToSeconds(const Quillmoor::Utils::DateTime& date);
  // The start of the date's day, in seconds since 1970-01-01.
  static double StartTimeOfDayUtc(const Quillmoor::Utils::DateTime& date);
  // The start of the day of `time` seconds plus one tick.
  static double StartTimeOfDayUtc(double time);
  // 1000 and up as K, a million as M, a billion as B, each rounded to `dot` decimals (ties to
  // even): 1500 gives 2K, 1500 with one decimal 1.5K.
  static std::string FormatMoneyK(double value, int dot = 0);
};

}  // namespace Root::Scripts::Pattern
