// Humans, the cage, the passing vehicle and the cable.
#include "game/level/human.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/layers.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/physics.hpp"
#include "engine/tween/tween.hpp"
#include "game/level/game_manager.hpp"

namespace Velora {

void PostGameEvent(EventID id, const std::any& param) {
  if (!GameManager::instance && !EventDispatcher::HasInstance()) return;
  EventDispatcher::Instance()->PostEvent(id, param);
}

void Human::Start() {
  m_Animator = GetComponentInChildren<Engine::Animator>(true);
  SetBodiesKinematic(true);
}

void Human::Update() {
  Engine::Transform* target = m_Target.Get();
  if (target == nullptr) return;
  Engine::Transform* t = GetTransform();
  t->SetPosition(Engine::Vector3::MoveTowards(t->GetPosition(), target->GetPosition(),
                                              Engine::Time::DeltaTime() / 10.0f));
}

void Human::SetBodiesKinematic(bool kinematic) {
  for (Engine::Rigidbody* body : GetComponentsInChildren<Engine::Rigidbody>(true))
    body->SetKinematic(kinematic);
}

void Human::TriggerBullet() {
  PostGameEvent(EventID::HumanDead, this);
  m_IsLive = false;
  if (Engine::Animator* a = m_Animator.Get()) a->SetEnabled(false);
  SetBodiesKinematic(false);
  Engine::Object::Destroy(GetGameObject(), 2.0f);
}

void Human::TriggerHold() {
  if (Engine::Animator* a = m_Animator.Get()) {
    a->SetEnabled(true);
    a->SetTrigger("Hold");
  }
  PostGameEvent(EventID::HumanDead, this);
  GetTransform()->SetLocalScale(Engine::Vector3::One());
  m_Target.Reset();
  m_IsLive = false;
}

void Human::ActiveRagdoll() {
  if (Engine::Animator* a = m_Animator.Get()) a->SetEnabled(false);
  SetBodiesKinematic(false);
  GetGameObject()->SetLayerRecursively(Engine::LayerMask::NameToLayer("Hand"));
}

void Human::ActiveOutLine() {
  if (Engine::Outline* o = outline.Get()) o->SetEnabled(true);
}

void Human::DisActiveOutline() {
  if (Engine::Outline* o = outline.Get()) o->SetEnabled(false);
}

}  // namespace Velora

void Cage::Start() {
  m_Animator = GetComponent<Engine::Animator>();
  if (Velora::GameManager* gm = Velora::GameManager::instance.Get())
    gm->InitCage(this);
  else
    Engine::Log::Warning("The cage '" + GetName() + "' has no game manager to register with");
}

void Cage::PlayAnimDoor(bool isOpen) {
  if (Engine::Animator* a = m_Animator.Get()) a->SetTrigger(isOpen ? "Open Door" : "Close Door");
}

void AutoMoveCar::Start() {
  if (!IsMove) return;
  Engine::Transform* t = GetTransform();
  const Engine::Vector3 end = t->GetPosition() + t->GetRotation() * Engine::Vector3(0, 0, distance);
  Engine::TweenShortcuts::Move(t, end, timeMove)
      .SetEase(Engine::Ease::Linear)
      .SetLoops(-1, Engine::LoopType::Restart);
}

void AutoScaleWire::Start() {
  initialScale = GetTransform()->GetLocalScale();
  Span();
}

void AutoScaleWire::LateUpdate() {
  Span();
}

void AutoScaleWire::Span() {
  Engine::Transform* a = startObject.Get();
  Engine::Transform* b = endObject.Get();
  if (a == nullptr || b == nullptr) return;
  const Engine::Vector3 from = a->GetPosition(), to = b->GetPosition();
  Engine::Transform* t = GetTransform();
  t->SetLocalScale({initialScale.x, Engine::Vector3::Distance(from, to) * 0.5f, initialScale.z});
  t->SetPosition((from + to) * 0.5f);
  const Engine::Vector3 up = to - from;
  if (up.SqrMagnitude() > 1e-12f)
    t->SetRotation(Engine::Quaternion::FromToRotation(Engine::Vector3::Up(), up));
}
