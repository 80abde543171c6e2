// The game's sound effects and the coin reward effect, both driven by the game dispatcher:
// PlayAudio / PlayAudioChange play a clip once on the manager's source (silent while the sound
// setting is off), and EffectCoin throws coin icons from the effect to the coin display.
#pragma once

#include <deque>
#include <memory>
#include <random>
#include <vector>

#include "engine/audio/audio.hpp"
#include "engine/core/asset.hpp"
#include "engine/core/behaviour.hpp"
#include "engine/core/game_object.hpp"
#include "engine/math/math.hpp"
#include "engine/tween/tween.hpp"
#include "game/dispatcher/event_dispatcher.hpp"
#include "game/level/event_sound.hpp"

class AudioManager : public Engine::Behaviour {
 public:
  // Indexed by EventSound.
  std::vector<std::shared_ptr<Engine::AudioClip>> audioClips;
  Engine::Ref<Engine::AudioSource> m_AudioSource;
  EventCallback OnPlayAudio;
  EventCallback OnPlayAudioChange;

  void Awake() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Plays `audioClip` once over whatever else sounds; null is ignored.
  void PlayAudio(const std::shared_ptr<Engine::AudioClip>& audioClip);
  // The clip of `sound`; null when the list has none for it.
  std::shared_ptr<Engine::AudioClip> ClipOf(EventSound sound) const;

 private:
  void UpdateVolume();
  EventCallback onChangeSound_;
};

class EffectCoin : public Engine::Behaviour {
 public:
  // The coin display; its position is read once, when the effect is created.
  Engine::Ref<Engine::Transform> target;
  int maxCoin = 10;
  Engine::Ref<Engine::Template> coinTemplate;
  // Coins ready to fly, deactivated.
  std::deque<Engine::Ref<Engine::GameObject>> coinQueue;
  float minAnimDuration = 0.5f;
  float maxAnimDuration = 1.0f;
  Engine::Ease ease = Engine::Ease::InQuad;
  // Half-width of the scatter around the effect, in world units.
  float spread = 60.0f;
  Engine::Vector3 targetPosition;

  void Awake() override;
  void OnDestroy() override;

  // One burst: the coin sound, then every idle coin flies to the target.
  void Animate();
  // Coins flying now.
  int CoinsInFlight() const { return inFlight_; }

 private:
  float Uniform(float min, float max);
  EventCallback onEffectCoin_;
  std::mt19937 rng_{0x5eedc01u};
  int inFlight_ = 0;
};
