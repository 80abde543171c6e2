// The level HUD (what it offers on each level, hints free or paid, the way home while the hand is
// out, the first level's scope tutorial), the loading panel and the inventory tutorial, on the
// game manager as the content builds it.
#include "game/screens/game_ui.hpp"

#include <gtest/gtest.h>

#include "engine/camera/camera.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/render.hpp"
#include "game/level/human.hpp"
#include "game/screens/home.hpp"
#include "game/screens/home_popups.hpp"
#include "game/screens/inventory.hpp"
#include "game/screens/result_popups.hpp"
#include "game/screens/screen_common.hpp"
#include "tests/game/screens/controller_rig.hpp"

using Engine::GameObject;
using Engine::Ref;

namespace {

// Drives the real HUD, loading panel and inventory tutorial through their buttons and handlers,
// then reads back object states, the save, the posted events and the video requests. The fixtures
// share one rig, and the save has to be written before the step that reads it: ShowHud writes the
// level and then turns the HUD on, while the tutorial fixture writes the level before Build, which
// starts the tutorial. A video ends when the test completes or closes the last request. After most
// actions a test lets frames or seconds pass, since much of the result shows on a later update.
class HudTest : public ScreensTest::ControllerRig {
 protected:
  void SetUp() override {
    ControllerRig::SetUp();
    Build();
    hud_ = ui_->m_GameUI->GetComponent<GameUI>();
  }
  // Shows the HUD for a level of this counter, as a level start does.
  void ShowHud(int level, int freeHint) {
    D().CurrentLevel = level;
    D().FreeHint = freeHint;
    // Off and then on, so a HUD already showing from an earlier call is turned on afresh and takes
    // up the values just written. The table of levels below relies on this, as it shows one HUD
    // again and again.
    ui_->ActiveEvent(false);
    ui_->ActiveEvent(true);
  }
  // A standing human in front of the device's camera, `x` to the side.
  Velora::Human* AddHuman(float x) {
    GameObject* go = GameObject::Create("Human");
    go->GetTransform()->SetPosition({x, 0, 6});
    go->AddComponent<Engine::BoxCollider>()->SetSize({1, 3, 1});
    auto* human = go->AddComponent<Velora::Human>();
    human->outline = go->AddComponent<Engine::Outline>();
    // Off at the start, so an enabled outline later proves that the hint lit it.
    human->outline->SetEnabled(false);
    // The list is replaced, not extended, so this human is the one the HUD finds first. The count
    // is a separate field and has to be kept in step by hand.
    gm_->m_Humans = {human};
    gm_->m_NumberHuman = 1;
    return human;
  }
  // An unset or destroyed reference counts as off. The object's own flag is read, so an inactive
  // parent goes unnoticed.
  static bool On(const Ref<GameObject>& go) { return go && go->ActiveSelf(); }

