// The script driver: steps are checked before anything runs, and a headless game runs them
// frame by frame; a step that cannot be done ends the game with status 3.
#include "app/script.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "app/options.hpp"
#include "engine/core/files.hpp"
#include "engine/input/input.hpp"
#include "tests/e2e/game_process.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

// Checks the script driver at three depths, each closer to the real game. The first tests call
// Parse alone and look at the steps or the error text it gives back. FingerProbe installs a parsed
// script in a world inside this process and samples the input layer once a frame, so paths and
// timings can be measured in pixels and frames. ScriptRunTest writes a script to a temporary
// directory, starts the game on it as a separate process, and judges the run by its exit code, its
// output and its log file.
TEST(ScriptParseTest, ReadsEveryKindOfStepAndSkipsBlankLines) {
  std::string error;
  // The text also covers the lenient cases: a blank second line, an empty "log" text, and a last
  // line that ends in a carriage return and a newline.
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

// Each case holds one faulty line and a fragment of the message expected for it. Matching
// fragments leaves the rest of the wording free to change.
TEST(ScriptParseTest, ABadLineIsRefusedWithItsNumberAndReason) {
  struct Case {
    const char* line;
    const char* reason;
  } cases[] = {
      {"{\"wait\": -1}", "\"wait\" must be seconds"},
      {"{\"tap_at\": [1.5, 0]}", "screen fractions from 0 to 1"},
      {"{\"tap_at\": [0.5]}", "must be [x, y]"},
      {"{\"drag\": [[0, 0], [1, 1]]}", "needs \"seconds\""},
      {"{\"drag\": [[0, 0]], \"seconds\": 1}", "two or more points"},
      {"{\"drag\": [\"\", [1, 1]], \"seconds\": 1}", "non-empty text"},
      {"{\"drag\": [[0, 0], [1, 1]], \"seconds\": 1, \"hold\": -1}", "\"hold\" must be"},
      {"{\"drag\": [[0, 0], [1, 1]], \"seconds\": 1, \"screenshot\": \"a.png\"}",
       "needs \"shot_at\""},
      {"{\"drag\": [[0, 0], [1, 1]], \"seconds\": 1, \"screenshot\": \"a.png\", "
       "\"shot_at\": 2}",
       "before the drag ends"},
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

// The fingers the input layer built, frame by frame, while a script ran in this process.
class FingerProbe : public TestSupport::WorldTest {
 protected:
  // One frame's sample. The separation stays 0 with fewer than two fingers, and the first position
  // stays at its default with none.
  struct Seen {
    int touching;
    float separation;  // Between the first two fingers, pixels.
    bool anyUp, anyTap;
    Engine::Vector2 first;  // The first finger's position.
  };
  // Parses and installs the script, adds the sampling system, then runs the world for the given
  // time and returns a copy of the samples. A second call in one test would add a second sampler,
  // and each frame would then be recorded twice.
  std::vector<Seen> RunScript(const std::string& text, float seconds) {
    // The size is fixed because the tests expect pixels: a fraction of 0.5 across is 540, and 0.5
    // down is 960.
    Engine::Screen::SetSize(1080, 1920);
    std::string error;
    script_ = App::ScriptDriver::Parse(text, "probe", &error);
    EXPECT_TRUE(script_) << error;
    script_->Install(World());
    // Once per test: the probe and the driver live as long as the test's world.
    World().AddSystem(Engine::FramePhase::Pointer, [&] {
      const auto& f = Engine::Input::GetFingers();
      Seen s{Engine::Input::GetTouchCount(), 0, false, false, {}};
      if (!f.empty()) s.first = f[0].screenPosition;
      if (f.size() >= 2)
        s.separation = Engine::Vector2::Distance(f[0].screenPosition, f[1].screenPosition);
      // The flags are gathered over all fingers, so a tap by the second finger counts as well.
      for (const auto& finger : f)
        s.anyUp |= finger.up, s.anyTap |= finger.tap;
      seen_.push_back(s);
    });
    Seconds(seconds);
    return seen_;
  }
  std::unique_ptr<App::ScriptDriver> script_;
  std::vector<Seen> seen_;
};

TEST_F(FingerProbe, APinchSpreadsTwoFingersApart) {
  std::vector<Seen> pinch =
      RunScript("{\"pinch\": [[0.4, 0.5], [0.6, 0.5]], \"spread\": 0.2, \"seconds\": 0.5}\n", 1.0f);
  // Zero stands for "no separation seen yet". That works because the two fingers start apart, so a
  // real first value is never 0.
  float first = 0, widest = 0;
  for (const Seen& s : pinch)
    if (s.touching == 2) {
      if (first == 0) first = s.separation;
      widest = std::max(widest, s.separation);
    }
  // On a screen 1080 wide, 0.6 - 0.4 = 0.2 gives 216 pixels. The spread of 0.2 is added to that
  // distance, so the widest is 0.4, or 432 pixels.
  EXPECT_NEAR(first, 216, 1) << "0.2 of the width apart";
  EXPECT_NEAR(widest, 432, 1) << "then 0.4";
  EXPECT_TRUE(script_->Finished());
  EXPECT_EQ(Engine::Input::GetTouchCount(), 0) << "both fingers lifted";
}

TEST_F(FingerProbe, AHoldStaysDownItsTimeAndIsNoTap) {
  std::vector<Seen> hold = RunScript("{\"hold_at\": [0.5, 0.5], \"seconds\": 0.5}\n", 1.0f);
  int down = 0;
  bool tapped = false;
  // Counts the frames with exactly one finger down. The run lasts twice as long as the hold, so a
  // finger that failed to lift would push the count well past 32.
  for (const Seen& s : hold)
    down += s.touching == 1, tapped |= s.anyTap;
  EXPECT_NEAR(down, 30, 2) << "half a second at 60 frames a second";
  EXPECT_FALSE(tapped) << "too long for a tap";
}

TEST_F(FingerProbe, ADragHoldsItsFirstPointThenPassesEveryPointAtAnEvenSpeed) {
  // Across the middle, then up: 540 + 768 pixels in one second, after a quarter second's hold.
  std::vector<Seen> drag = RunScript(
      "{\"drag\": [[0.0, 0.5], [0.5, 0.5], [0.5, 0.1]], \"hold\": 0.25, \"seconds\": 1.0}\n", 1.6f);
  // The fixed indices below reach 55. The run of 1.6 seconds gives about 96 samples, and this
  // stops the test before it reads past a short list.
  ASSERT_GT(drag.size(), 60u);
  EXPECT_EQ(drag[1].touching, 1);
  // The hold of 0.25 seconds takes 15 frames, so index 14 is its last frame and movement is
  // counted from index 15.
  EXPECT_NEAR(drag[14].first.x, 0.0f, 1.0f) << "still held at the start";
  // A third of the way along in time, 436 pixels along the path: on the first leg.
  EXPECT_NEAR(drag[15 + 20].first.x, 436.0f, 25.0f);
  // The first leg is level, so the height must still be 0.5 of 1920. The loose tolerance across,
  // 25 pixels, is a little more than one frame's travel of 1308 / 60 = 21.8.
  EXPECT_NEAR(drag[15 + 20].first.y, 960.0f, 1.0f);
  // Two thirds: 872 pixels, past the corner and 332 up the second leg.
  EXPECT_NEAR(drag[15 + 40].first.x, 540.0f, 1.0f);
  // Script fractions run down from the top, while finger positions grow upwards. Going from 0.5 to
  // 0.1 therefore raises y from 960 towards 1728.
  EXPECT_NEAR(drag[15 + 40].first.y, 960.0f + 332.0f, 25.0f);
  EXPECT_TRUE(script_->Finished());
  EXPECT_EQ(Engine::Input::GetTouchCount(), 0);
}

// Runs the game itself on a script. Each test has its own temporary directory, which holds the
// script, the saved data and the log.
class ScriptRunTest : public ::testing::Test {
 protected:
  // Writes the script, starts the game and returns its result; the extra arguments go after the
  // standard ones.
  TestSupport::GameRun Run(const std::string& script, std::vector<std::string> extra = {}) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the game opens the file.
    std::ofstream(dir_.File("script.jsonl")) << script;
    // The demo scene has the elements these scripts use.
    std::vector<std::string> args = {
        "--demo", "--headless",          "--data-dir", dir_.Path(),
        "--log",  dir_.File("game.log"), "--script",   dir_.File("script.jsonl")};
    args.insert(args.end(), extra.begin(), extra.end());
    return TestSupport::RunGame(args);
  }
  // A log that cannot be read becomes an empty text, so the test fails on its search instead of on
  // an empty optional.
  std::string LogFile() { return Engine::Files::ReadAll(dir_.File("game.log")).value_or(""); }
  TestSupport::TempDir dir_;
};

TEST_F(ScriptRunTest, WaitsForAnObjectAndWritesItsLinesToTheLogFile) {
  // The time limit is only a backstop: the script waits about a quarter of a second and then quits
  // by itself.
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

TEST_F(ScriptRunTest, TapsDragsAndTypesReachTheDemoThroughTheInputLayer) {
  // The doubled backslash in "Bolt\\n" leaves an escape for the JSON parser, so the key step types
  // a newline after the name.
  TestSupport::GameRun run =
      Run("{\"wait_for\": \"btn_PlaySound\"}\n"
          "{\"tap\": \"btn_PlaySound\"}\n"
          "{\"tap\": \"Canvas/btn_PlaySound/Text\"}\n"
          "{\"drag\": [[0.5, 0.86], [0.9, 0.86]], \"seconds\": 0.3}\n"
          "{\"tap\": \"inp_Name\"}\n"
          "{\"key\": \"Bolt\\n\"}\n"
          "{\"tap_at\": [0.05, 0.02]}\n"
          "{\"wait\": 0.1}\n{\"quit\": true}\n",
          {"--seconds", "10"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  const std::string log = LogFile();
  const size_t first = log.find("[info] Demo: sound played");
  ASSERT_NE(first, std::string::npos) << "tapped by name: " << log;
  // Searching from one past the first match finds a second entry, so both taps on the button must
  // have worked, by name and by path.
  EXPECT_NE(log.find("[info] Demo: sound played", first + 1), std::string::npos)
      << "and by path: " << log;
  EXPECT_NE(log.find("[info] Demo: fill 100%"), std::string::npos)
      << "the drag took the slider to its end: " << log;
  EXPECT_NE(log.find("[info] Demo: name Bolt"), std::string::npos) << log;
}

TEST_F(ScriptRunTest, AScriptWithoutStepsIsABadArgumentRatherThanARunWithoutEnd) {
  // The second script has only blank lines, spaces and a tab. It must be treated like the empty
  // one, although the file is not empty.
  for (const char* script : {"", "\n  \n\t\n"}) {
    TestSupport::GameRun run = Run(script);
    EXPECT_EQ(run.exitCode, App::kExitBadArguments);
    EXPECT_NE(run.output.find("the script '" + dir_.File("script.jsonl") + "' has no steps"),
              std::string::npos)
        << run.output;
  }
}

TEST_F(ScriptRunTest, AStepThatCannotBeDoneEndsTheRunWithStatus3) {
  // The log is read after each run and before the next, because all the runs in this test write to
  // the same path.
  TestSupport::GameRun missing =
      Run("{\"wait\": 0.1}\n{\"tap\": \"Canvas/btn_Nothing\"}\n{\"quit\": true}\n");
  EXPECT_EQ(missing.exitCode, App::kExitScriptFailed);
  EXPECT_NE(LogFile().find("[error] Script '" + dir_.File("script.jsonl") +
                           "' line 2 {\"tap\": \"Canvas/btn_Nothing\"}: nothing active named "
                           "'Canvas/btn_Nothing' to tap"),
            std::string::npos)
      << LogFile();

  // No frame or time limit is passed, so the step's own timeout of half a second has to end the
  // run.
  TestSupport::GameRun timeout =
      Run("{\"log\": \"start\"}\n{\"wait_for\": \"btn_Missing\", \"timeout\": 0.5}\n");
  EXPECT_EQ(timeout.exitCode, App::kExitScriptFailed);
  EXPECT_NE(LogFile().find(
                "[error] Script '" + dir_.File("script.jsonl") +
                "' line 2 {\"wait_for\": \"btn_Missing\", \"timeout\": 0.5}: nothing active named "
                "'btn_Missing' appeared in time"),
            std::string::npos)
      << LogFile();

  // Thirty frames are far fewer than the 3 seconds asked for, so the first step is still waiting
  // when the limit ends the run.
  TestSupport::GameRun unfinished = Run("{\"wait\": 3}\n{\"quit\": true}\n", {"--frames", "30"});
  EXPECT_EQ(unfinished.exitCode, App::kExitScriptFailed) << "a script cut short is not a pass";
  EXPECT_NE(LogFile().find("line 1 {\"wait\": 3}: the run ended"), std::string::npos) << LogFile();

  // A parse error is looked for in the process output, unlike the failures above, which are looked
  // for in the log. The valid first line does not save the script.
  TestSupport::GameRun malformed = Run("{\"wait\": 0}\n{\"tap\": 3}\n");
  EXPECT_EQ(malformed.exitCode, App::kExitScriptFailed);
  EXPECT_NE(malformed.output.find("line 2 {\"tap\": 3}: \"tap\" must be a non-empty text"),
            std::string::npos)
      << malformed.output;
}

}  // namespace
