// Game and real time of the current frame.
#pragma once

#include <cstdint>

namespace Engine {

class Time {
 public:
  // Seconds of game time this frame (the fixed step inside fixed-step callbacks).
  static float DeltaTime();
  static float UnscaledDeltaTime();
  // Game time since start; stands still while the time scale is 0.
  static double GetTime();
  static double UnscaledTime();
  static double RealtimeSinceStartup() { return UnscaledTime(); }
  static float TimeScale();
  // 0 stops game time and fixed steps; negative values are taken as 0.
  static void SetTimeScale(float scale);
  static int64_t FrameCount();
  static float FixedDeltaTime();
  static void SetFixedDeltaTime(float seconds);
  // Fixed steps run per frame at most; the rest of a long frame is dropped.
  static int MaxFixedStepsPerFrame();
  static void SetMaxFixedStepsPerFrame(int steps);
  // A measured frame delta is capped at this, so a stall does not teleport the game.
  static float MaximumDeltaTime();
  static void SetMaximumDeltaTime(float seconds);
  static bool InFixedStep();
};

}  // namespace Engine
