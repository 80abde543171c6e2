// The payload records channels carry. The raiser makes a new record for each raise and every
// listener receives the same one; it lives as long as any holder keeps it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/math/math.hpp"

namespace Quillmoor::Events {

// A rewarded-video request; every callback may be empty.
class AdsShowRewardedData {
 public:
  std::function<void()> OnAvailable;     // Just before a video is shown.
  std::function<void()> OnNotAvailable;  // No video is ready; nothing is shown.
  std::function<void()> OnCompleted;     // The reward has been earned.
  std::function<void()> OnClosed;        // The video has been closed.
};

class FlyCoinData {
 public:
  Engine::Vector2 Position;  // Where the coins start, in the UI's world space.
  std::function<void()> OnCompleted;
};

class LoadingScreenData {
 public:
  bool IsLaunching = false;
  std::string Scene;
  float MinLoadTime = 0.0f;               // Seconds the loading screen stays at least.
  std::function<bool()> LaunchCondition;  // When set, the load finishes only once it holds.
};

}  // namespace Quillmoor::Events
