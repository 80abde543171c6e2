// The level result (base pay, counters, map wrap, needle, next-hand progress, the free first hand,
// the ways out), the second chance, the new hand, and the openers of the level UI controller,
// through the content's templates.
#include "game/screens/result_popups.hpp"

#include <gtest/gtest.h>

#include "game/save/game_data.hpp"
#include "game/screens/game_ui.hpp"
#include "game/screens/home_popups.hpp"
#include "tests/game/screens/controller_rig.hpp"

using Engine::GameObject;
using Engine::Ref;

namespace {

// Fixture for the level result. Open() goes through the UI controller, as a finished level does,
// and the tests then read the popup, the save record and the counted events and sounds.
class ResultTest : public ScreensTest::ControllerRig {
 protected:
  // The result pays and advances the level while it opens, so set the record up before calling
  // this. The pointer is good until the popup is destroyed, and is null if another popup came
  // first.
  PopUpReward* Open(bool isWin, int humanCage) {
    ui_->OpenPopUpReward(isWin, humanCage);
    return Popup<PopUpReward>();
  }
  static float Fill(PopUpReward* p) { return p->img_Mask->GetFillAmount(); }
};

// GetXCoin() is static and works from the needle's value alone, so no scene is built.
TEST(NeedleTest, TheMultiplierFollowsTheDialsFifths) {
  // A boundary belongs to the fifth it begins: 0.19 still gives 3, while 0.2 gives 5. The end
  // value 1.0 stays in the last fifth.
  const std::pair<float, float> cases[] = {{0.0f, 3},  {0.19f, 3},  {0.2f, 5}, {0.39f, 5},
                                           {0.4f, 10}, {0.59f, 10}, {0.6f, 5}, {0.79f, 5},
                                           {0.8f, 3},  {1.0f, 3}};
  for (auto [value, multiplier] : cases)
    EXPECT_EQ(PopUpReward::GetXCoin(value), multiplier) << "needle at " << value;
}

TEST_F(ResultTest, AWinPaysAtOnceAndAWatchedVideoMultipliesByTheNeedle) {
  Build();
  D().Coin = 35;
  D().CurrentLevel = 6;
  D().CurrentLevelMap = 2;
  PopUpReward* p = Open(true, 4);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->m_Win->ActiveSelf());
  EXPECT_FALSE(p->m_Lose->ActiveSelf());
  // Four humans at 20 each make 80, and 35 + 80 = 115.
  EXPECT_FLOAT_EQ(D().Coin, 115.0f) << "80 paid when the result opens";
  EXPECT_EQ(p->txt_Coin->GetText(), "35") << "the total before the reward";
  EXPECT_EQ(p->txt_CoinRewardWin->GetText(), "80");
  EXPECT_EQ(D().CurrentLevel, 7);
  EXPECT_EQ(D().CurrentLevelMap, 3);
  EXPECT_TRUE(D().IsFinishTutorial);
  // The event carries the level just played, 6, although the record already says 7.
  EXPECT_TRUE(names_.Has("WIN_LEVEL_6"));

  Press("OnClickBtnAdsXCoin");
  EXPECT_TRUE(names_.Has("PUZZLE_CLAIM_BONUS_6"));
  EXPECT_EQ(Posted(EventID::OnChangeCoin), 1);
  // Set after the tap and before the video ends, because the multiple is read at completion. At
  // 0.5 it is 10, so 80 becomes 800; 80 was paid on opening, which leaves 720 to add to 115.
  p->ratioCoin->SetValue(0.5f);  // Where the needle stands when the video ends.
  videos_.CompleteLast();
  EXPECT_FLOAT_EQ(D().Coin, 835.0f) << "720 more: 800 in all";
  EXPECT_EQ(p->txt_CoinRewardWin->GetText(), "800");
  EXPECT_EQ(p->txt_Coin->GetText(), "835");
  EXPECT_FALSE(p->m_PlusCoin->ActiveSelf());
  EXPECT_TRUE(p->m_NoThanks->ActiveSelf());
  EXPECT_FALSE(p->m_NoThank1->ActiveSelf());
  EXPECT_EQ(Posted(EventID::EffectCoin), 1);

  // Called on the popup itself, to ask for a second video after the first has been settled.
  p->OnClickBtnAdsXCoin();
  videos_.CompleteLast();
  EXPECT_FLOAT_EQ(D().Coin, 835.0f) << "the offer is settled: a late video pays nothing";
}

