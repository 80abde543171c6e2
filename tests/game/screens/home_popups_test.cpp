// The daily reward (claims, doubling, the once-a-day rule), the rating popups with the review
// sequence, the settings switches and the bonus-coin offer.
#include "game/screens/home_popups.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/ui.hpp"
#include "game/screens/result_popups.hpp"
#include "tests/game/screens/screens_fixture.hpp"

using DataLocal::DateTime;
using Engine::GameObject;
using Engine::RectTransform;
using Engine::Ref;

namespace {

// Builds each popup by hand from plain rect-transform objects, with the fields its tests need, and
// calls its handlers without the game manager or the authored templates. A fixture's Make function
// wires the parts and, except for the settings, also calls Initialized, so the save has to be
// prepared before it. The shared screens fixture records sounds, posted events, analytics names
// and video requests, and the tests complete or close the requests themselves. Closing is checked
// through a reference that turns false once the popup's object is destroyed.
GameObject* Ui(const std::string& name, Engine::Transform* parent) {
  return GameObject::CreateWith<RectTransform>(name, parent);
}

// One day of the calendar, where -1 stands for no sticker or no hand. {250, -1, 2} is a day of 250
// coins and the hand with Id 2.
struct DaySpec {
  int coins;
  int sticker = -1;
  int hand = -1;
};

class DailyRewardTest : public ScreensTest::ScreensTest {
 protected:
  // A calendar of `days` under a canvas; woken only once authored, as a template would be.
  DailyRewardUI* MakeCalendar(const std::vector<DaySpec>& days) {
    GameObject* root = Ui("DailyRewardUI", nullptr);
    root->SetActive(false);
    root->AddComponent<Engine::Canvas>();
    auto* ui = root->AddComponent<DailyRewardUI>();
    ui->txt_Coin = Ui("txt_Coin", root->GetTransform())->AddComponent<Engine::Text>();
    ui->m_AdsShowRewardedEvent = rewarded_;
    ui->m_AnalyticsLogEvent = analytics_;
    for (size_t i = 0; i < days.size(); ++i) {
      GameObject* go = Ui("Day" + std::to_string(i + 1), root->GetTransform());
      auto* day = go->AddComponent<RewardDay>();
      day->coinReward = days[i].coins;
      day->indexSticker = days[i].sticker;
      day->indexHand = days[i].hand;
      day->finishReward = Ui("finishReward", go->GetTransform());
      day->finishReward->SetActive(false);
      day->txt_Coin = Ui("txt_Coin", go->GetTransform())->AddComponent<Engine::Text>();
      ui->rewardDays.push_back(day);
    }
    root->SetActive(true);
    ui->Initialized();
    Frames(1);
    return ui;
  }
  // DayReward counts the claimed days and so is also the index of the next one: at 1 a claim takes
  // {150, 3}, the sticker day, and at 3 it takes {250, -1, 2}, a hand day. The tests set it to
  // reach the kind of day they need.
  std::vector<DaySpec> Week() {
    return {{100}, {150, 3}, {200}, {250, -1, 2}, {300}, {400, 5}, {1000, -1, 1}};
  }
};

TEST_F(DailyRewardTest, DaysAreLabelledByTheirCoinsOrAsANewSticker) {
  DailyRewardUI* ui = MakeCalendar(Week());
  EXPECT_EQ(ui->rewardDays[0]->txt_Coin->GetText(), "100 Coins");
  EXPECT_EQ(ui->rewardDays[1]->txt_Coin->GetText(), "New Sticker");
  EXPECT_EQ(ui->rewardDays[3]->txt_Coin->GetText(), "250 Coins") << "a hand day shows its coins";
}

TEST_F(DailyRewardTest, OpeningTicksTheDaysAlreadyClaimed) {
  D().DayReward = 3;
  D().Coin = 75;
  DailyRewardUI* ui = MakeCalendar(Week());
  for (int i = 0; i < 7; ++i)
    EXPECT_EQ(ui->rewardDays[size_t(i)]->finishReward->ActiveSelf(), i < 3) << "day " << i + 1;
  EXPECT_EQ(ui->txt_Coin->GetText(), "75");
}

TEST_F(DailyRewardTest, ClaimPaysTheDayOnceStampsTodayAndClosesASecondLater) {
  // A fixed clock, so the date stamped by the claim is known in advance.
  Engine::UtcClock::SetStart(*Engine::UtcClock::ParseIso8601("2027-03-01T09:30:00Z"));
  D().Coin = 20;
  DailyRewardUI* ui = MakeCalendar(Week());
  Ref<GameObject> popup = ui->GetGameObject();
  ui->OnClickBtnX2Claim();  // A video asked for first...
  ui->OnClickBtnClaim();
  videos_.CompleteLast();  // ...finishing after the plain claim.
  ui->OnClickBtnClaim();   // Tapped again while it closes.
  ui->OnClickBtnX2Claim();
  // A completed request leaves the list, so an entry here could come only from the second tap on
  // the double claim.
  EXPECT_TRUE(videos_.requests.empty()) << "no video is shown for a claimed day";
  // The 20 already held plus 100 for the first day, with nothing added by the late video or the
  // repeated tap.
  EXPECT_FLOAT_EQ(D().Coin, 120.0f);
  EXPECT_EQ(D().DayReward, 1);
  EXPECT_EQ(D().DateTimeLogin.Year(), 2027);
  EXPECT_EQ(D().DateTimeLogin.Month(), 3);
  EXPECT_EQ(D().DateTimeLogin.Day(), 1);
  EXPECT_EQ(D().DateTimeLogin.Kind, DataLocal::DateTimeKind::Utc);
  EXPECT_TRUE(ui->rewardDays[0]->finishReward->ActiveSelf());
  EXPECT_EQ(ui->txt_Coin->GetText(), "120");
  EXPECT_EQ(Posted(EventID::OnChangeCoin), 1);
  EXPECT_EQ(Posted(EventID::EffectCoin), 1);
  EXPECT_TRUE(names_.Has("DAILY_CLAIM"));
  // Four taps and four clicks: a tap that claims nothing still sounds.
  EXPECT_EQ(Sounds(EventSound::ClickButton), 4);
  Seconds(0.9f);
  EXPECT_TRUE(popup);
  // Brings the total to 1.1 seconds, after the look at 0.9, so the close is pinned to about one
  // second.
  Seconds(0.2f);
  EXPECT_FALSE(popup);
  // The clock is shared by the whole process, so real time is put back for the tests that follow.
  Engine::UtcClock::UseSystemClock();
}

TEST_F(DailyRewardTest, TheDoubleClaimPaysTwiceTheCoinsOnlyWhenTheVideoCompletes) {
  D().DayReward = 1;
  DailyRewardUI* ui = MakeCalendar(Week());
  ui->OnClickBtnX2Claim();
  EXPECT_TRUE(names_.Has("DAILY_CLAIM_BONUS"));
  ASSERT_EQ(videos_.requests.size(), 1u);
  EXPECT_FALSE(videos_.requests[0]->OnAvailable || videos_.requests[0]->OnNotAvailable ||
               videos_.requests[0]->OnClosed)
      << "only a completion action";
  videos_.CloseLast();
  EXPECT_EQ(D().DayReward, 1) << "a skipped video gives nothing";
  EXPECT_FLOAT_EQ(D().Coin, 0.0f);

  ui->OnClickBtnX2Claim();
  videos_.CompleteLast();
  // The skipped video left the second day unclaimed, so this try takes the same day: twice 150 is
  // 300.
  EXPECT_FLOAT_EQ(D().Coin, 300.0f);
  EXPECT_EQ(D().DayReward, 2);
  EXPECT_EQ(D().Sticker, std::vector<int>{3}) << "the sticker is given once, not doubled";
}

TEST_F(DailyRewardTest, AHandDayAddsTheHandAndASlotUnlessTheHandIsOwned) {
  struct Case {
    bool owned;
    size_t hands, slots;
  };
  // A fresh record holds one hand and one slot. Not owned: the empty entry, the loose slot and the
  // new one bring the slots to 4, and the hands go from 1 to 2. Owned: the test itself adds the
  // second hand, the claim adds neither, and the slots stay at 2 with the empty entry.
  for (Case c : {Case{false, 2, 4}, Case{true, 2, 2}}) {
    // Replaces the record, or the hand gained in the first round would still be there in the
    // second.
    D() = DataLocal::GameData::GetGameData();
    D().DayReward = 3;
    D().SlotHands.push_back(nullptr);  // Empty entries are stepped over.
    if (c.owned) {
      D().OwnHands.push_back({2, true, true});
    } else {
      auto other = std::make_shared<DataLocal::DataSlotHand>();
      other->Id = 2;  // A slot of the type without owning it, as a repaired record may hold.
      D().SlotHands.push_back(other);
    }
    DailyRewardUI* ui = MakeCalendar(Week());
    ui->OnClickBtnClaim();
    EXPECT_FLOAT_EQ(D().Coin, 250.0f);
    EXPECT_EQ(D().OwnHands.size(), c.hands);
    EXPECT_EQ(D().SlotHands.size(), c.slots) << "owned " << c.owned;
    if (!c.owned) {
      const auto& slot = *D().SlotHands.back();
      EXPECT_EQ(D().OwnHands.back().Id, 2);
      EXPECT_FALSE(D().OwnHands.back().IsConnect);
      EXPECT_TRUE(D().OwnHands.back().IsUnlock);
      EXPECT_EQ(slot.Id, 2);
      // PaintID is the number of slots of that hand before the new one is added. The loose slot
      // makes it 1, and the empty entry must not count.
      EXPECT_EQ(slot.PaintID, 1) << "one slot of that hand existed";
      EXPECT_EQ(slot.TextureID, -1);
      EXPECT_TRUE(slot.IsFreeEdit);
      EXPECT_FALSE(slot.IsClear || slot.IsConnect || slot.IsStencil);
      EXPECT_TRUE(slot.NameHand.empty());
    }
    // Does not wait for the delayed close, so the calendar is gone before the next round makes its
    // own.
    Engine::Object::Destroy(ui->GetGameObject());
    Frames(1);
  }
}

TEST_F(DailyRewardTest, AfterTheSeventhClaimBothButtonsOnlyClick) {
  // With seven of seven claimed the next index would be 7, one past the last day, so there is no
  // reward to look up.
  D().DayReward = 7;
  DailyRewardUI* ui = MakeCalendar(Week());
  ui->OnClickBtnClaim();
  ui->OnClickBtnX2Claim();
  // Had the double claim asked for a video after all, completing it here would bring the payment
  // to light.
  videos_.CompleteLast();
  EXPECT_EQ(D().DayReward, 7);
  EXPECT_FLOAT_EQ(D().Coin, 0.0f);
  EXPECT_EQ(Sounds(EventSound::ClickButton), 2);
  // Longer than the second after which a successful claim closes the popup.
  Seconds(1.5f);
  EXPECT_TRUE(ui->GetGameObject() != nullptr && !ui->IsDestroyed()) << "it stays until Back";
  Ref<GameObject> popup = ui->GetGameObject();
  ui->OnClickBtnBack();
  Frames(1);
  EXPECT_FALSE(popup);
}

// ---------------------------------------------------------------------------------------------

class FailingReview : public Engine::Services::IInAppReview {
 public:
  // True breaks the request step. False lets it succeed with a review info, so the launch step,
  // which fails regardless, is reached and each stage can be broken on its own.
  bool failRequest = true;
  std::shared_ptr<Engine::Services::ReviewOperation> RequestReviewFlow() override {
    // Completed before it is returned, so the popup has to cope with an operation that is already
    // over when it first sees it.
    auto op = std::make_shared<Engine::Services::ReviewOperation>();
    if (failRequest)
      op->Complete(Engine::Services::ReviewErrorCode::ErrorRequestingFlow);
    else
      op->Complete(Engine::Services::ReviewErrorCode::NoError,
                   std::make_shared<Engine::Services::ReviewInfo>());
    return op;
  }
  std::shared_ptr<Engine::Services::ReviewOperation> LaunchReviewFlow(
      const std::shared_ptr<Engine::Services::ReviewInfo>&) override {
    auto op = std::make_shared<Engine::Services::ReviewOperation>();
    op->Complete(Engine::Services::ReviewErrorCode::ErrorLaunchingFlow);
    return op;
  }
};

class RatingTest : public ScreensTest::ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    isRateApp_ = Engine::Assets::Create<Quillmoor::Variables::BooleanVariable>("isRateApp");
  }
  void TearDown() override {
    // The review service is global, and a failing one left in place would reach the tests that
    // follow.
    Engine::Services::SetInAppReview(nullptr);
    ScreensTest::TearDown();
  }
  RatingUI* MakeRating() {
    GameObject* root = Ui("RatingUI", nullptr);
    root->AddComponent<Engine::Canvas>();
    auto* ui = root->AddComponent<RatingUI>();
    for (int i = 0; i < 5; ++i) {
      GameObject* star = Ui("OnClickBtnStar" + std::to_string(i + 1), root->GetTransform());
      // Has to be the star's first child, since Filled looks it up as child 0. It starts active,
      // so the empty stars seen after Initialized show that the popup cleared them.
      Ui("Filled", star->GetTransform());
      ui->m_StarList.push_back(star);
    }
    ui->m_AnalyticsLogEvent = analytics_;
    ui->isRateApp = isRateApp_;
    ui->Initialized([this] { ++closedCalls_; });
    return ui;
  }
  static bool Filled(RatingUI* ui, size_t i) {
    return ui->m_StarList[i]->GetTransform()->GetChild(0)->GetGameObject()->ActiveSelf();
  }
  Quillmoor::Variables::BooleanVariable* isRateApp_ = nullptr;
  int closedCalls_ = 0;
};

