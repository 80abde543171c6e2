// The level screen's behaviours under the level UI controller: the HUD (control sets, turn
// counter, hint, the first-level tutorial and the way home), one human marker of the portrait
// row, the loading panel of every scene change, and the tutorial that leads a player through the
// inventory once the first extra hand has been given.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/routine.hpp"
#include "engine/render/texture.hpp"
#include "engine/tween/tween.hpp"
#include "engine/ui/ui.hpp"
#include "framework/events/events.hpp"
#include "framework/remote_config/remote_config.hpp"

class HoldHuman;

namespace Velora {
class GameManager;
class UIManager;
}  // namespace Velora

class GameUI : public Engine::Behaviour {
 public:
  Engine::Ref<Velora::UIManager> UIManager;
  Engine::Ref<Engine::GameObject> m_ScopeUI;
  Engine::Ref<Engine::GameObject> m_GameUI;
  Engine::Ref<Engine::GameObject> btn_Home;
  Engine::Ref<Engine::GameObject> m_TutorialTap;
  Engine::Ref<Engine::GameObject> m_TurnUI;
  // The pointing hand that follows the first human still standing.
  Engine::Ref<Engine::GameObject> m_HandUI;
  Engine::Ref<Engine::GameObject> m_TutorialHint;
  Engine::Ref<Engine::GameObject> m_AdsHint;
  Engine::Ref<Quillmoor::Events::AdsShowRewardedEvent> m_AdsShowRewardedEvent;
  Engine::Ref<Quillmoor::Events::StringEvent> m_AnalyticsLogEvent;
  Engine::Ref<Engine::Button> btn_Attack;
  Engine::Ref<Engine::Button> btn_Hint;
  Engine::Ref<Engine::Text> txt_Hint;
  bool IsUpdatePosHandUI = false;
  Engine::Ref<Quillmoor::RemoteConfig::Config> m_UnlimitedHands;

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void Update() override;

  // The normal controls when true, the scope's when false.
  void ActiveGameUI(bool isActive);
  // The home button is offered once the tutorial is finished.
  void SetActiveBtnHome();
  void OnClickBtnSetting();
  void OnClickBtnHome();
  void OnClickBtnHint();
  void OnClickBtnScope();
  void OnClickBtnAttack();
  void ActiveTutorialTap(bool isActive);

  // The way home is under way (sound held muted until the hand is back).
  bool IsGoingHome() const { return goingHome_; }

 private:
  void ShowHint();
  void EndHint();
  Engine::Routine GoHome(HoldHuman* device);
  Velora::UIManager* Controller();

  bool goingHome_ = false;
};

class HumanUI : public Engine::Behaviour {
 public:
  Engine::Ref<Engine::Image> m_Avatar;
  Engine::Ref<Engine::Image> m_Close;
  bool isDie = false;
  int32_t enumHuman = 0;

  // Shows `avatar` as a black silhouette.
  void Initialized(std::shared_ptr<Engine::Sprite> avatar, int32_t enumHuman);
  // Reveals the portrait: that human is down.
  void SetClose();
};

class LoadingSceneUI : public Engine::Behaviour {
 public:
  Engine::Ref<Engine::Text> m_Process;
  Engine::Ref<Engine::RectTransform> img_Process;
  Engine::Ref<Engine::Transform> logo;
  Engine::Ref<Velora::UIManager> UIManager;
  // The bar's full size, taken when loading starts.
  float width = 0.0f;
  float height = 0.0f;
  Engine::Tween logoTween;

  void Awake() override;
  void OnDestroy() override;

  // Loads `sceneName` in the background (replacing the scene), showing the progress, and goes
  // when the scene is in.
  void LoadScene(const std::string& sceneName);
  // A panel that loads nothing: "loading 0%" and an empty bar.
  void SetProcess();

  // The percentage text for a load progress of 0 to 1.
  static std::string ProgressText(float progress);

 private:
  Engine::Routine Load(std::string sceneName);
  void TakeBarSize();
};

// What the in-level tutorial needs from the hand inventory's entries and screen (the inventory
// implements these).
class ITutorialHandEntry {
 public:
  virtual ~ITutorialHandEntry() = default;
  virtual int32_t TutorialHandId() const = 0;
  // Makes the entry's rename button unusable for the tutorial.
  virtual void SetTutorial() = 0;
  // The control the player taps to choose this entry.
  virtual Engine::Button* TutorialButton() const = 0;
};
class ITutorialInventory {
 public:
  virtual ~ITutorialInventory() = default;
  virtual Engine::Button* TutorialEditButton() const = 0;
};

class TutorialGame : public Engine::Behaviour {
 public:
  Engine::Ref<Engine::Transform> m_HandTutorial;
  // Highlight layers above the tutorial's dark cover.
  Engine::Ref<Engine::Transform> m_Layout;
  Engine::Ref<Engine::Transform> m_Mask;
  Engine::Ref<Engine::Button> btn_Inventory;
  // The current step, 0 to 3.
  int value = 0;
  // The inventory's entries (behaviours that are ITutorialHandEntry), and the one of hand 1.
  std::vector<Engine::Ref<Engine::Behaviour>> handInventoryUIs;
  Engine::Ref<Engine::Behaviour> handInventoryUI;
  Engine::Ref<Engine::Transform> parentHandInventoryUI;
  Engine::Ref<Engine::Button> btn_Edit;

  void ActiveTutorialInGame();
  bool IsRunning() const { return routine_.IsRunning(); }

 private:
  Engine::Routine Run();
  Engine::Ref<Engine::Transform> parentBtnInventory_;
  Engine::Ref<Engine::Transform> parentBtnEdit_;
  Engine::Ref<Velora::GameManager> gameManager_;
  Engine::RoutineHandle routine_;
};