  GameUI* hud_ = nullptr;
};

TEST_F(HudTest, EachLevelCounterOffersItsOwnControls) {
  struct Case {
    int level, freeHint;
    bool usable, countShown;
    const char* count;
    bool adsBadge, hintPointer;
  };
  // Level 1 keeps both buttons off although two hints are stored, so its "X2" is set but hidden.
  // Level 2 works with none stored and shows no video badge yet.
  const Case cases[] = {
      {1, 2, false, false, "X2", false, false},  // The tutorial level: the scope leads.
      {2, 0, true, false, "", false, true},      // A pointer to the hint button.
      {3, 2, true, true, "X2", false, false},
      {5, 0, true, true, "", true, false},  // No free hint left: a video badge.
  };
  for (const Case& c : cases) {
    ShowHud(c.level, c.freeHint);
    EXPECT_EQ(hud_->btn_Attack->GetInteractable(), c.usable) << "level " << c.level;
    EXPECT_EQ(hud_->btn_Hint->GetInteractable(), c.usable) << "level " << c.level;
    EXPECT_EQ(hud_->txt_Hint->GetGameObject()->ActiveSelf(), c.countShown) << "level " << c.level;
    EXPECT_EQ(hud_->txt_Hint->GetText(), c.count) << "level " << c.level;
    EXPECT_EQ(On(hud_->m_AdsHint), c.adsBadge) << "level " << c.level;
    EXPECT_EQ(On(hud_->m_TutorialHint), c.hintPointer) << "level " << c.level;
    EXPECT_TRUE(On(hud_->m_TurnUI));
  }
  // Changed after the HUD has already been shown, so the value has to be read at each showing and
  // not once at wake-up.
  SetRemote("unlimited_hands", "true");
  ShowHud(4, 1);
  EXPECT_FALSE(On(hud_->m_TurnUI)) << "unlimited turns hide the counter";
}

TEST_F(HudTest, TheSecondLevelsHintIsFreeAndLeavesTheVideoBadge) {
  Velora::Human* human = AddHuman(0);
  ShowHud(2, 0);
  // Well below the 15 expected after the hint, so the check cannot pass on a timer that was left
  // alone.
  device_->timeHint = 3;
  hud_->OnClickBtnHint();
  EXPECT_TRUE(names_.Has("PUZZLE_HINT"));
  EXPECT_FALSE(On(hud_->m_TutorialHint));
  EXPECT_FLOAT_EQ(device_->timeHint, 15.0f);
  EXPECT_TRUE(hud_->IsUpdatePosHandUI);
  EXPECT_TRUE(On(hud_->m_HandUI));
  EXPECT_TRUE(human->outline->IsEnabled());
  EXPECT_EQ(D().FreeHint, 0) << "levels 1 and 2 spend no free hint";
  EXPECT_TRUE(On(hud_->m_AdsHint));
  EXPECT_TRUE(videos_.requests.empty());
  Seconds(1.9f);
  EXPECT_TRUE(On(hud_->m_HandUI));
  // Brings the total to 2.1 seconds, after the look at 1.9: one check on each side of the
  // two-second limit.
  Seconds(0.2f);
  EXPECT_FALSE(On(hud_->m_HandUI)) << "the hint shows for two seconds";
  EXPECT_FALSE(hud_->IsUpdatePosHandUI);
}

TEST_F(HudTest, TheLastFreeHintEmptiesTheCountAndTheNextNeedsAVideo) {
  AddHuman(0);
  ShowHud(5, 1);
  hud_->OnClickBtnHint();
  EXPECT_EQ(D().FreeHint, 0);
  EXPECT_EQ(hud_->txt_Hint->GetText(), "");
  EXPECT_TRUE(On(hud_->m_AdsHint));
  hud_->OnClickBtnHint();  // Ignored while the hint shows.
  // Two calls but one event, so an ignored tap is not logged either.
  EXPECT_EQ(std::count(names_.names.begin(), names_.names.end(), "PUZZLE_HINT"), 1);
  // Past the two seconds, or the next tap would be ignored as well.
  Seconds(2.1f);

  hud_->OnClickBtnHint();
  ASSERT_EQ(videos_.requests.size(), 1u);
  EXPECT_FALSE(hud_->IsUpdatePosHandUI) << "nothing before the video";
  videos_.CloseLast();
  EXPECT_FALSE(hud_->IsUpdatePosHandUI) << "a skipped video shows nothing";
  // The closed video leaves nothing to resume, so another tap has to make a new request, and that
  // is the one completed next.
  hud_->OnClickBtnHint();
  videos_.CompleteLast();
  EXPECT_TRUE(hud_->IsUpdatePosHandUI);
  EXPECT_TRUE(On(hud_->m_HandUI));
  EXPECT_EQ(D().FreeHint, 0) << "a paid hint costs no count";
}

TEST_F(HudTest, TheHandFollowsTheFirstHumanOnScreen) {
  AddHuman(1.5f);
  ShowHud(4, 2);
  hud_->OnClickBtnHint();
  // The hand is placed as the HUD updates, so a frame has to pass between the tap and the reading.
  Frames(1);
  Engine::Camera* camera = Engine::Camera::GetMain();
  ASSERT_NE(camera, nullptr);
  // The expected place comes from projecting the human through the main camera, apart from the
  // HUD's own result. Half a unit of slack absorbs rounding.
  const Engine::Vector3 screen =
      camera->WorldToScreenPoint(gm_->GetHuman()->GetTransform()->GetPosition());
  const Engine::Vector3 at = hud_->m_HandUI->GetTransform()->GetPosition();
  EXPECT_NEAR(at.x, screen.x, 0.5f);
  EXPECT_NEAR(at.y, screen.y, 0.5f);
}

TEST_F(HudTest, GoingHomeWhileTheHandIsOutWaitsMutedThenRestoresTheSettings) {
  ShowHud(4, 2);
  D().Sound = true;
  D().Music = true;
  D().DateTimeLogin = DataLocal::DateTime{};  // The daily reward is due at home.
  // Set directly to hold the wait open until the test clears it, with no real throw to time.
  device_->m_IsMoveHand = true;
  // Emptied here so the counts below cover the way home alone: one event of each kind for muting,
  // and a second for restoring.
  posted_.clear();
  Press("btn_Home");
  Press("btn_Home");  // A second tap while waiting.
  EXPECT_FALSE(D().Sound);
  EXPECT_FALSE(D().Music);
  // Still one event after two taps. If the second tap recorded the settings again, it would record
  // them muted, and nothing would come back on.
  EXPECT_EQ(Posted(EventID::OnChangeSound), 1);
  EXPECT_EQ(Posted(EventID::OnChangeMusic), 1);
  auto* panel = Popup<LoadingSceneUI>();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->m_Process->GetText(), "loading 0%");
  EXPECT_EQ(panel->img_Process->GetSizeDelta(), Engine::Vector2(0, 0));
  Seconds(1.0f);
  EXPECT_FALSE(D().Sound) << "still muted while the hand is out";
  EXPECT_NE(ActiveScene(), "Home Scene");

