// Small behaviours designers attach to objects: facing the camera, following a target, spinning
// on real time, pulsing, hiding at creation, a random sound, physics contacts forwarded to
// listeners, and a format-string asset.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.hpp"
#include "engine/core/asset.hpp"
#include "engine/core/behaviour.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/physics.hpp"
#include "engine/tween/tween.hpp"
#include "engine/ui/event_list.hpp"
#include "framework/core/base_mono.hpp"
#include "framework/utils/text_form.hpp"
#include "framework/variables/variables.hpp"

namespace Quillmoor::Common {

// After the frame's updates, turns to the camera's world rotation.
class Billboard : public Engine::Behaviour {
 public:
  Engine::Ref<Variables::CameraVariable> mainCamera;
  void LateUpdate() override;
};

// Deactivates its object as soon as it is created.
class DisableOnCreate : public Engine::Behaviour {
 public:
  void Awake() override;
};

// Every frame, stands at the target's world position plus `offset` (no smoothing, no rotation).
class KeepFollow : public Engine::Behaviour {
 public:
  Engine::Ref<Engine::Transform> target;
  Engine::Vector3 offset;
  void Update() override;
};

// Spins about `axis` at `speed` degrees a second of real time, so it turns while the game is
// paused (a loading spinner).
class Rotator : public Engine::Behaviour {
 public:
  float speed = 0.0f;
  Engine::Vector3 axis = Engine::Vector3::Up();
  Engine::Space space = Engine::Space::Self;
  void Update() override;
};

// Pulses its scale between its rest scale (taken at the first enable) and `scale` times it,
// back and forth for ever, on game time.
class PulseAnimation : public Core::BaseMono {
 public:
  float scale = 1.2f;
  float duration = 0.2f;
  // Each enabling draws a duration in [0.15, 1] s, so a row of pulses drifts apart.
  bool randomStart = false;
  Engine::Ease ease = Engine::Ease::Linear;
  Engine::Vector3 originalScale = Engine::Vector3::One();
  bool setScale = false;

  void DoEnable() override;
  void DoDisable() override { Engine::Tweens::Kill(this); }
  void CleanUp() override { Engine::Tweens::Kill(this); }
  void Pulse();
};

// One clip of `audioClips`, chosen at random, played once on `audioSource`; with playOneTime only
// the first call plays.
class PlayAudioRandom : public Core::BaseMono {
 public:
  Engine::Ref<Engine::AudioSource> audioSource;
  std::vector<std::shared_ptr<Engine::AudioClip>> audioClips;
  bool playOneTime = false;
  bool playWhenEnabled = false;
  bool played = false;

  // An empty clip list is logged as the configuration error it is.
  void PlayOneShot();
  void DoEnable() override;
};

// Forwards its object's trigger and contact messages to whoever listens.
class Trigger : public Engine::Behaviour,
                public Engine::ITriggerHandler,
                public Engine::ICollisionHandler {
 public:
  Engine::EventList<Engine::Collider&> onTriggerEnter, onTriggerStay, onTriggerExit;
  Engine::EventList<const Engine::Collision&> onCollisionEnter, onCollisionStay, onCollisionExit;

  void OnTriggerEnter(Engine::Collider& other) override { onTriggerEnter.Invoke(other); }
  void OnTriggerStay(Engine::Collider& other) override { onTriggerStay.Invoke(other); }
  void OnTriggerExit(Engine::Collider& other) override { onTriggerExit.Invoke(other); }
  void OnCollisionEnter(const Engine::Collision& c) override { onCollisionEnter.Invoke(c); }
  void OnCollisionStay(const Engine::Collision& c) override { onCollisionStay.Invoke(c); }
  void OnCollisionExit(const Engine::Collision& c) override { onCollisionExit.Invoke(c); }
};

// A path-to-line converter kept for authored scenes; it draws nothing.
class PathCreatorToLineRenderer : public Engine::Behaviour {
 public:
  float segmentDistance = 0.1f;
};

}  // namespace Quillmoor::Common

namespace Quillmoor::Scripts::DataType {

// A format text authored once ("Level {0}") and filled wherever it is shown.
class StringFormat : public Engine::Asset {
 public:
  std::string format;

  template <class T>
  std::string Format(const T& value) const {
    return Utils::Format(format, value);
  }
};

}  // namespace Quillmoor::Scripts::DataType
