// The level and home hand models.
#include "game/hand/hand.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"

void Hand::Awake() {
  if (!animator) animator = GetComponentInChildren<Engine::Animator>(true);
}

void Hand::SetAnimHold(bool isActive) {
  if (Engine::Animator* a = animator.Get()) a->SetBool("Hold", isActive);
}

void Hand::LoadPaintID(const DataLocal::DataSlotHand& slot,
                       const std::shared_ptr<Engine::Texture2D>& texture) {
  HandLook::Apply(renderers, slot, texture);
}

void HandHome::Update() {
  if (!isRotation) return;
  Engine::Transform* t = GetTransform();
  Engine::Vector3 e = t->GetEulerAngles();
  e.y += Engine::Time::DeltaTime() * speedRotation;
  t->SetEulerAngles(e);
}

void HandHome::LoadPaintID(const DataLocal::DataSlotHand& slot,
                           const std::shared_ptr<Engine::Texture2D>& texture) {
  HandLook::Apply(renderers, slot, texture);
}