  device_->m_IsMoveHand = false;
  Frames(2);
  EXPECT_TRUE(D().Sound);
  EXPECT_TRUE(D().Music);
  EXPECT_EQ(Posted(EventID::OnChangeSound), 2);
  EXPECT_EQ(Posted(EventID::OnChangeMusic), 2);
  EXPECT_NE(Popup<DailyRewardUI>(), nullptr);
  EXPECT_TRUE(ui_->m_HomeUI->ActiveSelf());
  Seconds(0.5f);
  EXPECT_EQ(ActiveScene(), "Home Scene");
  EXPECT_EQ(GameObject::FindObjectsOfType<LoadingSceneUI>().size(), 0u) << "one way home";
  // Read from the file and not from the live record: a save written while muted would leave the
  // player without sound at the next launch.
  const std::string saved = *Engine::Files::ReadAll(DataLocal::GameData::FilePath());
  EXPECT_NE(saved.find("\"Music\":true,\"Sound\":true"), std::string::npos)
      << "the record is written with the settings restored";
}

TEST_F(HudTest, GoingHomeKeepsASoundAlreadyOff) {
  ShowHud(4, 2);
  // One setting off and one on, so a restore that just switched both on would fail here.
  D().Sound = false;
  D().Music = true;
  Press("btn_Home");
  Frames(2);
  EXPECT_FALSE(D().Sound);
  EXPECT_TRUE(D().Music);
}

