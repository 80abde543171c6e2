// The cleaning stage.
#include "game/workshop/clear.hpp"

#include <algorithm>

#include "engine/audio/audio.hpp"
#include "engine/camera/camera.hpp"
#include "engine/core/application.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/render.hpp"
#include "game/level/event_sound.hpp"
#include "game/save/game_data.hpp"
#include "game/workshop/diy_manager.hpp"
#include "game/workshop/hand_paint.hpp"
#include "game/workshop/workshop_common.hpp"

using Engine::Ref;

namespace {

using Workshop::GuidanceOn;
using Workshop::SetShown;

}  // namespace

// ---------------------------------------------------------------------------------------------
// Clear

void Clear::Initialized() {
  FitToScreen(GetTransform());
}

// On a 4:3 screen the aspect is 1.333, so z = (1.778 - 1.333) / 1.5, about 0.296. At 16:9 or wider
// the stage stays where it was authored. When the position is set, x and y become 0 too, so a
// stage root should not rely on an authored offset.
void Clear::FitToScreen(Engine::Transform* stage) {
  const float w = static_cast<float>(Engine::Screen::Width());
  const float h = static_cast<float>(Engine::Screen::Height());
  if (h <= 0.0f) return;
  const float aspect = w / h;
  constexpr float kWide = 16.0f / 9.0f;
  if (aspect < kWide) stage->SetLocalPosition({0, 0, (kWide - aspect) / 1.5f});
}

// ---------------------------------------------------------------------------------------------
// DirtMark

void DirtMark::Wipe() {
  if (wiped_) return;
  // Set before the fade starts, so a second call cannot begin another fade that takes half-faded
  // colours for its starting ones. A mark that is inactive in the hierarchy still becomes wiped,
  // just without the fade.
  wiped_ = true;
  if (GetGameObject()->ActiveInHierarchy()) StartRoutine(Fade());
}

Engine::Routine DirtMark::Fade() {
  std::vector<Ref<Engine::MeshRenderer>> renderers;
  std::vector<Engine::Color> from;
  for (Engine::MeshRenderer* r : GetComponentsInChildren<Engine::MeshRenderer>()) {
    // A renderer without a material is left out of both lists, which keeps renderers[i] and
    // from[i] in step for the loop below.
    if (auto material = r->GetMaterial()) {
      renderers.emplace_back(r);
      from.push_back(material->GetColor());
      // An opaque material would ignore the falling alpha.
      material->SetTransparent(true);
    }
  }
  for (float t = 0.0f; t < fadeSeconds; t += Engine::Time::DeltaTime()) {
    // With fadeSeconds 0.35 and t 0.07, k is 0.8, so an authored alpha of 0.5 is drawn at 0.4.
    // With fadeSeconds at zero the loop body is skipped, and so is this division.
    const float k = 1.0f - t / fadeSeconds;
    for (size_t i = 0; i < renderers.size(); ++i)
      if (Engine::MeshRenderer* r = renderers[i].Get())
        r->GetMaterial()->SetColor(from[i].WithAlpha(from[i].a * k));
    co_await Engine::NextFrame();
  }
  // Switches off the renderers and destroys nothing, so the child count that Goal() reads stays
  // the same while marks fade.
  for (const auto& r : renderers)
    if (Engine::MeshRenderer* renderer = r.Get()) renderer->SetEnabled(false);
}

// ---------------------------------------------------------------------------------------------
// ClearHand

void ClearHand::Start() {
  trigger.clear();
  m_DIYManager = Engine::GameObject::FindObjectOfType<DIYManager>();
  m_ClearUI = Engine::GameObject::FindObjectOfType<ClearUI>();
  if (DIYManager* diy = m_DIYManager.Get()) m_HandPaint = diy->CurrentHand();
  // The sound setting is read once, here; with no save data loaded the wiper is silent.
  if (auto* sound = GetComponent<Engine::AudioSource>())
    sound->SetVolume(DataLocal::GameData::Data && DataLocal::GameData::Data->Sound ? 1.0f : 0.0f);
  SetShown(m_Paint, false);
  if (GuidanceOn())
    if (DIYManager* diy = m_DIYManager.Get()) diy->SetTutorialClearAndPaint(targetScreen.Get());
}

// Counts direct children of the transform that TriggerClear returns. Wipe() finishes when the
// number of touched marks equals this, so each child should answer for one object tagged "Clear"
// that the ray can reach.
int ClearHand::Goal() const {
  HandPaint* hand = m_HandPaint.Get();
  Engine::Transform* marks = hand != nullptr ? hand->TriggerClear() : nullptr;
  return marks != nullptr ? marks->ChildCount() : 0;
}

// A press just arms the hold; Update counts it down and starts the wiping.
void ClearHand::OnColliderPress(const Engine::PointerEventData&) {
  m_IsClick = true;
  if (DIYManager* diy = m_DIYManager.Get()) diy->ActiveTutorial(true, true);
}

void ClearHand::OnColliderDrag(const Engine::PointerEventData&) {
  if (DIYManager* diy = m_DIYManager.Get()) diy->ActiveTutorial(false, true);
}

void ClearHand::OnColliderRelease(const Engine::PointerEventData&) {
  m_IsClick = false;
  m_IsDrag = false;
  SetShown(m_Paint, false);
  SetShown(vfxHit, false);
  // The next press has to wait the full hold again. The touched marks in `trigger` are kept, so
  // lifting the finger loses no progress.
  time = kHoldSeconds;
  if (auto* sound = GetComponent<Engine::AudioSource>()) sound->Stop();
}

