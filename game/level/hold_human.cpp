// The hand device: scope, pinch zoom, hint timer, attack, the hand's flights, caging and the
// final grab.
#include "game/level/hold_human.hpp"

#include <cmath>
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/physics.hpp"
#include "engine/tween/tween.hpp"
#include "game/level/event_sound.hpp"
#include "game/level/game_manager.hpp"
#include "game/level/input_scope.hpp"
#include "game/level/ui_manager.hpp"
#include "game/save/game_data.hpp"

using Engine::Vector3;
using Velora::Human;
using Velora::PostGameEvent;

namespace {

constexpr float kNormalFov = 60.0f;
constexpr float kRayLength = 100.0f;
constexpr float kMissDistance = 20.0f;

Velora::UIManager* Ui() {
  Velora::GameManager* gm = Velora::GameManager::instance.Get();
  return gm != nullptr ? gm->UIManager.Get() : nullptr;
}

void PlaySound(EventSound sound) {
  PostGameEvent(EventID::PlayAudio, sound);
}

void SetShown(const Engine::Ref<Engine::GameObject>& go, bool shown) {
  if (Engine::GameObject* g = go.Get()) g->SetActive(shown);
}

}  // namespace

void HoldHuman::Start() {
  if (Engine::Button* b = btn_Scope.Get()) {
    b->onClick.RemoveAllListeners();
    b->onClick.AddListener(this, [this] { OnClickScope(); });
  }
  if (Engine::Button* b = btn_Attack.Get()) {
    b->onClick.RemoveAllListeners();
    b->onClick.AddListener(this, [this] { OnClickAttack(); });
  }
}

void HoldHuman::Update() {
  PinchZoom();
  HintTimer();
}

InputScope* HoldHuman::Aiming() const {
  return GetComponentInChildren<InputScope>(true);
}

void HoldHuman::EnableAiming(bool enabled) {
  if (InputScope* aiming = Aiming()) aiming->SetEnabled(enabled);
}

Engine::Transform* HoldHuman::Part() const {
  Hand* hand = m_Hand.Get();
  return hand != nullptr ? hand->hand.Get() : nullptr;
}

float HoldHuman::FieldOfView() const {
  Engine::Camera* c = cameraMain.Get();
  return c != nullptr ? c->GetFieldOfView() : kNormalFov;
}

void HoldHuman::SetFieldOfView(float fov) {
  if (Engine::Camera* c = cameraMain.Get()) c->SetFieldOfView(fov);
}

void HoldHuman::SetHand(Hand* hand) {
  m_Hand = hand;
  if (Engine::Transform* part = Part()) m_LocalPosHand = part->GetLocalPosition();
}

void HoldHuman::Initialized(int32_t turn, int32_t fov) {
  m_MaxTurn = turn;
  m_HumanCage = 0;
  m_IsScope = false;
  m_IsMoveHand = false;
  scopedFOV = static_cast<float>(fov);
  if (DataLocal::GameData::Data && DataLocal::GameData::Data->CurrentLevelMap > 1) isHint = true;
}

void HoldHuman::MoreChance(int32_t turn) {
  m_MaxTurn = turn;
  if (Velora::UIManager* ui = Ui()) ui->UpdateUITurn(m_MaxTurn);
}

// ---------------------------------------------------------------------------------------------
// Buttons and zoom.

void HoldHuman::OnClickScope() {
  if (Engine::Input::GetTouchCount() > 1) return;
  PlaySound(EventSound::ClickButton);
  Velora::UIManager* ui = Ui();
  if (ui != nullptr)
    if (Engine::GameObject* tutorial = ui->IsActiveTutorial(); tutorial && tutorial->ActiveSelf())
      ui->DisActiveTutorial();
  if (m_IsMoveHand || m_IsZoom) return;
  if (m_IsScope) {
    StartRoutine(ZoomOut());
    if (ui != nullptr) ui->ActiveScopeUI(false);
  } else {
    StartRoutine(ZoomIn());
    if (ui != nullptr) ui->ActiveScopeUI(true);
  }
}

void HoldHuman::OnClickAttack() {
  PlaySound(EventSound::ClickButton);
  if (m_MaxTurn > 0 && !m_IsMoveHand) Attack();
}

Engine::Routine HoldHuman::ZoomIn() {
  SetShown(img_ScopeOverlay, true);
  SetShown(cameraHand, false);
  m_IsZoom = true;
  float t = 0.0f;
  while (t < 0.5f) {
    t += Engine::Time::DeltaTime();
    SetFieldOfView(Engine::Mathf::Lerp(FieldOfView(), scopedFOV, Engine::Mathf::Clamp01(t)));
    co_await Engine::NextFrame();
  }
  m_IsZoom = false;
  m_IsScope = true;
}

