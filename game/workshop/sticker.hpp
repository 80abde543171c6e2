// The stage root of the paint-and-sticker route: it makes the slot's paintable hand model with
// fresh textures named after the slot, lets two fingers pinch it nearer or farther, and in the
// end saves what was painted on it.
#pragma once

#include <memory>

#include "engine/core/behaviour.hpp"
#include "engine/math/math.hpp"
#include "game/level/level_config.hpp"
#include "game/save/game_data_local.hpp"

class Sticker : public Engine::Behaviour {
 public:
  std::shared_ptr<DataLocal::DataSlotHand> m_DataSlot;
  Engine::Ref<Engine::Transform> m_HandPaint;
  // The model's local z allowed by the pinch zoom.
  float distanceMin = 0.7f;
  float distanceMax = 1.3f;

  // Makes the configuration's paint model under the stage with fresh textures for the slot;
  // without a configuration or slot the stage stays empty (logged).
  void Initialized(const DataHandConfig* handConfig,
                   std::shared_ptr<DataLocal::DataSlotHand> dataSlot);
  // Two fingers pinch the model: its local z moves by the change of their distance, within
  // [distanceMin, distanceMax].
  void Update() override;
  // The model's local z after a pinch of two fingers at p0, p1 that moved by d0, d1 this frame.
  static float PinchZ(float z, Engine::Vector2 p0, Engine::Vector2 d0, Engine::Vector2 p1,
                      Engine::Vector2 d1, float min, float max);

  // Saves every paintable texture under the stage, in hierarchy order, under the slot's save
  // names, and marks the slot's save entry as painted (not a stencil).
  void Save();
};
