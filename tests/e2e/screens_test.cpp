// The level loop through the real executable and its input: a new player's first level won and
// the coins home in the save file; a loss with the second chance declined, then a retry; the
// second chance taken through the rewarded mock-up; the daily reward claimed once a day.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/core.hpp"
#include "game/save/game_data.hpp"
#include "tests/e2e/game_process.hpp"
#include "tests/e2e/saved_record.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

// Turns the view left by `degrees` of a level's yaw limit `limit`, slowly enough to settle.
std::string AimLeft(float degrees, float limit) {
  const float offset = degrees / limit * 0.5f;
  return "{\"drag\": [[0.6, 0.45], [" + std::to_string(0.6f - offset) +
         ", 0.45]], \"seconds\": 1.5}\n{\"wait\": 0.5}\n";
}
// Up at the sky, where the hand finds nothing.
const char* const kAimAtTheSky =
    "{\"drag\": [[0.5, 0.6], [0.5, 0.1]], \"seconds\": 1.0}\n"
    "{\"wait\": 0.3}\n";
std::string Misses(int n) {
  std::string s;
  for (int i = 0; i < n; ++i)
    s += "{\"tap\": \"btn_Attack\"}\n{\"wait\": 1.6}\n";
  return s;
}
const char* const kPlay =
    "{\"wait_for\": \"OnClickBtnStartFight\", \"timeout\": 30}\n{\"wait\": 0.5}\n"
    "{\"tap\": \"OnClickBtnStartFight\"}\n{\"wait_for\": \"btn_Scope\", \"timeout\": 20}\n"
    "{\"wait\": 3.0}\n";

class ScreensRun : public ::testing::Test {
 protected:
  // A player who has played before, on `level` and `map`.
  void WriteRecord(int level, int map, float coins, const std::string& lastClaim) {
    DataLocal::GameDataLocal record = DataLocal::GameData::GetGameData();
    record.CurrentLevel = level;
    record.CurrentLevelMap = map;
    record.Coin = coins;
    record.IsFinishTutorial = true;
    record.IsTutorialInGame = true;
    record.IsClearData = true;
    record.FreeHint = 2;
    record.DateTimeLogin = *DataLocal::DateTime::ParseIso8601(lastClaim);
    std::filesystem::create_directories(data_.Path() + "/data/Velora");
    std::ofstream(data_.Path() + "/data/Velora/Pinwhistle.txt")
        << DataLocal::JsonCodec<DataLocal::GameDataLocal>::Write(record);
  }
  TestSupport::GameRun Run(const std::string& script, std::vector<std::string> extra = {}) {
    std::ofstream(dir_.File("script.jsonl")) << script << "{\"quit\": true}\n";
    std::vector<std::string> args = {"--headless",
                                     "--data-dir",
                                     data_.Path(),
                                     "--log",
                                     Log(),
                                     "--script",
                                     dir_.File("script.jsonl"),
                                     "--seconds",
                                     "240"};
    args.insert(args.end(), extra.begin(), extra.end());
    return TestSupport::RunGame(args);
  }
  std::string Log() const { return dir_.File("game.log"); }
  std::string LogText() const { return Engine::Files::ReadAll(Log()).value_or(""); }
  DataLocal::GameDataLocal Saved() const { return TestSupport::SavedRecord(data_.Path()); }
  int Count(const std::string& text) const {
    const std::string log = LogText();
    int n = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
      ++n;
    return n;
  }

  TestSupport::TempDir dir_;
  TestSupport::TempDir data_;
};

TEST_F(ScreensRun, ANewPlayerGoesFromTheLaunchToLevelOneWinsItAndTakesTheCoinsHome) {
  const std::string script =
      "{\"wait_for\": \"btn_Scope\", \"timeout\": 30}\n{\"wait\": 3.0}\n"
      // The first human stands straight ahead: scope, then the tap hint's attack.
      "{\"tap\": \"btn_Scope\"}\n{\"wait\": 0.9}\n{\"wait_for\": \"m_TutorialTap\", \"timeout\": "
      "2}\n"
      "{\"tap\": \"btn_Attack\"}\n{\"wait\": 6.0}\n" +
      AimLeft(14.0f, 30.0f) +
      "{\"tap\": \"btn_Scope\"}\n{\"wait\": 0.9}\n{\"tap\": \"btn_Attack\"}\n"
      // The result's card springs in after the confetti.
      "{\"wait_for\": \"OnClickBtnAdsXCoin\", \"timeout\": 20}\n{\"wait\": 1.2}\n"
      "{\"tap\": \"OnClickBtnNoThanks\"}\n{\"wait\": 1.0}\n"
      "{\"tap\": \"OnClickBtnBackToHome\"}\n"
      // Home, where the first daily reward is waiting.
      "{\"wait_for\": \"OnClickBtnClaim\", \"timeout\": 10}\n{\"log\": \"home with the daily "
      "reward\"}\n";
  TestSupport::GameRun run = Run(script);
  ASSERT_EQ(run.exitCode, 0) << LogText();
  EXPECT_EQ(Count("OpenPopUpReward(isWin true, humanCage 2)"), 1);
  const DataLocal::GameDataLocal saved = Saved();
  EXPECT_FLOAT_EQ(saved.Coin, 40.0f) << "20 for each of the two humans";
  EXPECT_EQ(saved.CurrentLevel, 2);
  EXPECT_EQ(saved.CurrentLevelMap, 2);
  EXPECT_TRUE(saved.IsFinishTutorial);
  EXPECT_EQ(saved.FirstPlayLevel, 1);
}

