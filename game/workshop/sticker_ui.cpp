// The sticker panel and the sticker tools.
#include "game/workshop/sticker_ui.hpp"

#include <algorithm>

#include "engine/camera/camera.hpp"
#include "engine/core/application.hpp"
#include "engine/core/game_object.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/physics.hpp"
#include "game/level/event_sound.hpp"
#include "game/level/game_manager.hpp"
#include "game/screens/screen_common.hpp"
#include "game/workshop/diy_manager.hpp"
#include "game/workshop/hand_paint.hpp"
#include "game/workshop/paint_ui.hpp"
#include "game/workshop/sticker.hpp"
#include "game/workshop/workshop_common.hpp"

using Engine::Ref;
using Workshop::Contains;
using Workshop::SetShown;

namespace {

// Lets the player pick a sticker, drag its picture over the hand and stick it there, then stores
// the work and leaves. StickerUI wires the buttons and shows one tool at a time; the shown
// StickerTool takes the pointer events, moving its picture on press and drag and painting once on
// release. The two meet in the decal painter: the panel's Initialized sets its pointerOffset,
// which the tool reads while following the finger. Finish runs as a routine, and finishing_ keeps
// it from being started twice.
DIYManager* Controller() {
  return Engine::GameObject::FindObjectOfType<DIYManager>();
}

// Null when the object has no RectTransform; callers test for that.
Engine::RectTransform* RectOf(Engine::Component* c) {
  return dynamic_cast<Engine::RectTransform*>(c->GetTransform());
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// StickerTool

void StickerTool::Awake() {
  if (!m_Painter) m_Painter = GetComponent<Engine::DecalPainter>();
  // It sticks once per drag, when the finger lifts; never on its own each frame.
  if (Engine::DecalPainter* painter = m_Painter.Get()) painter->SetEnabled(false);
  // The resting place and size are read once, before any drag has moved the picture. Rest puts
  // both back.
  if (Engine::RectTransform* rect = RectOf(this)) {
    restPosition_ = rect->GetAnchoredPosition();
    restSize_ = rect->GetSizeDelta();
  }
}

void StickerTool::OnDisable() {
  // A tool hidden in mid-drag gets no proper end to it, so it is put back here and does not
  // reappear held or out of place.
  Rest();
}

void StickerTool::OnPointerDown(Engine::PointerEventData& data) {
  // A press with a second finger down is ignored, which leaves two-finger touches to the pinch
  // zoom. As held_ stays false, the drag and release of that press do nothing either.
  if (Engine::Input::GetTouchCount() > 1) return;
  held_ = true;
  Follow(data.position);
}

void StickerTool::OnDrag(Engine::PointerEventData& data) {
  if (held_) Follow(data.position);
}

void StickerTool::OnPointerUp(Engine::PointerEventData& data) {
  if (!held_) return;
  // Sticking comes before Rest, and the tool goes back to its place whether or not the sticker
  // landed.
  Stick(data.position);
  Rest();
}

void StickerTool::Follow(Engine::Vector2 screenPoint) {
  Engine::RectTransform* rect = RectOf(this);
  Engine::DecalPainter* painter = m_Painter.Get();
  if (rect == nullptr || painter == nullptr) return;
  const Engine::Vector2 at = screenPoint + Engine::Vector2(0.0f, painter->pointerOffset);
  rect->SetPosition({at.x, at.y, 0.0f});
  Engine::Camera* camera = Engine::Camera::GetMain();
  // Leaves the size as it is, since only the position follows the finger in this case.
  if (!sizeToHand || camera == nullptr) return;
  // Over the hand the picture shows the size the sticker will have there.
  Engine::RaycastHit hit;
  const Engine::Ray ray = camera->ScreenPointToRay(Engine::Vector3(at));
  // The resting size is the fallback, so the picture returns to it as soon as the finger leaves
  // the hand.
  Engine::Vector2 size = restSize_;
  if (Engine::Physics::Raycast(ray, hit, painter->maxDistance, painter->layerMask)) {
    // Projecting one radius above and one below the hit point gives the sticker's full height on
    // screen in pixels, at the hand's present distance. Dividing by the picture's scale turns
    // pixels into its own units: 200 pixels at scale 2 give a size of 100. A scale of zero would
    // divide by zero, so the resting size stays.
    const Engine::Vector3 up = camera->GetTransform()->Up() * painter->radius;
    const float pixels = std::abs(camera->WorldToScreenPoint(hit.point + up).y -
                                  camera->WorldToScreenPoint(hit.point - up).y);
    const float scale = rect->GetLossyScale().x;
    if (scale > 0.0f) size = Engine::Vector2(pixels, pixels) / scale;
  }
  rect->SetSizeDelta(size);
}

void StickerTool::Rest() {
  held_ = false;
  if (Engine::RectTransform* rect = RectOf(this)) {
    rect->SetAnchoredPosition(restPosition_);
    rect->SetSizeDelta(restSize_);
  }
}

bool StickerTool::Stick(Engine::Vector2 screenPoint) {
  Engine::DecalPainter* painter = m_Painter.Get();
  // The click sound marks a sticker that landed; a miss is silent.
  if (painter == nullptr || !painter->PaintAtScreenPoint(screenPoint)) return false;
  Screens::PostClickSound();
  return true;
}

// ---------------------------------------------------------------------------------------------
// StickerUI

void StickerUI::Initialized() {
  stickers.clear();
  Engine::GameObject* row = chooseStickerUI.Get();
  for (ButtonSticker* b :
       (row != nullptr ? row : GetGameObject())->GetComponentsInChildren<ButtonSticker>(true))
    stickers.emplace_back(b);
  Velora::GameManager* gm = Velora::GameManager::instance.Get();
  const ConfigSticker* config = gm != nullptr ? gm->ConfigSticker() : nullptr;
  const auto& owned = Screens::Save().Sticker;
  // Worked out once for the whole row. Finish sets IsTutorialConnect, so after a first decoration
  // this is false whatever the remote value says.
  const bool allFree =
      m_UnlockFreeDiy && m_UnlockFreeDiy->Value().StringValue == "true" && Workshop::GuidanceOn();
  // The sticker is held just above the fingertip, so the finger never hides where it goes.
  const int height = Engine::Screen::Height();
  // Scaled with the height below 1170 pixels, fixed above: a screen 585 high gets 55 pixels, one
  // of 1170 or more gets 110.
  const float offset =
      height < PaintUI::kPointerOffsetScreen
          ? static_cast<float>(height) * kPointerOffset / PaintUI::kPointerOffsetScreen
          : kPointerOffset;
  if (Engine::GameObject* set = tools.Get())
    for (Engine::DecalPainter* d : set->GetComponentsInChildren<Engine::DecalPainter>(true))
      d->pointerOffset = offset;

  for (const Ref<ButtonSticker>& ref : stickers) {
    ButtonSticker* button = ref.Get();
    const Workshop::ItemMode mode =
        Workshop::InitItemButton(button, config, allFree || Contains(owned, button->Id));
    Ref<StickerUI> self = this;
    Ref<ButtonSticker> target = button;
    auto select = [self, target] {
      if (self && target) self->Select(target.Get());
    };
    auto unlock = [self, target] {
      if (!self || !target) return;
      // Select also marks the button unlocked through SetActiveTarget, so the item is not charged
      // for again on this panel.
      self->Select(target.Get());
      target->Initialized(false, false);
    };
    Workshop::BindItemButton(button, mode, {select, unlock, "SPEND_VIRTUAL_CURRENCY_SKIN"},
                             m_AdsShowRewardedEvent, m_AnalyticsLogEvent);
  }
}

void StickerUI::Select(ButtonSticker* button) {
  // Both resets come before the new target is shown; the other way round, ResetTool would hide the
  // tool just chosen.
  ResetSelect();
  ResetTool();
  button->SetActiveTarget();
}

void StickerUI::ResetSelect() {
  for (const Ref<ButtonSticker>& b : stickers)
    if (ButtonSticker* button = b.Get()) button->DisActiveSelect();
}

void StickerUI::ResetTool() {
  Engine::GameObject* set = tools.Get();
  if (set == nullptr) return;
  // Hiding a tool runs its OnDisable, which also puts its picture back to rest.
  for (Engine::Transform* child : set->GetTransform()->Children())
    child->GetGameObject()->SetActive(false);
}

void StickerUI::OnClickBtnFinish() {
  if (finishing_) return;
  DIYManager* diy = Controller();
  const auto entry = Workshop::FindSlotEntry(diy != nullptr ? diy->GetSlotHand().get() : nullptr);
  // A slot not marked IsFreeEdit, or one without a save entry, finishes at once. Otherwise the
  // name panel opens and its callback starts the finish.
  if (!entry || !entry->IsFreeEdit || diy == nullptr) {
    StartFinish();
    return;
  }
  SetShown(chooseStickerUI, false);
  SetShown(tools, false);
  Ref<StickerUI> self = this;
  diy->OpenPopEnterNameUI([self] {
    if (self) self->StartFinish();
  });
  SetShown(btn_Finish.Get(), false);
}

void StickerUI::StartFinish() {
  // Both the button and the name callback lead here, so the guard lets the save run just once.
  if (finishing_) return;
  finishing_ = true;
  SetShown(btn_Finish.Get(), false);
  StartRoutine(Finish());
}

Engine::Routine StickerUI::Finish() {
  DIYManager* diy = Controller();
  // Tested after the wait, when the manager may already be gone; the raw pointer is not used past
  // that point.
  Ref<DIYManager> controller = diy;
  auto& save = Screens::Save();
  save.IsTutorialConnect = true;
  EventDispatcher::Instance()->PostEvent(EventID::PlayAudio, EventSound::FinishDIY);
  const auto entry = Workshop::FindSlotEntry(diy != nullptr ? diy->GetSlotHand().get() : nullptr);
  if (entry) entry->IsFreeEdit = false;
  SetShown(chooseStickerUI, false);
  SetShown(tools, false);
  Engine::GameObject* stage = diy != nullptr ? diy->StickerStage() : nullptr;
  // The painting is saved before the wait, so it does not depend on the stage outliving those two
  // seconds.
  if (Sticker* root = stage != nullptr ? stage->GetComponent<Sticker>() : nullptr) root->Save();
  if (HandPaint* hand = diy != nullptr ? diy->CurrentHand() : nullptr) hand->SetEffect();
  co_await Engine::WaitForSeconds(2.0f);
  if (DIYManager* d = controller.Get()) d->OnClickBtnBack();
}
