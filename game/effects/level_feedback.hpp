// What a level shows beside its sounds: the view jolts when the hand comes back empty, sparks and
// a "+1" burst where a human lands in the cage, and confetti rains over the screen when the last
// one lands and again with the win's fanfare. It lives on the game manager, over the level's
// screens; the particles are made from its templates under its layer and destroy themselves.
#pragma once

#include <random>
#include <string>
#include <vector>

#include "engine/core/asset.hpp"
#include "engine/core/behaviour.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/math.hpp"
#include "game/dispatcher/event_dispatcher.hpp"

namespace Velora {

class LevelFeedback : public Engine::Behaviour {
 public:
  // The screen-space layer the particles are made under (a canvas or a child filling it).
  Engine::Ref<Engine::Transform> layer;
  // A spark (an image, tinted per spark), the "+1" (a text), a confetti piece (an image).
  Engine::Ref<Engine::Template> sparkTemplate;
  Engine::Ref<Engine::Template> plusTemplate;
  Engine::Ref<Engine::Template> confettiTemplate;
  std::vector<Engine::Color> sparkColors;
  std::vector<Engine::Color> confettiColors;
  // The miss: how far (degrees) and how long the view jolts.
  float missShake = 1.2f;
  float missShakeSeconds = 0.3f;
  int sparks = 14;
  int confettiPieces = 72;

  void Start() override;
  void OnDestroy() override;

  // Jolts `t` about its local rotation by up to `degrees`, easing off over `seconds` of game
  // time; a new jolt ends the last one first, so the rest pose is never lost.
  void Shake(Engine::Transform* t, float degrees, float seconds);
  // Sparks and `text` rising from where the main camera shows `world`; nothing when it is
  // behind the camera.
  void Burst(const Engine::Vector3& world, const std::string& text);
  // A shower of confetti over the whole screen, on real time.
  void Confetti();
  // The instance on the game manager; null when there is none.
  static LevelFeedback* Find();

  // Particles alive now (sparks, texts and confetti).
  int Particles() const;

 private:
  Engine::GameObject* Make(const Engine::Ref<Engine::Template>& from);
  float Uniform(float min, float max);

  EventCallback onPlayAudio_;
  std::vector<Engine::Ref<Engine::GameObject>> particles_;
  std::mt19937 rng_{0xfee1u};
};

}  // namespace Velora