TEST_F(HudTest, HomeAskedForWhileTheLastTurnCagesAHumanOpensNoOfferAndPaysNothing) {
  // Level 6 on map 2 (two humans), not yet rated, rating every third level: a result here
  // would come with the rating popup first.
  SetRemote("rating_config", "3");
  D().CurrentLevel = 6;
  D().CurrentLevelMap = 2;
  // A known balance, so any payment for a result shows as a difference from 50.
  D().Coin = 50;
  D().IsRating = false;
  Engine::SceneManager::LoadScene("Level 2");
  Frames(2);
  // With two humans and a single turn, caging one uses up the turns without clearing the level.
  // That is the point where an offer of more chances would come.
  ASSERT_EQ(gm_->GetCurrentHuman(), 2);
  device_->m_MaxTurn = 1;
  Engine::Transform* eye = device_->cameraMain->GetTransform();
  const Engine::Vector3 chest =
      gm_->GetHuman()->GetTransform()->GetPosition() + Engine::Vector3(0, 0.3f, 0);
  // The direction is turned into the device's space before it becomes a rotation, because the
  // result is written to the camera as local angles. This holds while the camera's parent is
  // oriented as the device is.
  const Engine::Vector3 aim =
      Engine::Quaternion::LookRotation(
          device_->GetTransform()->InverseTransformDirection(chest - eye->GetPosition()))
          .EulerAngles();
  // Pitch and yaw do the aiming, and roll is set to zero to keep the camera level.
  eye->SetLocalEulerAngles({aim.x, aim.y, 0});
  device_->OnClickAttack();
  ASSERT_EQ(device_->m_MaxTurn, 0) << "the last turn is out";
  Seconds(1.2f);
  // The tap on home has to fall inside the carry. Had the throw missed or already finished, the
  // test would pass without covering the wait.
  ASSERT_TRUE(device_->IsMoveHand()) << "the hand carries the human to the cage";
  Press("btn_Home");
  // Waits for the scene itself, with 15 as the limit, since the rest of the carry has no fixed
  // length here.
  ASSERT_TRUE(World().RunUntil([&] { return ActiveScene() == "Home Scene"; }, 15.0f));
  // A few more frames, so a popup opened late by the end of the caging would be caught too.
  Frames(5);
  EXPECT_EQ(device_->m_HumanCage, 1) << "the caging ran to its end";
  EXPECT_EQ(Popup<MoreChanceUI>(), nullptr);
  EXPECT_EQ(Popup<PopUpReward>(), nullptr);
  EXPECT_EQ(Popup<RatingUI>(), nullptr);
  // "No, thanks" of an offer, had one opened, would ask for the losing result: none comes.
  ui_->OpenPopUpReward(false, 1);
  Frames(2);
  EXPECT_EQ(Popup<PopUpReward>(), nullptr);
  EXPECT_EQ(Popup<RatingUI>(), nullptr);
  EXPECT_EQ(D().CurrentLevel, 6) << "no result was paid";
  EXPECT_FLOAT_EQ(D().Coin, 50.0f);

  // The next level plays as ever.
  Engine::SceneManager::LoadScene("Level 2");
  Frames(2);
  // A direct call, as above, but this time it must open: the block on offers ends with the new
  // level and does not outlast the trip home.
  ui_->OpenPopUpMoreChance(0);
  EXPECT_NE(Popup<MoreChanceUI>(), nullptr);
}

TEST_F(HudTest, OnTheFirstLevelTheAttackWorksOnlyWhileTheScopeIsOnAHuman) {
  Velora::Human* human = AddHuman(0);
  ShowHud(1, 2);
  EXPECT_FALSE(hud_->btn_Attack->GetInteractable());
  Press("btn_Scope");
  EXPECT_TRUE(hud_->IsUpdatePosHandUI);
  Frames(1);
  EXPECT_TRUE(hud_->btn_Attack->GetInteractable());
  EXPECT_TRUE(On(hud_->m_TutorialTap));
  EXPECT_FALSE(On(hud_->m_HandUI));
  // Moved as far to the side as it stands ahead, 6 and 6, which takes it well off the scope's
  // line.
  human->GetTransform()->SetPosition({6, 0, 6});
  // Nothing announces that the human moved. The HUD notices it on its next update, so each move is
  // followed by a frame.
  Frames(1);
  EXPECT_FALSE(hud_->btn_Attack->GetInteractable());
  EXPECT_FALSE(On(hud_->m_TutorialTap));
  EXPECT_TRUE(On(hud_->m_HandUI)) << "the hand shows where to aim";
  // Back in the scope before the attack is pressed, as Press fails on a button that is not
  // interactable.
  human->GetTransform()->SetPosition({0, 0, 6});
  Frames(1);
  Press("btn_Attack");
  EXPECT_FALSE(hud_->IsUpdatePosHandUI);
  EXPECT_FALSE(On(hud_->m_HandUI));
  EXPECT_FALSE(On(hud_->m_TutorialTap));
}

