// The script driver: steps are checked before anything runs, and a headless game runs them
// frame by frame; a step that cannot be done ends the game with status 3.
#include "app/script.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "app/options.hpp"
#include "engine/core/files.hpp"
#include "tests/e2e/game_process.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

TEST(ScriptParseTest, ReadsEveryKindOfStepAndSkipsBlankLines) {
  std::string error;
  auto script = App::ScriptDriver::Parse(
      "{\"wait\": 0.5}\n\n{\"wait_for\": \"Canvas/btn_Play\", \"timeout\": 3}\n{\"tap\": "
      "\"btn_Play\"}\n"
      "{\"tap_at\": [0.5, 0.25]}\n{\"hold_at\": [0, 1], \"seconds\": 1.5}\n"
      "{\"drag\": [[0.2, 0.5], [0.8, 0.5]], \"seconds\": 0.4}\n"
      "{\"pinch\": [[0.4, 0.5], [0.6, 0.5]], \"spread\": -0.1, \"seconds\": 0.5}\n"
      "{\"key\": \"Bolt\"}\n{\"screenshot\": \"a.png\"}\n{\"log\": \"\"}\n{\"advance_clock\": "
      "86400}\n{\"quit\": true}\r\n",
      "all.jsonl", &error);
  ASSERT_TRUE(script) << error;
  const auto& steps = script->Steps();
  ASSERT_EQ(steps.size(), 12u);
  EXPECT_EQ(steps[1].kind, App::ScriptDriver::Kind::WaitFor);
  EXPECT_EQ(steps[1].line, 3) << "lines are counted as written";
  EXPECT_EQ(steps[1].text, "Canvas/btn_Play");
  EXPECT_DOUBLE_EQ(steps[1].seconds, 3.0);
  EXPECT_FLOAT_EQ(steps[3].a.y, 0.25f);
  EXPECT_FLOAT_EQ(steps[5].b.x, 0.8f);
  EXPECT_DOUBLE_EQ(steps[6].spread, -0.1);
  EXPECT_EQ(steps[11].kind, App::ScriptDriver::Kind::Quit);
}

TEST(ScriptParseTest, ABadLineIsRefusedWithItsNumberAndReason) {
  struct Case {
    const char* line;
    const char* reason;
  } cases[] = {
      {"{\"wait\": -1}", "\"wait\" must be seconds"},
      {"{\"tap_at\": [1.5, 0]}", "screen fractions from 0 to 1"},
      {"{\"tap_at\": [0.5]}", "must be [x, y]"},
      {"{\"drag\": [[0, 0], [1, 1]]}", "needs \"seconds\""},
      {"{\"pinch\": [[0.5, 0.5], [0.5, 0.5]], \"spread\": 1, \"seconds\": 1}", "must start apart"},
      {"{\"tap\": \"a\", \"seconds\": 2}", "\"seconds\" does not belong to a \"tap\" step"},
      {"{\"tap\": \"a\", \"log\": \"b\"}", "has both"},
      {"{\"jump\": true}", "names no step"},
      {"{\"quit\": false}", "\"quit\" must be true"},
      {"[1, 2]", "must be a JSON object"},
      {"{\"wait\": 1", "parse error"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(
        App::ScriptDriver::Parse(std::string("{\"wait\": 0}\n") + c.line, "bad.jsonl", &error));
    EXPECT_NE(error.find("Script 'bad.jsonl' line 2"), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

class ScriptRunTest : public ::testing::Test {
 protected:
  TestSupport::GameRun Run(const std::string& script, std::vector<std::string> extra = {}) {
    std::ofstream(dir_.File("script.jsonl")) << script;
    std::vector<std::string> args = {"--headless",
                                     "--data-dir",
                                     dir_.Path(),
                                     "--log",
                                     dir_.File("game.log"),
                                     "--script",
                                     dir_.File("script.jsonl")};
    args.insert(args.end(), extra.begin(), extra.end());
    return TestSupport::RunGame(args);
  }
  std::string LogFile() { return Engine::Files::ReadAll(dir_.File("game.log")).value_or(""); }
  TestSupport::TempDir dir_;
};

TEST_F(ScriptRunTest, WaitsForAnObjectAndWritesItsLinesToTheLogFile) {
  TestSupport::GameRun run =
      Run("{\"wait_for\": \"Main Camera/Hand/Finger L\", \"timeout\": 2}\n{\"log\": \"found the "
          "finger\"}\n"
          "{\"wait\": 0.25}\n{\"quit\": true}\n",
          {"--seconds", "5"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  const std::string log = LogFile();
  EXPECT_NE(log.find("[info] found the finger"), std::string::npos) << log;
  EXPECT_NE(log.find("[info] Headless: 1080x1920"), std::string::npos) << log;
}

TEST_F(ScriptRunTest, AStepThatCannotBeDoneEndsTheRunWithStatus3) {
  TestSupport::GameRun timeout =
      Run("{\"log\": \"start\"}\n{\"wait_for\": \"btn_Missing\", \"timeout\": 0.5}\n");
  EXPECT_EQ(timeout.exitCode, App::kExitScriptFailed);
  EXPECT_NE(LogFile().find(
                "[error] Script '" + dir_.File("script.jsonl") +
                "' line 2 {\"wait_for\": \"btn_Missing\", \"timeout\": 0.5}: nothing active named "
                "'btn_Missing' appeared in time"),
            std::string::npos)
      << LogFile();

  TestSupport::GameRun unfinished = Run("{\"wait\": 3}\n{\"quit\": true}\n", {"--frames", "30"});
  EXPECT_EQ(unfinished.exitCode, App::kExitScriptFailed) << "a script cut short is not a pass";
  EXPECT_NE(LogFile().find("line 1 {\"wait\": 3}: the run ended"), std::string::npos) << LogFile();

  TestSupport::GameRun malformed = Run("{\"wait\": 0}\n{\"tap\": 3}\n");
  EXPECT_EQ(malformed.exitCode, App::kExitScriptFailed);
  EXPECT_NE(malformed.output.find("line 2 {\"tap\": 3}: \"tap\" must be a non-empty text"),
            std::string::npos)
      << malformed.output;
}

}  // namespace
