// The touch state one input handler shares with its readers through a variable: the finger that
// drives the input this frame, a stop flag and a direction the readers may use.
#pragma once

#include <memory>
#include <optional>

#include "engine/input/input.hpp"
#include "engine/math/math.hpp"

namespace Quillmoor::Variables {

class InputHandlerData {
 public:
  // This frame's copy of the driving finger; empty when none (or once stopped).
  std::optional<Engine::Finger> Finger;
  // Input stopped for good: no finger is taken any more.
  bool Stopped = false;
  Engine::Vector2 Direction;

  bool IsActive() const { return Finger.has_value(); }
  bool Down() const { return Finger && Finger->down; }
  bool Up() const { return Finger && Finger->up; }
  // Touching, and not a finger that went down over the user interface.
  bool Drag() const { return Finger && !Finger->startedOverUI && Finger->touching; }
  bool Tap() const { return Finger && Finger->tap; }
  // The finger's screen point `distance` in front of the main camera; zero without a finger.
  Engine::Vector3 GetWorldPosition(float distance) const {
    return Finger ? Finger->GetWorldPosition(distance) : Engine::Vector3::Zero();
  }
};

using InputHandlerDataPtr = std::shared_ptr<InputHandlerData>;

}  // namespace Quillmoor::Variables