TEST_F(HudTest, TheScopeTutorialIsTheFirstLevelsOnly) {
  // Stands right in the scope, so the level number is what keeps the tutorial away and not the
  // lack of a target.
  AddHuman(0);
  ShowHud(3, 2);
  Press("btn_Scope");
  EXPECT_FALSE(hud_->IsUpdatePosHandUI);
}

// ---------------------------------------------------------------------------------------------

TEST(LoadingTextTest, ThePercentageIsRoundedToAWholeNumber) {
  // 0.456 becomes 46 and 0.454 becomes 45, one on each side of the half. Cutting off the decimals
  // would give 45 for both.
  const std::pair<float, const char*> cases[] = {{0.0f, "loading 0%..."},
                                                 {0.456f, "loading 46%..."},
                                                 {0.454f, "loading 45%..."},
                                                 {0.9f, "loading 90%..."}};
  for (auto [progress, text] : cases)
    EXPECT_EQ(LoadingSceneUI::ProgressText(progress), text);
}

class LoadingTest : public ScreensTest::ControllerRig {};

TEST_F(LoadingTest, ThePanelFollowsTheLoadThenFillsTheBarAndGoes) {
  Build();
  // Stretched to a second so the look at 0.5 falls in the middle of the load. The bounds of 0.2
  // and 0.9 are wide because the bar need not move evenly.
  Engine::SceneManager::SetLoadSeconds("Level 2", 1.0f);
  ui_->LoadingScene("Level 2");
  auto* panel = Popup<LoadingSceneUI>();
  ASSERT_NE(panel, nullptr);
  // Turns false when the object is destroyed. The plain panel pointer cannot tell, so it must not
  // be used once the scene is in.
  Ref<GameObject> go = panel->GetGameObject();
  const float width = panel->width;
  EXPECT_GT(width, 0.0f);
  Ref<Engine::Transform> logo = panel->logo;
  Seconds(0.5f);
  const float shownWidth = panel->img_Process->GetSizeDelta().x;
  const float progress = shownWidth / width;
  EXPECT_GT(progress, 0.2f);
  EXPECT_LT(progress, 0.9f);
  // The text is checked against the bar's share of its full width, so both have to come from the
  // same progress value.
  EXPECT_EQ(panel->m_Process->GetText(), LoadingSceneUI::ProgressText(progress));
  EXPECT_GT(logo->GetLocalScale().x, 1.05f) << "the logo pulses";
  Seconds(1.0f);
  EXPECT_FALSE(go) << "gone once the scene is in";
  EXPECT_EQ(ActiveScene(), "Level 2");
  EXPECT_EQ(Engine::Tweens::PlayingCount(logo.Get()), 0);
}

TEST_F(LoadingTest, AnUnknownSceneTakesThePanelDownAgain) {
  Build();
  Engine::LogCapture log;
  ui_->LoadingScene("Level 99");
  Frames(2);
  EXPECT_EQ(Popup<LoadingSceneUI>(), nullptr);
  EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Level 99"));
}

// ---------------------------------------------------------------------------------------------

