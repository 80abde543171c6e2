// The painting stage: panel, item buttons, spray cans and colour cycling.
#include "game/workshop/paint_ui.hpp"

#include <algorithm>

#include "engine/audio/audio.hpp"
#include "engine/camera/camera.hpp"
#include "engine/core/application.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/input/input.hpp"
#include "game/level/game_manager.hpp"
#include "game/save/game_data.hpp"
#include "game/screens/screen_common.hpp"
#include "game/workshop/diy_manager.hpp"
#include "game/workshop/hand_paint.hpp"
#include "game/workshop/workshop_common.hpp"

using Engine::Ref;

namespace {

using Workshop::Contains;
using Workshop::GuidanceOn;
using Workshop::SetShown;

DIYManager* FindController() {
  return Engine::GameObject::FindObjectOfType<DIYManager>();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// ButtonSticker

void ButtonSticker::Initialized(bool isAds, bool isCoin) {
  SetShown(m_Ads, isAds);
  SetShown(m_Coin, isCoin);
}

// Doesn't hide the previous choice; PaintUI::Select clears the cans and marks before calling this.
void ButtonSticker::SetActiveTarget() {
  SetShown(m_Target, true);
  m_UnLock = true;
  SetShown(m_Select, true);
}

void ButtonSticker::DisActiveSelect() {
  SetShown(m_Select, false);
}

// ---------------------------------------------------------------------------------------------
// PaintPot

void PaintPot::OnEnable() {
  // Taken each time the can is shown. OnDisable puts the can back here, so switching between cans
  // doesn't shift its resting place.
  m_PosOrigin = GetTransform()->GetLocalPosition();
  if (!m_DiyManager) m_DiyManager = FindController();
  // The sound setting is read only when the can is enabled; without loaded save data the spray is
  // silent.
  if (Engine::GameObject* spray = m_Particle.Get())
    for (auto* sound : spray->GetComponentsInChildren<Engine::AudioSource>(true))
      sound->SetVolume(DataLocal::GameData::Data && DataLocal::GameData::Data->Sound ? 1.0f : 0.0f);
}

// Also ends a hold in progress, because choosing another item hides this can without a release.
void PaintPot::OnDisable() {
  GetTransform()->SetLocalPosition(m_PosOrigin);
  SetShown(m_Particle, false);
  m_IsClick = false;
  m_TimeDelayPaint = kHoldSeconds;
}

bool PaintPot::IsSpraying() const {
  const Engine::GameObject* spray = m_Particle.Get();
  return spray != nullptr && spray->ActiveSelf();
}

void PaintPot::OnColliderPress(const Engine::PointerEventData&) {
  if (Engine::Input::GetTouchCount() > 1) return;
  m_IsClick = true;
  // Every press starts the full wait again; a hold broken off early earns no credit.
  m_TimeDelayPaint = kHoldSeconds;
  if (!GuidanceOn()) return;
  if (DIYManager* diy = m_DiyManager.Get()) {
    diy->ActiveTutorial(true, false);
    diy->ActiveTutorial(false, false);
  }
}

void PaintPot::OnColliderRelease(const Engine::PointerEventData&) {
  // Does nothing when a second finger or lost focus has already ended the hold.
  if (m_IsClick) Stop(true);
}

void PaintPot::OnApplicationFocus(bool hasFocus) {
  // Losing focus sends the can back to its resting place and gives no rotate hint, while a normal
  // release leaves the can where it is.
  if (hasFocus || !m_IsClick) return;
  Stop(false);
  GetTransform()->SetLocalPosition(m_PosOrigin);
}

// Ends the hold for release, second finger and lost focus alike. The can's own state is reset
// before the controller is checked, so the spray stops even without one.
void PaintPot::Stop(bool rotateHint) {
  m_IsClick = false;
  m_TimeDelayPaint = kHoldSeconds;
  SetShown(m_Particle, false);
  DIYManager* diy = m_DiyManager.Get();
  if (diy == nullptr) return;
  diy->ResetDelay();
  if (rotateHint && GuidanceOn())
    if (HandPaint* hand = diy->CurrentHand()) diy->SetTutorialRotate(hand->GetTransform());
}

void PaintPot::Update() {
  if (!m_IsClick) return;
  // A second finger stops the spray at once.
  if (Engine::Input::GetTouchCount() >= 2) {
    Stop(true);
    return;
  }
  DIYManager* diy = m_DiyManager.Get();
  Engine::Camera* camera = Engine::Camera::GetMain();
  if (m_TimeDelayPaint > 0.0f) {
    m_TimeDelayPaint -= Engine::Time::DeltaTime();
    if (diy != nullptr) {
      // The ring shows 1 minus the seconds left: 0.25 left fills 0.75. The max keeps it at 1 when
      // the last frame overshoots zero.
      diy->SetFill(1.0f - std::max(0.0f, m_TimeDelayPaint));
      Engine::GameObject* spray = m_Particle.Get();
      if (spray != nullptr && camera != nullptr) {
        // The ring is placed at the spray's screen position again each frame, because the can
        // moves during the wait.
        const Engine::Vector3 p = camera->WorldToScreenPoint(spray->GetTransform()->GetPosition());
        m_PosDelay = {p.x, p.y};
        diy->SetPos(m_PosDelay);
      }
    }
  }
  // Reached in the same frame the wait runs out. The IsSpraying check lets this happen once per
  // hold, not on each later frame.
  if (m_TimeDelayPaint <= 0.0f && !IsSpraying()) {
    SetShown(m_Particle, true);
    if (diy != nullptr) diy->ResetDelay();
  }
  if (camera != nullptr) {
    const Engine::Vector3 pointer = Engine::Input::GetMousePosition();
    const Engine::Vector3 at = GetTransform()->GetPosition();
    // The can follows the pointer in x and y, during the wait too, and keeps its own z.
    const Engine::Vector3 world = camera->ScreenToWorldPoint({pointer.x, pointer.y, at.z});
    GetTransform()->SetPosition({world.x, world.y, at.z});
  }
}

// ---------------------------------------------------------------------------------------------
// GradientColorPaint

void GradientColorPaint::Start() {
  sphere_ = GetComponentInChildren<Engine::SpherePainter>(true);
  decal_ = GetComponentInChildren<Engine::DecalPainter>(true);
}

void GradientColorPaint::Update() {
  if (!m_IsGradient) return;
  const float step = Engine::Time::DeltaTime() * speedChangeColor;
  // The value swings back and forth between the ends of the gradient. With a step of 0.05, 0.98
  // becomes 1.03, which sets reverse, and the next frame brings it back to 0.98.
  if (reverse) {
    valueGradient -= step;
    if (valueGradient <= 0.0f) reverse = false;
  } else {
    valueGradient += step;
    if (valueGradient >= 1.0f) reverse = true;
  }
  const Engine::Color c = color.Evaluate(valueGradient);
  if (Engine::SpherePainter* s = sphere_.Get()) s->color = c;
  if (Engine::DecalPainter* d = decal_.Get()) d->color = c;
}

// ---------------------------------------------------------------------------------------------
// PaintUI

void PaintUI::Initialized(Engine::GameObject* toolSet) {
  controller_ = FindController();
  // Emptied first, so a repeated call doesn't list the buttons twice.
  paints.clear();
  for (ButtonSticker* b : GetComponentsInChildren<ButtonSticker>(true))
    paints.emplace_back(b);
  tools = toolSet;
  std::vector<PaintPot*> pots;
  if (toolSet != nullptr) pots = toolSet->GetComponentsInChildren<PaintPot>(true);

  if (controller_ != nullptr) {
    controller_->ShowBannerTop();
    // The first can of the set is what the guidance points at; an empty set gets no hint.
    if (GuidanceOn() && toolSet != nullptr && toolSet->GetTransform()->ChildCount() > 0)
      controller_->SetTutorialClearAndPaint(toolSet->GetTransform()->GetChild(0));
  }

  const int height = Engine::Screen::Height();
  // On screens lower than kPointerOffsetScreen the offset shrinks in proportion: half that height
  // gives half of kPointerOffset. Taller screens use it in full.
  const float offset = height < kPointerOffsetScreen
                           ? static_cast<float>(height) * kPointerOffset / kPointerOffsetScreen
                           : kPointerOffset;
  Velora::GameManager* gm = Velora::GameManager::instance.Get();
  const ConfigSticker* config = gm != nullptr ? gm->ConfigPaint() : nullptr;
  // Needs both the m_UnlockFreeDiy flag and the first-time guidance; a missing flag counts as off.
  const bool allFree = m_UnlockFreeDiy && m_UnlockFreeDiy->Value().BooleanValue && GuidanceOn();

  for (const Ref<ButtonSticker>& ref : paints) {
    ButtonSticker* button = ref.Get();
    // Buttons and cans are paired by Id, not by order. A button without a can is logged, yet still
    // set up and bound below.
    auto pot = std::find_if(pots.begin(), pots.end(),
                            [&](const PaintPot* p) { return p->Id == button->Id; });
    if (pot == pots.end()) {
      Engine::Log::Error("The paint button " + std::to_string(button->Id) + " has no spray can");
    } else {
      button->SetTarget((*pot)->GetGameObject());
      for (Engine::PaintTool* t : (*pot)->GetComponentsInChildren<Engine::PaintTool>(true))
        t->pointerOffset = offset;
    }
    const Workshop::ItemMode mode = Workshop::InitItemButton(button, config, allFree);
    // The handlers hold references and test them when they run, since the panel or button may be
    // gone by then.
    Ref<PaintUI> self = this;
    Ref<ButtonSticker> target = button;
    auto select = [self, target] {
      if (self && target) self->Select(target.Get());
    };
    // Unlocking also selects the item, then takes the ad and coin marks off its button.
    auto unlock = [self, target] {
      if (!self || !target) return;
      self->Select(target.Get());
      target->Initialized(false, false);
    };
    Workshop::BindItemButton(button, mode, {select, unlock, "SPEND_VIRTUAL_CURRENCY_PAINT"},
                             m_AdsShowRewardedEvent, m_AnalyticsLogEvent);
  }
}

// The order matters: ResetTool hides every can, so it must run before SetActiveTarget shows the
// chosen one.
void PaintUI::Select(ButtonSticker* button) {
  ResetTool();
  ResetSelect();
  button->SetActiveTarget();
}

void PaintUI::ResetTool() {
  Engine::GameObject* set = tools.Get();
  if (set == nullptr) return;
  // Hiding a can runs its OnDisable, which stops the spray and puts the can back in place.
  for (Engine::Transform* child : set->GetTransform()->Children())
    child->GetGameObject()->SetActive(false);
}

void PaintUI::ResetSelect() {
  for (const Ref<ButtonSticker>& b : paints)
    if (ButtonSticker* button = b.Get()) button->DisActiveSelect();
}

void PaintUI::OnClickBtnNext() {
  Screens::PostClickSound();
  if (controller_ != nullptr) controller_->OpenPopUpSticker();
  // The tool set was handed in by the caller and is not part of this panel, so it has to be
  // destroyed separately.
  if (Engine::GameObject* set = tools.Get()) Engine::Object::Destroy(set);
  Engine::Object::Destroy(GetGameObject());
}

void PaintUI::OnChangeValueRadius() {
  Engine::Slider* slider = m_SliderRadius.Get();
  Engine::GameObject* set = tools.Get();
  if (slider == nullptr || set == nullptr) return;
  // Goes to the decal painters of the whole set, not just the chosen can, so the size still holds
  // after switching cans. Sphere painters are left alone.
  for (Engine::DecalPainter* d : set->GetComponentsInChildren<Engine::DecalPainter>(true))
    d->radius = slider->GetValue();
}