TEST_F(RatingTest, AnyStarCountFillsThoseStarsAndGoesThroughTheReviewToTheCallback) {
  for (int k : {1, 3, 5}) {
    // Put back in each round, or the checks after the tap would pass on what the round before left
    // behind.
    D().IsRating = false;
    isRateApp_->SetValue(false);
    closedCalls_ = 0;
    RatingUI* ui = MakeRating();
    for (size_t i = 0; i < 5; ++i)
      EXPECT_FALSE(Filled(ui, i));
    Ref<GameObject> popup = ui->GetGameObject();
    ui->OnClickBtnStar(k);
    for (size_t i = 0; i < 5; ++i)
      EXPECT_EQ(Filled(ui, i), static_cast<int>(i) < k) << k << " stars, star " << i + 1;
    EXPECT_TRUE(isRateApp_->Value());
    EXPECT_TRUE(D().IsRating);
    EXPECT_TRUE(names_.Has("RATING_PRESS_YES"));
    ui->OnClickBtnStar(k);  // A second tap while the review runs.
    // Soon enough to find the review sheet still up and the popup waiting behind it.
    Seconds(0.5f);
    ASSERT_NE(GameObject::Find("InAppReviewThanks"), nullptr) << "the review sheet is up";
    EXPECT_TRUE(popup);
    Seconds(1.5f);
    EXPECT_FALSE(popup);
    EXPECT_EQ(closedCalls_, 1);
    // The popup's own canvas is gone by now, so a second sheet started by the extra tap would be
    // the one counted here.
    EXPECT_EQ(GameObject::FindObjectsOfType<Engine::Canvas>().size(), 0u) << "one sheet only";
  }
}

