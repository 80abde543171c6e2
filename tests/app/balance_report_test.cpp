// The balance report's figures from fixtures of the bot's lines and the analytics journal: a
// map won twice counts twice, retries, second chances, multipliers, hints and videos land on
// their levels, the coins split by where they came from and went (spending read from its
// events, zero without them) and add up to the balance, disagreements are named, and the page
// marks a changed figure.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/balance_report.hpp"

namespace {

using namespace App::Balance;

std::vector<JournalEvent> Journal(const std::vector<std::string>& names) {
  std::ostringstream text;
  for (size_t i = 0; i < names.size(); ++i)
    text << R"({"time":"2026-01-05T09:00:)" << (10 + i % 50) << R"(.000Z","event":")" << names[i]
         << R"(","parameters":{}})"
         << "\n";
  int unreadable = -1;
  std::vector<JournalEvent> events = ReadJournal(text.str(), &unreadable);
  EXPECT_EQ(unreadable, 0);
  return events;
}

const MapFigures& Map(const RunFigures& f, int map) {
  for (const MapFigures& m : f.maps)
    if (m.map == map) return m;
  static const MapFigures none;
  ADD_FAILURE() << "no map " << map;
  return none;
}

void ExpectTheCoinsAddUp(const RunFigures& f) {
  EXPECT_DOUBLE_EQ(f.startBalance + f.coins.In() - f.coins.Out(), f.endBalance);
}

// Five levels: map 2 lost after a second chance and won on the retry, map 3 won twice, a
// multiplier, a free hint and one for a video, a daily reward at home before the last level.
const char* const kBotLines =
    "Level 1 (map 1): caged 2/2, turns 2/6, won, coins +40 (total 40), offers declined, 16.0 s\n"
    "[warning] a line of the game's own, passed over\n"
    "Level 2 (map 2): caged 1/2, turns 7/7, lost, coins +10 (total 50), offers taken, 30.5 s\n"
    "Level 3 (map 2): caged 2/2, turns 3/4, won, coins +200 (total 250), offers taken, 22.0 s\n"
    "Level 4 (map 3): caged 3/3, turns 3/5, won, coins +60 (total 310), offers declined, 25.0 s\n"
    "Level 5 (map 3): caged 3/3, turns 4/5, won, coins +60 (total 470), offers declined, 27.5 s\n"
    "Autoplay: 5 of 5 levels played, 4 won, 1 lost, 0 unfinished; caged 11/12; coins in the "
    "save 470; level counter 6; errors 0; 121 s of game time in 2.0 s; peak memory 44 MB\n";

const std::vector<std::string> kJournal = {
    "BANNER_SHOW",        "FIRST_PLAY_LEVEL_1", "WIN_LEVEL_1",        "REQUEST_INTERSTITIAL",
    "FIRST_PLAY_LEVEL_2", "PUZZLE_HINT",        "PUZZLE_HINT",        "BANNER_SHOW",
    "REQUEST_REWARD",     "WATCH_REWARD",       "REQUEST_REWARD",     "WATCH_REWARD",
    "PUZZLE_BONUS_HAND",  "LOSE_LEVEL_2",       "PUZZLE_PLAY_AGAIN",  "REQUEST_INTERSTITIAL",
    "WATCH_INTERSTITIAL", "FIRST_PLAY_LEVEL_3", "WIN_LEVEL_3",        "PUZZLE_CLAIM_BONUS_3",
    "REQUEST_REWARD",     "WATCH_REWARD",       "FIRST_PLAY_LEVEL_4", "WIN_LEVEL_4",
    "BANNER_SHOW",        "DAILY_CLAIM",        "FIRST_PLAY_LEVEL_5", "WIN_LEVEL_5"};

