// The game manager as the game authors it, for screen tests: the game's content registered (its
// scenes, the popup templates, the level UI controller with the real screens, the hand types and
// turn tables), with the remote-configuration defaults made first so tests can change them.
#pragma once

#include <string>

#include "content/data_files.hpp"
#include "content/game/game.hpp"
#include "content/game/levels.hpp"
#include "content/game/shared_assets.hpp"
#include "engine/render/texture.hpp"
#include "engine/services/services.hpp"
#include "framework/remote_config/remote_config.hpp"
#include "framework/ui/buttons.hpp"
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
  }
  void TearDown() override {
    logChannel_->RemoveListener(&names_);
    rewardChannel_->RemoveListener(&videos_);
    ScreensTest::TearDown();
    Engine::Services::ResetAll();
  }

  // Sets a remote value's text before the rig is built (the game manager reads some at wake-up).
  static void SetRemote(const std::string& key, const std::string& text) {
    auto* c = Engine::Assets::Find<Quillmoor::RemoteConfig::Config>(key);
    ASSERT_NE(c, nullptr) << key;
    c->defaultValue = text;
    c->LoadDefaultValue();
  }

  // Registers the game's content and makes the game manager from its template.
  void Build() {
    Content::Game::Register();
    Engine::Template* manager = Content::Game::GameManagerTemplate();
    ASSERT_NE(manager, nullptr);
    root_ = manager->Instantiate();
    gm_ = root_->GetComponent<Velora::GameManager>();
    ui_ = root_->GetComponent<Velora::UIManager>();
    device_ = root_->GetComponentInChildren<HoldHuman>(true);
    hands_ = gm_->ConfigHands();
    Frames(1);
  }
  static Quillmoor::RemoteConfig::Config* Remote(const char* key) {
    return Engine::Assets::Find<Quillmoor::RemoteConfig::Config>(key);
  }

  // The first active object named `name`, which must hold an interactable button (pressed) or
  // switch (flipped).
  void Press(const std::string& name) {
    Engine::GameObject* go = Engine::GameObject::Find(name);
    ASSERT_NE(go, nullptr) << "no active " << name;
    if (auto* toggle = go->GetComponent<Engine::Toggle>()) {
      ASSERT_TRUE(toggle->IsInteractable()) << name << " is not interactable";
      toggle->SetIsOn(!toggle->GetIsOn());
      return;
    }
    auto* button = go->GetComponent<Engine::Button>();
    ASSERT_NE(button, nullptr) << name << " is not a button";
    ASSERT_TRUE(button->IsInteractable()) << name << " is not interactable";
    Press(button);
  }
  // Presses `button` and lets a squashing button act: once its squash is over, as the player
  // sees it.
  void Press(Engine::Button* button) {
    Engine::Ref<Quillmoor::UI::Buttons::ScaleButton> squash =
        button->GetGameObject()->GetComponent<Quillmoor::UI::Buttons::ScaleButton>();
    button->Press();
    for (int frame = 0; squash && squash->isClick && frame < 60; ++frame)
      Frames(1);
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