TEST_F(RatingTest, AReviewThatFailsLeavesThePopupOpenAndBackStillCloses) {
  // Kept in a variable of its own type so the second round can switch the same registered service
  // to the other failure.
  auto failing = std::make_shared<FailingReview>();
  Engine::Services::SetInAppReview(failing);
  for (bool failRequest : {true, false}) {
    failing->failRequest = failRequest;
    RatingUI* ui = MakeRating();
    ui->OnClickBtnStar(4);
    Seconds(0.5f);
    EXPECT_FALSE(ui->IsDestroyed()) << "request fails " << failRequest;
    // Cleared on failure too. Left set, the popup would go on acting as if a review were running
    // and would ignore further taps.
    EXPECT_FALSE(ui->IsReviewing());
    // The callback belongs to closing, not to rating, so a failed review does not call it and Back
    // does.
    EXPECT_EQ(closedCalls_, 0);
    ui->OnClickBtnBack();
    EXPECT_TRUE(names_.Has("RATING_PRESS_X"));
    EXPECT_EQ(closedCalls_, 1);
    closedCalls_ = 0;
    Frames(1);
  }
}

TEST_F(RatingTest, TheStackDialogSavesTheStoreOnYesAndClosesOnEachAnswer) {
  Engine::Template* tmpl = Engine::Template::Register("RatingPopup", [](Engine::Transform* p) {
    GameObject* go = Ui("built", p);
    go->AddComponent<Engine::Canvas>()->SetOverrideSorting(true);
    go->AddComponent<Engine::CanvasGroup>();
    go->AddComponent<Dev::Scripts::UI::RatingPopup>();
    return go;
  });
  GameObject* root = Ui("Popups", nullptr);
  root->AddComponent<Engine::Canvas>();
  auto* controller = root->AddComponent<Quillmoor::UI::Popups::BasePopupController>();
  controller->popupTemplates = {tmpl};
  controller->Initialize();
  // The instance exists before it is first shown, which leaves room to wire its fields ahead of
  // the first Show.
  auto* popup = controller->GetPopup<Dev::Scripts::UI::RatingPopup>();
  popup->isRateApp = isRateApp_;
  popup->logEvent = analytics_;

  controller->Show<Dev::Scripts::UI::RatingPopup>(false);
  popup->OnClickBtnYes();
  EXPECT_TRUE(isRateApp_->Value());
  // Checked right after the tap, before any time passes: the store is written at once, so the
  // answer survives an app closed during the review.
  EXPECT_TRUE(Engine::Files::Exists(Engine::Files::Join(dir_.Path(), "data.dat")));
  EXPECT_TRUE(names_.Has("RATING_PRESS_YES"));
  EXPECT_EQ(controller->Current(), popup);
  Seconds(2.0f);
  EXPECT_EQ(controller->Current(), nullptr) << "closed once the review is done";

  // The same instance is shown again, so closing must have hidden it and not destroyed it.
  controller->Show<Dev::Scripts::UI::RatingPopup>(false);
  popup->OnClickBtnNo();
  EXPECT_TRUE(names_.Has("RATING_PRESS_NO"));
  EXPECT_EQ(controller->Current(), nullptr);
}

