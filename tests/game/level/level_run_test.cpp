// The level run in "GameScene": the map and turn budget it plays, a level's end routed to its
// state machine, the result on the popup stack, and its ways on.
#include "game/level/level_run.hpp"

#include <gtest/gtest.h>

#include "content/game/scenes.hpp"
#include "framework/storage/data_storage.hpp"
#include "game/screens/home.hpp"
#include "game/screens/level_run_popups.hpp"
#include "game/screens/result_popups.hpp"
#include "tests/game/screens/controller_rig.hpp"

using Quillmoor::DataStorage::GameData;
using PlayState = Quillmoor::LevelSystem::LevelManager::PlayState;

namespace {

class LevelRunTest : public ScreensTest::ControllerRig {
 protected:
  void SetUp() override {
    ControllerRig::SetUp();
    GameData::Clear();
    Build();
    ui_->m_PopupStack->Initialize();
  }
  void TearDown() override {
    GameData::Clear();
    ControllerRig::TearDown();
  }
  // Opens "GameScene" as the loading panel does, and lets its level start.
  Velora::LevelRun* Enter() {
    Engine::SceneManager::LoadScene(Velora::kLevelRunScene);
    Frames(3);
    return Velora::LevelRun::Active();
  }
  static Quillmoor::LevelSystem::LevelManager* List() { return Content::Game::LevelList(); }
  LevelRunResultPopup* Result() const { return ui_->m_PopupStack->GetPopup<LevelRunResultPopup>(); }
};

TEST_F(LevelRunTest, ARunPlaysItsOwnMapWithItsTurnsAndLeavesTheStoryAlone) {
  List()->SetCurrentLevel(List()->GetLevel(4));
  D().CurrentLevel = 9;
  D().CurrentLevelMap = 2;
  Velora::LevelRun* run = Enter();
  ASSERT_NE(run, nullptr);
  EXPECT_EQ(run->Map(), 5);
  EXPECT_EQ(run->LevelNumber(), 5);
  EXPECT_EQ(gm_->TurnBudget(),
            gm_->m_ConfigLevel->MaxBulletLevel[4] + gm_->m_ConfigLevelBonus->MaxBulletLevel[4])
      << "map 5's turns and level 5's bonus";
  EXPECT_EQ(Velora::UIManager::PlayedLevel(), 5);
  EXPECT_EQ(List()->GetLevelAttempt("map5"), 1);
  EXPECT_EQ(D().CurrentLevelMap, 2);
}

TEST_F(LevelRunTest, AWinIsReportedPaidAndOffersTheNextLevelOnThePopupStack) {
  Velora::LevelRun* run = Enter();
  const float coins = D().Coin;
  ui_->OpenPopUpReward(true, 3);
  EXPECT_NE(dynamic_cast<Velora::LevelRunCompleted*>(run->machine.CurrentState), nullptr);
  EXPECT_EQ(List()->State(), PlayState::Completed);
  EXPECT_EQ(List()->CompletedLevelCount(), 1);
  EXPECT_FLOAT_EQ(D().Coin, coins + 60);
  EXPECT_EQ(Popup<PopUpReward>(), nullptr) << "not the story's result";
  Seconds(0.3f);
  ASSERT_EQ(ui_->m_PopupStack->Current(), Result());
  EXPECT_TRUE(Result()->Result().won);
  EXPECT_EQ(Result()->Result().level, 1);
  EXPECT_EQ(Result()->txt_Title->GetText(), "Level 1 complete!");
  EXPECT_TRUE(Result()->m_Completed->ActiveSelf());
  Press("OnClickBtnNextLevel");
  EXPECT_EQ(List()->LevelID(), "map2");
  EXPECT_EQ(ui_->m_PopupStack->Current(), nullptr) << "the result goes with the level";
}

TEST_F(LevelRunTest, ALossIsReportedAndARetryPlaysTheSameLevelAgain) {
  Enter();
  ui_->OpenPopUpReward(false, 1);
  EXPECT_EQ(List()->State(), PlayState::Failed);
  Seconds(0.3f);
  EXPECT_TRUE(Result()->m_Failed->ActiveSelf());
  EXPECT_EQ(Result()->txt_Title->GetText(), "Level 1 failed");
  Press("OnClickBtnRetry");
  EXPECT_EQ(List()->State(), PlayState::Playing);
  EXPECT_EQ(List()->LevelID(), "map1");
  EXPECT_EQ(List()->CompletedLevelCount(), 0);
}

TEST_F(LevelRunTest, WithoutARunTheLevelEndOpensTheStorysResult) {
  ui_->OpenPopUpReward(true, 2);
  EXPECT_EQ(Velora::LevelRun::Active(), nullptr);
  EXPECT_NE(Popup<PopUpReward>(), nullptr);
  EXPECT_EQ(List()->State(), PlayState::FirstTimePlay);
}

}  // namespace
