// The workshop controller.
#include "game/workshop/diy_manager.hpp"

#include "engine/camera/camera.hpp"
#include "engine/core/application.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/hand/texture_hand.hpp"
#include "game/level/event_sound.hpp"
#include "game/level/game_manager.hpp"
#include "game/level/ui_manager.hpp"
#include "game/save/game_data.hpp"
#include "game/screens/home.hpp"
#include "game/screens/result_popups.hpp"
#include "game/screens/screen_common.hpp"
#include "game/workshop/clear.hpp"
#include "game/workshop/hand_paint.hpp"
#include "game/workshop/paint_ui.hpp"
#include "game/workshop/sticker.hpp"
#include "game/workshop/workshop_common.hpp"

using Engine::Ref;

namespace {

using Workshop::SetShown;
using Workshop::Shown;
Velora::UIManager* LevelUI() {
  Velora::GameManager* gm = Velora::GameManager::instance.Get();
  return gm != nullptr ? gm->UIManager.Get() : nullptr;
}

void Raise(const Ref<Quillmoor::Events::Event>& channel) {
  if (Quillmoor::Events::Event* e = channel.Get()) e->Raise();
}

// The stage or panel `name` made from `from` under `parent`; null, logged as not built yet,
// when the template is not set.
Engine::GameObject* Make(const Ref<Engine::Template>& from, Engine::Transform* parent,
                         const char* name) {
  if (!from) {
    Engine::Log::Info(std::string(name) + " is not built yet");
    return nullptr;
  }
  return from->Instantiate(parent);
}

}  // namespace

void DIYManager::Start() {
  if (Velora::UIManager* ui = LevelUI()) ui->ActiveUIDIY(false);
  ActiveClear();
  ShowCoin();
  Ref<DIYManager> self = this;
  onChangeCoin_ = EventCallback([self](const std::any&) {
    if (self) self->ShowCoin();
  });
  if (EventDispatcher::HasInstance() || Velora::GameManager::instance)
    EventDispatcher::Instance()->RegisterListener(EventID::OnChangeCoin, onChangeCoin_);
  Velora::DataRealTime::OpenPopUpInventory = true;
}

void DIYManager::OnDestroy() {
  if (onChangeCoin_ && EventDispatcher::HasInstance())
    EventDispatcher::Instance()->RemoveListener(EventID::OnChangeCoin, onChangeCoin_);
}

void DIYManager::ShowCoin() {
  if (txt_Coin && DataLocal::GameData::Data)
    txt_Coin->SetText(Screens::CoinText(DataLocal::GameData::Data->Coin));
}

// ---------------------------------------------------------------------------------------------
// The slot and its hand.

std::shared_ptr<DataLocal::DataSlotHand> DIYManager::GetSlotHand() const {
  Velora::GameManager* gm = Velora::GameManager::instance.Get();
  return gm != nullptr ? gm->SlotHandEdit() : nullptr;
}

DataHandConfig* DIYManager::GetConfigHand() const {
  Velora::GameManager* gm = Velora::GameManager::instance.Get();
  const auto slot = GetSlotHand();
  ConfigHands* hands = gm != nullptr ? gm->ConfigHands() : nullptr;
  return slot && hands != nullptr ? hands->Find(slot->Id) : nullptr;
}

std::shared_ptr<DataLocal::DataSlotHand> DIYManager::FindSlotEntry() const {
  const auto slot = GetSlotHand();
  if (!slot || !DataLocal::GameData::Data) return nullptr;
  for (const auto& entry : DataLocal::GameData::Data->SlotHands)
    if (entry && entry->Id == slot->Id && entry->PaintID == slot->PaintID) return entry;
  return nullptr;
}

std::shared_ptr<Engine::Texture2D> DIYManager::SlotTexture() const {
  const auto slot = GetSlotHand();
  Velora::UIManager* ui = LevelUI();
  if (!slot || ui == nullptr) return nullptr;
  return HandLook::StencilTexture(ui->textureHands(), slot->Id, slot->TextureID);
}

