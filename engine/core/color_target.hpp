// A component whose colour can be driven from outside (animation tracks, fades), such as a UI
// image or a text. Kept in the core so animation needs no knowledge of the UI.
#pragma once

#include "engine/math/math.hpp"

namespace Engine {

class IColorTarget {
 public:
  virtual ~IColorTarget() = default;
  virtual Color GetColor() const = 0;
  virtual void SetColor(const Color& color) = 0;
};

}  // namespace Engine
