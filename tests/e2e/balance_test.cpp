// scripts/balance on a small fixed run: five levels at one seeded skill on four maps (so a map
// comes round again), before and after a change of the turn table. The report holds what the
// journal and the bot's lines hold, the changed budget shows in the comparison, and the
// pictures are drawn.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "content/data_files.hpp"
#include "tests/e2e/game_process.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using nlohmann::json;

// A file that cannot be opened gives an empty string instead of an error, so a missing output
// shows up later as a failed expectation in the test that reads it.
std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Tables with the first four maps only: map 1 gets one turn for its two humans, so a level is
// lost or saved by a second chance; map 3 gets `mapThree` turns.
void WriteTables(const std::string& dir, int mapThree) {
  json levels = json::parse(*Content::Data::BuiltIn("levels.json"));
  // Erasing from index 4 keeps the entries of maps 1 to 4. The built-in table must hold at least
  // four levels for this range to be valid.
  levels["levels"].erase(levels["levels"].begin() + 4, levels["levels"].end());
  std::ofstream(dir + "/levels.json") << levels.dump();
  // The braces make a JSON object because each inner pair starts with a string, while {1, 4,
  // mapThree, 5} starts with a number and becomes an array. The bonus row needs the vector's
  // parentheses: they give fifteen zeros, where braces would give the two elements 15 and 0. The
  // temporary stream closes at the end of the statement, so the file is complete before the script
  // starts.
  std::ofstream(dir + "/turn_tables.json") << json{
      {"m_ConfigLevel", {1, 4, mapThree, 5}},
      {"m_ConfigLevelUnlimited", {9, 9, 9, 9}},
      {"m_ConfigLevelBonus",
       std::vector<int>(15, 0)}}.dump();
}

// The script runs once for the whole suite and both tests read its results from the static
// members. They must leave those unchanged, since either test may run first or alone.
class BalanceScript : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TestSupport::TempDir();
    std::filesystem::create_directories(dir_->File("before"));
    std::filesystem::create_directories(dir_->File("after"));
    WriteTables(dir_->File("before"), 5);
    WriteTables(dir_->File("after"), 7);
    // The two table directories go in as --base and --content under one skill and one seed, so the
    // turn budget of map 3, 5 against 7, is the only difference between the inputs of the two
    // sides. Standard error joins the pipe, so output_ can explain a failed run.
    const std::string cmd =
        "env HG_BALANCE_GAME=" + TestSupport::ShellQuote(HG_GAME_PATH) +
        " HG_BALANCE_REPORT=" + TestSupport::ShellQuote(HG_BALANCE_REPORT_PATH) + " bash " +
        TestSupport::ShellQuote(std::string(HG_SOURCE_DIR) + "/scripts/balance") +
        " 5 --skill wobbly=off=0.3,error=9,offers=0.5 --seed 3 --base " +
        TestSupport::ShellQuote(dir_->File("before")) + " --content " +
        TestSupport::ShellQuote(dir_->File("after")) + " --out " +
        TestSupport::ShellQuote(dir_->File("out")) + " </dev/null 2>&1";
    FILE* pipe = ::popen(cmd.c_str(), "r");
    char buf[4096];
    size_t n;
    while (pipe != nullptr && (n = std::fread(buf, 1, sizeof buf, pipe)) > 0)
      output_.append(buf, n);
    // The pipe is read to its end before it is closed, so the script is never cut off while
    // writing. A failed popen, or a shell ended by a signal, leaves exitCode_ at -1, which the
    // tests' first assertion catches.
    const int status = pipe != nullptr ? ::pclose(pipe) : -1;
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // With exceptions turned off, a missing or malformed figures.json yields a discarded value.
    // The tests therefore check is_array() before they look up a run.
    figures_ = json::parse(ReadText(dir_->File("out/figures.json")), nullptr, false);
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }

  static const json& RunOf(const std::string& label) {
    for (const json& r : figures_)
      if (r["label"] == label) return r;
    // Static, because the function returns a reference that must outlive the call.
    static const json none = json::object();
    ADD_FAILURE() << "no run " << label << " in " << figures_.dump();
    return none;
  }

  static inline TestSupport::TempDir* dir_ = nullptr;
  static inline std::string output_;
  static inline int exitCode_ = -1;
  static inline json figures_;
};

