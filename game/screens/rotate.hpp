// The game's spinner: turns its object about the vertical axis at 100 degrees a second of game
// time, from the world angles it had when it started.
#pragma once

#include "engine/core/behaviour.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"

class Rotate : public Engine::Behaviour {
 public:
  static constexpr float kDegreesPerSecond = 100.0f;

  Engine::Vector3 angle;

  void Start() override { angle = GetTransform()->GetEulerAngles(); }
  void Update() override {
    angle.y += kDegreesPerSecond * Engine::Time::DeltaTime();
    GetTransform()->SetEulerAngles(angle);
  }
};
