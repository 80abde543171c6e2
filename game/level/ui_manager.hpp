// The level UI controller on the game manager: the home panel and level HUD, the human markers,
// turn counter and level-number flash, the tutorial pointer, the lost-connection panel, banner
// and interstitial requests, every popup opener, and every scene change after launch (which
// saves the save record). Its first start decides where a player begins.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/asset.hpp"
#include "engine/core/behaviour.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/routine.hpp"
#include "engine/render/texture.hpp"
#include "engine/ui/graphics.hpp"
#include "framework/events/events.hpp"
#include "framework/remote_config/remote_config.hpp"
#include "framework/ui/popups.hpp"
#include "game/hand/texture_hand.hpp"
#include "game/level/level_config.hpp"
#include "game/save/date_time.hpp"

class GameUI;

namespace Velora {

class Human;

class UIManager : public Engine::Behaviour {
 public:
  // Containers.
  Engine::Ref<Engine::Transform> m_ContentHuman;
  Engine::Ref<Engine::GameObject> m_Canvas;
  Engine::Ref<Engine::Transform> m_Canvas1;
  Engine::Ref<Engine::Transform> m_PopUp;
  // The popup stack for the popups that live under a controller (the rating question, a level
  // run's result).
  Engine::Ref<Quillmoor::UI::Popups::BasePopupController> m_PopupStack;
  // Panels.
  Engine::Ref<Engine::GameObject> m_HomeUI;
  Engine::Ref<Engine::GameObject> m_GameUI;
  Engine::Ref<Engine::GameObject> m_LostConnect;
  Engine::Ref<Engine::GameObject> tutorialUI;
  Engine::Ref<Engine::GameObject> infinite;
  Engine::Ref<Engine::GameObject> btn_Home;
  Engine::Ref<Engine::GameObject> m_TutorialGame;
  // Popup templates.
  Engine::Ref<Engine::Template> m_SettingUI, m_LoadingSceneUI, m_PopUpReward, m_DailyRewardUI,
      m_MoreChanceUI, m_ShopUI, m_NewHandUI, m_InventoryUI, m_RenameHandUI, m_BonusCoinUI,
      m_RatingUI;
  // Texts.
  Engine::Ref<Engine::Text> m_TxtTurn;
  Engine::Ref<Engine::Text> txt_Level;
  // Portraits by EnumHuman.
  std::vector<std::shared_ptr<Engine::Sprite>> m_AvatarHumanUI;
  Engine::Ref<Engine::Template> m_HumanUITemplate;
  std::vector<TextureHand> m_TextureHands;
  Engine::Ref<Engine::Transform> pos_Scope;
  // Channels.
  Engine::Ref<Quillmoor::Events::StringEvent> m_AnalyticsLogEvent;
  Engine::Ref<Quillmoor::Events::Event> m_HideBannerBottom, m_ShowBannerBottom, m_HideBannerTop,
      m_ShowBannerTop, m_ShowInterstitial;
  // Remote configuration.
  Engine::Ref<Quillmoor::RemoteConfig::Config> m_PlayNotInternet, m_RatingConfig, m_HintFree,
      m_LevelUnlockFirstHand;

  const std::vector<TextureHand>& textureHands() const { return m_TextureHands; }

  void Start() override;

  // Scene flow.
  void LoadingScene(const std::string& nameScene);
  // The level being played, as the player counts it: the save record's, or the level run's.
  static int32_t PlayedLevel();
  // A loading panel that loads nothing (the HUD shows it while it waits); null until the panel
  // is built.
  Engine::GameObject* LoadingSceneUI();
  void ActiveEvent(bool isActive);
  void ActiveGameUI(bool isActive);
  void ActiveScopeUI(bool isActive);
  void ActiveUIDIY(bool isActive);

  // Level HUD.
  void Initialized(const std::vector<Human*>& humans, int32_t turn);
  void UpdateUITurn(int32_t turn);
  void RemoveUIHuman(const Human* human);
  void ResetUIHumanAndBullet();
  void DisActiveBtnHome();
  void SetTutorial();
  void DisActiveTutorial();
  Engine::GameObject* IsActiveTutorial() const { return tutorialUI.Get(); }
  void SetTutorialInGame();

  // Popups.
  void OpenPopUpReward(bool isWin, int32_t humanCage);
  void OpenPopUpMoreChance(int32_t humanCage);
  void OpenPopUpDailyReward();
  void OpenPopUpSetting();
  void OpenPopUpRenameUI(const std::string& nameHand, std::function<void(std::string)> callback);
  void OpenPopUpShop();
  void OpenPopUpInventory();
  void OpenPopUpInventoryEdit();
  void OpenPopUpBonusCoin(float coin, std::function<void()> callBack);
  void OpenNewHandUI(const DataHandConfig& dataHand);
  void OpenNewHandFreeUI();

  // The player has asked for home: until the next level starts no level result, more-chance
  // or rating popup opens (a caging still under way would otherwise open one at home).
  void RequestHome() { homeRequested_ = true; }
  bool IsHomeRequested() const { return homeRequested_; }

  // Banners and connection.
  void ShowBannerBottom();
  void ShowBannerTop();
  void HideBanner();
  void CheckInternet();

  // The daily popup is due unless the last claim's year, month and day are each at least
  // today's (compared field by field, not as dates).
  static bool IsDailyRewardDue(const DataLocal::DateTime& last, const DataLocal::DateTime& now);
  // The rating popup comes before the result when the level is a multiple of the interval and
  // the player has not rated; an interval of 0 never asks.
  static bool AsksRatingFirst(int32_t currentLevel, double ratingInterval, bool isRating);

 private:
  void LogAnalytics(const std::string& eventName);
  void OpenResult(bool isWin, int32_t humanCage);
  Engine::Routine FlashLevel();
  GameUI* Hud() const;

  Engine::RoutineHandle flash_;
  bool homeRequested_ = false;
};

}  // namespace Velora
