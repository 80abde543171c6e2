// Colour gradients.
#include "engine/math/gradient.hpp"

#include <algorithm>

namespace Engine {

namespace {

// Blends the values of the keys either side of `t` (keys sorted by time).
template <class Key, class Get>
auto Sample(const std::vector<Key>& keys, float t, Get get) {
  if (t <= keys.front().time) return get(keys.front());
  if (t >= keys.back().time) return get(keys.back());
  for (size_t i = 1; i < keys.size(); ++i) {
    if (t > keys[i].time) continue;
    const float span = keys[i].time - keys[i - 1].time;
    const float k = span > 0.0f ? (t - keys[i - 1].time) / span : 1.0f;
    return get(keys[i - 1]) + (get(keys[i]) - get(keys[i - 1])) * k;
  }
  return get(keys.back());
}

}  // namespace

Gradient::Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys)
    : colorKeys_(std::move(colorKeys)), alphaKeys_(std::move(alphaKeys)) {
  std::stable_sort(colorKeys_.begin(), colorKeys_.end(),
                   [](const auto& a, const auto& b) { return a.time < b.time; });
  std::stable_sort(alphaKeys_.begin(), alphaKeys_.end(),
                   [](const auto& a, const auto& b) { return a.time < b.time; });
}

Color Gradient::Evaluate(float time) const {
  const float t = std::clamp(time, 0.0f, 1.0f);
  if (colorKeys_.empty()) return Color::White();
  const Vector3 rgb = Sample(colorKeys_, t, [](const GradientColorKey& k) {
    return Vector3(k.color.r, k.color.g, k.color.b);
  });
  const float a = alphaKeys_.empty()
                      ? 1.0f
                      : Sample(alphaKeys_, t, [](const GradientAlphaKey& k) { return k.alpha; });
  return Color(rgb.x, rgb.y, rgb.z, a);
}

}  // namespace Engine
