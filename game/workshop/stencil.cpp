// The stencil route.
#include "game/workshop/stencil.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "game/level/event_sound.hpp"
#include "game/level/game_manager.hpp"
#include "game/screens/screen_common.hpp"
#include "game/workshop/diy_manager.hpp"
#include "game/workshop/hand_paint.hpp"
#include "game/workshop/paint_ui.hpp"
#include "game/workshop/workshop_common.hpp"

using Engine::Ref;
using Workshop::SetShown;

namespace {

// Carries the texture stage from building the hand model to the way back out. The panel's buttons
// lead to Apply, which waits out the spray and puts the texture on the model that Stencil made;
// Finish then writes the chosen index to the slot's save entry and leaves. Both run as routines,
// so isSelect and finishing_ turn away taps that come while one of them is waiting. The panel
// holds no pointer to the stage: it finds it through the DIYManager each time, so the stage must
// have been initialised for a texture to land.
DIYManager* Controller() {
  return Engine::GameObject::FindObjectOfType<DIYManager>();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Stencil

void Stencil::Initialized(const DataHandConfig* handConfig,
                          std::shared_ptr<DataLocal::DataSlotHand> dataSlot) {
  // Kept before the checks, so ReLoadDataHandStencil can still find the save entry when no model
  // could be made.
  m_DataSlot = std::move(dataSlot);
  if (handConfig == nullptr || !handConfig->HandPaint || !m_DataSlot) {
    Engine::Log::Warning("The stencil stage has no hand model");
    return;
  }
  Engine::GameObject* model = handConfig->HandPaint->Instantiate(GetTransform());
  HandPaint* hand = model != nullptr ? model->GetComponent<HandPaint>() : nullptr;
  if (hand == nullptr) {
    Engine::Log::Error("The paint model of hand type " + std::to_string(handConfig->Id) +
                       " has no HandPaint");
    return;
  }
  hand->ClearMaterial(*m_DataSlot);
  // Set only once the model is cleared. After an early return it stays null, which the code using
  // it tests for.
  m_HandPaint = hand;
}

void Stencil::ReLoadDataHandStencil(int textureId) {
  HandPaint* hand = m_HandPaint.Get();
  if (hand != nullptr) hand->ClearSave();
  // The entry is shared with the save data's own list, so these writes change the save data
  // itself, even when there is no model.
  if (const auto entry = Workshop::FindSlotEntry(m_DataSlot.get())) {
    entry->IsStencil = true;
    entry->TextureID = textureId;
  }
  if (hand != nullptr) hand->SetEffect();
}

// ---------------------------------------------------------------------------------------------
// PaintStencil

void PaintStencil::Start() {
  // With no save data loaded the sound counts as off, and the sources get volume 0.
  const bool sound = DataLocal::GameData::Data && DataLocal::GameData::Data->Sound;
  // Sources assigned beforehand are kept; the children are searched only when the list is empty.
  if (audioSources.empty())
    for (Engine::AudioSource* s : GetComponentsInChildren<Engine::AudioSource>(true))
      audioSources.emplace_back(s);
  for (const auto& s : audioSources)
    if (Engine::AudioSource* source = s.Get()) source->SetVolume(sound ? 1.0f : 0.0f);
}

// ---------------------------------------------------------------------------------------------
// StencilUI

void StencilUI::Initialized() {
  textures.clear();
  Engine::GameObject* row = chooseStencilUI.Get();
  for (ButtonSticker* b :
       (row != nullptr ? row : GetGameObject())->GetComponentsInChildren<ButtonSticker>(true))
    textures.emplace_back(b);
  Velora::GameManager* gm = Velora::GameManager::instance.Get();
  // Without a game manager there is no price list, and InitItemButton then makes every texture
  // free.
  const ConfigSticker* config = gm != nullptr ? gm->ConfigTexture() : nullptr;
  for (const Ref<ButtonSticker>& ref : textures) {
    ButtonSticker* button = ref.Get();
    const int id = button->Id;
    const Workshop::ItemMode mode = Workshop::InitItemButton(button, config, false);
    // The click, and still more the video's answer, may come after the panel or button is gone, so
    // the lambdas hold Refs and test them instead of keeping raw pointers.
    Ref<StencilUI> self = this;
    Ref<ButtonSticker> target = button;
    auto select = [self, id] {
      if (self) self->OnClickBtnSelectTexture(id);
    };
    auto unlock = [self, target, id] {
      if (!self || !target) return;
      // This marks the button unlocked, so its next tap goes straight to select instead of asking
      // for payment again. The badges come off in the next step.
      target->SetActiveTarget();
      target->Initialized(false, false);
      self->OnClickBtnSelectTexture(id);
    };
    // A stencil bought with coins raises no analytics event.
    Workshop::BindItemButton(button, mode, {select, unlock, ""}, m_AdsShowRewardedEvent, {});
  }
}

void StencilUI::OnClickBtnSelectTexture(int textureId) {
  if (isSelect || finishing_) return;
  // Set before the routine starts, so a second tap is dropped rather than queued. Apply clears it
  // at its end.
  isSelect = true;
  StartRoutine(Apply(textureId));
}

Engine::Routine StencilUI::Apply(int textureId) {
  // Finish waits for the texture being applied, so the slot keeps the one the player sees.
  if (Engine::Button* finish = btn_Finish.Get()) finish->SetInteractable(false);
  Ref<Engine::GameObject> effect = m_PaintStencil ? m_PaintStencil->Instantiate(nullptr) : nullptr;
  // The stage and slot are looked up after this wait, not before, so nothing found earlier can go
  // stale during it.
  co_await Engine::WaitForSeconds(kApplySeconds);
  // Button Ids count from 1 and the texture list from 0: Id 3 becomes index 2 and takes the third
  // texture.
  m_TextureId = textureId - 1;
  DIYManager* diy = Controller();
  const auto entry = Workshop::FindSlotEntry(diy != nullptr ? diy->GetSlotHand().get() : nullptr);
  const TextureHand* set = diy != nullptr ? diy->TextureSet() : nullptr;
  Engine::GameObject* stage = diy != nullptr ? diy->StencilStage() : nullptr;
  Stencil* root = stage != nullptr ? stage->GetComponent<Stencil>() : nullptr;
  // The test for a negative index must stand before the cast: Id 0 gives -1, which as a size_t
  // would be a huge number.
  if (entry && set != nullptr && root != nullptr && root->m_HandPaint && m_TextureId >= 0 &&
      static_cast<size_t>(m_TextureId) < set->texture2Ds.size())
    root->m_HandPaint->SetTexture(set->texture2Ds[static_cast<size_t>(m_TextureId)]);
  if (effect) Engine::Object::Destroy(effect.Get());
  if (Engine::Button* finish = btn_Finish.Get()) finish->SetInteractable(true);
  isSelect = false;
}

void StencilUI::OnClickBtnFinish() {
  if (finishing_ || isSelect) return;
  DIYManager* diy = Controller();
  const auto entry = Workshop::FindSlotEntry(diy != nullptr ? diy->GetSlotHand().get() : nullptr);
  // Only an entry still marked IsFreeEdit asks for a name first; otherwise the finish starts at
  // once. finishing_ is not yet set while the name is being entered, as StartFinish would then
  // refuse to run.
  if (!entry || !entry->IsFreeEdit || diy == nullptr) {
    StartFinish();
    return;
  }
  SetShown(chooseStencilUI, false);
  Ref<StencilUI> self = this;
  diy->OpenPopEnterNameUI([self] {
    if (self) self->StartFinish();
  });
  SetShown(btn_Finish.Get(), false);
}

void StencilUI::StartFinish() {
  // Reached from the button and from the name panel's callback, so it guards itself: a repeated
  // call cannot start Finish twice.
  if (finishing_) return;
  finishing_ = true;
  SetShown(btn_Finish.Get(), false);
  SetShown(chooseStencilUI, false);
  StartRoutine(Finish());
}

Engine::Routine StencilUI::Finish() {
  DIYManager* diy = Controller();
  // The raw pointer serves only up to the wait. The Ref is what tells, two seconds later, whether
  // the manager still exists.
  Ref<DIYManager> controller = diy;
  EventDispatcher::Instance()->PostEvent(EventID::PlayAudio, EventSound::FinishDIY);
  const auto entry = Workshop::FindSlotEntry(diy != nullptr ? diy->GetSlotHand().get() : nullptr);
  // Clearing the mark makes a later finish of this slot skip the name panel.
  if (entry) entry->IsFreeEdit = false;
  // This turns Workshop::GuidanceOn off.
  Screens::Save().IsTutorialConnect = true;
  Engine::GameObject* stage = diy != nullptr ? diy->StencilStage() : nullptr;
  if (Stencil* root = stage != nullptr ? stage->GetComponent<Stencil>() : nullptr)
    root->ReLoadDataHandStencil(m_TextureId);
  co_await Engine::WaitForSeconds(2.0f);
  if (DIYManager* d = controller.Get()) d->OnClickBtnBack();
}