TEST_F(ResultTest, TheNeedleSweepsEachWayInASecondAndOffersItsMultiple) {
  Build();
  D().CurrentLevel = 6;
  // Two humans give a base of 40, which the label multiplies as the needle moves.
  PopUpReward* p = Open(true, 2);
  Seconds(0.3f);
  EXPECT_NEAR(p->ratioCoin->GetValue(), 0.3f, 0.02f);
  // At 0.3 the needle is in the second fifth: 40 x 5 = 200. By 0.5 it is in the middle one: 40 x
  // 10 = 400.
  EXPECT_EQ(p->m_txtCoinAds->GetText(), "200");
  Seconds(0.2f);
  EXPECT_EQ(p->m_txtCoinAds->GetText(), "400");
  // 1.1 seconds in all: one second up to 1.0, then 0.1 back to 0.9, where the multiple is 3 and 40
  // x 3 = 120.
  Seconds(0.6f);
  EXPECT_NEAR(p->ratioCoin->GetValue(), 0.9f, 0.03f) << "on its way back";
  EXPECT_EQ(p->m_txtCoinAds->GetText(), "120");
}

TEST_F(ResultTest, ALossPaysTenAHumanAdvancesTheLevelButNotTheMap) {
  Build();
  D().CurrentLevel = 7;
  D().CurrentLevelMap = 4;
  PopUpReward* p = Open(false, 4);
  EXPECT_TRUE(p->m_Lose->ActiveSelf());
  EXPECT_FALSE(p->m_Win->ActiveSelf());
  // Four humans at 10 each, on a record that started with no coins.
  EXPECT_FLOAT_EQ(D().Coin, 40.0f);
  EXPECT_EQ(p->txt_CoinRewardLose->GetText(), "40");
  // Unlike a win, which first shows the old total, a loss has nothing left to choose and shows the
  // new one at once.
  EXPECT_EQ(p->txt_Coin->GetText(), "40") << "the counter shows the total with the reward";
  EXPECT_EQ(D().CurrentLevel, 8);
  EXPECT_EQ(D().CurrentLevelMap, 4);
  EXPECT_EQ(Posted(EventID::EffectCoin), 1) << "the coins fly at once";
  EXPECT_TRUE(names_.Has("LOSE_LEVEL_7"));
}

TEST_F(ResultTest, AfterTheLastMapPlayGoesOnFromMapThree) {
  Build();
  const int last = gm_->MaxMap();
  // The wrap goes to map 3, so there must be at least four maps, counted from 0, for that target
  // to exist.
  ASSERT_GE(last, 4);
  // Maps run up to last - 1. The one before it steps on normally, the last wraps to 3, and map 1
  // shows a plain step early on.
  for (auto [from, to] : {std::pair{last - 2, last - 1}, std::pair{last - 1, 3}, std::pair{1, 2}}) {
    // Set again each round, because every result opened moves the level on.
    D().CurrentLevel = 6;
    D().CurrentLevelMap = from;
    Ref<GameObject> popup = Open(true, 1)->GetGameObject();
    EXPECT_EQ(D().CurrentLevelMap, to) << "from map " << from;
    Engine::Object::Destroy(popup.Get());
    Frames(1);
  }
}

TEST_F(ResultTest, TheNextHandFillsInOverHalfASecondAndOpensWhenThisLevelUnlocksIt) {
  SetRemote("level_unlock_first_hand", "10");  // The first hand out of the way.
  Build();
  // Hand 2 is the next to unlock, at level 5. Winning level 3 takes the progress from 3/5 to 4/5,
  // so the mask goes from 0.4 to 0.2; winning level 4 takes it to 5/5 and the mask to 0.
  hands_->Find(2)->LevelUnlock = 5;
  struct Case {
    int level;
    float endFill;
    const char* endText;
    bool opens;
  };
  for (Case c : {Case{3, 0.2f, "Loading 80%", false}, Case{4, 0.0f, "Loading 100%", true}}) {
    D().CurrentLevel = c.level;
    PopUpReward* p = Open(true, 1);
    // The first step runs as the popup opens.
    EXPECT_NEAR(Fill(p), 1.0f - c.level / 5.0f, 0.01f) << "level " << c.level;
    EXPECT_EQ(p->img_NewSkin->GetSprite(), hands_->Find(2)->Avatar);
    Seconds(0.25f);
    // Halfway through the time the mask is still above its end value, so it moves gradually
    // instead of jumping.
    EXPECT_GT(Fill(p), c.endFill);
    // 0.55 seconds in all, just past the half second the fill takes.
    Seconds(0.3f);
    EXPECT_NEAR(Fill(p), c.endFill, 1e-5);
    EXPECT_EQ(p->txt_Process->GetText(), c.endText);
    NewHandUI* newHand = Popup<NewHandUI>();
    EXPECT_EQ(newHand != nullptr, c.opens);
    if (newHand != nullptr) {
      EXPECT_EQ(newHand->Id, 2);
      EXPECT_TRUE(newHand->m_NewHand->ActiveSelf());
      EXPECT_FALSE(newHand->m_NewHanFree->ActiveSelf());
      EXPECT_EQ(newHand->img_AvatarHand->GetSprite(), hands_->Find(2)->Avatar);
      Engine::Object::Destroy(newHand->GetGameObject());
    }
    // Both popups are gone before the next round, so its lookups find the new ones.
    Engine::Object::Destroy(p->GetGameObject());
    Frames(1);
  }
}

