// The framework level manager: stored progress, the next level after the last, the level events.
#include "framework/levels/level_system.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "framework/storage/data_storage.hpp"
#include "tests/support/world_fixture.hpp"

using namespace Quillmoor::LevelSystem;
using Quillmoor::DataStorage::DataStorage;
using Quillmoor::DataStorage::GameData;
using PlayState = LevelManager::PlayState;
using RunOutOfLevel = LevelManager::RunOutOfLevel;

namespace {

class LevelSystemTest : public TestSupport::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    GameData::Clear();
  }
  void TearDown() override {
    GameData::Clear();
    WorldTest::TearDown();
  }
  LevelManager* Manager(int count, RunOutOfLevel mode = RunOutOfLevel::PlayFromBeginning) {
    auto* m = Engine::Assets::Create<LevelManager>("LevelManager");
    for (int i = 0; i < count; ++i) {
      auto* level = Engine::Assets::Create<LevelData>("Level " + std::to_string(i));
      level->id = "L" + std::to_string(i);
      m->levels.emplace_back(level);
    }
    m->runOutOfLevel = mode;
    m->levelEndedEvent = Engine::Assets::Create<Quillmoor::Events::Event>("levelEnded");
    m->levelEndedEvent->AddListener(&ended_);
    return m;
  }
  // Completes the current level and moves on, as a played level does.
  static void CompleteAndAdvance(LevelManager* m) {
    m->OnLevelCompleted(m->GetCurrentLevel()->Id());
    m->OnNextLevel();
  }
  // The store as a fresh process reads it from "data.dat".
  static DataStorage Reread() { return DataStorage(GameData::kFileName); }

  struct Counter : Quillmoor::Events::IEventListener<void> {
    int raises = 0;
    void OnEventRaised() override { ++raises; }
  } ended_;
};

TEST_F(LevelSystemTest, AFreshStoreStartsTheFirstLevelAndSavesIt) {
  LevelManager* m = Manager(3);
  m->Initialize();
  EXPECT_EQ(m->LevelID(), "L0");
  EXPECT_EQ(m->State(), PlayState::Playing);
  DataStorage disk = Reread();
  EXPECT_EQ(disk.Get<std::string>("LEVEL_ID", ""), "L0");
  EXPECT_EQ(disk.Get<int32_t>("PLAY_STATE", -1), 1);
  EXPECT_EQ(m->GetLevel(2)->Index, 2);
  m->initialized = false;
  m->SetLevelID("gone");
  m->Initialize();
  EXPECT_EQ(m->LevelID(), "L0") << "an id no level has becomes the next level's";
}

TEST_F(LevelSystemTest, AfterTheLastLevelEachModeChoosesItsNextLevel) {
  struct Case {
    RunOutOfLevel mode;
    int levels, completed;
    std::string next;
  } cases[] = {
      {RunOutOfLevel::PlayFromBeginning, 3, 3, "L0"},
      {RunOutOfLevel::PlayFromBeginning, 3, 4, "L1"},
      {RunOutOfLevel::PlayLastLevel, 3, 5, "L2"},
      {RunOutOfLevel::PlayFromBeginning, 3, 1, "L1"},
  };
  for (const Case& c : cases) {
    GameData::Clear();
    LevelManager* m = Manager(c.levels, c.mode);
    m->SetCompletedLevelCount(c.completed);
    EXPECT_EQ(m->GetNextLevel()->Id(), c.next) << c.completed << " completed";
  }
}

TEST_F(LevelSystemTest, RandomModePicksTheStartOfAnotherBlockAfterABlocksLastLevel) {
  LevelManager* m = Manager(18, RunOutOfLevel::PlayRandomLevel);
  m->Initialize();
  m->SetCompletedLevelCount(18);
  std::vector<std::pair<int, int>> asked;
  for (int r : {1, 2}) {
    m->randomRange = [&asked, r](int min, int max) {
      asked.emplace_back(min, max);
      return r;
    };
    m->SetLevelID("L11");
    EXPECT_EQ(m->GetNextLevel()->Id(), "L" + std::to_string(6 * r));
  }
  EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{1, 3}, {1, 3}}));
  m->SetLevelID("L12");
  EXPECT_EQ(m->GetNextLevel()->Id(), "L13");
  m->SetLevelID("L17");
  EXPECT_EQ(m->GetNextLevel()->Index % 6, 0);
}