Engine::Routine HoldHuman::ZoomOut() {
  SetShown(img_ScopeOverlay, false);
  SetShown(cameraHand, true);
  m_IsZoom = true;
  float t = 0.0f;
  while (t < 0.5f) {
    t += Engine::Time::DeltaTime();
    SetFieldOfView(Engine::Mathf::Lerp(FieldOfView(), kNormalFov, Engine::Mathf::Clamp01(t)));
    co_await Engine::NextFrame();
  }
  m_IsZoom = false;
  m_IsScope = false;
}

void HoldHuman::PinchZoom() {
  if (Engine::Input::GetTouchCount() < 2) return;
  const auto& fingers = Engine::Input::GetFingers();
  if (fingers.size() < 2) return;
  SetShown(img_ScopeOverlay, true);
  SetShown(cameraHand, false);
  m_IsScope = true;
  if (Velora::UIManager* ui = Ui()) ui->ActiveScopeUI(true);
  const Engine::Finger& a = fingers[0];
  const Engine::Finger& b = fingers[1];
  const float now = Engine::Vector2::Distance(a.screenPosition, b.screenPosition);
  const float before =
      Engine::Vector2::Distance(a.screenPosition - a.screenDelta, b.screenPosition - b.screenDelta);
  SetFieldOfView(Engine::Mathf::Clamp(FieldOfView() + (now - before) * -0.1f, 10.0f, 50.0f));
}

void HoldHuman::HintTimer() {
  if (!isHint) return;
  if (timeHint > 0.0f) {
    timeHint -= Engine::Time::DeltaTime();
    return;
  }
  if (Engine::GameObject* hint = m_TutorialHint.Get(); hint != nullptr && !hint->ActiveSelf())
    hint->SetActive(true);
}

// ---------------------------------------------------------------------------------------------
// Attack and the hand's trips.

void HoldHuman::Attack() {
  Engine::Camera* camera = cameraMain.Get();
  if (camera == nullptr || Part() == nullptr) {
    Engine::Log::Warning("The hand device has no camera or no hand to send; the attack is ignored");
    return;
  }
  StartRoutine(ZoomOut());
  if (Engine::Button* b = btn_Scope.Get()) b->GetGameObject()->SetActive(true);
  SetShown(cameraHand, true);
  --m_MaxTurn;
  Velora::UIManager* ui = Ui();
  if (ui != nullptr) {
    ui->UpdateUITurn(m_MaxTurn);
    ui->ActiveScopeUI(false);
  }
  m_IsScope = false;

  Engine::Transform* eye = camera->GetTransform();
  Engine::RaycastHit hit;
  if (!Engine::Physics::Raycast(eye->GetPosition(), eye->Forward(), hit, kRayLength,
                                Engine::Physics::kAllLayers)) {
    StartRoutine(
        SendHand(eye->GetPosition() + eye->GetRotation() * Vector3(0, 0, kMissDistance), nullptr));
    return;
  }
  Engine::GameObject* struck = hit.GetGameObject();
  Engine::Log::Info(struck->GetName());
  if (Human* human = struck->GetComponentInParent<Human>()) {
    Velora::GameManager* gm = Velora::GameManager::instance.Get();
    if (gm != nullptr && gm->GetCurrentHuman() > 1)
      StartRoutine(SendHand(hit.point, human));
    else
      SlowMotion(hit.point, human);
    timeHint = 15.0f;
    SetShown(m_TutorialHint, false);
    return;
  }
  StartRoutine(SendHand(hit.point, nullptr));
  if (struck->CompareTag("Water")) PlaySound(EventSound::TouchWater);
}