// ---------------------------------------------------------------------------------------------

class SettingsTest : public ScreensTest::ScreensTest {
 protected:
  SettingUI* MakeSettings() {
    GameObject* root = Ui("SettingUI", nullptr);
    // Inactive until the switches exist, so the popup does not wake with its toggles unset.
    root->SetActive(false);
    root->AddComponent<Engine::Canvas>();
    auto* ui = root->AddComponent<SettingUI>();
    auto toggle = [&](const char* name) {
      GameObject* go = Ui(name, root->GetTransform());
      // The first child of the switch, which is where OffShown reads it.
      Ui("Off", go->GetTransform());
      go->AddComponent<Engine::Image>();
      return go->AddComponent<Engine::Toggle>();
    };
    ui->tg_Sound = toggle("tg_Sound");
    ui->tg_Music = toggle("tg_Music");
    ui->tg_Vibration = toggle("tg_Vibration");
    // Attached before Initialized runs, so a value it sets on a switch can already reach the
    // handlers.
    ui->tg_Sound->onValueChanged.AddListener(ui, [ui](bool on) { ui->OnChangeSound(on); });
    ui->tg_Music->onValueChanged.AddListener(ui, [ui](bool on) { ui->OnChangeMusic(on); });
    ui->tg_Vibration->onValueChanged.AddListener(ui, [ui](bool on) { ui->OnChangeVibration(on); });
    root->SetActive(true);
    return ui;
  }
  static bool OffShown(const Ref<Engine::Toggle>& t) {
    return t->GetTransform()->GetChild(0)->GetGameObject()->ActiveSelf();
  }
};

