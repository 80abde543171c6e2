// A game manager as the game authors it, for screen tests: the level UI controller with the real
// screens and popup templates of the content, the hand device, the hand types and turn table,
// the remote-configuration defaults, and empty "Home Scene" and "Level N" scenes to load.
#pragma once

#include <string>

#include "content/data_files.hpp"
#include "content/game/screens/screens.hpp"
#include "content/game/shared_assets.hpp"
#include "engine/render/texture.hpp"
#include "framework/remote_config/remote_config.hpp"
#include "game/level/game_manager.hpp"
#include "game/level/hold_human.hpp"
#include "game/level/level_config.hpp"
#include "game/level/ui_manager.hpp"
#include "tests/game/screens/screens_fixture.hpp"

namespace ScreensTest {

class ControllerRig : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    D().IsFinishTutorial = true;
    D().IsTutorialInGame = true;
    D().DateTimeLogin = DataLocal::DateTime::UtcNow();  // No daily reward unless a test wants it.
    for (Quillmoor::RemoteConfig::Config* c :
         Quillmoor::RemoteConfig::LoadConfigs(*Content::Data::Text("remote_config_defaults.json")))
      c->LoadDefaultValue();
    logChannel_ =
        Content::Game::Shared<Quillmoor::Events::StringEvent>(Content::Game::Channel::LogEvent);
    logChannel_->AddListener(&names_);
    rewardChannel_ = Content::Game::Shared<Quillmoor::Events::AdsShowRewardedEvent>(
        Content::Game::Channel::ShowRewarded);
    rewardChannel_->AddListener(&videos_);
    for (const char* scene : {"Home Scene", "Level 1", "Level 2", "Level 3", "Level 4", "Level 5",
                              "Level 9", "Level 10"})
      Engine::SceneManager::Register(scene, [](Engine::Scene&) {});
  }
  void TearDown() override {
    logChannel_->RemoveListener(&names_);
    rewardChannel_->RemoveListener(&videos_);
    ScreensTest::TearDown();
  }

  // Sets a remote value's text before the rig is built (the game manager reads some at wake-up).
  static void SetRemote(const std::string& key, const std::string& text) {
    auto* c = Engine::Assets::Find<Quillmoor::RemoteConfig::Config>(key);
    ASSERT_NE(c, nullptr) << key;
    c->defaultValue = text;
    c->LoadDefaultValue();
  }

  // Builds and wakes the game manager; `maps` entries in the turn table.
  void Build(int maps = 10) {
    hands_ = Engine::Assets::Create<ConfigHands>("Hands");
    for (int id : {7, 1, 2, 3}) {
      DataHandConfig h;
      h.Id = id;
      h.LevelUnlock = id == 7 ? 0 : id == 2 ? 5 : id == 3 ? 9 : 0;
      h.NameHand = "Hand " + std::to_string(id);
      h.Avatar = Engine::Sprite::Create(Engine::Texture2D::Create(8, 8));
      hands_->handConfigs.push_back(h);
    }
    auto* table = Engine::Assets::Create<ConfigLevel>("Turns");
    table->MaxBulletLevel.assign(static_cast<size_t>(maps), 5);
    root_ = Engine::GameObject::Create("GameManager");
    root_->SetActive(false);
    gm_ = root_->AddComponent<Velora::GameManager>();
    gm_->m_ConfigHands = hands_;
    gm_->m_ConfigLevel = table;
    gm_->m_ConfigLevelUnlimited = table;
    gm_->m_ConfigLevelBonus = table;
    gm_->m_LevelUnlockFirstHand = Remote("level_unlock_first_hand");
    gm_->m_UnlimitedHands = Remote("unlimited_hands");
    ui_ = root_->AddComponent<Velora::UIManager>();
    ui_->m_PlayNotInternet = Remote("play_not_internet");
    ui_->m_RatingConfig = Remote("rating_config");
    ui_->m_HintFree = Remote("hint_free");
    ui_->m_LevelUnlockFirstHand = Remote("level_unlock_first_hand");
    ui_->m_AnalyticsLogEvent = logChannel_;
    Engine::GameObject* device = Engine::GameObject::Create("Device", root_->GetTransform());
    device_ = device->AddComponent<HoldHuman>();
    Content::Game::Screens::BuildControllerScreens(*ui_, device_, root_->GetTransform());
    root_->SetActive(true);
    Frames(1);
  }
  static Quillmoor::RemoteConfig::Config* Remote(const char* key) {
    return Engine::Assets::Find<Quillmoor::RemoteConfig::Config>(key);
  }

  // The first active object named `name`, which must hold an interactable button; pressed.
  void Press(const std::string& name) {
    Engine::GameObject* go = Engine::GameObject::Find(name);
    ASSERT_NE(go, nullptr) << "no active " << name;
    auto* button = go->GetComponent<Engine::Button>();
    ASSERT_NE(button, nullptr) << name << " is not a button";
    ASSERT_TRUE(button->IsInteractable()) << name << " is not interactable";
    button->Press();
  }
  static bool Shown(const std::string& name) { return Engine::GameObject::Find(name) != nullptr; }
  template <class T>
  static T* Popup() {
    return Engine::GameObject::FindObjectOfType<T>();
  }
  static std::string TextOf(const std::string& name) {
    Engine::GameObject* go = Engine::GameObject::Find(name);
    auto* text = go != nullptr ? go->GetComponent<Engine::Text>() : nullptr;
    return text != nullptr ? text->GetText() : "<no text " + name + ">";
  }
  static std::string ActiveScene() {
    Engine::Scene* s = Engine::SceneManager::GetActiveScene();
    return s != nullptr ? s->GetName() : "";
  }

  Engine::GameObject* root_ = nullptr;
  Velora::GameManager* gm_ = nullptr;
  Velora::UIManager* ui_ = nullptr;
  HoldHuman* device_ = nullptr;
  ConfigHands* hands_ = nullptr;
  Quillmoor::Events::StringEvent* logChannel_ = nullptr;
  Quillmoor::Events::AdsShowRewardedEvent* rewardChannel_ = nullptr;
};

}  // namespace ScreensTest
