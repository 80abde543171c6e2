// The framework level scene's flow: start, results, next level.
#include "framework/core/game_play.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/core/core.hpp"
#include "framework/storage/data_storage.hpp"
#include "tests/support/world_fixture.hpp"

using namespace Quillmoor;
using Quillmoor::Core::GamePlay;
using Quillmoor::DataStorage::GameData;
using PlayState = LevelSystem::LevelManager::PlayState;

namespace {

class GamePlayTest : public TestSupport::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    GameData::Clear();
    manager_ = Engine::Assets::Create<LevelSystem::LevelManager>("LevelManager");
    for (int i = 0; i < 2; ++i) {
      auto* level = Engine::Assets::Create<LevelSystem::LevelData>("Level " + std::to_string(i));
      level->id = "map" + std::to_string(i + 1);
      const std::string name = "Map " + std::to_string(i + 1);
      level->levelTemplate = Engine::Template::Register(name, [name](Engine::Transform* parent) {
        return Engine::GameObject::Create(name, parent);
      });
      manager_->levels.emplace_back(level);
    }
    done_ = Engine::Assets::Create<Events::Event>("done");
    screen_ = Engine::Assets::Create<Events::LoadingScreenEvent>("screen");
    done_->AddListener(&doneCount_);
    screen_->AddListener(&requests_);
  }
  void TearDown() override {
    GameData::Clear();
    WorldTest::TearDown();
  }
  GamePlay* Play() {
    auto* play = Engine::GameObject::Create("GamePlay")->AddComponent<GamePlay>();
    play->levelManager = manager_;
    play->loadingEventDoneEvent = done_;
    play->loadingScreenEvent = screen_;
    Frames(1);
    return play;
  }
  LevelSystem::LevelManager* manager_ = nullptr;
  Events::Event* done_ = nullptr;
  Events::LoadingScreenEvent* screen_ = nullptr;
  struct : Events::IEventListener<void> {
    int raises = 0;
    void OnEventRaised() override { ++raises; }
  } doneCount_;
  struct : Events::IEventListener<std::shared_ptr<Events::LoadingScreenData>> {
    std::shared_ptr<Events::LoadingScreenData> last;
    void OnEventRaised(const std::shared_ptr<Events::LoadingScreenData>& d) override { last = d; }
  } requests_;
};

TEST_F(GamePlayTest, StartingPlacesTheCurrentLevelCountsAnAttemptAndReportsReadiness) {
  GamePlay* play = Play();
  ASSERT_TRUE(play->currentLevel);
  EXPECT_EQ(play->currentLevel->GetName(), "Map 1(Clone)");
  EXPECT_EQ(play->currentLevel->LevelData->Id(), "map1");
  EXPECT_EQ(manager_->GetLevelAttempt("map1"), 1);
  EXPECT_EQ(doneCount_.raises, 1);
}

TEST_F(GamePlayTest, TheNextLevelAfterACompletionIsLoadedBehindTheOrdinaryPresentation) {
  GamePlay* play = Play();
  play->OnLevelCompleted();
  EXPECT_EQ(manager_->CompletedLevelCount(), 1);
  play->OnNextLevel();
  EXPECT_EQ(manager_->LevelID(), "map2");
  ASSERT_TRUE(requests_.last);
  EXPECT_EQ(requests_.last->Scene, "GameScene");
  EXPECT_FALSE(requests_.last->IsLaunching);
  EXPECT_EQ(requests_.last->MinLoadTime, 1.0f);
  ASSERT_TRUE(requests_.last->LaunchCondition);
  EXPECT_TRUE(requests_.last->LaunchCondition());
}

TEST_F(GamePlayTest, AFailureThenARestartPlaysTheSameLevelAgain) {
  GamePlay* play = Play();
  play->OnLevelFailed();
  EXPECT_EQ(manager_->State(), PlayState::Failed);
  play->OnLevelRestart();
  EXPECT_EQ(manager_->State(), PlayState::Playing);
  EXPECT_EQ(manager_->LevelID(), "map1");
}

TEST_F(GamePlayTest, AStoredStateNoReleaseWroteIsLoggedAndTheStoredLevelPlayed) {
  manager_->SetLevelID("map2");
  GameData::Set(LevelSystem::LevelManager::PLAY_STATE_KEY, int32_t{9});
  Engine::LogCapture log;
  GamePlay* play = Play();
  EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1);
  ASSERT_TRUE(play->currentLevel);
  EXPECT_EQ(play->currentLevel->LevelData->Id(), "map2");
}

TEST_F(GamePlayTest, PausingSavesTheStoreAndResumingSavesNothing) {
  GamePlay* play = Play();
  const std::string file = dir_.File(GameData::kFileName);
  std::filesystem::remove(file);
  play->OnApplicationPause(false);
  EXPECT_FALSE(std::filesystem::exists(file));
  play->OnApplicationPause(true);
  EXPECT_TRUE(std::filesystem::exists(file));
}

}  // namespace