TEST_F(ResultTest, WatchingForCoinsStopsTheProgressSoTheNewHandDoesNotOpen) {
  SetRemote("level_unlock_first_hand", "10");
  Build();
  hands_->Find(2)->LevelUnlock = 5;
  D().CurrentLevel = 4;
  PopUpReward* p = Open(true, 1);
  // Lets the progress begin, so that the tap stops it midway.
  Frames(3);
  Press("OnClickBtnAdsXCoin");
  // Twice the time the fill needs. Level 4 would have unlocked the hand, so the popup's absence
  // comes from the tap, even with the video still running.
  Seconds(1.0f);
  EXPECT_EQ(Popup<NewHandUI>(), nullptr);
  EXPECT_GT(Fill(p), 0.0f);
}

TEST_F(ResultTest, WithNoHandLeftToUnlockTheAvatarIsHidden) {
  Build();
  D().CurrentLevel = 31;
  PopUpReward* p = Open(true, 1);
  ASSERT_NE(p, nullptr);
  EXPECT_FALSE(p->img_NewSkin->GetGameObject()->ActiveSelf());
}

TEST_F(ResultTest, TheFirstHandIsFreeAtTheLevelAfterTheRemoteValue) {
  SetRemote("level_unlock_first_hand", "3");  // Hand 1 unlocks at level 4.
  Build();
  for (bool isWin : {false, true}) {
    // A fresh record each round, since the first hand is given once and the loss would use it up
    // before the win. The tutorial flag and login date are then set again; today's date keeps the
    // daily reward from being due.
    D() = DataLocal::GameData::GetGameData();
    D().IsFinishTutorial = true;
    D().DateTimeLogin = DataLocal::DateTime::UtcNow();
    D().CurrentLevel = 3;
    PopUpReward* p = Open(isWin, 2);
    const Engine::Ref<PopUpReward> opened = p;  // Going home may take the popup away.
    ASSERT_EQ(D().OwnHands.size(), 2u) << (isWin ? "win" : "loss");
    EXPECT_EQ(D().OwnHands[1].Id, 1);
    EXPECT_FALSE(D().OwnHands[1].IsConnect);
    EXPECT_TRUE(D().OwnHands[1].IsUnlock);
    ASSERT_EQ(D().SlotHands.size(), 2u);
    EXPECT_EQ(D().SlotHands[1]->Id, 1);
    EXPECT_EQ(D().SlotHands[1]->PaintID, 0);
    EXPECT_EQ(D().SlotHands[1]->TextureID, -1);
    EXPECT_TRUE(D().SlotHands[1]->IsFreeEdit);
    if (isWin) {
      // Past the half second of progress, after which the new hand popup opens.
      Seconds(0.6f);
      NewHandUI* free = Popup<NewHandUI>();
      ASSERT_NE(free, nullptr) << "the free variant follows the progress";
      EXPECT_TRUE(free->m_NewHanFree->ActiveSelf());
      EXPECT_FALSE(free->m_NewHand->ActiveSelf());
      // Both popups have a button of this name. The frame after the first press lets the free
      // popup go, so the second press reaches the result.
      Press("OnClickBtnNoThanks");  // The free popup's "Great!".
      Frames(1);
      Press("OnClickBtnNoThanks");  // The result's offer.
      EXPECT_TRUE(p->m_NoThank1->ActiveSelf());
      EXPECT_FALSE(p->m_NoThanks->ActiveSelf());
      // Home from here starts the in-level tutorial instead of the daily reward.
      D().DateTimeLogin = DataLocal::DateTime{};
      Press("OnClickBtnBackToHome");
      // The empty login date makes the daily reward due, so its absence shows that the tutorial
      // takes its place.
      EXPECT_TRUE(ui_->m_TutorialGame->ActiveSelf());
      EXPECT_EQ(Popup<DailyRewardUI>(), nullptr);
    }
    // The Ref reads as null if going home has already destroyed the popup, so it is not destroyed
    // twice.
    if (opened) Engine::Object::Destroy(opened->GetGameObject());
    Frames(1);
  }
}

