// Layer names: the engine's own, plus the ones content adds at start.
#include "engine/core/layers.hpp"

#include <array>

#include "engine/core/log.hpp"

namespace Engine {

namespace {

std::array<std::string, LayerMask::kLayerCount>& Names() {
  static std::array<std::string, LayerMask::kLayerCount> names = [] {
    std::array<std::string, LayerMask::kLayerCount> n;
    n[LayerMask::kDefault] = "Default";
    n[1] = "TransparentFX";
    n[LayerMask::kIgnoreRaycast] = "Ignore Raycast";
    n[LayerMask::kWater] = "Water";
    n[LayerMask::kUI] = "UI";
    n[LayerMask::kHand] = "Hand";
    return n;
  }();
  return names;
}

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
  if (name.empty()) return -1;
  const auto& names = Names();
  for (int i = 0; i < kLayerCount; ++i)
    if (names[static_cast<size_t>(i)] == name) return i;
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer >= kLayerCount) return {};
  return Names()[static_cast<size_t>(layer)];
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  int mask = 0;
  for (std::string_view n : names)
    mask |= Of(NameToLayer(n));
  return mask;
}

bool LayerMask::SetLayerName(int layer, std::string_view name) {
  if (layer < 0 || layer >= kLayerCount) {
    Log::Error("Cannot name layer " + std::to_string(layer) + ": layers are 0 to 31");
    return false;
  }
  int existing = NameToLayer(name);
  if (existing >= 0 && existing != layer) {
    Log::Error("Cannot name layer " + std::to_string(layer) + " '" + std::string(name) +
               "': layer " + std::to_string(existing) + " already has that name");
    return false;
  }
  Names()[static_cast<size_t>(layer)] = std::string(name);
  return true;
}

}  // namespace Engine
