// The root of every level scene: when the level starts it hands its humans, the device pose, the
// aiming limits and the scoped field of view to the game manager, and keeps the level's own
// sounds in step with the music setting (silent while a result is shown).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/audio/audio.hpp"
#include "engine/core/behaviour.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/math.hpp"
#include "game/dispatcher/event_dispatcher.hpp"

class Loader : public Engine::Behaviour {
 public:
  Engine::Ref<Engine::Transform> posCam;
  Engine::Vector3 rotCam;
  int32_t limitAngleX = 0;
  int32_t limitAngleY = 0;
  int32_t scopedFOV = 30;
  std::vector<Engine::Ref<Engine::AudioSource>> m_AudioSources;

  // Before the level's other behaviours start, so the level start (which completes every running
  // tween) comes before the scene's own tweens begin.
  int ExecutionOrder() const override { return -50; }

  void Start() override;
  void OnDisable() override;

  // Volume 0.5 with the music setting on, else 0.
  void UpdateMusic();

 private:
  EventCallback onChangeMusic_;
  EventCallback onReward_;
  bool registered_ = false;
};