// The first-hand level's tutorial at home, through the real inventory.
class TutorialTest : public ScreensTest::ControllerRig {
 protected:
  void TearDown() override {
    // A static flag that outlives the rig, so it is cleared here to keep an opened inventory from
    // leaking into the next test.
    Velora::DataRealTime::OpenPopUpInventory = false;
    ControllerRig::TearDown();
  }
  // Home at the level after the first hand, with the hand given as the level result gives it.
  void AtTheFirstHandsLevel(bool withTheHand = true) {
    D().CurrentLevel = 4;  // The remote value 3, + 1.
    D().CurrentLevelMap = 4;
    // The rig marks this tutorial as done in its own SetUp, so it is put back to not done before
    // Build looks at it.
    D().IsTutorialInGame = false;
    if (withTheHand) {
      D().OwnHands.push_back(DataLocal::DataHand{1, false, true});
      D().SlotHands.push_back(Screens::NewSlot(1, 0));
    }
    Build();  // The controller's first start begins the tutorial at this level.
    tutorial_ = ui_->m_TutorialGame->GetComponent<TutorialGame>();
  }
  TutorialGame* tutorial_ = nullptr;
};

TEST_F(TutorialTest, ThreeTapsLeadFromTheHandsButtonToTheNewHandAndIntoTheWorkshop) {
  AtTheFirstHandsLevel();
  ASSERT_TRUE(ui_->m_TutorialGame->ActiveSelf());
  ASSERT_TRUE(tutorial_->IsRunning());
  Engine::Transform* inventoryButton = tutorial_->btn_Inventory->GetTransform();
  Engine::Transform* home = ui_->m_HomeUI->GetTransform()->Find("Bottom");
  // The inventory button belongs straight after the shop button. Lifting it out does not move the
  // shop button, so the index can be taken before or after that.
  const int sibling = home->Find("OnClickBtnShop")->GetSiblingIndex() + 1;  // Where it was.
  Frames(1);
  EXPECT_EQ(inventoryButton->GetParent(), tutorial_->m_Layout.Get()) << "lifted above the cover";
  EXPECT_EQ(tutorial_->m_HandTutorial->GetPosition(), inventoryButton->GetPosition());

  Press(tutorial_->btn_Inventory.Get());  // The home panel opens the inventory.
  InventoryUI* inventory = Popup<InventoryUI>();
  ASSERT_NE(inventory, nullptr);
  // The value counts the guided taps: 1 with the inventory open, 2 once the new hand is chosen and
  // 3 after the edit button, where the tutorial ends.
  EXPECT_EQ(tutorial_->value, 1);
  EXPECT_EQ(inventoryButton->GetParent(), home);
  EXPECT_EQ(inventoryButton->GetSiblingIndex(), sibling);
  Frames(1);
  EXPECT_FALSE(tutorial_->handInventoryUI) << "the inventory springs into place first";
  // Lets the spring finish. An entry lifted earlier would be taken from a place that is still
  // moving, and the pointing hand would be left beside it.
  Seconds(0.35f);
  auto entries = inventory->Entries();
  ASSERT_EQ(entries.size(), 1u) << "the new hand's entry is lifted out of the list";
  auto* newHand = dynamic_cast<HandInventoryUI*>(tutorial_->handInventoryUI.Get());
  ASSERT_NE(newHand, nullptr);
  ASSERT_EQ(newHand->DataSlot()->Id, 1);
  EXPECT_EQ(newHand->GetTransform()->GetParent(), tutorial_->m_Mask.Get());
  EXPECT_FALSE(newHand->btn_EditNameHand->IsInteractable()) << "its rename is out of reach";
  EXPECT_TRUE(entries[0]->btn_EditNameHand->IsInteractable());
  EXPECT_EQ(tutorial_->m_HandTutorial->GetPosition(), newHand->GetTransform()->GetPosition());

  Press(newHand->Button());
  EXPECT_EQ(tutorial_->value, 2);
  EXPECT_EQ(inventory->IdSelect, 1) << "the tap chose it";
  EXPECT_EQ(newHand->GetTransform()->GetParent(), inventory->m_Layout.Get());
  // Back at index 1, behind the other hand's entry, so the list keeps its order after the detour.
  EXPECT_EQ(newHand->GetTransform()->GetSiblingIndex(), 1);
  Frames(1);
  // Held by reference because the next press closes the inventory. While the button hangs under
  // the tutorial it is no longer a child of the inventory, so closing that would not take it along
  // by itself.
  Ref<GameObject> edit = inventory->edit.Get();
  EXPECT_EQ(edit->GetTransform()->GetParent(), tutorial_->m_Layout.Get());
  EXPECT_EQ(inventory->txt_CoinEdit->GetText(), "Free");

  Press(inventory->TutorialEditButton());
  EXPECT_EQ(tutorial_->value, 3);
  EXPECT_FALSE(ui_->m_TutorialGame->ActiveSelf());
  EXPECT_TRUE(D().IsTutorialInGame);
  ASSERT_TRUE(gm_->SlotHandEdit());
  EXPECT_EQ(gm_->SlotHandEdit()->Id, 1);
  EXPECT_FLOAT_EQ(D().Coin, 0.0f) << "the new hand's first visit is free";
  Frames(1);
  EXPECT_FALSE(edit) << "the lifted button went with the inventory it closed";
  Seconds(0.5f);
  EXPECT_EQ(ActiveScene(), "Paint");
  // The inventory button lives on after the tutorial, so a listener left on it would raise the
  // value to 4.
  Press(tutorial_->btn_Inventory.Get());
  EXPECT_EQ(tutorial_->value, 3) << "the tutorial's taps are gone with it";
}