TEST_F(ResultTest, TheVideoPathAlsoShowsTheFirstHandFollowUp) {
  SetRemote("level_unlock_first_hand", "3");
  Build();
  D().CurrentLevel = 3;
  PopUpReward* p = Open(true, 2);
  Press("OnClickBtnAdsXCoin");
  videos_.CompleteLast();
  // The same follow-up as after declining the offer: the choice of panel depends on the first
  // hand, not on how the offer ended.
  EXPECT_TRUE(p->m_NoThank1->ActiveSelf());
  EXPECT_FALSE(p->m_NoThanks->ActiveSelf());
}

TEST_F(ResultTest, TheWaysOutLoadTheNextMapTheSameMapOrHomeAndSaveOnTheWay) {
  Build();
  auto interstitial =
      Content::Game::Shared<Quillmoor::Events::Event>(Content::Game::Channel::ShowInterstitial);
  // Counts the requests for an interstitial. It lives on this test's stack while the channel is
  // shared, so it must be taken off the channel before the test returns.
  struct Counter : Quillmoor::Events::IEventListener<void> {
    int n = 0;
    void OnEventRaised() override { ++n; }
  } raised;
  interstitial->AddListener(&raised);

  D().CurrentLevel = 6;
  D().CurrentLevelMap = 3;
  Open(true, 3);
  Press("OnClickBtnNoThanks");
  Press("OnClickBtnNextMap");
  Seconds(0.5f);
  EXPECT_EQ(ActiveScene(), "Level 4");
  EXPECT_EQ(Popup<PopUpReward>(), nullptr);
  // Three humans at 20 each make 60. The test does not save by itself, so finding the amount in
  // the file shows that leaving the level did.
  EXPECT_NE(Engine::Files::ReadAll(DataLocal::GameData::FilePath())->find("\"Coin\":60"),
            std::string::npos)
      << "the scene change wrote the coins";

  Open(false, 1);
  // Taken after the loss has opened and before the retry, so the difference covers the retry
  // alone.
  const int interstitials = raised.n;  // The win asked for one of its own.
  Press("OnClickBtnRetry");
  EXPECT_TRUE(names_.Has("PUZZLE_PLAY_AGAIN"));
  EXPECT_EQ(raised.n, interstitials + 1);
  Seconds(0.5f);
  EXPECT_EQ(ActiveScene(), "Level 4") << "a loss replays the same map";

  // An empty login date makes the daily reward due, so it opens on the way home without holding up
  // the scene change.
  D().DateTimeLogin = DataLocal::DateTime{};  // Due.
  Open(false, 1);
  Press("OnClickBtnBackToHome");
  EXPECT_NE(Popup<DailyRewardUI>(), nullptr);
  Seconds(0.5f);
  EXPECT_EQ(ActiveScene(), "Home Scene");
  EXPECT_TRUE(ui_->m_HomeUI->ActiveSelf());
  interstitial->RemoveListener(&raised);
}

TEST_F(ResultTest, TheRatingComesFirstOnTheIntervalAndTheResultAfterIt) {
  Build();
  D().CurrentLevel = 5;  // The rating interval is 5.
  // Called on the controller directly, because the rating is expected first and there is no result
  // to return yet.
  ui_->OpenPopUpReward(true, 1);
  ASSERT_NE(Popup<RatingUI>(), nullptr);
  EXPECT_EQ(Popup<PopUpReward>(), nullptr);
  Press("OnClickBtnStar5");
  Seconds(2.0f);
  EXPECT_EQ(Popup<RatingUI>(), nullptr);
  // Exactly one result, and the level went from 5 to 6: the rating neither opens it twice nor
  // advances the level itself.
  ASSERT_EQ(GameObject::FindObjectsOfType<PopUpReward>().size(), 1u);
  EXPECT_EQ(D().CurrentLevel, 6);

  // 10 is on the interval as well, so it is the rating already given that keeps the popup away.
  D().CurrentLevel = 10;
  ui_->OpenPopUpReward(false, 1);
  EXPECT_EQ(Popup<RatingUI>(), nullptr) << "rated once, never asked again";
}

