// The game's own launch scene, headless: the services it instantiates, what survives into the
// home scene, and the stores it connects.
#include <gtest/gtest.h>

#include "game/level/game_manager.hpp"

#include "content/game/game.hpp"
#include "engine/core/core.hpp"
#include "engine/services/services.hpp"
#include "framework/core/launcher.hpp"
#include "framework/storage/data_storage.hpp"
#include "framework/variables/variables.hpp"
#include "game/save/game_data.hpp"
#include "tests/support/world_fixture.hpp"

using Engine::GameObject;

namespace {

class GameLaunchTest : public TestSupport::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    DataLocal::GameData::Data.reset();
    Quillmoor::DataStorage::GameData::Clear();
    Content::Game::Start();
  }
  void TearDown() override {
    world_.reset();
    Quillmoor::Variables::SavableStore::Use(nullptr);
    Quillmoor::Core::BaseLauncher::SetSaveRecordLoader({});
    Engine::Services::ResetAll();
    DataLocal::GameData::Data.reset();
    Quillmoor::DataStorage::GameData::Clear();
    WorldTest::TearDown();
  }
  static bool Home() { return GameObject::Find("HomeLauncher") != nullptr; }
  Engine::LogCapture log_;  // The fetch fails without a remote-configuration server.
};

TEST_F(GameLaunchTest, TheServicesStartInTheLaunchSceneAndTheGlobalOnesLiveOnAtHome) {
  Frames(2);
  ASSERT_NE(GameObject::Find("Launcher"), nullptr);
  for (const char* name : {"Ads(Clone)", "Analytics(Clone)", "RemoteConfig(Clone)", "Ticker"})
    EXPECT_NE(GameObject::Find(name), nullptr) << name;
  ASSERT_NE(DataLocal::GameData::Data, nullptr) << "loaded at launch";
  auto* login = Engine::Assets::Find<Quillmoor::Variables::DoubleVariable>("lastTimeLogin");
  ASSERT_NE(login, nullptr);
  EXPECT_GT(login->Value(), 0.0);

  ASSERT_TRUE(World().RunUntil(Home, 10.0f));
  EXPECT_GE(Engine::Time::UnscaledTime(), 4.0);
  EXPECT_EQ(GameObject::Find("Launcher"), nullptr);
  EXPECT_EQ(GameObject::Find("LoadingScreen"), nullptr) << "the launch overlay serves once";
  EXPECT_EQ(GameObject::Find("RemoteConfig(Clone)"), nullptr) << "its fetch is done";
  for (const char* name : {"Ads(Clone)", "Analytics(Clone)", "Ticker"}) {
    GameObject* go = GameObject::Find(name);
    ASSERT_NE(go, nullptr) << name << " survives the load";
    EXPECT_TRUE(go->IsKeptAcrossLoads());
  }
  EXPECT_NE(GameObject::FindObjectOfType<Velora::GameManager>(), nullptr)
      << "the home scene makes the game manager";
}

TEST_F(GameLaunchTest, SavableVariablesLiveInTheKeyValueFile) {
  auto* v = Engine::Assets::CreateAuthored<Quillmoor::Variables::BooleanVariable>(
      "tutorialSeen", [](Quillmoor::Variables::BooleanVariable& b) {
        b.id = "tutorial_seen";
        b.isSavable = true;
      });
  v->SetValue(true);
  EXPECT_TRUE(Quillmoor::DataStorage::GameData::Get<bool>("tutorial_seen", false));
}

}  // namespace