TEST_F(TutorialTest, WithoutTheNewHandsSlotTheCoverStepsAsideOverTheInventory) {
  AtTheFirstHandsLevel(false);
  Frames(1);
  Press(tutorial_->btn_Inventory.Get());
  ASSERT_NE(Popup<InventoryUI>(), nullptr) << "the inventory opens all the same";
  // Ten frames fall inside the time the tutorial allows for the hand to be listed, and the 1.2
  // seconds after them run past it.
  Frames(10);
  EXPECT_TRUE(ui_->m_TutorialGame->ActiveSelf()) << "the inventory gets a moment to list it";
  Seconds(1.2f);
  EXPECT_FALSE(ui_->m_TutorialGame->ActiveSelf()) << "nothing to point at: the screen is free";
  EXPECT_FALSE(D().IsTutorialInGame) << "shown again once the hand is there";
  EXPECT_EQ(tutorial_->btn_Inventory->GetTransform()->GetParent(),
            ui_->m_HomeUI->GetTransform()->Find("Bottom"));
  // The inventory and home under it are there to use.
  Press("OnClickBtnBack");
  Frames(1);
  EXPECT_EQ(Popup<InventoryUI>(), nullptr);
  Press("OnClickBtnStartFight");
  Seconds(3.0f);
  // The fight opens the scene of the saved map, which the fixture set to 4.
  EXPECT_EQ(ActiveScene(), "Level 4");
}

TEST_F(TutorialTest, OnceItsEditIsTappedTheTutorialDoesNotComeBack) {
  AtTheFirstHandsLevel();
  Frames(1);
  Press(tutorial_->btn_Inventory.Get());
  Seconds(0.35f);
  Press(dynamic_cast<HandInventoryUI*>(tutorial_->handInventoryUI.Get())->Button());
  Frames(1);
  Press(Popup<InventoryUI>()->TutorialEditButton());
  Seconds(0.5f);
  ASSERT_EQ(ActiveScene(), "Paint");
  // The next launch: the same level, the tutorial done.
  Engine::Object::Destroy(root_);
  // Lets the destruction finish before Build makes another manager, or the two would be alive
  // together.
  Frames(1);
  Build();
  EXPECT_FALSE(ui_->m_TutorialGame->ActiveSelf());
  EXPECT_TRUE(ui_->m_HomeUI->ActiveSelf());
}

}  // namespace