void ClearHand::Update() {
  if (m_IsFinish) return;
  if (m_IsClick && !m_IsDrag) {
    // Frames of 0.1 s take the hold from 0.25 to 0.15, 0.05 and -0.05, so wiping begins on the
    // third frame, and Wipe() already runs in that same frame.
    time -= Engine::Time::DeltaTime();
    if (time <= 0.0f) {
      m_IsDrag = true;
      SetShown(m_Paint, true);
      if (auto* sound = GetComponent<Engine::AudioSource>()) sound->Play();
    }
  }
  if (m_IsDrag) Wipe();
}

void ClearHand::Wipe() {
  // The wiper's parent follows the finger at its own depth.
  Engine::Transform* rig = GetTransform()->GetParent();
  Engine::Camera* camera = Engine::Camera::GetMain();
  if (rig != nullptr && camera != nullptr) {
    const Engine::Vector3 pointer = Engine::Input::GetMousePosition();
    const Engine::Vector3 at = rig->GetPosition();
    const Engine::Vector3 world = camera->ScreenToWorldPoint({pointer.x, pointer.y, at.z});
    rig->SetPosition({world.x, world.y, at.z});
  }
  Engine::GameObject* spray = m_Paint.Get();
  if (spray == nullptr) return;
  Engine::Transform* nozzle = spray->GetTransform();
  Engine::RaycastHit hit;
  // The ray leaves the spray along its up direction, so turning the spray object changes what gets
  // cleaned. The rig was moved first, so the ray starts from this frame's place.
  if (!Engine::Physics::Raycast(nozzle->GetPosition(), nozzle->Up(), hit, kRayLength)) {
    SetShown(vfxHit, false);
    return;
  }
  if (Engine::GameObject* fx = vfxHit.Get()) {
    fx->SetActive(true);
    fx->GetTransform()->SetPosition(hit.point);
  }
  Engine::GameObject* touched = hit.GetGameObject();
  // Marks stay in the list after they fade, so passing over one again neither counts it nor
  // restarts its fade.
  const bool counted =
      std::any_of(trigger.begin(), trigger.end(),
                  [&](const Ref<Engine::GameObject>& m) { return m.Get() == touched; });
  const int goal = Goal();
  if (touched != nullptr && touched->CompareTag("Clear") && !counted) {
    trigger.emplace_back(touched);
    // The DirtMark is optional: a tagged object without one still counts, but does not fade.
    if (auto* mark = touched->GetComponent<DirtMark>()) mark->Wipe();
    if (ClearUI* ui = m_ClearUI.Get()) ui->SetProcess(static_cast<int>(trigger.size()), goal);
  }
  // The list grows by one mark a frame at most, so the test for equality cannot step over the
  // goal: with 10 marks, the tenth new touch gives 10 == 10.
  if (static_cast<int>(trigger.size()) == goal) {
    SetShown(vfxHit, false);
    m_IsFinish = true;
    if (ClearUI* ui = m_ClearUI.Get()) ui->StartFinish();
  }
}

// ---------------------------------------------------------------------------------------------
// ClearUI

DIYManager* ClearUI::Controller() {
  // The lookup is kept once it succeeds and tried again while it has found nothing.
  if (!controller_) controller_ = Engine::GameObject::FindObjectOfType<DIYManager>();
  return controller_.Get();
}

void ClearUI::SetProcess(int value, int maxValue) {
  // maxValue must not be zero. Next needs more than 0.7: with 10 marks, 7 give exactly 0.7f and
  // leave it hidden, while 8 show it.
  const float ratio = static_cast<float>(value) / static_cast<float>(maxValue);
  if (ratio > 0.7f)
    if (Engine::Button* next = btn_Next.Get()) next->GetGameObject()->SetActive(true);
  if (Engine::Image* bar = img_Process.Get()) bar->SetFillAmount(ratio);
}

void ClearUI::OnClickBtnFinish() {
  StartFinish();
}

void ClearUI::OnClickBtnBack() {
  if (DIYManager* diy = Controller()) diy->OnClickBtnBack();
}

void ClearUI::StartFinish() {
  if (finishing_) return;
  // Both the last mark and the Next button lead here, and Next can be pressed before all marks are
  // gone; the flag keeps the finish to one run.
  finishing_ = true;
  StartRoutine(Finish());
}

Engine::Routine ClearUI::Finish() {
  EventDispatcher::Instance()->PostEvent(EventID::PlayAudio, EventSound::FinishDIY);
  DIYManager* diy = Controller();
  // References, not raw pointers, are carried across the two-second wait, because the controller
  // or the stage may be destroyed meanwhile.
  Ref<DIYManager> controller = diy;
  Engine::GameObject* stage = diy != nullptr ? diy->ClearStage() : nullptr;
  Ref<Engine::GameObject> stageRef = stage;
  if (HandPaint* hand = diy != nullptr ? diy->CurrentHand() : nullptr) hand->OnFinishClear();
  // With the wiper inactive, its Update can no longer move the rig or count marks during the wait.
  if (stage != nullptr)
    if (ClearHand* wiper = stage->GetComponentInChildren<ClearHand>(true))
      wiper->GetGameObject()->SetActive(false);
  if (Engine::Button* next = btn_Next.Get()) next->GetGameObject()->SetActive(false);
  co_await Engine::WaitForSeconds(2.0f);
  if (DIYManager* d = controller.Get()) {
    // A slot already assembled goes straight to the route choice; otherwise, or with no slot, the
    // assembly comes first.
    const auto slot = d->GetSlotHand();
    if (slot && slot->IsConnect)
      d->ActiveChooseMaker();
    else
      d->ActiveConnectHand();
  }
  // This routine belongs to the panel, so the next stage is opened before the panel is destroyed.
  Engine::Object::Destroy(GetGameObject());
  if (stageRef) Engine::Object::Destroy(stageRef.Get());
}