TEST_F(LevelSystemTest, RandomModeWithTooFewLevelsStartsTheListAgainInsteadOfPassingItsEnd) {
  LevelManager* m = Manager(6, RunOutOfLevel::PlayRandomLevel);
  m->Initialize();
  m->SetCompletedLevelCount(6);
  m->SetLevelID("L5");
  ASSERT_NE(m->GetNextLevel(), nullptr);
  EXPECT_EQ(m->GetNextLevel()->Id(), "L0");
}

TEST_F(LevelSystemTest, CompletingThenRestartingKeepsTheCountAndCountsTwoAttempts) {
  LevelManager* m = Manager(3);
  const std::string id = m->GetCurrentLevel()->Id();
  m->OnLevelStart(id);
  m->OnLevelCompleted(id);
  EXPECT_EQ(m->CompletedLevelCount(), 1);
  EXPECT_EQ(m->LevelIndex(), 0) << "a completed level is still the current one";
  m->OnLevelRestart(id);
  m->OnLevelStart(id);
  EXPECT_EQ(m->CompletedLevelCount(), 0);
  EXPECT_EQ(m->GetLevelAttempt(id), 2);
  EXPECT_EQ(ended_.raises, 2);
  EXPECT_EQ(Reread().Get<int32_t>("attempt_" + id, 0), 2) << "every change is saved";
}

TEST_F(LevelSystemTest, ACompletedStateFoundAtStartMovesOnToTheNextLevel) {
  LevelManager* m = Manager(3);
  m->Initialize();
  m->OnLevelCompleted("L0");
  m->initialized = false;  // A new run.
  EXPECT_EQ(m->GetCurrentLevel()->Id(), "L1");
  EXPECT_EQ(m->State(), PlayState::Playing);
  EXPECT_EQ(m->GetCurrentLevel()->DisplayIndex, 1);
}

TEST_F(LevelSystemTest, FailingLogsTheLevelAndReportsItWithThePayload) {
  LevelManager* m = Manager(3);
  auto* failed = Engine::Assets::Create<Quillmoor::Events::DictionaryEvent>("failed");
  m->analyticsLevelFailedEvent = failed;
  struct Payload : Quillmoor::Events::IEventListener<Quillmoor::Events::DictionaryPayload> {
    Quillmoor::Events::DictionaryPayload last;
    void OnEventRaised(const Quillmoor::Events::DictionaryPayload& p) override { last = p; }
  } seen;
  failed->AddListener(&seen);
  Engine::LogCapture log;
  m->OnLevelStart("L0");
  m->OnLevelFailed("L0");
  EXPECT_TRUE(log.Contains("Level 1 failed"));
  EXPECT_EQ(m->State(), PlayState::Failed);
  ASSERT_TRUE(seen.last);
  EXPECT_EQ(seen.last->GetInteger("index"), 1);
  EXPECT_EQ(seen.last->GetInteger("name"), 0);
  EXPECT_EQ(std::get<std::string>(seen.last->At("id")), "L0");
  EXPECT_EQ(seen.last->GetInteger("attemptNum"), 1);
}

TEST_F(LevelSystemTest, JumpingToALevelOutsideTheListChangesNothing) {
  LevelManager* m = Manager(3);
  m->Initialize();
  auto* stray = Engine::Assets::Create<LevelData>("Stray");
  Engine::LogCapture log;
  m->SetCurrentLevel(stray);
  EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Drag level to LevelManager first!"));
  EXPECT_EQ(m->LevelID(), "L0");
  m->SetCurrentLevel(m->GetLevel(2));
  EXPECT_EQ(m->LevelID(), "L2");
  EXPECT_EQ(m->CompletedLevelCount(), 2);
  m->OnLevelStart("nowhere");
  EXPECT_EQ(m->State(), PlayState::Playing);
}

TEST_F(LevelSystemTest, AnUnknownStoredStateIsAnError) {
  LevelManager* m = Manager(2);
  GameData::Set(LevelManager::PLAY_STATE_KEY, int32_t{7});
  EXPECT_THROW(m->Initialize(), std::out_of_range);
}

TEST_F(LevelSystemTest, CheckIdNamesEachDuplicatedId) {
  LevelManager* m = Manager(3);
  {
    Engine::LogCapture log;
    m->CheckId();
    EXPECT_TRUE(log.Contains("No duplicate id"));
  }
  m->GetLevel(2)->id = "L0";
  Engine::LogCapture log;
  m->CheckId();
  EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "L0"));
}

}  // namespace