Engine::Routine HoldHuman::SendHand(Vector3 target, Engine::Ref<Human> human) {
  const bool grabbing = static_cast<bool>(human);
  m_IsMoveHand = true;
  Engine::Transform* part = Part();
  const Vector3 start = part->GetPosition();
  EnableAiming(false);
  float t = 0.0f;
  PlaySound(EventSound::HandHold);
  while (t < 1.0f) {
    part->SetPosition(Vector3::Lerp(start, target, Engine::Mathf::Clamp01(t)));
    t += Engine::Time::DeltaTime() / timeMoveHand;
    co_await Engine::NextFrame();
  }
  part->SetPosition(target);
  t = 0.0f;

  // A grabbed human that vanished on the way (a shot, a scene change) makes the trip a miss.
  if (!grabbing || !human) {
    PlaySound(EventSound::HoldMiss);
  } else {
    m_Hand->SetAnimHold(true);
    co_await Engine::WaitForSeconds(0.5f);
  }
  Human* held = human.Get();
  if (held != nullptr) {
    PostGameEvent(EventID::PlayAudioChange, held->AudioHold());
    held->TriggerHold();
    Engine::Transform* body = held->GetTransform();
    body->SetParent(part);
    body->SetLocalPosition(Vector3::Zero());
    body->SetLocalEulerAngles({0, 0, held->isLeft ? 90.0f : -90.0f});
  }
  const Vector3 from = part->GetLocalPosition();
  while (t < 1.0f) {
    part->SetLocalPosition(Vector3::Lerp(from, m_LocalPosHand, Engine::Mathf::Clamp01(t)));
    t += Engine::Time::DeltaTime() / timeMoveHand;
    co_await Engine::NextFrame();
  }
  part->SetLocalPosition(m_LocalPosHand);
  if (held != nullptr && human) {
    co_await Caging(human, false);
  } else {
    if (held != nullptr || grabbing) m_Hand->SetAnimHold(false);
    if (m_MaxTurn == 0)
      if (Velora::UIManager* ui = Ui()) ui->OpenPopUpMoreChance(m_HumanCage);
    m_IsMoveHand = false;
  }
  co_await GiveControlBack();
}

Engine::Routine HoldHuman::GiveControlBack() {
  co_await Engine::WaitForSeconds(0.2f);
  EnableAiming(true);
  if (Engine::Input::GetTouchCount() > 0)
    if (InputScope* aiming = Aiming()) aiming->SetBeganPos();
}

Engine::Routine HoldHuman::Caging(Engine::Ref<Human> human, bool isWin) {
  ++m_HumanCage;
  Velora::UIManager* ui = Ui();
  if (isWin && ui != nullptr) ui->DisActiveBtnHome();
  Cage* cage = m_Cage.Get();
  Engine::Transform* eye = cameraMain->GetTransform();
  Engine::Transform* handT = m_Hand->GetTransform();
  const Vector3 eyePos = eye->GetPosition();
  const Engine::Quaternion eyeRot = eye->GetRotation();
  Engine::Ref<Engine::Transform> handParent = handT->GetParent();
  handT->SetParent(GetTransform());

  if (cage == nullptr) {
    Engine::Log::Error("The level has no cage; the grabbed human cannot be caged");
  } else {
    const Vector3 camPos = cage->posCamera->GetPosition();
    const Engine::Quaternion camRot = cage->posCamera->GetRotation();
    float t = 0.0f;
    while (t < 1.0f) {
      t += 2.0f * Engine::Time::DeltaTime();
      eye->SetPosition(Vector3::Lerp(eyePos, camPos, Engine::Mathf::Clamp01(t)));
      eye->SetRotation(Engine::Quaternion::Slerp(eyeRot, camRot, Engine::Mathf::Clamp01(t)));
      co_await Engine::NextFrame();
    }
    cage->PlayAnimDoor(true);
    PlaySound(EventSound::Cage);
    co_await Engine::WaitForSeconds(0.5f);

    const Vector3 dropPos = cage->posHand->GetPosition();
    const Engine::Quaternion dropRot = cage->posHand->GetRotation();
    const Vector3 handPos = handT->GetPosition();
    const Engine::Quaternion handRot = handT->GetRotation();
    t = 0.0f;
    while (t < 1.0f) {
      t += 2.0f * Engine::Time::DeltaTime();
      handT->SetPosition(Vector3::Lerp(handPos, dropPos, Engine::Mathf::Clamp01(t)));
      handT->SetRotation(Engine::Quaternion::Slerp(handRot, dropRot, Engine::Mathf::Clamp01(t)));
      co_await Engine::NextFrame();
    }
    m_Hand->SetAnimHold(false);
    if (Human* h = human.Get()) {
      h->ActiveRagdoll();
      h->GetTransform()->SetParent(cage->GetTransform());
    }
    co_await Engine::WaitForSeconds(0.5f);

    cage->PlayAnimDoor(false);
    PlaySound(EventSound::Cage);
    const Vector3 atPos = handT->GetPosition();
    const Engine::Quaternion atRot = handT->GetRotation();
    t = 0.0f;
    while (t < 1.0f) {
      t += 2.0f * Engine::Time::DeltaTime();
      handT->SetPosition(Vector3::Lerp(atPos, handPos, Engine::Mathf::Clamp01(t)));
      handT->SetRotation(Engine::Quaternion::Slerp(atRot, handRot, Engine::Mathf::Clamp01(t)));
      co_await Engine::NextFrame();
    }
    handT->SetPositionAndRotation(handPos, handRot);

    const Vector3 camAtPos = eye->GetPosition();
    const Engine::Quaternion camAtRot = eye->GetRotation();
    t = 0.0f;
    while (t < 1.0f) {
      t += 2.0f * Engine::Time::DeltaTime();
      eye->SetPosition(Vector3::Lerp(camAtPos, eyePos, Engine::Mathf::Clamp01(t)));
      eye->SetRotation(Engine::Quaternion::Slerp(camAtRot, eyeRot, Engine::Mathf::Clamp01(t)));
      co_await Engine::NextFrame();
    }
  }
  eye->SetPositionAndRotation(eyePos, eyeRot);
  handT->SetParent(handParent.Get());

  if (ui != nullptr) {
    if (isWin)
      ui->OpenPopUpReward(true, m_HumanCage);
    else if (m_MaxTurn == 0)
      ui->OpenPopUpMoreChance(m_HumanCage);
  }
  m_IsMoveHand = false;
  co_await GiveControlBack();
}

