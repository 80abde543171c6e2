// Whether a screen point is over the user interface.
#pragma once

#include "engine/input/event_system.hpp"
#include "engine/math/math.hpp"

namespace Quillmoor::Utils {

class InputUtils {
 public:
  // True when a UI element that takes the pointer lies under `pos` (screen pixels).
  static bool IsPointerOverUI(Engine::Vector2 pos) {
    return Engine::EventSystem::IsPointOverUI(pos);
  }
};

}  // namespace Quillmoor::Utils
