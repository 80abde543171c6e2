// What a human's baked animation plays, read from what the human is doing: walking to its target,
// standing (idling, waving now and then), panicking while the claw is out, struggling in the
// claw, and once dropped in the cage rolling up onto its seat and sitting.
#pragma once

#include <string>

#include "engine/core/behaviour.hpp"
#include "engine/core/transform.hpp"
#include "game/baked_animation/baked_animator.hpp"
#include "game/level/human.hpp"

namespace Velora {

class HumanMotion : public Engine::Behaviour {
 public:
  enum class State { Idle, Wave, Walk, Panic, Struggle, Landing, Caged };

  Engine::Ref<Human> human;
  Engine::Ref<BakedAnimator> animator;
  // The model: turned towards where the human walks, back to the human's facing when it stops.
  Engine::Ref<Engine::Transform> body;
  std::string clipIdle = "Idle", clipWalk = "Walk", clipWave = "Wave", clipPanic = "Panic",
              clipStruggle = "Struggle", clipSitUp = "Sit Up", clipSit = "Sit";
  // The model's turn at the first row of `clipSitUp`: lying on its side.
  Engine::Vector3 sitUpFromEuler{0, 0, 90};
  float waveEvery = 8.0f;    // Seconds between waves, on average.
  float waveFor = 2.0f;      // Seconds a wave lasts.
  float fade = 0.25f;        // Of the next clip's length, to fade into it.
  float landingWait = 1.0f;  // Seconds at most before a dropped human sits up, if never grounded.
  float turnSpeed = 240.0f;  // Degrees a second the model turns.

  State GetState() const { return state_; }

  void Start() override;
  void Update() override;

 private:
  void Enter(State state, const std::string& clip, float transition);
  void Land();
  void TurnBody(const Engine::Vector3& worldDirection);

  State state_ = State::Idle;
  float waveTimer_ = 0.0f;
  float stateTime_ = 0.0f;
};

}  // namespace Velora
