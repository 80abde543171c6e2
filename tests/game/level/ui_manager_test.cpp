// The level UI controller: where a run begins, the turn counter, the first-play event, the
// level-number flash, the daily-reward and rating rules, the result's side effects, banners and
// the lost-connection panel.
#include "game/level/ui_manager.hpp"

#include <gtest/gtest.h>

#include "tests/game/level/level_fixture.hpp"

namespace LevelTest {
namespace {

using DataLocal::DateTime;

class UIManagerTest : public LevelFixture {};

TEST_F(UIManagerTest, TheTurnCounterShowsUpTo100TurnsAndHidesALargerBudget) {
  MakeGameManager();
  Ui()->UpdateUITurn(100);
  EXPECT_EQ(Ui()->m_TxtTurn->GetText(), "x100");
  EXPECT_TRUE(Ui()->m_TxtTurn->GetGameObject()->ActiveSelf());
  Ui()->UpdateUITurn(101);
  EXPECT_FALSE(Ui()->m_TxtTurn->GetGameObject()->ActiveSelf());
  Ui()->UpdateUITurn(7);
  EXPECT_EQ(Ui()->m_TxtTurn->GetText(), "x7");
  EXPECT_TRUE(Ui()->m_TxtTurn->GetGameObject()->ActiveSelf());
}

TEST_F(UIManagerTest, TheFirstPlayOfALevelNumberIsLoggedOnceNotOnRetries) {
  Data().CurrentLevel = 7;
  Data().FirstPlayLevel = 6;
  MakeGameManager();
  for (int attempt = 0; attempt < 3; ++attempt) {
    MakeLevel({{0, 0, 10}});
    Frames(1);
  }
  EXPECT_EQ(analyticsLog_.Count("FIRST_PLAY_LEVEL_7"), 1);
  EXPECT_EQ(Data().FirstPlayLevel, 7);
}

TEST_F(UIManagerTest, TheLevelNumberFlashesForTwoSecondsThenShrinksAway) {
  Data().CurrentLevel = 7;
  MakeGameManager();
  MakeLevel({{0, 0, 10}});
  Frames(1);
  Transform* label = Ui()->txt_Level->GetTransform();
  EXPECT_EQ(Ui()->txt_Level->GetText(), "Level7");
  Seconds(1.9f);
  EXPECT_FLOAT_EQ(label->GetLocalScale().x, 1.0f);
  Seconds(0.6f);
  EXPECT_NEAR(label->GetLocalScale().x, 0.5f, 0.05f);
  Seconds(0.6f);
  EXPECT_FLOAT_EQ(label->GetLocalScale().x, 0.0f);
}

TEST_F(UIManagerTest, TheMarkersStartAsSilhouettesAndCloseByKindInOrder) {
  MakeGameManager();
  Level level = MakeLevel({{0, 0, 10}, {2, 0, 10}, {4, 0, 10}});
  level.humans[0]->m_EnumHuman = Velora::EnumHuman::Willy;
  level.humans[1]->m_EnumHuman = Velora::EnumHuman::Huggy;
  level.humans[2]->m_EnumHuman = Velora::EnumHuman::Willy;
  Frames(1);
  auto markers = Ui()->m_ContentHuman->GetComponentsInChildren<HumanUI>();
  ASSERT_EQ(markers.size(), 3u);
  EXPECT_EQ(markers[1]->enumHuman, 1);
  EXPECT_EQ(markers[1]->m_Avatar->GetSprite(), Ui()->m_AvatarHumanUI[1]);
  EXPECT_TRUE(markers[0]->m_Avatar->GetColor() == Color(0, 0, 0, 1));
  Ui()->RemoveUIHuman(level.humans[2]);
  EXPECT_TRUE(markers[0]->isDie) << "the first open marker of that kind";
  EXPECT_TRUE(markers[0]->m_Avatar->GetColor() == Color::White());
  EXPECT_FALSE(markers[2]->isDie);
  Ui()->RemoveUIHuman(level.humans[0]);
  EXPECT_TRUE(markers[2]->isDie);
  LogCapture log;
  Ui()->RemoveUIHuman(level.humans[0]);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "No open marker of human kind 2"));
}