TEST_F(BalanceScript, TheReportHoldsWhatTheJournalAndTheBotsLinesHold) {
  ASSERT_EQ(exitCode_, 0) << output_;
  ASSERT_TRUE(figures_.is_array()) << output_;
  const json& run = RunOf("before");
  const std::filesystem::path runDir = dir_->File("out/runs/before-wobbly");

  // The journal's own counts.
  std::map<std::string, int> count;
  // Kept in journal order, because the results are matched by position with the bot's lines and
  // the report's levels below.
  std::vector<std::pair<int, bool>> results;  // Level, won.
  std::istringstream journal(ReadText(runDir / "data/analytics/events.jsonl"));
  for (std::string line; std::getline(journal, line);) {
    const std::string name = json::parse(line)["event"];
    std::smatch m;
    // WIN_LEVEL_3 becomes {3, true}. The next pattern counts a daily claim or a spending under its
    // bare prefix, whatever suffix follows, and other events count under their full name.
    if (std::regex_match(name, m, std::regex("(WIN|LOSE)_LEVEL_(\\d+)")))
      results.push_back({std::stoi(m[2]), m[1] == "WIN"});
    else if (std::regex_match(name, m, std::regex("(DAILY_CLAIM|SPEND_VIRTUAL_CURRENCY)_?.*")))
      ++count[m[1]];
    else
      ++count[name];
  }
  ASSERT_EQ(results.size(), 5u);
  // The bot's lines give each level's map.
  std::vector<int> maps;
  const std::string bot = ReadText(runDir / "bot.txt");
  // Requiring "caged" after the map number leaves out the line of a level that did not finish, so
  // such a level makes the count below fall short of five.
  const std::regex line(R"(Level \d+ \(map (\d+)\): caged)");
  for (std::sregex_iterator it(bot.begin(), bot.end(), line), end; it != end; ++it)
    maps.push_back(std::stoi((*it)[1]));
  ASSERT_EQ(maps.size(), 5u) << bot;

  ASSERT_EQ(run["levels"].size(), 5u);
  std::map<int, std::pair<int, int>> perMap;  // Plays, wins.
  for (size_t i = 0; i < results.size(); ++i) {
    const json& level = run["levels"][i];
    EXPECT_EQ(level["level"], results[i].first);
    EXPECT_EQ(level["won"], results[i].second);
    EXPECT_EQ(level["map"], maps[i]);
    ++perMap[maps[i]].first;
    perMap[maps[i]].second += results[i].second ? 1 : 0;
  }
  bool again = false;
  int retries = 0, chances = 0;
  for (const json& m : run["maps"]) {
    // A map the report invents gets a fresh 0/0 entry here and fails on its plays. A map the
    // report omits is caught by the size comparison after the loop: two reported maps against
    // three played, for example.
    const auto [plays, wins] = perMap[m["map"].get<int>()];
    EXPECT_EQ(m["plays"], plays) << "map " << m["map"];
    EXPECT_EQ(m["wins"], wins) << "map " << m["map"];
    again = again || plays > 1;
    retries += m["retries"].get<int>();
    chances += m["secondChances"].get<int>();
  }
  EXPECT_EQ(run["maps"].size(), perMap.size());
  EXPECT_TRUE(again) << "five levels on three reachable maps play one of them again";
  EXPECT_EQ(run["wins"].get<int>() + run["losses"].get<int>(), 5);
  EXPECT_EQ(retries, count["PUZZLE_PLAY_AGAIN"]);
  EXPECT_EQ(chances, count["PUZZLE_BONUS_HAND"]);
  // Without this, the two equalities above could hold as 0 == 0 and prove nothing, since looking
  // up an event that never occurred also gives 0.
  EXPECT_GT(retries + chances, 0) << "one turn on map 1 needs a second chance or a retry";
  EXPECT_EQ(run["asked"]["hints"], count["PUZZLE_HINT"]);
  EXPECT_EQ(run["asked"]["videos"], count["REQUEST_REWARD"]);
  EXPECT_EQ(run["asked"]["videosShown"], count["WATCH_REWARD"]);
  EXPECT_EQ(run["coins"]["dailyClaims"], count["DAILY_CLAIM"]);
  EXPECT_EQ(count["SPEND_VIRTUAL_CURRENCY"], 0);
  EXPECT_EQ(run["coins"]["out"]["paints"], 0);

  std::smatch summary;
  ASSERT_TRUE(std::regex_search(bot, summary, std::regex(R"(coins in the save (\d+))")));
  const json& coins = run["coins"];
  EXPECT_EQ(coins["end"], std::stod(summary[1]));
  double in = 0, out = 0;
  for (const auto& [k, v] : coins["in"].items())
    in += v.get<double>();
  for (const auto& [k, v] : coins["out"].items())
    out += v.get<double>();
  // The coin account must balance: the starting coins plus every source, less every expense, give
  // the final amount, which was matched above with the bot's own summary.
  EXPECT_DOUBLE_EQ(coins["start"].get<double>() + in - out, coins["end"].get<double>());
  EXPECT_TRUE(run["problems"].empty()) << run["problems"].dump();
}

TEST_F(BalanceScript, TheChangedTurnTableShowsInTheComparisonAndThePicturesAreDrawn) {
  ASSERT_EQ(exitCode_, 0) << output_;
  ASSERT_TRUE(figures_.is_array()) << output_;
  auto budget = [](const json& run) {
    for (const json& m : run["maps"])
      if (m["map"] == 3) return m["budgetMax"].get<int>();
    // No budget in the tables is negative, so -1 marks a run that never reached map 3 and fails
    // the comparisons below.
    return -1;
  };
  EXPECT_EQ(budget(RunOf("before")), 5);
  EXPECT_EQ(budget(RunOf("after")), 7);
  const std::string html = ReadText(dir_->File("out/index.html"));
  EXPECT_NE(html.find("<td class=\"changed\">5 &rarr; 7</td>"), std::string::npos) << html;
  EXPECT_NE(html.find("(levels.json, turn_tables.json)"), std::string::npos)
      << "the page names the tables each side played with";
  for (const char* picture :
       {"win_rate", "turns", "retries", "balance", "coin_flow", "asked", "time"}) {
    const std::string png = ReadText(dir_->File("out/" + std::string(picture) + ".png"));
    // The first eight bytes of a PNG are its fixed signature. A picture that was not written reads
    // as an empty string and fails here, as substr(0, 8) accepts a shorter string.
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n") << picture;
    EXPECT_NE(html.find(std::string("src=\"") + picture + ".png\""), std::string::npos);
  }
}

}  // namespace