HandPaint* DIYManager::CurrentHand() const {
  for (const Ref<Engine::GameObject>& stage : {stickerStage_, clearStage_})
    if (Engine::GameObject* go = stage.Get(); go != nullptr && !go->IsDestroyed())
      if (HandPaint* hand = go->GetComponentInChildren<HandPaint>(true)) return hand;
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Stages.

void DIYManager::ActiveClear() {
  ShowBannerBottom();
  Engine::GameObject* stage = Make(clear, GetTransform(), "ActiveClear: the cleaning stage");
  clearStage_ = stage;
  if (stage != nullptr)
    if (Clear* root = stage->GetComponent<Clear>()) root->Initialized();
  Make(m_ClearUI, popUps.Get(), "ActiveClear: the cleaning panel");
  const auto slot = GetSlotHand();
  DataHandConfig* config = GetConfigHand();
  if (!slot || config == nullptr || !config->HandPaint) {
    Engine::Log::Warning("The workshop has no hand model for " +
                         (slot ? "hand type " + std::to_string(slot->Id) : "a missing slot") +
                         "; the cleaning stage shows none");
    return;
  }
  Engine::GameObject* model =
      config->HandPaint->Instantiate(stage ? stage->GetTransform() : nullptr);
  if (HandPaint* hand = model != nullptr ? model->GetComponent<HandPaint>() : nullptr)
    hand->Load(*slot, SlotTexture());
  else
    Engine::Log::Error("The paint model of hand type " + std::to_string(slot->Id) +
                       " has no HandPaint");
}

void DIYManager::ActiveConnectHand() {
  if (!connectHand) {
    Engine::Log::Info(
        "ActiveConnectHand: the assembly stage is not built yet; on to the route choice");
    ActiveChooseMaker();
    return;
  }
  ShowBannerTop();
  Make(connectHand, GetTransform(), "ActiveConnectHand: the assembly stage");
  Make(m_ConnectHandUI, popUps.Get(), "ActiveConnectHand: the assembly panel");
}

void DIYManager::ActiveChooseMaker() {
  if (!m_ChooseMakerUI) {
    Engine::Log::Info("ActiveChooseMaker: the route choice is not built yet; on to painting");
    ActiveSticker();
    return;
  }
  Make(m_ChooseMakerUI, popUps.Get(), "ActiveChooseMaker: the route choice");
  ShowBannerBottom();
}

void DIYManager::ActiveSticker() {
  Engine::GameObject* stage = Make(sticker, GetTransform(), "ActiveSticker: the sticker stage");
  stickerStage_ = stage;
  // The hand is painted where it was cleaned.
  if (stage != nullptr) Clear::FitToScreen(stage->GetTransform());
  if (Sticker* root = stage != nullptr ? stage->GetComponent<Sticker>() : nullptr)
    root->Initialized(GetConfigHand(), GetSlotHand());
  Engine::GameObject* tools =
      Make(m_PaintTool, stage != nullptr ? stage->GetTransform() : GetTransform(),
           "ActiveSticker: the spray cans");
  Engine::GameObject* panel = Make(m_PaintUI, popUps.Get(), "ActiveSticker: the painting panel");
  if (PaintUI* ui = panel != nullptr ? panel->GetComponent<PaintUI>() : nullptr)
    ui->Initialized(tools);
}

void DIYManager::OpenPopUpSticker() {
  if (!m_StickerUI) {
    Engine::Log::Info(
        "OpenPopUpSticker: the sticker panel is not built yet; the painted hand is saved and "
        "the visit ends");
    StartRoutine(FinishPaintRoute());
    return;
  }
  Make(m_StickerUI, popUps.Get(), "OpenPopUpSticker: the sticker panel");
}

Engine::Routine DIYManager::FinishPaintRoute() {
  // The guidance is over for good: no hint stays up through the finish.
  if (DataLocal::GameData::Data) DataLocal::GameData::Data->IsTutorialConnect = true;
  if (hideHint_) StopRoutine(hideHint_);
  for (Engine::Component* hint : std::initializer_list<Engine::Component*>{
           m_TutorialClear.Get(), m_TutorialRotate.Get(), txt_TutorialClear.Get()})
    SetShown(hint, false);
  EventDispatcher::Instance()->PostEvent(EventID::PlayAudio, EventSound::FinishDIY);
  if (Sticker* stage = stickerStage_ ? stickerStage_->GetComponent<Sticker>() : nullptr)
    stage->Save();
  if (HandPaint* hand = CurrentHand()) hand->SetEffect();
  co_await Engine::WaitForSeconds(2.0f);
  OnClickBtnBack();
}

void DIYManager::ActiveStencil() {
  Make(stencil, GetTransform(), "ActiveStencil: the stencil stage");
  Make(m_StencilUI, popUps.Get(), "ActiveStencil: the stencil panel");
}

void DIYManager::OpenPopUpBonusCoinUI(float coin, std::function<void()> callback) {
  Engine::GameObject* popup =
      Make(m_BonusCoinUI, m_Canvas.Get(), "OpenPopUpBonusCoinUI: the bonus-coin popup");
  if (BonusCoinUI* offer =
          popup != nullptr ? popup->GetComponentInChildren<BonusCoinUI>(true) : nullptr)
    offer->Initialized(coin, std::move(callback));
}

void DIYManager::OpenPopEnterNameUI(std::function<void()> callback) {
  if (!m_EnterNameUI) {
    Engine::Log::Info(
        "OpenPopEnterNameUI: the name entry is not built yet; the hand keeps its "
        "name");
    if (callback) callback();
    return;
  }
  Make(m_EnterNameUI, popUps.Get(), "OpenPopEnterNameUI: the name entry");
}

void DIYManager::OnClickBtnBack() {
  if (leaving_) return;
  leaving_ = true;
  EventDispatcher::Instance()->PostEvent(EventID::PlayAudio, EventSound::ClickButton);
  Velora::UIManager* ui = LevelUI();
  if (ui == nullptr) {
    Engine::Log::Error("The workshop has no level UI controller to go home through");
    return;
  }
  ui->ActiveUIDIY(true);
  ui->LoadingScene("Home Scene");
}

// ---------------------------------------------------------------------------------------------
// Banners.

void DIYManager::ShowBannerTop() {
  Raise(m_HideBannerBottom);
  Raise(m_ShowBannerTop);
}

void DIYManager::ShowBannerBottom() {
  Raise(m_HideBannetTop);
  Raise(m_ShowBannerBottom);
}

// ---------------------------------------------------------------------------------------------
// Hints.

void DIYManager::PlaceAt(Engine::Transform* element, Engine::Transform* target) const {
  Engine::Camera* camera = Engine::Camera::GetMain();
  if (element == nullptr || target == nullptr || camera == nullptr) return;
  const Engine::Vector3 p = camera->WorldToScreenPoint(target->GetPosition());
  element->SetPosition({p.x, p.y, 0.0f});
}

Engine::Routine DIYManager::HideTutorial(Ref<Engine::RectTransform> element) {
  co_await Engine::WaitForSeconds(2.0f);
  SetShown(txt_TutorialClear.Get(), false);
  SetShown(element.Get(), false);
}

void DIYManager::SetTutorialClearAndPaint(Engine::Transform* target) {
  Engine::RectTransform* hint = m_TutorialClear.Get();
  if (hint == nullptr) return;
  SetShown(hint, true);
  if (hint->ChildCount() > 0) hint->GetChild(0)->GetGameObject()->SetActive(true);
  PlaceAt(hint, target);
}

void DIYManager::ActiveTutorial(bool isActive, bool isClear) {
  Engine::RectTransform* hint = m_TutorialClear.Get();
  if (!Shown(hint)) return;
  if (isActive) {
    if (Engine::Text* text = txt_TutorialClear.Get()) {
      text->SetText(isClear ? "DRAG TO CLEAN IT" : "Hold & DRAG TO SPRAY");
      SetShown(text, true);
    }
    if (hint->ChildCount() > 0) hint->GetChild(0)->GetGameObject()->SetActive(false);
    return;
  }
  // One hiding routine at a time: a drag asks every frame, and the first one hides.
  if (hideHint_) return;
  hideHint_ = StartRoutine(HideTutorial(m_TutorialClear));
}

void DIYManager::SetTutorialRotate(Engine::Transform* target) {
  if (isTutorialRotateFinish) return;
  isTutorialRotateFinish = true;
  Engine::RectTransform* hint = m_TutorialRotate.Get();
  if (hint != nullptr) {
    SetShown(hint, true);
    if (hint->ChildCount() > 0) hint->GetChild(0)->GetGameObject()->SetActive(true);
    PlaceAt(hint, target);
  }
  SetShown(m_TutorialClear.Get(), false);
  if (hideHint_) StopRoutine(hideHint_);
  hideHint_ = {};
  ActiveTutorialRotate(true);
}

void DIYManager::ActiveTutorialRotate(bool isActive) {
  if (!Shown(m_TutorialRotate.Get())) return;
  if (isActive) {
    if (Engine::Text* text = txt_TutorialClear.Get()) {
      text->SetText("rotate the arm to spray");
      SetShown(text, true);
    }
    return;
  }
  StartRoutine(HideTutorial(m_TutorialRotate));
}

// ---------------------------------------------------------------------------------------------
// The hold ring.

void DIYManager::SetFill(float value) {
  SetShown(m_Delay.Get(), true);
  if (Engine::Image* fill = m_Filled.Get()) fill->SetFillAmount(value);
}

void DIYManager::SetPos(Engine::Vector2 screenPoint) {
  Engine::RectTransform* ring = m_Delay.Get();
  Engine::RectTransform* canvas = m_Canvas.Get();
  if (ring == nullptr || canvas == nullptr) return;
  const Engine::Vector2 size = canvas->GetRect().Size();
  const float w = static_cast<float>(Engine::Screen::Width());
  const float h = static_cast<float>(Engine::Screen::Height());
  if (w <= 0.0f || h <= 0.0f) return;
  ring->SetAnchoredPosition({screenPoint.x / w * size.x, screenPoint.y / h * size.y});
}

void DIYManager::ResetDelay() {
  SetShown(m_Delay.Get(), false);
  if (Engine::Image* fill = m_Filled.Get()) fill->SetFillAmount(0.0f);
}
