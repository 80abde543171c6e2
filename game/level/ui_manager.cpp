// The level UI controller. A popup without a template says so in the log; the level result and
// more-chance decisions are logged with their arguments either way.
#include "game/level/ui_manager.hpp"

#include <cmath>

#include "engine/anim/animator.hpp"
#include "engine/core/application.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/level/event_sound.hpp"
#include "game/level/game_manager.hpp"
#include "game/level/hold_human.hpp"
#include "game/level/hud.hpp"
#include "game/level/human.hpp"
#include "game/level/level_run.hpp"
#include "game/save/game_data.hpp"
#include "game/screens/home.hpp"
#include "game/screens/home_popups.hpp"
#include "game/screens/inventory.hpp"
#include "game/screens/result_popups.hpp"
#include "game/screens/shop.hpp"

namespace Velora {

using DataLocal::GameData;

namespace {

void SetShown(const Engine::Ref<Engine::GameObject>& go, bool shown) {
  if (Engine::GameObject* g = go.Get()) g->SetActive(shown);
}

void Raise(const Engine::Ref<Quillmoor::Events::Event>& channel) {
  if (Quillmoor::Events::Event* e = channel.Get()) e->Raise();
}

void NoTemplate(const std::string& what) {
  Engine::Log::Info(what + " has no template");
}

const char* YesNo(bool b) {
  return b ? "true" : "false";
}

// A new popup of type T from `popup` under `layer`; null (logged) when either is missing.
template <class T>
T* Create(const Engine::Ref<Engine::Template>& popup, const Engine::Ref<Engine::Transform>& layer,
          const std::string& what) {
  if (!popup || !layer) {
    NoTemplate(what);
    return nullptr;
  }
  Engine::GameObject* go = popup->Instantiate(layer.Get());
  T* made = go != nullptr ? go->GetComponentInChildren<T>(true) : nullptr;
  if (made == nullptr)
    Engine::Log::Error("The template '" + popup->GetName() + "' makes no " + what);
  return made;
}

}  // namespace

bool UIManager::IsDailyRewardDue(const DataLocal::DateTime& last, const DataLocal::DateTime& now) {
  return !(last.Year() >= now.Year() && last.Month() >= now.Month() && last.Day() >= now.Day());
}

bool UIManager::AsksRatingFirst(int32_t currentLevel, double ratingInterval, bool isRating) {
  // An interval of 0 gives no remainder to compare (NaN), so it never asks.
  const double remainder = std::fmod(static_cast<double>(currentLevel), ratingInterval);
  return !(remainder != 0.0 || isRating);
}

void UIManager::LogAnalytics(const std::string& eventName) {
  if (Quillmoor::Events::StringEvent* e = m_AnalyticsLogEvent.Get()) e->Raise(eventName);
}

GameUI* UIManager::Hud() const {
  Engine::GameObject* hud = m_GameUI.Get();
  return hud != nullptr ? hud->GetComponentInChildren<GameUI>(true) : nullptr;
}

void UIManager::Start() {
  if (Quillmoor::UI::Popups::BasePopupController* stack = m_PopupStack.Get())
    if (!stack->initialized) stack->Initialize();
  if (!GameData::Data) {
    Engine::Log::Error("The level UI controller started before the save record was loaded");
    return;
  }
  auto& data = *GameData::Data;
  if (data.FreeHint == -2)
    data.FreeHint = static_cast<int32_t>(m_HintFree ? m_HintFree->Value().LongValue : 0);
  InvokeRepeating([this] { CheckInternet(); }, 1.0f, 5.0f);
  if (DataRealTime::OpenLevelRun) {
    // Asked for on the command line: the framework's level run instead of home.
    DataRealTime::OpenLevelRun = false;
    ActiveEvent(true);
    LoadingScene(kLevelRunScene);
    return;
  }
  if (!data.IsFinishTutorial) {
    ActiveEvent(true);
    LoadingScene("Level 1");
    return;
  }
  const int64_t firstHand = m_LevelUnlockFirstHand ? m_LevelUnlockFirstHand->Value().LongValue : 0;
  if (!data.IsTutorialInGame && data.CurrentLevel == firstHand + 1) {
    // Home lies under the tutorial's cover: wherever the tutorial ends, home is there to use.
    ActiveEvent(false);
    SetTutorialInGame();
    return;
  }
  ActiveEvent(false);
  if (Engine::Application::InternetReachability() != Engine::NetworkReachability::NotReachable)
    OpenPopUpDailyReward();
  else
    CheckInternet();
}

// ---------------------------------------------------------------------------------------------
// Scene flow.

void UIManager::LoadingScene(const std::string& nameScene) {
  if (::LoadingSceneUI* panel = Create<::LoadingSceneUI>(m_LoadingSceneUI, m_Canvas1,
                                                         "LoadingSceneUI: the loading panel"))
    panel->LoadScene(nameScene);
  else
    Engine::SceneManager::LoadScene(nameScene);
  GameData::SaveData();
}

int32_t UIManager::PlayedLevel() {
  if (const LevelRun* run = LevelRun::Active()) return run->LevelNumber();
  return GameData::Data ? GameData::Data->CurrentLevel : 0;
}

Engine::GameObject* UIManager::LoadingSceneUI() {
  ::LoadingSceneUI* panel =
      Create<::LoadingSceneUI>(m_LoadingSceneUI, m_Canvas1, "LoadingSceneUI: the loading panel");
  return panel != nullptr ? panel->GetGameObject() : nullptr;
}

void UIManager::ActiveEvent(bool isActive) {
  SetShown(m_GameUI, isActive);
  SetShown(m_HomeUI, !isActive);
}

void UIManager::ActiveGameUI(bool isActive) {
  SetShown(m_GameUI, isActive);
}

void UIManager::ActiveScopeUI(bool isActive) {
  if (GameUI* hud = Hud()) hud->ActiveGameUI(!isActive);
}

void UIManager::ActiveUIDIY(bool isActive) {
  SetShown(m_Canvas, isActive);
  if (HoldHuman* device = GetComponentInChildren<HoldHuman>(true))
    device->GetGameObject()->SetActive(isActive);
}

// ---------------------------------------------------------------------------------------------
// Level HUD.

void UIManager::Initialized(const std::vector<Human*>& humans, int32_t turn) {
  homeRequested_ = false;
  SetShown(btn_Home, true);
  ResetUIHumanAndBullet();
  Engine::Template* markerTemplate = m_HumanUITemplate.Get();
  Engine::Transform* row = m_ContentHuman.Get();
  for (Human* human : humans) {
    if (human == nullptr || markerTemplate == nullptr || row == nullptr) continue;
    Engine::GameObject* go = markerTemplate->Instantiate(row);
    HumanUI* marker = go != nullptr ? go->GetComponent<HumanUI>() : nullptr;
    if (marker == nullptr) continue;
    const auto kind = static_cast<size_t>(human->EnumHuman());
    marker->Initialized(kind < m_AvatarHumanUI.size() ? m_AvatarHumanUI[kind] : nullptr,
                        static_cast<int32_t>(kind));
  }
  UpdateUITurn(turn);
  if (GameUI* hud = Hud()) hud->SetActiveBtnHome();
  if (GameData::Data) {
    auto& data = *GameData::Data;
    if (LevelRun::Active() == nullptr && data.FirstPlayLevel != data.CurrentLevel) {
      LogAnalytics("FIRST_PLAY_LEVEL_" + std::to_string(data.CurrentLevel));
      data.FirstPlayLevel = data.CurrentLevel;
    }
    SetShown(tutorialUI, data.CurrentLevelMap == 1);
  }
  if (flash_) StopRoutine(flash_);
  if (IsActiveAndEnabled()) flash_ = StartRoutine(FlashLevel());
}

Engine::Routine UIManager::FlashLevel() {
  Engine::Text* text = txt_Level.Get();
  if (text == nullptr) co_return;
  Engine::Ref<Engine::Text> label = text;
  text->GetTransform()->SetLocalScale(Engine::Vector3::One());
  text->SetText("Level" + std::to_string(PlayedLevel()));
  co_await Engine::WaitForSeconds(2.0f);
  float s = 1.0f;
  while (s > 0.0f) {
    s -= Engine::Time::DeltaTime();
    if (!label) co_return;
    label->GetTransform()->SetLocalScale(Engine::Vector3::One() * (s > 0.0f ? s : 0.0f));
    co_await Engine::NextFrame();
  }
  if (label) label->GetTransform()->SetLocalScale(Engine::Vector3::Zero());
}

void UIManager::UpdateUITurn(int32_t turn) {
  Engine::Text* text = m_TxtTurn.Get();
  if (text == nullptr) return;
  // Appended rather than prefixed: a literal before a temporary trips a false g++ 12 warning.
  std::string label = "x";
  label += std::to_string(turn);
  text->SetText(label);
  text->GetGameObject()->SetActive(turn <= 100);
}

void UIManager::RemoveUIHuman(const Human* human) {
  Engine::Transform* row = m_ContentHuman.Get();
  if (row == nullptr || human == nullptr) return;
  const auto kind = static_cast<int32_t>(human->EnumHuman());
  for (Engine::Transform* child : row->Children()) {
    if (child->GetGameObject()->IsDestroyed()) continue;
    HumanUI* marker = child->GetGameObject()->GetComponent<HumanUI>();
    if (marker == nullptr || marker->isDie || marker->enumHuman != kind) continue;
    marker->SetClose();
    return;
  }
  Engine::Log::Warning("No open marker of human kind " + std::to_string(kind) + " for '" +
                       human->GetName() + "'");
}

void UIManager::ResetUIHumanAndBullet() {
  Engine::Transform* row = m_ContentHuman.Get();
  if (row == nullptr) return;
  for (Engine::Transform* child : row->Children())
    Engine::Object::Destroy(child->GetGameObject());
}

void UIManager::DisActiveBtnHome() {
  SetShown(btn_Home, false);
}

void UIManager::SetTutorial() {
  SetShown(infinite, false);
  Engine::GameObject* pointer = tutorialUI.Get();
  if (pointer == nullptr) return;
  if (Engine::Transform* target = pos_Scope.Get())
    pointer->GetTransform()->SetPosition(target->GetPosition());
  if (auto* animator = pointer->GetComponent<Engine::Animator>()) animator->SetTrigger("Tutorial");
}

void UIManager::DisActiveTutorial() {
  SetShown(tutorialUI, false);
}

void UIManager::SetTutorialInGame() {
  SetShown(m_TutorialGame, true);
  TutorialGame* tutorial =
      m_TutorialGame ? m_TutorialGame->GetComponentInChildren<TutorialGame>(true) : nullptr;
  if (tutorial != nullptr)
    tutorial->ActiveTutorialInGame();
  else
    NoTemplate("SetTutorialInGame: the in-level tutorial");
}

// ---------------------------------------------------------------------------------------------
// Popups.

void UIManager::OpenPopUpReward(bool isWin, int32_t humanCage) {
  if (homeRequested_) {
    Engine::Log::Info(std::string("The player left for home: no level result (isWin ") +
                      YesNo(isWin) + ", humanCage " + std::to_string(humanCage) + ")");
    return;
  }
  Engine::Log::Info(std::string("OpenPopUpReward(isWin ") + YesNo(isWin) + ", humanCage " +
                    std::to_string(humanCage) + ")");
  const int32_t level = GameData::Data ? GameData::Data->CurrentLevel : 0;
  LevelRun* run = LevelRun::Active();
  if (isWin) {
    // A level run's levels report themselves through the level manager.
    if (run == nullptr) LogAnalytics("WIN_LEVEL_" + std::to_string(level));
    Invoke([this] { Raise(m_ShowInterstitial); }, 0.5f);
  } else if (run == nullptr) {
    LogAnalytics("LOSE_LEVEL_" + std::to_string(level));
  }
  PostGameEvent(EventID::PlayAudio, isWin ? EventSound::Win : EventSound::Lose);
  PostGameEvent(EventID::OnReward);
  if (run != nullptr) {
    run->OnLevelEnded(isWin, humanCage);
    return;
  }
  const double interval = m_RatingConfig ? m_RatingConfig->Value().DoubleValue : 0.0;
  const bool rated = GameData::Data && GameData::Data->IsRating;
  if (!AsksRatingFirst(level, interval, rated)) {
    OpenResult(isWin, humanCage);
    return;
  }
  RatingUI* rating = Create<RatingUI>(m_RatingUI, m_PopUp, "OpenPopUpReward: the rating popup");
  if (rating == nullptr) {
    OpenResult(isWin, humanCage);
    return;
  }
  Engine::Ref<UIManager> self = this;
  rating->Initialized([self, isWin, humanCage] {
    if (self) self->OpenResult(isWin, humanCage);
  });
}

void UIManager::OpenResult(bool isWin, int32_t humanCage) {
  if (homeRequested_) return;  // Home was asked for while the rating popup was up.
  if (PopUpReward* popup =
          Create<PopUpReward>(m_PopUpReward, m_PopUp,
                              std::string("PopUpReward(isWin ") + YesNo(isWin) + ", humanCage " +
                                  std::to_string(humanCage) + "): the result popup"))
    popup->Initialized(isWin, humanCage);
}

void UIManager::OpenPopUpMoreChance(int32_t humanCage) {
  if (homeRequested_) {
    Engine::Log::Info("The player left for home: no more-chance offer (humanCage " +
                      std::to_string(humanCage) + ")");
    return;
  }
  Engine::Log::Info("OpenPopUpMoreChance(humanCage " + std::to_string(humanCage) + ")");
  if (MoreChanceUI* popup = Create<MoreChanceUI>(m_MoreChanceUI, m_PopUp,
                                                 "OpenPopUpMoreChance: the more-chance popup"))
    popup->humanCage = humanCage;
}

void UIManager::OpenPopUpDailyReward() {
  if (!GameData::Data) return;
  if (!IsDailyRewardDue(GameData::Data->DateTimeLogin, DataLocal::DateTime::UtcNow())) return;
  if (DailyRewardUI* popup = Create<DailyRewardUI>(m_DailyRewardUI, m_PopUp,
                                                   "OpenPopUpDailyReward: the daily reward popup"))
    popup->Initialized();
}

void UIManager::OpenPopUpSetting() {
  if (SettingUI* popup =
          Create<SettingUI>(m_SettingUI, m_PopUp, "OpenPopUpSetting: the settings popup"))
    popup->Initialized();
  PostGameEvent(EventID::PlayAudio, EventSound::ClickButton);
}

void UIManager::OpenPopUpRenameUI(const std::string& nameHand,
                                  std::function<void(std::string)> callback) {
  if (RenameHandUI* popup =
          Create<RenameHandUI>(m_RenameHandUI, m_PopUp, "OpenPopUpRenameUI: the rename popup"))
    popup->Initialized(nameHand, std::move(callback));
}

void UIManager::OpenPopUpShop() {
  GameManager* gm = GetComponent<GameManager>();
  if (ShopUI* popup = Create<ShopUI>(m_ShopUI, m_PopUp, "OpenPopUpShop: the shop"))
    popup->Initialized(gm != nullptr ? gm->ConfigHands() : nullptr);
}

void UIManager::OpenPopUpInventory() {
  GameManager* gm = GetComponent<GameManager>();
  const int32_t index = GameData::Data ? GameData::Data->IndexSlot : 0;
  if (InventoryUI* popup =
          Create<InventoryUI>(m_InventoryUI, m_PopUp, "OpenPopUpInventory: the inventory"))
    popup->Initialized(gm != nullptr ? gm->ConfigHands() : nullptr, index);
}

void UIManager::OpenPopUpInventoryEdit() {
  GameManager* gm = GetComponent<GameManager>();
  if (gm == nullptr || !gm->SlotHandEdit() || !GameData::Data) return;
  const auto& edit = *gm->SlotHandEdit();
  const auto& slots = GameData::Data->SlotHands;
  InventoryUI* popup = nullptr;
  for (size_t i = 0; i < slots.size(); ++i) {
    if (!slots[i] || slots[i]->Id != edit.Id || slots[i]->PaintID != edit.PaintID) continue;
    Engine::Log::Info("OpenPopUpInventoryEdit(slot " + std::to_string(i) + ")");
    if (popup == nullptr)
      popup = Create<InventoryUI>(m_InventoryUI, m_PopUp, "OpenPopUpInventoryEdit: the inventory");
    if (popup == nullptr) return;
    popup->Initialized(gm->ConfigHands(), static_cast<int32_t>(i));
  }
}

void UIManager::OpenPopUpBonusCoin(float coin, std::function<void()> callBack) {
  if (BonusCoinUI* popup =
          Create<BonusCoinUI>(m_BonusCoinUI, m_PopUp,
                              "OpenPopUpBonusCoin(" + std::to_string(static_cast<int>(coin)) +
                                  "): the bonus-coin popup"))
    popup->Initialized(coin, std::move(callBack));
}

void UIManager::OpenNewHandUI(const DataHandConfig& dataHand) {
  if (NewHandUI* popup = Create<NewHandUI>(
          m_NewHandUI, m_PopUp,
          "OpenNewHandUI(" + std::to_string(dataHand.Id) + "): the new-hand popup"))
    popup->Initialized(dataHand);
}

void UIManager::OpenNewHandFreeUI() {
  if (NewHandUI* popup =
          Create<NewHandUI>(m_NewHandUI, m_PopUp, "OpenNewHandFreeUI: the new-hand popup"))
    popup->Initialized();
}

// ---------------------------------------------------------------------------------------------
// Banners and connection.

void UIManager::ShowBannerBottom() {
  LogAnalytics("BANNER_SHOW");
  Raise(m_HideBannerTop);
  Raise(m_ShowBannerBottom);
}

void UIManager::ShowBannerTop() {
  LogAnalytics("BANNER_SHOW");
  Raise(m_HideBannerBottom);
  Raise(m_ShowBannerTop);
}

void UIManager::HideBanner() {
  Raise(m_HideBannerBottom);
  Raise(m_HideBannerTop);
}

void UIManager::CheckInternet() {
  const bool playOffline = m_PlayNotInternet && m_PlayNotInternet->Value().BooleanValue;
  if (playOffline ||
      Engine::Application::InternetReachability() != Engine::NetworkReachability::NotReachable) {
    SetShown(m_LostConnect, false);
    return;
  }
  Engine::GameObject* panel = m_LostConnect.Get();
  if (panel == nullptr) return;
  if (!panel->ActiveSelf()) LogAnalytics("CONNECTION_ERROR");
  panel->SetActive(true);
}

}  // namespace Velora