TEST(BalanceBotOutput, ReadsFinishedAndUnfinishedLevelsAndTheSummary) {
  const BotRun run = ReadBotOutput(
      std::string(kBotLines) +
      "Level 6 (map 4): not finished: no result within 180 s of game time\n"
      "Autoplay: 5 of 6 levels played, 4 won, 1 lost, 1 unfinished; caged 11/12; coins in the "
      "save 470; level counter 6; errors 0; 121 s of game time in 2.0 s; peak memory 44 MB - "
      "FAILED\n");
  ASSERT_EQ(run.levels.size(), 6u);
  const BotLevel& second = run.levels[1];
  EXPECT_TRUE(second.finished);
  EXPECT_EQ(second.level, 2);
  EXPECT_EQ(second.map, 2);
  EXPECT_EQ(second.caged, 1);
  EXPECT_EQ(second.humans, 2);
  EXPECT_EQ(second.turnsUsed, 7);
  EXPECT_EQ(second.turnsGiven, 7);
  EXPECT_FALSE(second.won);
  EXPECT_TRUE(second.offersTaken);
  EXPECT_DOUBLE_EQ(second.coins, 10);
  EXPECT_DOUBLE_EQ(second.total, 50);
  EXPECT_DOUBLE_EQ(second.seconds, 30.5);
  EXPECT_FALSE(run.levels[5].finished);
  EXPECT_EQ(run.levels[5].map, 4);
  EXPECT_EQ(run.levels[5].failure, "no result within 180 s of game time");
  EXPECT_EQ(run.levelsAsked, 6);
  EXPECT_DOUBLE_EQ(run.finalCoins.value_or(-1), 470);
  EXPECT_TRUE(run.failed);

  EXPECT_FALSE(ReadBotOutput(kBotLines).failed);
  const BotRun start = ReadBotOutput("Start: not finished: an error was logged: oops\n");
  ASSERT_EQ(start.levels.size(), 1u);
  EXPECT_EQ(start.levels[0].level, 0);
  EXPECT_TRUE(start.failed);
}

TEST(BalanceJournal, CountsTheLinesThatAreNoEvent) {
  int unreadable = 0;
  const auto events = ReadJournal(
      "{\"time\":\"t\",\"event\":\"WIN_LEVEL_1\",\"parameters\":{}}\nnot json\n"
      "{\"event_token\":\"WIN_LEVEL_1\"}\n\n{\"event\":\"PUZZLE_HINT\"}\n",
      &unreadable);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].name, "WIN_LEVEL_1");
  EXPECT_EQ(events[0].time, "t");
  EXPECT_EQ(events[1].name, "PUZZLE_HINT");
  EXPECT_EQ(unreadable, 2);
}

TEST(BalanceFigures, EachPlayOfAMapCountsAndTheJournalsEventsLandOnTheirLevels) {
  const RunFigures f = Figure(ReadBotOutput(kBotLines), Journal(kJournal));
  EXPECT_TRUE(f.problems.empty()) << f.problems.front();
  ASSERT_EQ(f.levels.size(), 5u);
  EXPECT_EQ(f.wins, 4);
  EXPECT_EQ(f.losses, 1);

  const MapFigures& three = Map(f, 3);
  EXPECT_EQ(three.plays, 2) << "a map won twice shows twice";
  EXPECT_EQ(three.wins, 2);
  EXPECT_DOUBLE_EQ(three.turnsUsed, 3.5);
  EXPECT_DOUBLE_EQ(three.seconds, 26.25);
  const MapFigures& two = Map(f, 2);
  EXPECT_EQ(two.plays, 2);
  EXPECT_EQ(two.wins, 1);
  EXPECT_DOUBLE_EQ(two.WinRate(), 0.5);
  EXPECT_EQ(two.retries, 1);
  EXPECT_EQ(two.secondChances, 1);
  EXPECT_EQ(two.budgetMin, 4) << "the second chance's turns are not the budget's";
  EXPECT_EQ(two.budgetMax, 4);
  EXPECT_EQ(Map(f, 1).plays, 1);

  const LevelFigures& lost = f.levels[1];
  EXPECT_EQ(lost.hints, 2);
  EXPECT_EQ(lost.hintVideos, 1);
  EXPECT_EQ(lost.secondChances, 1);
  EXPECT_EQ(lost.retries, 1);
  EXPECT_TRUE(f.levels[2].multiplierAsked);
  EXPECT_EQ(f.levels[2].retries, 0);
  EXPECT_EQ(f.levels[0].hints, 0);

  EXPECT_EQ(f.asked.hints, 2);
  EXPECT_EQ(f.asked.hintVideos, 1);
  EXPECT_EQ(f.asked.videos, 3);
  EXPECT_EQ(f.asked.videosShown, 3);
  EXPECT_EQ(f.asked.byPurpose[0], 1) << "multiplier";
  EXPECT_EQ(f.asked.byPurpose[1], 1) << "second chance";
  EXPECT_EQ(f.asked.byPurpose[2], 1) << "hint";
  EXPECT_EQ(f.asked.byPurpose[5], 0) << "other";
  EXPECT_EQ(f.asked.interstitials, 2);
}

