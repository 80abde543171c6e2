// The game's command line: every option parsed, bad ones refused with a clear message and status 2.
#include "app/options.hpp"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <regex>

#include "content/game/level_data.hpp"
#include "engine/core/core.hpp"
#include "tests/e2e/game_process.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

TEST(OptionsTest, ParsesEveryOptionInBothForms) {
  App::ParseResult r = App::ParseOptions(
      {"--headless", "--fps=30",   "--frames", "5",           "--seconds",
       "2.5",        "--size",     "720x1280", "--now",       "2024-12-31T23:59:00Z",
       "--offline",  "--data-dir", "d",        "--log=l.txt", "--screenshot-dir",
       "shots",      "--script",   "s.jsonl",  "--content",   "c",
       "--demo",     "--crowd",    "2000", "--game-scene", "--dev-tools",
       "--safe-area=0,132,0,102", "--verbose"});
  ASSERT_EQ(r.error, "");
  const App::Options& o = r.options;
  EXPECT_TRUE(o.headless);
  EXPECT_TRUE(o.offline);
  EXPECT_FLOAT_EQ(o.fps, 30.0f);
  EXPECT_EQ(o.frames, 5);
  EXPECT_DOUBLE_EQ(*o.seconds, 2.5);
  EXPECT_EQ(o.ScreenWidth(), 720);
  EXPECT_EQ(o.ScreenHeight(), 1280);
  EXPECT_DOUBLE_EQ(*o.now, 1735689540.0);
  EXPECT_EQ(o.dataDir, "d");
  EXPECT_EQ(o.logFile, "l.txt");
  EXPECT_EQ(o.screenshotDir, "shots");
  EXPECT_EQ(o.scriptFile, "s.jsonl");
  EXPECT_EQ(o.contentDir, "c");
  EXPECT_TRUE(o.demo);
  EXPECT_EQ(o.crowd, 2000);
  EXPECT_TRUE(o.gameScene);
  EXPECT_TRUE(o.devTools);
  EXPECT_TRUE(o.verbose);
  ASSERT_TRUE(o.safeArea.has_value());
  EXPECT_EQ(*o.safeArea, (std::array<float, 4>{0, 132, 0, 102}));

  const App::ParseResult bot = App::ParseOptions(
      {"--autoplay", "2", "--autoplay-skill=off=0.25,error=6,offers=0.5,seed=7,workshop=1"});
  ASSERT_EQ(bot.error, "");
  EXPECT_EQ(bot.options.autoplay, 2);
  EXPECT_TRUE(bot.options.autoplaySkillGiven);
  EXPECT_DOUBLE_EQ(bot.options.autoplaySkill.offAim, 0.25);
  EXPECT_DOUBLE_EQ(bot.options.autoplaySkill.errorDegrees, 6.0);
  EXPECT_DOUBLE_EQ(bot.options.autoplaySkill.offers, 0.5);
  EXPECT_EQ(bot.options.autoplaySkill.seed, 7u);
  EXPECT_EQ(bot.options.autoplaySkill.workshop, 1);
  EXPECT_EQ(App::ParseOptions({}).options.autoplaySkill.workshop, 2) << "both routes";

  App::Options defaults = App::ParseOptions({}).options;
  EXPECT_EQ(defaults.ScreenWidth(), 540) << "a portrait 9:16 window";
  EXPECT_EQ(defaults.ScreenHeight(), 960);
  defaults.headless = true;
  EXPECT_EQ(defaults.ScreenWidth(), 1080);
  EXPECT_EQ(defaults.ScreenHeight(), 1920);
  EXPECT_FLOAT_EQ(defaults.fps, 60.0f);
}

TEST(OptionsTest, RefusesWhatItCannotUse) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--fast"}, "unknown option '--fast'"},
      {{"--frames"}, "--frames needs a value"},
      {{"--frames", "1.5"}, "--frames needs a whole number above 0, not '1.5'"},
      {{"--frames", "0"}, "whole number above 0"},
      {{"--seconds", "-1"}, "--seconds needs a number of seconds above 0"},
      {{"--seconds", "1s"}, "not '1s'"},
      {{"--fps", "0"}, "--fps needs frames a second from 1 to 1000"},
      {{"--size", "1080"}, "--size needs WIDTHxHEIGHT"},
      {{"--size", "10x20"}, "each from 16 to 16384"},
      {{"--now", "2024-12-31 23:59:00"}, "--now needs a UTC time as YYYY-MM-DDTHH:MM:SSZ"},
      {{"--headless=yes"}, "--headless takes no value"},
      {{"--log="}, "--log needs a file"},
      {{"--crowd", "500"}, "--crowd fills the demo scene: it needs --demo"},
      {{"--demo=paint", "--crowd", "5"}, "--crowd fills the demo scene"},
      {{"--demo", "--crowd", "-3"}, "--crowd needs a number of figures from 0 to 20000"},
      {{"--safe-area", "0,132,0"}, "--safe-area needs LEFT,TOP,RIGHT,BOTTOM in pixels"},
      {{"--safe-area", "0,132,0,102,5"}, "--safe-area needs LEFT,TOP,RIGHT,BOTTOM"},
      {{"--safe-area", "0,-1,0,0"}, "from 0 to 16384"},
      {{"--game-scene=1"}, "--game-scene takes no value"},
      {{"--verbose=yes"}, "--verbose takes no value"},
      {{"--autoplay-skill", "off=2"},
       "--autoplay-skill: off needs a share from 0 to 1, not 'off=2'"},
      {{"--autoplay-skill", "offers=0.5,error=90"}, "error needs degrees from 0 to 45"},
      {{"--autoplay-skill", "seed=-1"}, "seed needs a whole number"},
      {{"--autoplay-skill", "aim=1"}, "unknown key 'aim' (off, error, offers, seed, workshop)"},
      {{"--autoplay-skill", "workshop=3"}, "workshop needs 0, 1 or 2 visits"},
      {{"--autoplay-skill", "off=0.1,"}, "each item needs KEY=VALUE"},
  };
  for (const Case& c : cases) {
    App::ParseResult r = App::ParseOptions(c.args);
    EXPECT_NE(r.error.find(c.message), std::string::npos) << c.args[0] << " gave: " << r.error;
  }
}