void HoldHuman::SlowMotion(Vector3 hitPoint, Human* target) {
  m_IsMoveHand = true;
  EnableAiming(false);
  Velora::UIManager* ui = Ui();
  if (ui != nullptr) ui->ActiveGameUI(false);

  Engine::Transform* eye = cameraMain->GetTransform();
  Engine::Transform* handT = m_Hand->GetTransform();
  Engine::Transform* part = Part();
  const Vector3 eyePos = eye->GetPosition();
  const Engine::Quaternion eyeRot = eye->GetRotation();
  Engine::Ref<Engine::Transform> handParent = handT->GetParent();
  handT->SetParent(GetTransform());
  eye->SetParent(part);

  constexpr float kFinalGrabPitch = 25.0f;
  Vector3 local = eye->GetLocalPosition();
  // Raised so that the pitch puts the claw, and the human at it, mid-view.
  if (finalGrabDistance > 0.0f)
    local = {0, finalGrabDistance * std::tan(kFinalGrabPitch * Engine::Mathf::Deg2Rad),
             finalGrabDistance};
  Engine::TweenShortcuts::LocalMove(eye, {0, local.y, local.z}, 0.25f);
  Engine::TweenShortcuts::LocalRotate(eye, {kFinalGrabPitch, -180, 0}, 0.25f);
  PlaySound(EventSound::SlowMotion);

  Engine::Ref<Human> human = target;
  Engine::Ref<Hand> hand = m_Hand.Get();
  Engine::TweenShortcuts::Move(part, hitPoint, 1.0f)
      .SetEase(Engine::Ease::InSine)
      .OnComplete([human, hand] {
        if (Human* h = human.Get())
          Engine::TweenShortcuts::Scale(h->GetTransform(), Vector3::One(), 1.0f);
        if (Hand* h = hand.Get()) h->SetAnimHold(true);
      });

  Engine::Ref<Engine::Transform> partRef = part;
  Engine::Ref<Engine::Transform> eyeRef = eye;
  Engine::Tweens::CreateSequence()
      .AppendInterval(1.5f)
      .AppendCallback([this, human, partRef, eyeRef, handParent, eyePos, eyeRot] {
        Engine::Transform* p = partRef.Get();
        Human* h = human.Get();
        if (p == nullptr) return;
        if (h != nullptr) {
          h->GetTransform()->SetParent(p);
          PostGameEvent(EventID::PlayAudioChange, h->AudioHold());
          h->GetTransform()->SetLocalPosition(Vector3::Zero());
          h->GetTransform()->SetLocalEulerAngles({0, 0, h->isLeft ? 90.0f : -90.0f});
          h->TriggerHold();
        }
        Engine::TweenShortcuts::LocalMove(p, m_LocalPosHand, 1.0f)
            .SetEase(Engine::Ease::InSine)
            .OnComplete([this, human, eyeRef, handParent, eyePos, eyeRot] {
              Engine::Transform* e = eyeRef.Get();
              if (e == nullptr) return;
              e->SetParent(GetTransform());
              Engine::TweenShortcuts::Move(e, eyePos, 0.25f);
              Engine::Tweens::To([e] { return e->GetRotation(); },
                                 [e](const Engine::Quaternion& q) { e->SetRotation(q); }, eyeRot,
                                 0.25f)
                  .SetTarget(e)
                  .OnComplete([this, human, handParent] {
                    if (Hand* h = m_Hand.Get()) h->GetTransform()->SetParent(handParent.Get());
                    if (Velora::UIManager* u = Ui()) u->ActiveGameUI(true);
                    StartRoutine(Caging(human, true));
                  });
            });
      })
      .SetTarget(GetGameObject());
}
