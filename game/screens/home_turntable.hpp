// The home hand's stand turns under the player's finger: a drag across the workshop spins the
// hand (on top of its own slow turn) and the turntable with it, with a ratchet's click as a spin
// begins. It reads the touch state the scene's input handler shares.
#pragma once

#include "engine/core/behaviour.hpp"
#include "engine/core/transform.hpp"
#include "framework/common/common.hpp"
#include "framework/variables/references.hpp"

class HomeTurntable : public Engine::Behaviour {
 public:
  Quillmoor::Variables::InputHandlerDataReference input;
  // Where the home hand stands (its HandHome below), and the stand's top.
  Engine::Ref<Engine::Transform> m_HomeModel;
  Engine::Ref<Engine::Transform> turntable;
  float degreesPerPixel = 0.3f;
  Engine::Ref<Quillmoor::Common::PlayAudioRandom> ratchet;

  void Update() override;

 private:
  bool spinning_ = false;
};