// ---------------------------------------------------------------------------------------------

TEST_F(ResultTest, TheSecondChanceGivesThreeTurnsForAVideoOrLosesTheLevel) {
  Build();
  D().CurrentLevel = 6;
  // No turns left, so the 3 read after the video is exactly what the video gave.
  device_->m_MaxTurn = 0;
  ui_->OpenPopUpMoreChance(1);
  MoreChanceUI* more = Popup<MoreChanceUI>();
  ASSERT_NE(more, nullptr);
  EXPECT_EQ(more->humanCage, 1);
  Press("OnClickBtnRevive");
  EXPECT_EQ(device_->m_MaxTurn, 0) << "nothing before the video ends";
  videos_.CompleteLast();
  EXPECT_EQ(device_->m_MaxTurn, 3);
  EXPECT_TRUE(names_.Has("PUZZLE_BONUS_HAND"));
  Frames(1);
  EXPECT_EQ(Popup<MoreChanceUI>(), nullptr);

  // The number of humans passes through the offer to the result: 2 at 10 each give the 20 coins
  // checked below.
  ui_->OpenPopUpMoreChance(2);
  Press("OnClickBtnNoThanks");
  Frames(1);
  EXPECT_EQ(Popup<MoreChanceUI>(), nullptr);
  PopUpReward* lost = Popup<PopUpReward>();
  ASSERT_NE(lost, nullptr);
  EXPECT_TRUE(lost->m_Lose->ActiveSelf());
  EXPECT_FLOAT_EQ(D().Coin, 20.0f);
}

TEST_F(ResultTest, ClaimingANewHandAddsItOnceThenNumbersFurtherSlots) {
  Build();
  // The same hand is claimed three times. The first claim adds it to the owned hands with slot 0,
  // the later ones add slots 1 and 2.
  for (int expectedPaint : {0, 1, 2}) {
    ui_->OpenNewHandUI(*hands_->Find(2));
    Press("OnClickBtnRevive");
    EXPECT_EQ(Sounds(EventSound::ClickButton) > 0, true);
    videos_.CompleteLast();
    const auto& slot = *D().SlotHands.back();
    EXPECT_EQ(slot.Id, 2);
    EXPECT_EQ(slot.PaintID, expectedPaint);
    // A Ref turns false once its object is destroyed, which a plain pointer would not show. The
    // checks at 0.9 and 1.1 seconds bracket the one second it lingers.
    Ref<GameObject> popup = Popup<NewHandUI>()->GetGameObject();
    Seconds(0.9f);
    EXPECT_TRUE(popup);
    Seconds(0.2f);
    EXPECT_FALSE(popup) << "gone a second after the claim";
  }
  int owned = 0;
  for (const auto& h : D().OwnHands)
    owned += h.Id == 2 ? 1 : 0;
  // Three slots, yet one owned hand and one gift event: later claims repeat neither.
  EXPECT_EQ(owned, 1);
  EXPECT_EQ(std::count(names_.names.begin(), names_.names.end(), "PUZZLE_CLAIM_GIFT_2"), 1);

  ui_->OpenNewHandUI(*hands_->Find(3));
  Press("OnClickBtnNoThanks");
  videos_.requests.clear();
  Frames(1);
  EXPECT_EQ(Popup<NewHandUI>(), nullptr);
  // The last slot is still one of hand 2, so declining hand 3 added nothing.
  EXPECT_EQ(D().SlotHands.back()->Id, 2) << "declining gives nothing";
}

TEST_F(ResultTest, ANewHandIsGivenOncePerOpeningWhateverIsTappedWhileItLingers) {
  Build();
  ui_->OpenNewHandUI(*hands_->Find(2));
  const size_t slotsBefore = D().SlotHands.size();
  // Two quick taps: two videos asked for before either ends, both watched.
  Press("OnClickBtnRevive");
  Press("OnClickBtnRevive");
  // Both requests must be waiting at once, so that the second video ends after the first has
  // already given the hand.
  ASSERT_EQ(videos_.requests.size(), 2u);
  videos_.CompleteLast();
  videos_.CompleteLast();
  EXPECT_EQ(D().SlotHands.size(), slotsBefore + 1);
  // A tap in the second the popup stays up after the claim asks for no video at all.
  Seconds(0.5f);
  ASSERT_NE(Popup<NewHandUI>(), nullptr);
  Press("OnClickBtnRevive");
  EXPECT_TRUE(videos_.requests.empty());
  EXPECT_EQ(D().SlotHands.size(), slotsBefore + 1);
}

