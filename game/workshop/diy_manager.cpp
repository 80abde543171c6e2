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
#include "game/workshop/choose_maker_ui.hpp"
#include "game/workshop/clear.hpp"
#include "game/workshop/connect_hand.hpp"
#include "game/workshop/enter_name_ui.hpp"
#include "game/workshop/hand_paint.hpp"
#include "game/workshop/paint_ui.hpp"
#include "game/workshop/stencil.hpp"
#include "game/workshop/sticker.hpp"
#include "game/workshop/sticker_ui.hpp"
#include "game/workshop/workshop_common.hpp"

using Engine::Ref;

namespace {

using Workshop::GuidanceOn;
using Workshop::SetShown;
using Workshop::Shown;
// Null without a game manager or its UI controller; callers test for it, so the workshop can run
// without the level's UI.
Velora::UIManager* LevelUI() {
  Velora::GameManager* gm = Velora::GameManager::instance.Get();
  return gm != nullptr ? gm->UIManager.Get() : nullptr;
}

// A channel left unset is skipped, so banners are optional.
void Raise(const Ref<Quillmoor::Events::Event>& channel) {
  if (Quillmoor::Events::Event* e = channel.Get()) e->Raise();
}

// The stage or panel `name` made from `from` under `parent`; null, logged, when the template is
// not set.
Engine::GameObject* Make(const Ref<Engine::Template>& from, Engine::Transform* parent,
                         const char* name) {
  // A missing template costs one stage or panel and a log line. The callers accept the null and
  // carry on with the rest of the setup.
  if (!from) {
    Engine::Log::Error(std::string("The workshop has no template for ") + name);
    return nullptr;
  }
  return from->Instantiate(parent);
}

// Passes null through, so the result of Make can be handed on untested. The search covers the
// object and what lies below it, so the component need not sit on the template's root.
template <class T>
T* Part(Engine::GameObject* go) {
  return go != nullptr ? go->GetComponentInChildren<T>(true) : nullptr;
}

// An object that reports itself destroyed is passed over even if its reference still leads to it.
bool Alive(const Ref<Engine::GameObject>& go) {
  return go && !go->IsDestroyed();
}

}  // namespace

void DIYManager::Start() {
  // Undone by the matching call with true in OnClickBtnBack.
  if (Velora::UIManager* ui = LevelUI()) ui->ActiveUIDIY(false);
  ActiveClear();
  ShowCoin();
  // The callback holds a reference instead of `this`, so a coin event that comes after the
  // controller has gone does nothing.
  Ref<DIYManager> self = this;
  onChangeCoin_ = EventCallback([self](const std::any&) {
    if (self) self->ShowCoin();
  });
  if (EventDispatcher::HasInstance() || Velora::GameManager::instance)
    EventDispatcher::Instance()->RegisterListener(EventID::OnChangeCoin, onChangeCoin_);
  Velora::DataRealTime::OpenPopUpInventory = true;
}

