// The home scene: its controller (the game manager, the home hand turning on its stand, the home
// music, the inventory reopened after the workshop) and the home panel (coins, level, play, shop,
// inventory and settings).
#pragma once

#include <string>

#include "engine/audio/audio.hpp"
#include "engine/core/asset.hpp"
#include "engine/core/behaviour.hpp"
#include "engine/ui/ui.hpp"
#include "framework/remote_config/remote_config.hpp"
#include "game/dispatcher/event_dispatcher.hpp"

namespace Velora {

class GameManager;

// The framework's level scene, where a level run plays the game's maps in order.
inline constexpr const char* kLevelRunScene = "GameScene";
class UIManager;

// State that outlives scene changes.
class DataRealTime {
 public:
  // Set by the workshop on its way home: the inventory opens on the slot just edited.
  static bool OpenPopUpInventory;
  // Set by the executable's --game-scene: the first home goes on to the level run.
  static bool OpenLevelRun;
};

class HomeSceneManager : public Engine::Behaviour {
 public:
  Engine::Ref<Engine::Template> gameManager;
  Engine::Ref<Engine::Transform> m_PosHand;
  Engine::Ref<Engine::Transform> m_HomeModel;
  Engine::Ref<Engine::Transform> m_EventoryModel;
  Engine::Ref<Engine::Transform> m_ShopModel;
  // The home music, on this object.
  Engine::Ref<Engine::AudioSource> m_AudioSource;
  EventCallback OnChangeMusic;

  void Awake() override;
  void Start() override;
  void OnDisable() override;

 private:
  void ApplyMusic();
};

}  // namespace Velora

class HomeUI : public Engine::Behaviour {
 public:
  Engine::Ref<Engine::Text> txt_Coin;
  Engine::Ref<Engine::Text> txt_Level;
  Engine::Ref<Engine::Button> btn_Inventory;
  Engine::Ref<Quillmoor::RemoteConfig::Config> m_LevelUnlockFristHand;
  // The text of the level field.
  std::string level;
  Engine::Ref<Velora::UIManager> UIManager;

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDestroy() override;

  void OnClickBtnStartFight();
  void OnClickBtnShop();
  void OnClickBtnInventory();
  void OnClickBtnSetting();
  void OnClickBtnSpecial();
  void OnStringLevel(const std::string& text);
  void OnClickBtnLoad();

 private:
  Velora::UIManager* Controller();
  void ShowCoin();
  EventCallback onChangeCoin_;
};
