// The level's characters and cage, and two small decorative behaviours of the level scenes: a
// vehicle that drives past again and again, and the cable that spans two objects.
#pragma once

#include <any>
#include <cstdint>
#include <memory>

#include "engine/anim/animator.hpp"
#include "engine/audio/audio.hpp"
#include "engine/core/behaviour.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/math.hpp"
#include "engine/render/render.hpp"
#include "game/dispatcher/event_dispatcher.hpp"

namespace Velora {

// A human's kind; also the index of its portrait in the HUD.
enum class EnumHuman : int32_t { Rainbow = 0, Huggy = 1, Willy = 2, From = 3, Toilet = 4 };

class Human : public Engine::Behaviour {
 public:
  // The side it dangles to when held.
  bool isLeft = false;
  Engine::Ref<Engine::Animator> m_Animator;
  bool m_IsLive = true;
  // Its cry when grabbed.
  std::shared_ptr<Engine::AudioClip> m_AudioHold;
  // Where it slowly walks to, if anywhere.
  Engine::Ref<Engine::Transform> m_Target;
  Engine::Ref<Engine::Outline> outline;
  ::Velora::EnumHuman m_EnumHuman = ::Velora::EnumHuman::Rainbow;

  bool IsLive() const { return m_IsLive; }
  const std::shared_ptr<Engine::AudioClip>& AudioHold() const { return m_AudioHold; }
  ::Velora::EnumHuman EnumHuman() const { return m_EnumHuman; }

  void Start() override;
  void Update() override;

  // Shot: reported down, goes limp, and is gone 2 seconds later.
  void TriggerBullet();
  // Grabbed by the hand: reported down, plays its held animation, stops walking.
  void TriggerHold();
  // Dropped in the cage: limp, and drawn on the hand's layer from now on.
  void ActiveRagdoll();
  void ActiveOutLine();
  void DisActiveOutline();

 private:
  void SetBodiesKinematic(bool kinematic);
};

}  // namespace Velora

class Cage : public Engine::Behaviour {
 public:
  Engine::Ref<Engine::Animator> m_Animator;
  // Where the hand drops a human, and the camera's pose while caging.
  Engine::Ref<Engine::Transform> posHand;
  Engine::Ref<Engine::Transform> posCamera;

  void Start() override;
  // Fires the animator trigger "Open Door" or "Close Door".
  void PlayAnimDoor(bool isOpen);
};

class AutoMoveCar : public Engine::Behaviour {
 public:
  float distance = 100.0f;
  float timeMove = 30.0f;
  bool IsMove = true;

  void Start() override;
};

// Keeps a cylinder of height 2 (scale 1) stretched between two objects.
class AutoScaleWire : public Engine::Behaviour {
 public:
  Engine::Ref<Engine::Transform> startObject;
  Engine::Ref<Engine::Transform> endObject;
  Engine::Vector3 initialScale = Engine::Vector3::One();

  void Start() override;
  // After the hand's moves of this frame, so the cable never trails a frame behind.
  void LateUpdate() override;

 private:
  void Span();
};

namespace Velora {
// Posts on the game dispatcher; does nothing when there is no game manager to hold it (a level
// opened on its own, or the run shutting down).
void PostGameEvent(EventID id, const std::any& param = {});
}  // namespace Velora
