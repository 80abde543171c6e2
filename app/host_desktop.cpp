// The desktop host's loop: frames back to back, paced by the swap's vsync and the target rate.
#ifndef __EMSCRIPTEN__

#include <chrono>
#include <thread>

#include "app/host.hpp"
#include "engine/core/core.hpp"

namespace App {

using namespace Engine;

void ApplyPlatformDefaults(Options&) {}

void Host::StartPlatform() {}

void Host::PaceFrame() {
  using Clock = std::chrono::steady_clock;
  // Nothing is shown while iconified and the swap may not wait: do not spin.
  if (iconified_) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  if (int target = Application::TargetFrameRate(); target > 0) {
    const Clock::time_point now = Clock::now();
    if (nextFrame_ == Clock::time_point()) nextFrame_ = now;
    nextFrame_ +=
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / target));
    if (nextFrame_ > now)
      std::this_thread::sleep_until(nextFrame_);
    else
      nextFrame_ = now;  // Too slow for the target: do not try to catch up.
  }
}

int Host::Run(World& world, ScriptDriver* script) {
  long long frames = 0;
  bool limitReached = false;
  while (Frame(world)) {
    ++frames;
    if (LimitReached(frames)) {
      limitReached = true;
      break;
    }
  }
  return Finish(world, script, limitReached);
}

}  // namespace App

#endif  // !__EMSCRIPTEN__