TEST(UIManagerRules, TheDailyRewardIsDueUnlessEveryFieldOfTheLastClaimIsAtLeastTodays) {
  auto at = [](int y, int m, int d) { return *DateTime::FromParts(y, m, d, 12, 0, 0); };
  struct Case {
    DateTime last, now;
    bool due;
  } cases[] = {
      {at(2023, 12, 31), at(2024, 1, 1), true},  // Across the new year.
      {at(2024, 3, 5), at(2024, 3, 5), false},   // Claimed today.
      {at(2024, 3, 4), at(2024, 3, 5), true},    // Yesterday.
      {at(2024, 3, 1), at(2024, 2, 28), true},   // Clock set back: day 1 < 28.
      {at(2024, 3, 1), at(2024, 2, 1), false},   // Clock set back a month: every field >=.
      {DateTime{}, at(2024, 3, 5), true},        // A fresh record (year 1).
  };
  for (const Case& c : cases)
    EXPECT_EQ(Velora::UIManager::IsDailyRewardDue(c.last, c.now), c.due)
        << c.last.ToIso8601() << " -> " << c.now.ToIso8601();
}

TEST(UIManagerRules, TheRatingComesFirstOnMultiplesOfTheIntervalUntilRated) {
  struct Case {
    int level;
    double interval;
    bool rated, first;
  } cases[] = {{6, 3, false, true},  {6, 3, true, false},  {7, 3, false, false},
               {5, 5, false, true},  {10, 5, false, true}, {4, 5, false, false},
               {6, 0, false, false}, {0, 0, false, false}};
  for (const Case& c : cases)
    EXPECT_EQ(Velora::UIManager::AsksRatingFirst(c.level, c.interval, c.rated), c.first)
        << c.level << " / " << c.interval << (c.rated ? " rated" : "");
}

TEST_F(UIManagerTest, TheResultLogsTheOutcomeRequestsAnInterstitialAndMutesTheLevel) {
  Data().CurrentLevel = 6;
  rating_->defaultValue = "3";
  rating_->LoadDefaultValue();
  MakeGameManager();
  auto* interstitial = Assets::Create<Quillmoor::Events::Event>("Show Interstitial");
  Ui()->m_ShowInterstitial = interstitial;
  struct Counter : Quillmoor::Events::IEventListener<void> {
    int raised = 0;
    void OnEventRaised() override { ++raised; }
  } counter;
  interstitial->AddListener(&counter);
  RecordSounds();
  int rewards = 0;
  EventDispatcher::Instance()->RegisterListener(EventID::OnReward,
                                                EventCallback([&](const std::any&) { ++rewards; }));
  LogCapture log(false);
  Ui()->OpenPopUpReward(true, 3);
  EXPECT_TRUE(log.Contains("OpenPopUpReward(isWin true, humanCage 3)"));
  EXPECT_TRUE(log.Contains("the rating popup"));
  EXPECT_EQ(analyticsLog_.Count("WIN_LEVEL_6"), 1);
  EXPECT_EQ(SoundCount(EventSound::Win), 1);
  EXPECT_EQ(rewards, 1);
  Seconds(0.4f);
  EXPECT_EQ(counter.raised, 0);
  Seconds(0.2f);
  EXPECT_EQ(counter.raised, 1) << "the interstitial comes half a second later";

  log.Clear();
  Data().IsRating = true;
  Ui()->OpenPopUpReward(false, 1);
  EXPECT_EQ(analyticsLog_.Count("LOSE_LEVEL_6"), 1);
  EXPECT_EQ(SoundCount(EventSound::Lose), 1);
  EXPECT_FALSE(log.Contains("the rating popup"));
  Seconds(1.0f);
  EXPECT_EQ(counter.raised, 1) << "a loss requests none";
}

TEST_F(UIManagerTest, ANewPlayerGoesStraightToTheFirstLevelAndHasFreeHintsSet) {
  Data().IsFinishTutorial = false;
  Data().FreeHint = -2;
  Data().DateTimeLogin = DateTime{};
  SceneManager::Register("Level 1", [](Scene&) { GameObject::Create("First Level"); });
  LogCapture log(false);
  MakeGameManager();
  Frames(2);
  EXPECT_EQ(Data().FreeHint, 2);
  EXPECT_NE(GameObject::Find("First Level"), nullptr);
  EXPECT_TRUE(Ui()->m_GameUI->ActiveSelf());
  EXPECT_FALSE(log.Contains("daily reward")) << "no daily popup on the way in";
  EXPECT_TRUE(Files::Exists(DataLocal::GameData::FilePath())) << "the scene change saved";
}

