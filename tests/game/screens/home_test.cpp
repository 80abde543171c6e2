// The home scene: the game manager made once and told where the models stand, the home music's
// rules, the home panel's counters and buttons, and the inventory reopened on the slot just
// edited in the workshop.
#include "game/screens/home.hpp"

#include <gtest/gtest.h>

#include "game/hand/hand.hpp"
#include "game/screens/game_ui.hpp"
#include "game/screens/home_popups.hpp"
#include "game/screens/inventory.hpp"
#include "game/screens/screen_common.hpp"
#include "tests/game/screens/controller_rig.hpp"

using Engine::GameObject;

namespace {

// Fixture for the home scene. GoHome() brings the scene up, Controller() finds its manager object,
// and the inventory flag is put back after each test.
class HomeTest : public ScreensTest::ControllerRig {
 protected:
  // The flag is static and outlives a test, so it is cleared here, where gtest comes even after a
  // failed ASSERT.
  void TearDown() override {
    Velora::DataRealTime::OpenPopUpInventory = false;
    ControllerRig::TearDown();
  }
  // Two frames run after the load, so callers look at a scene that is already going.
  void GoHome() {
    Engine::SceneManager::LoadScene("Home Scene");
    Frames(2);
  }
  // Looked up afresh on every call: each GoHome() loads the scene again, and a kept pointer would
  // belong to the earlier one.
  static Velora::HomeSceneManager* Controller() {
    return GameObject::FindObjectOfType<Velora::HomeSceneManager>();
  }
  static float MusicVolume() { return Controller()->m_AudioSource->GetVolume(); }
};

TEST_F(HomeTest, TheHomeSceneMakesTheGameManagerOnceAndPlacesTheModels) {
  Content::Game::Register();
  GoHome();
  ASSERT_EQ(GameObject::FindObjectsOfType<Velora::GameManager>().size(), 1u);
  Velora::GameManager* gm = Velora::GameManager::instance.Get();
  ASSERT_NE(gm, nullptr);
  EXPECT_EQ(gm->m_HomeModel.Get(), Controller()->m_HomeModel.Get());
  EXPECT_EQ(gm->m_PosHandHome, Controller()->m_PosHand->GetPosition());
  ASSERT_EQ(gm->m_HomeModel->ChildCount(), 1);
  EXPECT_NE(gm->m_HomeModel->GetChild(0)->GetGameObject()->GetComponent<HandHome>(), nullptr)
      << "the selected slot's hand stands at home";
  EXPECT_TRUE(Controller()->m_AudioSource->IsPlaying()) << "the home music";

  D().IsFinishTutorial = true;  // Back from a level: the same manager serves.
  GoHome();
  // The count alone would also pass if the old manager had been replaced, hence the pointer check
  // after it.
  EXPECT_EQ(GameObject::FindObjectsOfType<Velora::GameManager>().size(), 1u);
  EXPECT_EQ(Velora::GameManager::instance.Get(), gm);
  EXPECT_EQ(gm->m_HomeModel.Get(), Controller()->m_HomeModel.Get()) << "the new scene's anchors";
}

TEST_F(HomeTest, TheMusicFollowsItsSettingAndStaysQuietUntilTheTutorialIsDone) {
  Build();
  // The volume is 1 only in the row where both flags are true; either one being false gives 0.
  struct Case {
    bool music, finished;
    float volume;
  };
  for (Case c : {Case{true, true, 1}, Case{false, true, 0}, Case{true, false, 0}}) {
    D().Music = c.music;
    D().IsFinishTutorial = c.finished;
    GoHome();
    EXPECT_FLOAT_EQ(MusicVolume(), c.volume)
        << "music " << c.music << ", tutorial done " << c.finished;
  }
  // A later change of the setting applies the music rule alone.
  EventDispatcher::Instance()->PostEvent(EventID::OnChangeMusic);
  // The last case left Music true and the tutorial unfinished, at volume 0. The event raises it to
  // 1 all the same, because it does not look at the tutorial.
  EXPECT_FLOAT_EQ(MusicVolume(), 1.0f);
}

TEST_F(HomeTest, TurningMusicOffInTheSettingsSilencesTheHomeMusicAtOnce) {
  Build();
  D().Music = true;
  GoHome();
  ASSERT_FLOAT_EQ(MusicVolume(), 1.0f);
  Press("OnClickBtnSetting");
  SettingUI* settings = Popup<SettingUI>();
  ASSERT_NE(settings, nullptr);
  Press("tg_Music");
  EXPECT_FALSE(D().Music);
  EXPECT_FLOAT_EQ(MusicVolume(), 0.0f);
  Press("tg_Music");
  EXPECT_FLOAT_EQ(MusicVolume(), 1.0f);
}

TEST_F(HomeTest, ThePanelShowsTheBalanceAndLevelAndOpensTheInventoryAfterTheFirstHand) {
  // With the remote value 5 the button is still off at level 5 and comes on at 6, so the
  // comparison is strict.
  SetRemote("level_unlock_first_hand", "5");
  Build();
  struct Case {
    int level;
    bool inventory;
  };
  for (Case c : {Case{5, false}, Case{6, true}}) {
    D().CurrentLevel = c.level;
    // The level is written before this hide and show, as showing the panel is what refreshes its
    // text and button.
    ui_->ActiveEvent(true);
    ui_->ActiveEvent(false);  // Shown again.
    auto* home = ui_->m_HomeUI->GetComponent<HomeUI>();
    EXPECT_EQ(home->txt_Level->GetText(), "Level " + std::to_string(c.level));
    EXPECT_EQ(home->btn_Inventory->GetInteractable(), c.inventory) << "level " << c.level;
  }
  // Writing the record tells nobody; the counter follows the event posted next.
  D().Coin = 345;
  EventDispatcher::Instance()->PostEvent(EventID::OnChangeCoin);
  EXPECT_EQ(ui_->m_HomeUI->GetComponent<HomeUI>()->txt_Coin->GetText(), "345");
}

TEST_F(HomeTest, PlayLoadsTheCurrentMapBehindTheLoadingPanel) {
  Build();
  D().CurrentLevelMap = 3;
  GoHome();
  Press("OnClickBtnStartFight");
  EXPECT_FALSE(ui_->m_HomeUI->ActiveSelf());
  EXPECT_NE(Popup<LoadingSceneUI>(), nullptr);
  EXPECT_EQ(Sounds(EventSound::ClickButton), 1);
  Seconds(0.5f);
  EXPECT_EQ(ActiveScene(), "Level 3");
  EXPECT_TRUE(ui_->m_GameUI->ActiveSelf()) << "the level started its HUD";
}

TEST_F(HomeTest, BackFromTheWorkshopTheInventoryOpensOnTheEditedSlotOnce) {
  D().SlotHands.push_back(Screens::NewSlot(1, 0));
  D().SlotHands.push_back(Screens::NewSlot(1, 1));
  Build();
  // Index 0 is the starter hand, so index 2 is copy 1 of hand 1. Both added slots share the hand
  // id, and IdPaint is what tells them apart below.
  gm_->SetSlotHandEdit(D().SlotHands[2]);
  Velora::DataRealTime::OpenPopUpInventory = true;
  // The capture has to exist before the scene loads, or the line checked next would be missed.
  Engine::LogCapture log;
  GoHome();
  EXPECT_TRUE(log.Contains("OpenPopUpInventoryEdit(slot 2)"));
  InventoryUI* inventory = Popup<InventoryUI>();
  ASSERT_NE(inventory, nullptr);
  EXPECT_EQ(inventory->IdSelect, 1);
  EXPECT_EQ(inventory->IdPaint, 1);
  EXPECT_FALSE(Velora::DataRealTime::OpenPopUpInventory);
  // The popup is closed first; otherwise the last check could find this one instead of a newly
  // opened one.
  Press("OnClickBtnBack");
  GoHome();
  EXPECT_EQ(Popup<InventoryUI>(), nullptr) << "a later return (from a level) opens nothing";
}

}  // namespace
