// The framework's level run through the executable: --game-scene plays the maps in order behind
// the ordinary loading presentation, and the level system's progress, the attempts and the
// savable variables reach "data.dat", read back here by a reader that shares no code with the
// game's own.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "engine/core/core.hpp"
#include "tests/e2e/game_process.hpp"
#include "tests/e2e/saved_record.hpp"
#include "tests/support/nrbf_probe.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

class LevelRunTest : public ::testing::Test {
 protected:
  TestSupport::GameRun Run(const std::vector<std::string>& extra) {
    std::vector<std::string> args = {"--headless", "--data-dir", data_.Path(),
                                     "--log",      Log(),        "--game-scene"};
    args.insert(args.end(), extra.begin(), extra.end());
    return TestSupport::RunGame(args);
  }
  std::string Log() const { return dir_.File("game.log"); }
  std::string LogText() const { return Engine::Files::ReadAll(Log()).value_or(""); }
  std::map<std::string, TestSupport::ProbeValue> Store() const {
    return TestSupport::NrbfProbe::ReadStore(data_.File("data.dat"));
  }
  static int Levels(const std::string& output, std::vector<int>* maps) {
    const std::regex line(R"(Level (\d+) \(map (\d+)\): caged \d+/\d+, turns \d+/\d+, won)");
    int n = 0;
    for (std::sregex_iterator it(output.begin(), output.end(), line), end; it != end; ++it) {
      ++n;
      maps->push_back(std::stoi((*it)[2]));
    }
    return n;
  }
  TestSupport::TempDir dir_, data_;
};

TEST_F(LevelRunTest, TheRunPlaysTheMapsInOrderAndKeepsItsProgressInTheStore) {
  TestSupport::GameRun first = Run({"--autoplay", "2"});
  ASSERT_EQ(first.exitCode, 0) << first.output << LogText();
  std::vector<int> maps;
  EXPECT_EQ(Levels(first.output, &maps), 2) << first.output;
  EXPECT_EQ(maps, (std::vector<int>{1, 2}));
  EXPECT_NE(LogText().find("[info] Level 2 Completed"), std::string::npos);
  EXPECT_NE(LogText().find("State: Velora.LevelRunCompleted"), std::string::npos);

  auto store = Store();
  EXPECT_EQ(store.at("LEVEL_ID").Text(), "map2") << "home after the second level";
  EXPECT_EQ(store.at("PLAY_STATE").Integer(), 2) << "Completed";
  EXPECT_EQ(store.at("COMPLETED_LEVEL_COUNT").Integer(), 2);
  EXPECT_EQ(store.at("attempt_map1").Integer(), 1);
  EXPECT_EQ(store.at("attempt_map2").Integer(), 1);
  EXPECT_GT(store.at("lastTimeLogin").Number(), 0.0) << "a savable variable";
  EXPECT_EQ(TestSupport::SavedRecord(data_.Path()).CurrentLevel, 1)
      << "the story's own progress is untouched";

  // The next run finds the completed level and moves on to the third map.
  TestSupport::GameRun second = Run({"--autoplay", "1"});
  ASSERT_EQ(second.exitCode, 0) << second.output << LogText();
  maps.clear();
  EXPECT_EQ(Levels(second.output, &maps), 1);
  EXPECT_EQ(maps, (std::vector<int>{3}));
  store = Store();
  EXPECT_EQ(store.at("COMPLETED_LEVEL_COUNT").Integer(), 3);
  EXPECT_EQ(store.at("attempt_map3").Integer(), 1);
  EXPECT_EQ(store.at("attempt_map1").Integer(), 1);
}

}  // namespace