TEST_F(UIManagerTest, AReturningPlayerStaysHomeWithTheDailyRewardWhenDue) {
  Data().DateTimeLogin = DateTime{};
  LogCapture log(false);
  MakeGameManager();
  EXPECT_TRUE(Ui()->m_HomeUI->ActiveSelf());
  EXPECT_FALSE(Ui()->m_GameUI->ActiveSelf());
  EXPECT_TRUE(log.Contains("OpenPopUpDailyReward: the daily reward popup has no template"));
}

TEST_F(UIManagerTest, TheInLevelTutorialStartsAtTheLevelAfterTheFirstHand) {
  Data().IsTutorialInGame = false;
  Data().CurrentLevel = 4;  // Remote value 3, + 1.
  LogCapture log(false);
  MakeGameManager();
  EXPECT_TRUE(log.Contains("SetTutorialInGame"));
  EXPECT_FALSE(log.Contains("daily reward"));
}

TEST_F(UIManagerTest, TheLostConnectionPanelShowsOfflineAndLogsOnlyWhenNewlyShown) {
  MakeGameManager();
  Application::SetInternetReachability(NetworkReachability::NotReachable);
  Seconds(1.1f);
  EXPECT_TRUE(Ui()->m_LostConnect->ActiveSelf());
  Seconds(10.0f);
  EXPECT_EQ(analyticsLog_.Count("CONNECTION_ERROR"), 1);
  Application::SetInternetReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
  Seconds(5.0f);
  EXPECT_FALSE(Ui()->m_LostConnect->ActiveSelf());
  playNotInternet_->defaultValue = "true";
  playNotInternet_->LoadDefaultValue();
  Application::SetInternetReachability(NetworkReachability::NotReachable);
  Seconds(5.0f);
  EXPECT_FALSE(Ui()->m_LostConnect->ActiveSelf()) << "play without a connection is allowed";
}

TEST_F(UIManagerTest, BannersHideTheOtherPositionAndLogTheShow) {
  MakeGameManager();
  std::vector<std::string> raised;
  struct Named : Quillmoor::Events::IEventListener<void> {
    Named(std::vector<std::string>* o, std::string n) : out(o), name(std::move(n)) {}
    std::vector<std::string>* out;
    std::string name;
    void OnEventRaised() override { out->push_back(name); }
  };
  Named hideTop(&raised, "hide top"), showBottom(&raised, "show bottom"),
      hideBottom(&raised, "hide bottom"), showTop(&raised, "show top");
  auto channel = [](const char* name, Named& l) {
    auto* e = Assets::Create<Quillmoor::Events::Event>(name);
    e->AddListener(&l);
    return e;
  };
  Ui()->m_HideBannerTop = channel("HideTop", hideTop);
  Ui()->m_ShowBannerBottom = channel("ShowBottom", showBottom);
  Ui()->m_HideBannerBottom = channel("HideBottom", hideBottom);
  Ui()->m_ShowBannerTop = channel("ShowTop", showTop);
  const int shownBefore = analyticsLog_.Count("BANNER_SHOW");  // The home panel asks for one.
  Ui()->ShowBannerBottom();
  Ui()->ShowBannerTop();
  Ui()->HideBanner();
  EXPECT_EQ(raised, (std::vector<std::string>{"hide top", "show bottom", "hide bottom", "show top",
                                              "hide bottom", "hide top"}));
  EXPECT_EQ(analyticsLog_.Count("BANNER_SHOW"), shownBefore + 2);
}

TEST_F(UIManagerTest, ScopeUpSwapsTheHudsControlSetsAndTheTutorialPointerMovesToTheScope) {
  Data().CurrentLevelMap = 1;
  MakeGameManager();
  MakeLevel({{0, 0, 10}});
  Frames(1);
  GameUI* hud = Ui()->m_GameUI->GetComponent<GameUI>();
  Ui()->ActiveScopeUI(true);
  EXPECT_FALSE(hud->m_GameUI->ActiveSelf());
  EXPECT_TRUE(hud->m_ScopeUI->ActiveSelf());
  EXPECT_TRUE(Ui()->tutorialUI->ActiveSelf()) << "map 1 shows the pointer";
  Ui()->SetTutorial();
  EXPECT_TRUE(Ui()->tutorialUI->GetTransform()->GetPosition() == Ui()->pos_Scope->GetPosition());
  EXPECT_TRUE(Ui()->tutorialUI->GetComponent<Animator>()->IsTriggerSet("Tutorial"));
}

}  // namespace
}  // namespace LevelTest
