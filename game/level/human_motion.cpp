// Human motion: choosing the baked clip from the human's state each frame.
#include "game/level/human_motion.hpp"

#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/physics.hpp"
#include "game/level/game_manager.hpp"
#include "game/level/hold_human.hpp"

namespace Velora {

namespace {

bool HandIsOut() {
  GameManager* gm = GameManager::instance.Get();
  HoldHuman* device = gm != nullptr ? gm->Device() : nullptr;
  return device != nullptr && device->IsMoveHand();
}

}  // namespace

void HumanMotion::Start() {
  BakedAnimator* a = animator.Get();
  if (a == nullptr) return;
  a->Initialize();
  // Humans of a level wave at different times: the first wait comes from the object's id.
  const float spread = std::fmod(static_cast<float>(GetInstanceID()) * 0.618034f, 1.0f);
  waveTimer_ = waveEvery * (0.5f + std::fabs(spread));
}

void HumanMotion::Enter(State state, const std::string& clip, float transition) {
  if (state_ == state) return;
  state_ = state;
  stateTime_ = 0.0f;
  if (BakedAnimator* a = animator.Get()) a->Play(clip, transition);
}

void HumanMotion::TurnBody(const Engine::Vector3& worldDirection) {
  Engine::Transform* b = body.Get();
  if (b == nullptr) return;
  Engine::Quaternion goal = Engine::Quaternion::Identity();
  Engine::Vector3 flat(worldDirection.x, 0.0f, worldDirection.z);
  if (flat.SqrMagnitude() > 1e-8f) {
    Engine::Transform* parent = b->GetParent();
    const Engine::Vector3 local =
        parent != nullptr ? parent->InverseTransformDirection(flat) : flat;
    goal = Engine::Quaternion::LookRotation(Engine::Vector3(local.x, 0.0f, local.z));
  }
  b->SetLocalRotation(Engine::Quaternion::RotateTowards(b->GetLocalRotation(), goal,
                                                        turnSpeed * Engine::Time::DeltaTime()));
}

void HumanMotion::Land() {
  Engine::Transform* t = GetTransform();
  // Stand the human up where it fell, turned so that the baked roll starts lying the way it lies.
  const Engine::Vector3 up = t->Up();
  const Engine::Vector3 lying(up.x, 0.0f, up.z);
  const Engine::Vector3 forward = t->Forward();
  Engine::Quaternion upright = Engine::Quaternion::LookRotation(
      std::fabs(forward.y) < 0.99f ? Engine::Vector3(forward.x, 0, forward.z)
                                   : Engine::Vector3::Forward());
  bool rolls = lying.SqrMagnitude() > 0.25f;
  if (rolls) {
    const Engine::Vector3 baked = Engine::Quaternion::Euler(sitUpFromEuler) * Engine::Vector3::Up();
    const Engine::Vector3 from = Engine::Vector3(baked.x, 0, baked.z).Normalized();
    const Engine::Vector3 to = lying.Normalized();
    upright = Engine::Vector3::Dot(from, to) < -0.999f
                  ? Engine::Quaternion::Euler(0, 180, 0)
                  : Engine::Quaternion::FromToRotation(from, to);
  }
  t->SetRotation(upright);
  if (Engine::Transform* b = body.Get()) b->SetLocalRotation(Engine::Quaternion::Identity());
  state_ = State::Caged;
  if (BakedAnimator* a = animator.Get()) {
    a->SetTransition({{clipSitUp, clipSit}});
    a->Play(rolls ? clipSitUp : clipSit, 0.0f);
  }
}

void HumanMotion::Update() {
  Human* h = human.Get();
  BakedAnimator* a = animator.Get();
  if (h == nullptr || a == nullptr || !a->IsInitialized()) return;
  const float dt = Engine::Time::DeltaTime();
  stateTime_ += dt;
  if (!h->IsLive()) {
    if (state_ == State::Caged) return;
    if (GetGameObject()->GetComponentInParent<Cage>() == nullptr) {
      Enter(State::Struggle, clipStruggle, fade);
      return;
    }
    if (state_ != State::Landing) {
      state_ = State::Landing;
      stateTime_ = 0.0f;
    }
    const Engine::Rigidbody* bodyRb = GetGameObject()->GetComponent<Engine::Rigidbody>();
    if ((bodyRb != nullptr && !bodyRb->IsKinematic() && bodyRb->IsGrounded()) ||
        stateTime_ >= landingWait)
      Land();
    return;
  }
  Engine::Vector3 walkTo;
  bool walking = false;
  if (Engine::Transform* target = h->m_Target.Get()) {
    walkTo = target->GetPosition() - GetTransform()->GetPosition();
    walking = walkTo.SqrMagnitude() > 1e-4f;
  }
  TurnBody(walking ? walkTo : Engine::Vector3());
  if (HandIsOut()) {
    Enter(State::Panic, clipPanic, fade);
  } else if (walking) {
    Enter(State::Walk, clipWalk, fade);
  } else if (state_ == State::Wave) {
    if (stateTime_ >= waveFor) Enter(State::Idle, clipIdle, fade);
  } else {
    Enter(State::Idle, clipIdle, fade);
    waveTimer_ -= dt;
    if (waveTimer_ <= 0.0f) {
      waveTimer_ = waveEvery;
      Enter(State::Wave, clipWave, fade);
    }
  }
}

}  // namespace Velora