TEST_F(ScreensRun, ALostLevelDeclinesTheSecondChanceAndIsPlayedAgain) {
  WriteRecord(6, 2, 50, "2999-12-31T00:00:00Z");
  const std::string script = std::string(kPlay) + AimLeft(8.7f, 32.0f) +
                             // One human caged, then every other turn into the sky.
                             "{\"tap\": \"btn_Attack\"}\n{\"wait\": 6.0}\n" + kAimAtTheSky +
                             Misses(3) +
                             "{\"wait_for\": \"OnClickBtnRevive\", \"timeout\": 10}\n"
                             "{\"tap\": \"OnClickBtnNoThanks\"}\n"
                             "{\"wait_for\": \"OnClickBtnRetry\", \"timeout\": 10}\n"
                             "{\"wait\": 0.5}\n{\"tap\": \"OnClickBtnRetry\"}\n"
                             "{\"wait_for\": \"btn_Scope\", \"timeout\": 20}\n{\"wait\": 1.0}\n";
  TestSupport::GameRun run = Run(script);
  ASSERT_EQ(run.exitCode, 0) << LogText();
  EXPECT_EQ(Count("OpenPopUpMoreChance(humanCage 1)"), 1);
  EXPECT_EQ(Count("OpenPopUpReward(isWin false, humanCage 1)"), 1);
  EXPECT_NE(LogText().find("PUZZLE_PLAY_AGAIN"), std::string::npos);
  const DataLocal::GameDataLocal saved = Saved();
  EXPECT_FLOAT_EQ(saved.Coin, 60.0f) << "10 for the caged human";
  EXPECT_EQ(saved.CurrentLevel, 7) << "a loss moves the level counter on";
  EXPECT_EQ(saved.CurrentLevelMap, 2) << "but replays the map";
}

TEST_F(ScreensRun, TheSecondChanceThroughTheRewardedVideoGivesThreeMoreTurns) {
  WriteRecord(6, 2, 0, "2999-12-31T00:00:00Z");
  const std::string script = std::string(kPlay) + kAimAtTheSky + Misses(4) +
                             "{\"wait_for\": \"OnClickBtnRevive\", \"timeout\": 10}\n"
                             "{\"tap\": \"OnClickBtnRevive\"}\n"
                             "{\"wait_for\": \"OnClickBtnComplete\", \"timeout\": 10}\n"
                             "{\"wait\": 0.3}\n{\"tap\": \"OnClickBtnComplete\"}\n"
                             "{\"wait\": 1.0}\n" +
                             Misses(3) +
                             "{\"wait_for\": \"OnClickBtnRevive\", \"timeout\": 10}\n"
                             "{\"tap\": \"OnClickBtnNoThanks\"}\n"
                             "{\"wait_for\": \"OnClickBtnRetry\", \"timeout\": 10}\n";
  TestSupport::GameRun run = Run(script);
  ASSERT_EQ(run.exitCode, 0) << LogText();
  EXPECT_EQ(Count("OpenPopUpMoreChance(humanCage 0)"), 2) << "three more misses, three turns";
  EXPECT_NE(LogText().find("PUZZLE_BONUS_HAND"), std::string::npos);
  EXPECT_EQ(Saved().CurrentLevel, 7);
}

TEST_F(ScreensRun, TheDailyRewardCountsOneClaimADay) {
  WriteRecord(6, 2, 0, "2027-02-27T20:00:00Z");
  const std::string home =
      "{\"tap\": \"btn_Home\"}\n"
      "{\"wait_for\": \"OnClickBtnStartFight\", \"timeout\": 10}\n"
      "{\"wait\": 1.0}\n";
  const std::string script =
      "{\"wait_for\": \"OnClickBtnClaim\", \"timeout\": 30}\n{\"wait\": 0.5}\n"
      "{\"tap\": \"OnClickBtnClaim\"}\n{\"tap\": \"OnClickBtnClaim\"}\n{\"wait\": 1.5}\n" +
      // The same day: a level and back home bring no second calendar.
      std::string(kPlay) + home +
      // The next day it is due again.
      "{\"advance_clock\": 86400}\n" + kPlay + home +
      "{\"wait_for\": \"OnClickBtnClaim\", \"timeout\": 5}\n{\"tap\": \"OnClickBtnClaim\"}\n"
      "{\"wait\": 1.5}\n" +
      kPlay + home;
  TestSupport::GameRun run = Run(script, {"--now", "2027-03-01T09:00:00Z"});
  ASSERT_EQ(run.exitCode, 0) << LogText();
  const DataLocal::GameDataLocal saved = Saved();
  EXPECT_EQ(saved.DayReward, 2);
  EXPECT_FLOAT_EQ(saved.Coin, 250.0f) << "days 1 and 2";
  EXPECT_EQ(saved.DateTimeLogin.Day(), 2);
  EXPECT_EQ(saved.DateTimeLogin.Month(), 3);
  // Two claims reached the calendar: the second tap of the first day came while the button was
  // still squashing, which takes one action however often it is tapped. (Had the calendar come
  // back on the first day, it would have covered the play button, and the run would have failed
  // waiting for the level.)
  EXPECT_EQ(Count("CloudAnalytics, DAILY_CLAIM,"), 2);
}

}  // namespace
