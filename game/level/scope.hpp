// A self-contained shooting controller: it aims like the hand device, zooms a scope each frame
// and fires bullets that fell the human aimed at (guaranteed once the flight time is over), with
// a cinematic follow-the-bullet shot for the last human. It keeps its own shot count and decides
// no level result.
#pragma once

#include <cstdint>

#include "engine/camera/camera.hpp"
#include "engine/core/asset.hpp"
#include "engine/core/behaviour.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/routine.hpp"
#include "engine/math/math.hpp"
#include "engine/physics/physics.hpp"
#include "engine/ui/ui.hpp"
#include "game/level/human.hpp"

class Bullet : public Engine::Behaviour, public Engine::ITriggerHandler {
 public:
  float m_Speed = 100.0f;
  Engine::Ref<Engine::Rigidbody> rig;
  Engine::Vector3 direction;
  Engine::Vector3 hitPoint;
  bool m_IsTrigger = true;
  bool m_IsHitPoint = false;
  Engine::Ref<Engine::Template> vfx_HitPoint;

  float speed() const { return m_Speed; }
  bool isTrigger() const { return m_IsTrigger; }
  void SetIsTrigger(bool value) { m_IsTrigger = value; }
  void SetIsHitPoint(bool value) { m_IsHitPoint = value; }

  void Start() override;
  void FixedUpdate() override;
  void OnTriggerEnter(Engine::Collider& other) override;

  void Initialized(const Engine::Vector3& direction, const Engine::Vector3& hitPoint);
  // The hit effect at `point`, beside the bullet (under its parent); null without a template.
  Engine::GameObject* InstantiateVfxHitPoint(const Engine::Vector3& point);
};

namespace Velora {

class Scope : public Engine::Behaviour {
 public:
  Engine::Ref<Engine::Camera> cameraMain;
  Engine::Ref<Engine::GameObject> cameraHand;
  Engine::Ref<Engine::Transform> posInstantiateBullet;
  Engine::Ref<Engine::GameObject> img_ScopeOverlay;
  Engine::Ref<Engine::Transform> hand;
  Engine::Ref<Engine::GameObject> canvas;
  Engine::Ref<Engine::Button> btn_Scope;
  Engine::Ref<Engine::Button> btn_Attack;
  Engine::Ref<Engine::Template> bulletTemplate;
  bool isScope = false;
  float scopedFOV = 30.0f;
  int32_t maxTurn = 0;

  void Start() override;
  void Update() override;

  void Attack();
  void MoveBullet(const Engine::Vector3& hitPoint, Human* human);
  void SlowMotion(Bullet* bullet, const Engine::Vector3& hitPoint, Human* human);
  Engine::Routine TriggerBullet(float timeDestroy, Engine::Ref<Bullet> bullet,
                                Engine::Vector3 hitPoint, Engine::Ref<Human> human);

 private:
  Bullet* CreateBullet();
};

}  // namespace Velora
