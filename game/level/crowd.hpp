// A crowd of baked spectators (the stands of a level): each idles on its own row of the clip;
// now and then one cheers or waves; and every human caged sends a cheer through the whole crowd,
// from one end of the stands to the other.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "game/baked_animation/baked_animator.hpp"

class Crowd : public Engine::Behaviour {
 public:
  // Ordered along the stands, so a cheer runs through them in this order.
  std::vector<Engine::Ref<BakedAnimator>> spectators;
  std::string clipIdle = "Idle";
  std::string clipCheer = "Cheer";
  std::vector<std::string> clipsNowAndThen = {"Cheer", "Wave"};
  float reactEvery = 0.15f;  // Seconds between two spectators' own reactions.
  float cheerSweep = 1.2f;   // Seconds a cheer takes from one end of the stands to the other.

  void Start() override;
  void Update() override;

 private:
  void CheerAll();

  float reactTimer_ = 0.0f;
  int humansLeft_ = -1;
  uint32_t seed_ = 0x5eed;
  std::vector<std::pair<float, size_t>> pending_;  // Due time and spectator, latest first.
};
