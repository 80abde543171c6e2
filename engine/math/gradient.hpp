// A colour gradient: colour keys and alpha keys along 0..1, evaluated by linear blending between
// the neighbouring keys and held at the first and last keys outside them.
#pragma once

#include <vector>

#include "engine/math/math.hpp"

namespace Engine {

struct GradientColorKey {
  Color color;
  float time = 0.0f;
};

struct GradientAlphaKey {
  float alpha = 1.0f;
  float time = 0.0f;
};

class Gradient {
 public:
  Gradient() = default;
  // Keys in any order; no alpha keys means opaque.
  Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys = {});

  // White without colour keys; `time` is clamped to 0..1.
  Color Evaluate(float time) const;
  const std::vector<GradientColorKey>& ColorKeys() const { return colorKeys_; }
  const std::vector<GradientAlphaKey>& AlphaKeys() const { return alphaKeys_; }

 private:
  std::vector<GradientColorKey> colorKeys_;
  std::vector<GradientAlphaKey> alphaKeys_;
};

}  // namespace Engine
