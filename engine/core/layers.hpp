// Layer names and masks: 32 layers, some named by the engine, the rest named by content.
// A mask has bit n set for layer n; cameras cull and ray casts filter by masks.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace Engine {

class LayerMask {
 public:
  static constexpr int kLayerCount = 32;
  static constexpr int kDefault = 0;
  static constexpr int kIgnoreRaycast = 2;
  static constexpr int kWater = 4;
  static constexpr int kUI = 5;
  static constexpr int kHand = 8;
  static constexpr int kEverything = ~0;

  // The layer with this name, or -1 when no layer has it.
  static int NameToLayer(std::string_view name);
  // The name of a layer; empty for an unnamed or out-of-range layer.
  static std::string LayerToName(int layer);
  // The mask of the named layers; unknown names add nothing.
  static int GetMask(std::initializer_list<std::string_view> names);
  // Names a layer for content ("Human", "Cage"...). False (and an error logged) for a layer
  // out of range or a name another layer already has.
  static bool SetLayerName(int layer, std::string_view name);
  // The mask with only this layer; 0 for a layer out of range.
  static constexpr int Of(int layer) {
    return layer >= 0 && layer < kLayerCount ? static_cast<int>(1u << layer) : 0;
  }
  static constexpr bool Contains(int mask, int layer) { return (mask & Of(layer)) != 0; }
};

}  // namespace Engine