void DIYManager::OnDestroy() {
  // The same callback object that was registered is needed to remove it, which is why it is a
  // member. HasInstance is asked first because the dispatcher may be gone before this object.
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

// The configuration is found by the slot's hand type, so it is null when the manager, the slot or
// the list of hands is missing.
DataHandConfig* DIYManager::GetConfigHand() const {
  Velora::GameManager* gm = Velora::GameManager::instance.Get();
  const auto slot = GetSlotHand();
  ConfigHands* hands = gm != nullptr ? gm->ConfigHands() : nullptr;
  return slot && hands != nullptr ? hands->Find(slot->Id) : nullptr;
}

std::shared_ptr<DataLocal::DataSlotHand> DIYManager::FindSlotEntry() const {
  return Workshop::FindSlotEntry(GetSlotHand().get());
}

const TextureHand* DIYManager::TextureSet() const {
  const auto slot = GetSlotHand();
  Velora::UIManager* ui = LevelUI();
  return slot && ui != nullptr ? HandLook::FindTextureSet(ui->textureHands(), slot->Id) : nullptr;
}

// The hand type picks the texture set and the slot's TextureID picks the texture in it.
std::shared_ptr<Engine::Texture2D> DIYManager::SlotTexture() const {
  const auto slot = GetSlotHand();
  Velora::UIManager* ui = LevelUI();
  if (!slot || ui == nullptr) return nullptr;
  return HandLook::StencilTexture(ui->textureHands(), slot->Id, slot->TextureID);
}

// The painting stages are asked before the cleaning stage, so the hand being decorated wins if
// more than one stage is alive. A stage that has no HandPaint yet is passed over for the next one.
HandPaint* DIYManager::CurrentHand() const {
  for (const Ref<Engine::GameObject>& stage : {stickerStage_, stencilStage_, clearStage_})
    if (Alive(stage))
      if (HandPaint* hand = Part<HandPaint>(stage.Get())) return hand;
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
  // The stage and its panel already exist by now; without a model there is simply no hand to
  // clean.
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

// The model is parented to the stage, so it leaves when the stage is destroyed. `what` is used for
// the log line alone.
Engine::GameObject* DIYManager::MakeModel(Engine::Template* model, Engine::GameObject* stage,
                                          const char* what) {
  const auto slot = GetSlotHand();
  if (model == nullptr || stage == nullptr) {
    Engine::Log::Error(std::string("The workshop has no ") + what + " for " +
                       (slot ? "hand type " + std::to_string(slot->Id) : "a missing slot"));
    return nullptr;
  }
  return model->Instantiate(stage->GetTransform());
}

void DIYManager::ActiveConnectHand() {
  ShowBannerTop();
  Engine::GameObject* stage = Make(connectHand, GetTransform(), "the assembly stage");
  connectStage_ = stage;
  DataHandConfig* config = GetConfigHand();
  // The model has to exist before Initialized() below, which gathers the connectors and the
  // animator from the stage's children.
  Engine::GameObject* model =
      MakeModel(config != nullptr ? config->HandConnect.Get() : nullptr, stage, "assembly model");
  if (ConnectHandManager* root = Part<ConnectHandManager>(stage)) root->Initialized();
  // Kept so that SetTutorialConnectNext can find the Next button on this panel.
  connectPanel_ = Make(m_ConnectHandUI, popUps.Get(), "the assembly panel");
  SetActiveTutorialConnectHand(true);
  if (HandConnect* hand = Part<HandConnect>(model)) SetTutorialConnectOpen(hand->TargetOpen());
}

void DIYManager::ActiveChooseMaker() {
  Engine::GameObject* panel = Make(m_ChooseMakerUI, popUps.Get(), "the route choice");
  // Initialized() lifts the stencil button when guidance is on, so it is called as soon as the
  // panel is made.
  if (ChooseMakerUI* choice = Part<ChooseMakerUI>(panel)) choice->Initialized();
  ShowBannerBottom();
}

// The stage comes first, then its hand, then the spray cans, and the panel last because its
// Initialized() takes the cans.
void DIYManager::ActiveSticker() {
  Engine::GameObject* stage = Make(sticker, GetTransform(), "the sticker stage");
  stickerStage_ = stage;
  // The hand is painted where it was cleaned.
  if (stage != nullptr) Clear::FitToScreen(stage->GetTransform());
  if (Sticker* root = Part<Sticker>(stage)) root->Initialized(GetConfigHand(), GetSlotHand());
  // Under the stage, the cans are destroyed along with it; without a stage they go under the
  // controller.
  Engine::GameObject* tools = Make(
      m_PaintTool, stage != nullptr ? stage->GetTransform() : GetTransform(), "the spray cans");
  Engine::GameObject* panel = Make(m_PaintUI, popUps.Get(), "the painting panel");
  if (PaintUI* ui = Part<PaintUI>(panel)) ui->Initialized(tools);
}

void DIYManager::OpenPopUpSticker() {
  // The spraying hints leave with the painting panel.
  HideHints();
  Engine::GameObject* panel = Make(m_StickerUI, popUps.Get(), "the sticker panel");
  if (StickerUI* ui = Part<StickerUI>(panel)) ui->Initialized();
}

void DIYManager::ActiveStencil() {
  Engine::GameObject* stage = Make(stencil, GetTransform(), "the stencil stage");
  // Stored so that CurrentHand() can find the hand on this route too.
  stencilStage_ = stage;
  if (stage != nullptr) Clear::FitToScreen(stage->GetTransform());
  if (Stencil* root = Part<Stencil>(stage)) root->Initialized(GetConfigHand(), GetSlotHand());
  Engine::GameObject* panel = Make(m_StencilUI, popUps.Get(), "the stencil panel");
  if (StencilUI* ui = Part<StencilUI>(panel)) ui->Initialized();
}

void DIYManager::OpenPopUpBonusCoinUI(float coin, std::function<void()> callback) {
  Engine::GameObject* popup = Make(m_BonusCoinUI, m_Canvas.Get(), "the bonus-coin popup");
  // The callback is handed on only if the popup was made; otherwise it is dropped without being
  // called.
  if (BonusCoinUI* offer = Part<BonusCoinUI>(popup)) offer->Initialized(coin, std::move(callback));
}

void DIYManager::OpenPopEnterNameUI(std::function<void()> callback) {
  Engine::GameObject* popup = Make(m_EnterNameUI, popUps.Get(), "the name entry");
  if (EnterNameUI* entry = Part<EnterNameUI>(popup)) entry->Initialized(std::move(callback));
}

void DIYManager::OnClickBtnBack() {
  if (leaving_) return;
  // Set before anything else, so a second tap while the home scene loads neither clicks nor starts
  // another load.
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

// Takes a reference because the element may be destroyed during the two seconds. The text is
// shared by the cleaning and the rotation hints, so this hides it for both.
Engine::Routine DIYManager::HideTutorial(Ref<Engine::RectTransform> element) {
  co_await Engine::WaitForSeconds(2.0f);
  SetShown(txt_TutorialClear.Get(), false);
  SetShown(element.Get(), false);
}

void DIYManager::HideHints() {
  // A pending HideTutorial would otherwise fire later and hide a hint shown in the meantime.
  // Clearing the handle lets ActiveTutorial start a new one.
  if (hideHint_) StopRoutine(hideHint_);
  hideHint_ = {};
  for (Engine::Component* hint : std::initializer_list<Engine::Component*>{
           m_TutorialClear.Get(), m_TutorialRotate.Get(), txt_TutorialClear.Get()})
    SetShown(hint, false);
}

void DIYManager::SetTutorialClearAndPaint(Engine::Transform* target) {
  Engine::RectTransform* hint = m_TutorialClear.Get();
  if (hint == nullptr) return;
  SetShown(hint, true);
  // The first child is on while the hint waits for a press; ActiveTutorial(true, ...) then turns
  // it off and shows the text in its place.
  if (hint->ChildCount() > 0) hint->GetChild(0)->GetGameObject()->SetActive(true);
  PlaceAt(hint, target);
}

// A press calls this with true and a drag with false. It works only while the hint is shown, so
// after HideTutorial has hidden it, further presses bring no text back until
// SetTutorialClearAndPaint shows the hint again.
void DIYManager::ActiveTutorial(bool isActive, bool isClear) {
  Engine::RectTransform* hint = m_TutorialClear.Get();
  if (!Shown(hint)) return;
  if (isActive) {
    if (Engine::Text* text = txt_TutorialClear.Get()) {
      // The cleaning and the spraying share this hint and its text; isClear picks the wording.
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
  // The rotation hint is given once for the life of this controller; later calls leave the hints
  // as they are.
  if (isTutorialRotateFinish) return;
  isTutorialRotateFinish = true;
  Engine::RectTransform* hint = m_TutorialRotate.Get();
  if (hint != nullptr) {
    SetShown(hint, true);
    if (hint->ChildCount() > 0) hint->GetChild(0)->GetGameObject()->SetActive(true);
    PlaceAt(hint, target);
  }
  SetShown(m_TutorialClear.Get(), false);
  // A hide started for the first hint would also take away the shared text, up to two seconds into
  // the rotation hint, so it is stopped before that text is set.
  if (hideHint_) StopRoutine(hideHint_);
  hideHint_ = {};
  ActiveTutorialRotate(true);
}

void DIYManager::ActiveTutorialRotate(bool isActive) {
  // The hint must already be showing, which is why SetTutorialRotate shows it before calling this.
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
// The assembly pointer.

void DIYManager::SetTutorialConnectOpen(Engine::Transform* target) {
  if (Engine::Animator* pointer = m_TutorialConnectHand.Get())
    PlaceAt(pointer->GetTransform(), target);
}

// Called when the cover opens: the pointer then glides again and again from a connector to its
// socket. With guidance off it is hidden instead.
void DIYManager::SetTutorialConnect(Engine::Transform* start, Engine::Transform* end) {
  Engine::Animator* pointer = m_TutorialConnectHand.Get();
  if (pointer == nullptr) return;
  if (!GuidanceOn()) {
    SetActiveTutorialConnectHand(false);
    return;
  }
  Engine::Camera* camera = Engine::Camera::GetMain();
  if (camera == nullptr || start == nullptr || end == nullptr) return;
  pointer->SetTrigger("Connect");
  const Engine::Vector3 from = camera->WorldToScreenPoint(start->GetPosition());
  const Engine::Vector3 to = camera->WorldToScreenPoint(end->GetPosition());
  Engine::Transform* t = pointer->GetTransform();
  t->SetPosition({from.x, from.y, 0.0f});
  // A tween left from an earlier call would keep moving the same transform against the new one.
  m_TweenTutorialConnect.Kill();
  // Takes 2 s a pass and loops without end, so it runs until it is killed. InQuad starts slowly:
  // from x = 100 to x = 500, the pointer is at 200 after one second, a quarter of the way.
  m_TweenTutorialConnect = Engine::TweenShortcuts::Move(t, {to.x, to.y, 0.0f}, 2.0f)
                               .From(Engine::Vector3(from.x, from.y, 0.0f))
                               .SetEase(Engine::Ease::InQuad)
                               .SetLoops(-1, Engine::LoopType::Restart);
}

void DIYManager::SetTutorialConnectNext() {
  Engine::Animator* pointer = m_TutorialConnectHand.Get();
  if (pointer == nullptr) return;
  if (!GuidanceOn()) {
    SetActiveTutorialConnectHand(false);
    return;
  }
  // Without this the endless tween would pull the pointer off the Next button.
  m_TweenTutorialConnect.Kill();
  // The panel is on the screen canvas: its place is already a screen point.
  ConnectHandUI* panel = Part<ConnectHandUI>(connectPanel_.Get());
  if (Engine::Transform* next = panel != nullptr ? panel->BtnNext() : nullptr) {
    const Engine::Vector3 p = next->GetPosition();
    pointer->GetTransform()->SetPosition({p.x, p.y, 0.0f});
  }
  pointer->SetEnabled(true);
  pointer->SetTrigger("Next");
}

void DIYManager::SetActiveTutorialConnectHand(bool isActive) {
  SetShown(m_TutorialConnectHand.Get(), isActive);
}

// ---------------------------------------------------------------------------------------------
// The hold ring.

void DIYManager::SetFill(float value) {
  // Shown on each call, so the caller need not open the ring first. The value goes to the fill as
  // given, with 1 as a full ring.
  SetShown(m_Delay.Get(), true);
  if (Engine::Image* fill = m_Filled.Get()) fill->SetFillAmount(value);
}

// Scales screen pixels to canvas units: on a 1920 x 1080 screen with a 1280 x 720 canvas, the
// point (960, 540) becomes (640, 360). The result is an offset from the ring's anchors, so they
// must sit at the corner where screen points start.
void DIYManager::SetPos(Engine::Vector2 screenPoint) {
  Engine::RectTransform* ring = m_Delay.Get();
  Engine::RectTransform* canvas = m_Canvas.Get();
  if (ring == nullptr || canvas == nullptr) return;
  const Engine::Vector2 size = canvas->GetRect().Size();
  const float w = static_cast<float>(Engine::Screen::Width());
  const float h = static_cast<float>(Engine::Screen::Height());
  // A screen without width or height would divide by zero; the ring then stays where it is.
  if (w <= 0.0f || h <= 0.0f) return;
  ring->SetAnchoredPosition({screenPoint.x / w * size.x, screenPoint.y / h * size.y});
}

// Empties the ring as well as hiding it, so the next hold does not open with the old fill.
void DIYManager::ResetDelay() {
  SetShown(m_Delay.Get(), false);
  if (Engine::Image* fill = m_Filled.Get()) fill->SetFillAmount(0.0f);
}