TEST(GameProcessTest, BadArgumentsExitWithStatus2AndHelpWith0) {
  TestSupport::GameRun bad = TestSupport::RunGame({"--headless", "--frames", "none"});
  EXPECT_EQ(bad.exitCode, App::kExitBadArguments);
  EXPECT_NE(bad.output.find("--frames needs a whole number above 0, not 'none' (see --help)"),
            std::string::npos)
      << bad.output;

  TestSupport::GameRun noServer = TestSupport::RunGame({"--headless", "--remote-config"});
  EXPECT_EQ(noServer.exitCode, App::kExitBadArguments);
  EXPECT_NE(noServer.output.find("--remote-config needs a file"), std::string::npos)
      << noServer.output;
  TestSupport::GameRun noFile =
      TestSupport::RunGame({"--headless", "--remote-config", "/nonexistent/server.json"});
  EXPECT_EQ(noFile.exitCode, App::kExitBadArguments);
  EXPECT_NE(noFile.output.find("the remote configuration file '/nonexistent/server.json' does not "
                               "exist"),
            std::string::npos)
      << noFile.output;
  TestSupport::GameRun noContent =
      TestSupport::RunGame({"--headless", "--content", "/nonexistent/content"});
  EXPECT_EQ(noContent.exitCode, App::kExitBadArguments);
  EXPECT_NE(noContent.output.find("the content directory '/nonexistent/content' does not exist"),
            std::string::npos)
      << noContent.output;

  TestSupport::GameRun skillAlone =
      TestSupport::RunGame({"--headless", "--autoplay-skill", "off=0.5"});
  EXPECT_EQ(skillAlone.exitCode, App::kExitBadArguments);
  EXPECT_NE(skillAlone.output.find("--autoplay-skill needs --autoplay N"), std::string::npos)
      << skillAlone.output;

  TestSupport::GameRun help = TestSupport::RunGame({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.output.find("--screenshot-dir DIR"), std::string::npos);
  EXPECT_NE(help.output.find("--demo"), std::string::npos);
}

TEST(GameProcessTest, TheRemoteConfigurationFileServesTheRunAndIsActiveFromTheNext) {
  // The fetched values are activated while the run goes on and read at the next start.
  TestSupport::TempDir dir, data;
  std::ofstream(dir.File("server.json")) << R"({"unlimited_hands": "true"})";
  const std::vector<std::string> args = {"--headless",           "--autoplay", "1",
                                         "--data-dir",           data.Path(),  "--remote-config",
                                         dir.File("server.json")};
  const Content::Level::TurnTables& turns = Content::Level::Turns();
  TestSupport::GameRun first = TestSupport::RunGame(args);
  ASSERT_EQ(first.exitCode, 0) << first.output;
  std::smatch m;
  const std::regex budget(R"(Level \d+ \(map (\d+)\): .*turns \d+/(\d+),)");
  ASSERT_TRUE(std::regex_search(first.output, m, budget)) << first.output;
  ASSERT_EQ(m[1], "1");
  EXPECT_EQ(std::stoi(m[2]), turns.base.at(0) + turns.bonus.at(0))
      << "the first run reads the defaults";
  const std::string activated =
      Engine::Files::ReadAll(data.File("remote_config/activated.json")).value_or("");
  EXPECT_NE(activated.find(R"("unlimited_hands": "true")"), std::string::npos) << activated;

  TestSupport::GameRun second = TestSupport::RunGame(args);
  ASSERT_EQ(second.exitCode, 0) << second.output;
  ASSERT_TRUE(std::regex_search(second.output, m, budget)) << second.output;
  ASSERT_EQ(m[1], "2");
  EXPECT_EQ(std::stoi(m[2]), turns.unlimited.at(1)) << "the unlimited table's turns for map 2";
}

TEST(GameProcessTest, TheTerminalShowsWarningsAndTheLogFileKeepsEveryLine) {
  TestSupport::TempDir data;
  const std::vector<std::string> args = {"--headless", "--frames", "30", "--data-dir",
                                         data.Path()};
  TestSupport::GameRun quiet = TestSupport::RunGame(args);
  ASSERT_EQ(quiet.exitCode, 0) << quiet.output;
  EXPECT_EQ(quiet.output.find("Save data to:"), std::string::npos)
      << "the save record's line stays off the terminal:\n"
      << quiet.output;
  const std::string log = Engine::Files::ReadAll(data.File("game.log")).value_or("");
  EXPECT_NE(log.find("[info] Save data to: " + data.Path()), std::string::npos) << log;
  EXPECT_NE(log.find("\"CurrentLevel\":1"), std::string::npos) << "the record's JSON is kept";

  std::vector<std::string> loud = args;
  loud.push_back("--verbose");
  TestSupport::GameRun verbose = TestSupport::RunGame(loud);
  ASSERT_EQ(verbose.exitCode, 0) << verbose.output;
  EXPECT_NE(verbose.output.find("Save data to:"), std::string::npos) << verbose.output;
}

}  // namespace