TEST(BalanceFigures, CoinsSplitIntoRewardsMultipliersAndTheDailyRewardAndAddUp) {
  const RunFigures f = Figure(ReadBotOutput(kBotLines), Journal(kJournal));
  EXPECT_DOUBLE_EQ(f.coins.wins, 40 + 40 + 60 + 60);
  EXPECT_DOUBLE_EQ(f.coins.losses, 10);
  EXPECT_DOUBLE_EQ(f.coins.multipliers, 200 - 40);
  EXPECT_DOUBLE_EQ(f.levels[2].multiplier, 160);
  EXPECT_DOUBLE_EQ(f.coins.daily, 100) << "between 310 after level 4 and 410 before level 5";
  EXPECT_EQ(f.coins.dailyClaims, 1);
  EXPECT_DOUBLE_EQ(f.coins.otherIn, 0);
  EXPECT_DOUBLE_EQ(f.coins.Out(), 0) << "nothing bought: no spending events";
  EXPECT_DOUBLE_EQ(f.startBalance, 0);
  EXPECT_DOUBLE_EQ(f.endBalance, 470);
  std::vector<double> balance;
  for (const LevelFigures& l : f.levels)
    balance.push_back(l.balance);
  EXPECT_EQ(balance, (std::vector<double>{40, 50, 250, 310, 470}));
  ExpectTheCoinsAddUp(f);
}

TEST(BalanceFigures, SpendingAtHomeComesFromItsEventsAtTheGamesPrices) {
  // From a saved record with 1000 coins: at home a daily reward of 100, two paints and a
  // sticker, a hand for coins and one for a video (-700 in all); after the last level an
  // inventory edit, which raises no event (-200).
  const char* bot =
      "Level 1 (map 1): caged 2/2, turns 2/6, won, coins +40 (total 1040), offers declined, 16 s\n"
      "Level 2 (map 2): caged 2/2, turns 2/4, won, coins +40 (total 380), offers declined, 16 s\n"
      "Autoplay: 2 of 2 levels played, 2 won, 0 lost, 0 unfinished; caged 4/4; coins in the "
      "save 180; level counter 3; errors 0; 32 s of game time in 1.0 s; peak memory 44 MB\n";
  const RunFigures f =
      Figure(ReadBotOutput(bot),
             Journal({"WIN_LEVEL_1", "DAILY_CLAIM", "SPEND_VIRTUAL_CURRENCY_PAINT", "BANNER_SHOW",
                      "SPEND_VIRTUAL_CURRENCY_PAINT", "SPEND_VIRTUAL_CURRENCY_SKIN",
                      "SHOP_UNLOCK_HAND_4", "REQUEST_REWARD", "WATCH_REWARD", "SHOP_UNLOCK_HAND_5",
                      "FIRST_PLAY_LEVEL_2", "WIN_LEVEL_2"}));
  EXPECT_TRUE(f.problems.empty()) << f.problems.front();
  EXPECT_DOUBLE_EQ(f.startBalance, 1000);
  EXPECT_DOUBLE_EQ(f.endBalance, 180);
  EXPECT_EQ(f.coins.paintsBought, 2);
  EXPECT_DOUBLE_EQ(f.coins.paints, 2 * kPaintPrice);
  EXPECT_EQ(f.coins.stickersBought, 1);
  EXPECT_DOUBLE_EQ(f.coins.stickers, kStickerPrice);
  EXPECT_EQ(f.coins.handsBought, 1) << "the hand that came for a video cost nothing";
  EXPECT_DOUBLE_EQ(f.coins.hands, kHandPrice);
  EXPECT_DOUBLE_EQ(f.coins.daily, 100);
  EXPECT_DOUBLE_EQ(f.coins.edits, 200);
  EXPECT_DOUBLE_EQ(f.coins.wins, 80);
  EXPECT_EQ(f.asked.byPurpose[4], 1) << "the video was for a new hand";
  ExpectTheCoinsAddUp(f);
}