TEST_F(SettingsTest, OpeningShowsTheSavedSwitchesAndAppliesEachOnce) {
  D().Sound = true;
  D().Music = false;
  D().Vibrate = false;
  SettingUI* ui = MakeSettings();
  ui->Initialized();
  EXPECT_TRUE(ui->tg_Sound->GetIsOn());
  EXPECT_FALSE(ui->tg_Music->GetIsOn());
  EXPECT_FALSE(ui->tg_Vibration->GetIsOn());
  EXPECT_FALSE(OffShown(ui->tg_Sound));
  EXPECT_TRUE(OffShown(ui->tg_Music));
  EXPECT_TRUE(OffShown(ui->tg_Vibration));
  // One event for each, although filling a switch from the save can fire its listener: Initialized
  // must not announce the setting a second time.
  EXPECT_EQ(Posted(EventID::OnChangeMusic), 1);
  EXPECT_EQ(Posted(EventID::OnChangeSound), 1);
}

TEST_F(SettingsTest, EachSwitchWritesTheSaveAndOnlySoundAndMusicAnnounceIt) {
  SettingUI* ui = MakeSettings();
  ui->Initialized();
  // Drops the events posted while opening, so those counted below come from the switches.
  posted_.clear();
  // A switch reports changes only, so turning each one off relies on a new record having all three
  // on.
  ui->tg_Music->SetIsOn(false);
  EXPECT_FALSE(D().Music);
  EXPECT_TRUE(OffShown(ui->tg_Music));
  EXPECT_EQ(Posted(EventID::OnChangeMusic), 1);
  ui->tg_Sound->SetIsOn(false);
  EXPECT_FALSE(D().Sound);
  EXPECT_EQ(Posted(EventID::OnChangeSound), 1);
  ui->tg_Vibration->SetIsOn(false);
  EXPECT_FALSE(D().Vibrate);
  EXPECT_TRUE(OffShown(ui->tg_Vibration));
  // Counts events of every kind, so anything posted by the vibration switch would show up,
  // whatever its name.
  EXPECT_EQ(posted_.size(), 2u);

  Ref<GameObject> popup = ui->GetGameObject();
  ui->OnClickBtnBack();
  Frames(1);
  EXPECT_FALSE(popup);
  EXPECT_EQ(Sounds(EventSound::ClickButton), 1);
}