TEST_F(ResultTest, TheResultsCoinsChimeWhenTheyFlyALossAtOnceAWinWhenSettled) {
  Build();
  D().CurrentLevel = 6;
  // The result's own coin effect hears the burst: the chime comes from the built popup.
  PopUpReward* lost = Open(false, 2);
  ASSERT_NE(lost, nullptr);
  EXPECT_EQ(Sounds(EventSound::Lose), 1);
  EXPECT_EQ(Sounds(EventSound::Coin), 1);
  // The lost result goes before the win opens, so its own coin effect cannot answer the win's
  // burst and spoil the count.
  Engine::Object::Destroy(lost->GetGameObject());
  Frames(1);

  Open(true, 2);
  EXPECT_EQ(Sounds(EventSound::Win), 1);
  // The counts add up over the test: still 1 from the loss, then 2 once the win's offer is
  // declined.
  EXPECT_EQ(Sounds(EventSound::Coin), 1) << "a win's coins wait for the player's choice";
  Press("OnClickBtnNoThanks");
  EXPECT_EQ(Sounds(EventSound::Coin), 2);
}

TEST_F(ResultTest, TheBonusOfferOpensThroughTheController) {
  Build();
  // The callback sets this flag, which is read after the video has completed.
  bool paid = false;
  ui_->OpenPopUpBonusCoin(400, [&paid] { paid = true; });
  BonusCoinUI* bonus = Popup<BonusCoinUI>();
  ASSERT_NE(bonus, nullptr);
  EXPECT_EQ(bonus->txt_Content->GetText(), "Watch a video to earn 400 free");
  Press("btn_Ads");
  videos_.CompleteLast();
  EXPECT_TRUE(paid);
}

// ---------------------------------------------------------------------------------------------

class DailyOpenerTest : public ScreensTest::ControllerRig {
 protected:
  void TearDown() override {
    // The clock is shared by the whole program; left as set, later tests would run on this
    // fixture's date.
    Engine::UtcClock::UseSystemClock();
    ControllerRig::TearDown();
  }
  // The text must be valid ISO 8601, as the parsed result is used without a check.
  static void Now(const char* iso) {
    Engine::UtcClock::SetStart(*Engine::UtcClock::ParseIso8601(iso));
  }
};

TEST_F(DailyOpenerTest, ItOpensOncePerDayOfAClaimAndComparesTheDateFieldByField) {
  Build();
  Now("2027-03-01T10:00:00Z");
  D().DateTimeLogin = DataLocal::DateTime{};
  ui_->OpenPopUpDailyReward();
  ASSERT_NE(Popup<DailyRewardUI>(), nullptr) << "a new record has never claimed";
  Press("OnClickBtnClaim");
  // Long enough for the popup to close itself after the claim.
  Seconds(1.2f);
  EXPECT_EQ(Popup<DailyRewardUI>(), nullptr);
  ui_->OpenPopUpDailyReward();
  EXPECT_EQ(Popup<DailyRewardUI>(), nullptr) << "claimed today";

  struct Case {
    const char* now;
    bool opens;
  };
  // The claim was on 1 March. 28 February opens although it is earlier, its day 28 being past 1; 1
  // February has the same day and a lower month and does not. 2 March is the ordinary next day.
  for (Case c : {Case{"2027-02-28T10:00:00Z", true}, Case{"2027-02-01T10:00:00Z", false},
                 Case{"2027-03-02T10:00:00Z", true}}) {
    Now(c.now);
    ui_->OpenPopUpDailyReward();
    DailyRewardUI* daily = Popup<DailyRewardUI>();
    EXPECT_EQ(daily != nullptr, c.opens) << c.now;
    if (daily != nullptr) {
      // One reward has been claimed so far, so the first day is ticked and the second is not,
      // whatever the clock says.
      EXPECT_TRUE(daily->rewardDays[0]->finishReward->ActiveSelf()) << "one tick";
      EXPECT_FALSE(daily->rewardDays[1]->finishReward->ActiveSelf());
      // Removed without a claim, so the next case is still compared with 1 March.
      Engine::Object::Destroy(daily->GetGameObject());
      Frames(1);
    }
  }
}

}  // namespace