TEST(BalanceFigures, WhereTheJournalAndTheBotDisagreeItSaysSo) {
  struct Case {
    const char* what;
    std::vector<std::string> journal;
    const char* problem;
  };
  const Case cases[] = {
      {"a result the bot did not print",
       {"WIN_LEVEL_1", "WIN_LEVEL_2", "WIN_LEVEL_3"},
       "the bot finished 2 levels and the journal holds 3 results"},
      {"another level's result",
       {"WIN_LEVEL_1", "LOSE_LEVEL_7"},
       "result 2: the bot's line is level 2 won, the journal's LOSE_LEVEL_7"},
      {"coins no rule explains",
       {"WIN_LEVEL_1", "WIN_LEVEL_2"},
       "level 2: coins 90 where its result pays 40"},
  };
  const char* bot =
      "Level 1 (map 1): caged 2/2, turns 2/6, won, coins +40 (total 40), offers declined, 16 s\n"
      "Level 2 (map 2): caged 2/2, turns 2/4, won, coins +90 (total 130), offers taken, 16 s\n";
  for (const Case& c : cases) {
    const RunFigures f = Figure(ReadBotOutput(bot), Journal(c.journal));
    bool found = false;
    for (const std::string& p : f.problems)
      found = found || p.find(c.problem) != std::string::npos;
    EXPECT_TRUE(found) << c.what << ": " << (f.problems.empty() ? "none" : f.problems.front());
    ExpectTheCoinsAddUp(f);
  }
}

class BalancePage : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string path = (std::filesystem::temp_directory_path() / "hg-balance-XXXXXX").string();
    ASSERT_NE(::mkdtemp(path.data()), nullptr);
    dir_ = path;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Read(const std::string& name) const {
    std::ifstream in(dir_ / name);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::filesystem::path dir_;
};

TEST_F(BalancePage, ARunBeforeAndAfterATableChangeSitSideBySideWithTheChangeMarked) {
  // The same play with map 2's budget raised from 4 to 10.
  std::string after = kBotLines;
  for (auto [from, to] : {std::pair{"turns 7/7, lost", "turns 7/13, lost"},
                          std::pair{"turns 3/4, won", "turns 3/10, won"}})
    after.replace(after.find(from), std::string(from).size(), to);
  App::Balance::Run before;
  before.dir = "runs/before-sure";
  before.label = "before";
  before.skill = "sure";
  before.skillSpec = "off=0,offers=0.5,seed=1";
  before.content = "built-in tables";
  before.levelsAsked = 5;
  before.figures = Figure(ReadBotOutput(kBotLines), Journal(kJournal));
  App::Balance::Run changed = before;
  changed.dir = "runs/after-sure";
  changed.label = "after";
  changed.content = "tables/<new> (turn_tables.json)";
  changed.figures = Figure(ReadBotOutput(after), Journal(kJournal));
  ASSERT_EQ(Map(changed.figures, 2).budgetMax, 10);

  std::string error;
  ASSERT_TRUE(WritePage({before, changed}, dir_.string(), false, &error)) << error;
  const std::string html = Read("index.html");
  EXPECT_NE(html.find("<td class=\"changed\">4 &rarr; 10</td>"), std::string::npos) << html;
  EXPECT_NE(html.find("tables/&lt;new&gt; (turn_tables.json)"), std::string::npos)
      << "texts from outside are escaped";
  EXPECT_EQ(html.find("<img"), std::string::npos) << "no pictures asked for";
  const auto figures = nlohmann::json::parse(Read("figures.json"));
  ASSERT_EQ(figures.size(), 2u);
  EXPECT_EQ(figures[1]["label"], "after");
  EXPECT_EQ(figures[1]["maps"][1]["budget"], 10);
  EXPECT_EQ(figures[0]["maps"][2]["plays"], 2);
}

}  // namespace