// ---------------------------------------------------------------------------------------------

class BonusCoinTest : public ScreensTest::ScreensTest {
 protected:
  BonusCoinUI* MakeOffer(int coins) {
    GameObject* root = Ui("BonusCoinUI", nullptr);
    root->AddComponent<Engine::Canvas>();
    auto* ui = root->AddComponent<BonusCoinUI>();
    ui->txt_Content = Ui("txt_Content", root->GetTransform())->AddComponent<Engine::Text>();
    ui->txt_CoinBonus = Ui("txt_CoinBonus", root->GetTransform())->AddComponent<Engine::Text>();
    GameObject* btn = Ui("btn_Ads", root->GetTransform());
    btn->AddComponent<Engine::Image>();
    // No listener is attached here, unlike the settings switches: Initialized has to connect the
    // button, or the presses in the tests would do nothing.
    ui->btn_Ads = btn->AddComponent<Engine::Button>();
    ui->m_AdsShowRewardedEvent = rewarded_;
    // The popup never handles the balance. It calls back to its caller, so the coins in the save
    // show how many times it did.
    ui->Initialized(coins, [this, coins] { D().Coin += static_cast<float>(coins); });
    return ui;
  }
};

TEST_F(BonusCoinTest, TheOfferPaysThroughTheCallerOnlyWhenTheVideoCompletes) {
  BonusCoinUI* ui = MakeOffer(200);
  EXPECT_EQ(ui->txt_Content->GetText(), "Watch a video to earn 200 free");
  EXPECT_EQ(ui->txt_CoinBonus->GetText(), "200");
  Ref<GameObject> popup = ui->GetGameObject();
  ui->btn_Ads->Press();
  EXPECT_EQ(Sounds(EventSound::ClickButton), 1);
  videos_.CloseLast();
  EXPECT_FLOAT_EQ(D().Coin, 0.0f);
  // The closed video left the offer open. Now two taps come before any video ends, and two
  // completions follow, of which just one may pay: 400 would mean the callback ran twice.
  ui->btn_Ads->Press();
  ui->btn_Ads->Press();
  videos_.CompleteLast();
  videos_.CompleteLast();
  EXPECT_FLOAT_EQ(D().Coin, 200.0f) << "paid once";
  Frames(1);
  EXPECT_FALSE(popup);
}

TEST_F(BonusCoinTest, NoThanksClosesWithoutPaying) {
  BonusCoinUI* ui = MakeOffer(500);
  Ref<GameObject> popup = ui->GetGameObject();
  ui->OnClickBtnNoThanks();
  Frames(1);
  EXPECT_FALSE(popup);
  EXPECT_TRUE(videos_.requests.empty());
  EXPECT_FLOAT_EQ(D().Coin, 0.0f);
}

}  // namespace
