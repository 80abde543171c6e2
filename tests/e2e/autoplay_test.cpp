// The autoplay bot: its aiming arithmetic against the game's own aiming rule and camera, its
// skill's choice of offers, and the bot run through the executable from a fresh data directory:
// three levels won through the touch input with the offers turned down and taken in turn, the
// save file holding what the summary reports, a skill whose every shot is off, and the runs
// that must fail with status 4.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "app/autoplay.hpp"
#include "app/options.hpp"
#include "content/data_files.hpp"
#include "engine/camera/camera.hpp"
#include "engine/core/core.hpp"
#include "game/level/input_scope.hpp"
#include "game/save/game_data.hpp"
#include "tests/e2e/game_process.hpp"
#include "tests/e2e/saved_record.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using App::Autoplay;
using Engine::Vector2;
using Engine::Vector3;

TEST(AutoplayAim, TheDragForATurnIsTheAimingRuleBackwards) {
  struct Case {
    float pitch, yaw, limitX, limitY, speed;
    int w, h;
  };
  const Case cases[] = {
      {5.0f, -12.0f, 18.0f, 34.0f, 1.0f, 1080, 1920},
      {-3.5f, 20.0f, 30.0f, 60.0f, 1.0f, 541, 961},  // Odd sizes: whole-pixel halves.
      {0.25f, 0.1f, 20.0f, 34.0f, 2.0f, 1080, 1920},
  };
  for (const Case& c : cases) {
    const Vector2 drag =
        Autoplay::DragForTurn(c.pitch, c.yaw, c.limitX, c.limitY, c.speed, c.w, c.h);
    const Vector3 angles =
        InputScope::DragToAngles(Vector3(drag.x, drag.y, 0), c.limitX, c.limitY, c.speed, c.w, c.h);
    EXPECT_NEAR(angles.x, c.pitch, 1e-4f) << c.w << "x" << c.h;
    EXPECT_NEAR(angles.y, c.yaw, 1e-4f) << c.w << "x" << c.h;
  }
}

TEST(AutoplayOffers, AreTakenEveryOtherLevelUnlessTheSkillGivesASeededShare) {
  App::AutoplaySkill skill;
  EXPECT_FALSE(Autoplay::TakesOffers(skill, 1));
  EXPECT_TRUE(Autoplay::TakesOffers(skill, 2));
  EXPECT_FALSE(Autoplay::TakesOffers(skill, 3));
  int taken = 0, differ = 0;
  for (int level = 1; level <= 400; ++level) {
    skill = {};
    skill.offers = 0.0;
    EXPECT_FALSE(Autoplay::TakesOffers(skill, level));
    skill.offers = 1.0;
    EXPECT_TRUE(Autoplay::TakesOffers(skill, level));
    skill.offers = 0.3;
    skill.seed = 7;
    const bool choice = Autoplay::TakesOffers(skill, level);
    EXPECT_EQ(Autoplay::TakesOffers(skill, level), choice) << "the same seed, the same choice";
    taken += choice ? 1 : 0;
    skill.seed = 8;
    differ += Autoplay::TakesOffers(skill, level) != choice ? 1 : 0;
  }
  EXPECT_GT(taken, 80);
  EXPECT_LT(taken, 160);
  EXPECT_GT(differ, 40) << "another seed plays another run";
}

class AutoplayCamera : public TestSupport::WorldTest {};

TEST_F(AutoplayCamera, TurningByTheComputedAnglesPutsTheScreenPointUnderTheCrosshair) {
  Engine::Screen::SetSize(1080, 1920);
  Engine::GameObject* go = Engine::GameObject::Create("Eye");
  auto* camera = go->AddComponent<Engine::Camera>();
  const Vector3 points[] = {{2.0f, 1.0f, 12.0f}, {-4.5f, 0.2f, 9.0f}, {0.3f, 3.0f, 20.0f}};
  for (float fov : {60.0f, 28.0f}) {
    camera->SetFieldOfView(fov);
    for (const Vector3& p : points) {
      go->GetTransform()->SetLocalEulerAngles({4.0f, 0.0f, 0.0f});
      const Vector3 sp = camera->WorldToScreenPoint(p);
      const Vector2 turn = Autoplay::TurnToCentre({sp.x, sp.y}, fov, 4.0f, 1080, 1920);
      go->GetTransform()->SetLocalEulerAngles({4.0f + turn.x, turn.y, 0.0f});
      const Vector3 after = camera->WorldToScreenPoint(p);
      EXPECT_LT(Vector2::Distance({after.x, after.y}, {540.0f, 960.0f}), 0.5f)
          << "fov " << fov << " point " << p.x << ", " << p.y << ", " << p.z;
    }
  }
}

class AutoplayRun : public ::testing::Test {
 protected:
  TestSupport::GameRun Run(const std::vector<std::string>& extra) {
    std::vector<std::string> args = {"--headless", "--data-dir", data_.Path(), "--log", Log()};
    args.insert(args.end(), extra.begin(), extra.end());
    return TestSupport::RunGame(args);
  }
  std::string Log() const { return dir_.File("game.log"); }
  std::string LogText() const { return Engine::Files::ReadAll(Log()).value_or(""); }
  DataLocal::GameDataLocal Saved() const { return TestSupport::SavedRecord(data_.Path()); }

  TestSupport::TempDir dir_, data_;
};

TEST_F(AutoplayRun, AFreshPlayerWinsThreeLevelsAndTheSaveHoldsWhatTheSummaryReports) {
  TestSupport::GameRun run = Run({"--autoplay", "3"});
  ASSERT_EQ(run.exitCode, 0) << run.output << LogText();

  const std::regex level(
      R"(Level (\d+) \(map (\d+)\): caged (\d+)/(\d+), turns (\d+)/(\d+), (won|lost), coins \+(\d+) \(total (\d+)\), offers (taken|declined))");
  std::vector<std::smatch> lines;
  for (std::sregex_iterator it(run.output.begin(), run.output.end(), level), end; it != end; ++it)
    lines.push_back(*it);
  ASSERT_EQ(lines.size(), 3u) << run.output;
  int total = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::smatch& m = lines[i];
    const int n = static_cast<int>(i) + 1;
    EXPECT_EQ(std::stoi(m[1]), n) << "a fresh player starts at level 1";
    EXPECT_EQ(std::stoi(m[2]), n) << "and plays the maps in order";
    EXPECT_EQ(m[7], "won");
    EXPECT_EQ(m[3], m[4]) << "every human caged";
    EXPECT_LE(std::stoi(m[5]), std::stoi(m[6])) << "within the turn budget";
    const int caged = std::stoi(m[3]), coins = std::stoi(m[8]);
    // Declined on odd levels of the run: the plain 20 a human; taken on even ones: the
    // needle's multiple (3 to 10) of it.
    if (n % 2 == 1) {
      EXPECT_EQ(m[10], "declined");
      EXPECT_EQ(coins, 20 * caged);
    } else {
      EXPECT_EQ(m[10], "taken");
      EXPECT_GE(coins, 3 * 20 * caged);
      EXPECT_LE(coins, 10 * 20 * caged);
    }
    total += coins;
    EXPECT_EQ(std::stoi(m[9]), total);
  }

  std::smatch summary;
  ASSERT_TRUE(std::regex_search(
      run.output, summary,
      std::regex(
          R"(Autoplay: 3 of 3 levels played, 3 won, 0 lost, 0 unfinished; caged (\d+)/\1; coins in the save (\d+); level counter (\d+); errors 0)")))
      << run.output;
  const DataLocal::GameDataLocal saved = Saved();
  EXPECT_FLOAT_EQ(saved.Coin, std::stof(summary[2]));
  EXPECT_EQ(saved.CurrentLevel, std::stoi(summary[3]));
  EXPECT_EQ(saved.CurrentLevel, 4);
  EXPECT_TRUE(saved.IsFinishTutorial);

  const std::string log = LogText();
  EXPECT_NE(log.find("Autoplay: tap btn_Attack"), std::string::npos) << "played by taps";
  EXPECT_NE(log.find("Autoplay: aim at Human"), std::string::npos) << "aimed by drags";
  EXPECT_NE(log.find("Autoplay: tap OnClickBtnComplete"), std::string::npos)
      << "the taken offer's video watched";
  EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
  // The game's own information stays out of the bot's output.
  EXPECT_EQ(run.output.find("OpenPopUpReward"), std::string::npos) << run.output;
}

TEST_F(AutoplayRun, TwentyLevelsFromAFreshStartAllFinishAndTheSaveAgreesWithTheSummary) {
  // Past the first hand and its tutorial at home into the workshop, the rating request, the
  // interstitials, the shop (a hand bought, decorated and played with) and the maps, the last one
  // included, starting over from map 3 (about 30 seconds in a debug build).
  TestSupport::GameRun run = Run({"--autoplay", "20"});
  ASSERT_EQ(run.exitCode, 0) << run.output << LogText();
  std::smatch summary;
  ASSERT_TRUE(std::regex_search(
      run.output, summary,
      std::regex(
          R"(Autoplay: 20 of 20 levels played, 20 won, 0 lost, 0 unfinished; caged (\d+)/\1; coins in the save (\d+); level counter 21; errors 0)")))
      << run.output;
  EXPECT_FLOAT_EQ(Saved().Coin, std::stof(summary[2]));
  EXPECT_EQ(Saved().CurrentLevel, 21);
  EXPECT_NE(run.output.find("Level 12 (map 12)"), std::string::npos) << "the last map is played";
  EXPECT_NE(run.output.find("Level 13 (map 3)"), std::string::npos) << run.output;
  const std::string log = LogText();
  EXPECT_NE(log.find("Autoplay: at home, choose hand 1 copy 0"), std::string::npos)
      << "the tutorial led to the new hand's edit";
  EXPECT_NE(run.output.find("Workshop 1: wiped 10 of 10 dirt marks, 3 connectors plugged in, "
                            "stencil 2, named \"Bot 1\""),
            std::string::npos)
      << "the tutorial's hand built by the stencil";
  EXPECT_NE(run.output.find("Workshop 2: wiped 10 of 10 dirt marks, 3 connectors plugged in, 2 "
                            "colours sprayed and 2 stickers stuck, named \"Bot 2\""),
            std::string::npos)
      << "the bought hand by spray and stickers";
  EXPECT_EQ(log.find("has no template"), std::string::npos) << log;
  const DataLocal::GameDataLocal saved = Saved();
  EXPECT_TRUE(saved.IsTutorialInGame);
  const std::string journal =
      Engine::Files::ReadAll(data_.File("analytics/events.jsonl")).value_or("");
  EXPECT_NE(journal.find("SHOP_UNLOCK_HAND_"), std::string::npos) << "a hand bought in the shop";
  ASSERT_GE(saved.IndexSlot, 0);
  ASSERT_LT(static_cast<size_t>(saved.IndexSlot), saved.SlotHands.size());
  EXPECT_NE(saved.SlotHands[static_cast<size_t>(saved.IndexSlot)]->Id, 7)
      << "played on with a hand of its own making";
}

TEST_F(AutoplayRun, WithOneTurnALevelIsLostRetriedAndWonThroughTheSecondChance) {
  // One turn a level for two humans: the first level of the run turns the second chance down
  // and loses, the second takes it (three more turns through the video) and wins the replayed
  // map, the third loses again and goes home.
  TestSupport::TempDir content;
  std::ofstream(content.File("turn_tables.json"))
      << R"({"m_ConfigLevel": [1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1],)"
      << R"( "m_ConfigLevelUnlimited": [9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9],)"
      << R"( "m_ConfigLevelBonus": [0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]})";
  TestSupport::GameRun run = Run({"--autoplay", "3", "--content", content.Path()});
  ASSERT_EQ(run.exitCode, 0) << run.output << LogText();
  EXPECT_NE(run.output.find("Level 1 (map 1): caged 1/2, turns 1/1, lost, coins +10 (total 10), "
                            "offers declined"),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("Level 2 (map 1): caged 2/2, turns 2/4, won"), std::string::npos)
      << "the lost map again, with three more turns" << run.output;
  EXPECT_NE(run.output.find("Level 3 (map 2): caged 1/2, turns 1/1, lost"), std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("3 of 3 levels played, 1 won, 2 lost, 0 unfinished"),
            std::string::npos);
  const std::string log = LogText();
  EXPECT_NE(log.find("Autoplay: tap OnClickBtnRetry"), std::string::npos);
  EXPECT_NE(log.find("Autoplay: tap OnClickBtnRevive"), std::string::npos);
  EXPECT_EQ(Saved().CurrentLevel, 4);
  EXPECT_EQ(Saved().CurrentLevelMap, 2) << "the last loss replays its map next time";
}

TEST_F(AutoplayRun, ARelaunchAtTheLevelAfterTheFirstHandGoesThroughItsTutorialAndPlaysOn) {
  // Won level 3, given the first extra hand, quit before its tutorial: home opens under the
  // tutorial's cover, which leads into the workshop; the hand comes back and is played with.
  DataLocal::GameDataLocal record = DataLocal::GameData::GetGameData();
  record.CurrentLevel = 4;
  record.CurrentLevelMap = 4;
  record.IsFinishTutorial = true;
  record.IsTutorialInGame = false;
  record.IsClearData = true;
  record.IsRating = true;
  record.DateTimeLogin = *DataLocal::DateTime::ParseIso8601("2999-12-31T00:00:00Z");
  record.OwnHands.push_back(DataLocal::DataHand{1, false, true});
  record.SlotHands.push_back(std::make_shared<DataLocal::DataSlotHand>(
      DataLocal::DataSlotHand{1, 0, false, false, false, -1, "", true}));
  std::filesystem::create_directories(data_.Path() + "/data/Velora");
  std::ofstream(data_.Path() + "/data/Velora/Pinwhistle.txt")
      << DataLocal::JsonCodec<DataLocal::GameDataLocal>::Write(record);
  TestSupport::GameRun run = Run({"--autoplay", "1"});
  ASSERT_EQ(run.exitCode, 0) << run.output << LogText();
  EXPECT_NE(run.output.find("Level 4 (map 4): caged"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("1 of 1 levels played, 1 won"), std::string::npos) << run.output;
  EXPECT_NE(LogText().find("Autoplay: tap OnClickBtnEdit"), std::string::npos)
      << "the tutorial led to the workshop";
  EXPECT_EQ(Saved().CurrentLevel, 5);
  EXPECT_TRUE(Saved().IsTutorialInGame);
  EXPECT_EQ(Saved().IndexSlot, 1) << "the new hand was chosen";
}

TEST_F(AutoplayRun, ABotWhoseEveryShotIsOffAsksForAHintTakesOneSecondChanceAndLoses) {
  // Every shot 20 degrees off, every offer taken. The first level's attack takes no shot off a
  // human, so there the bot aims again, true, and wins.
  TestSupport::GameRun run =
      Run({"--autoplay", "2", "--autoplay-skill", "off=1,error=20,offers=1,seed=2"});
  ASSERT_EQ(run.exitCode, 0) << run.output << LogText();
  EXPECT_NE(run.output.find("Level 1 (map 1): caged 2/2, turns 2/6, won"), std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("Level 2 (map 2): caged 0/2, turns 7/7, lost"), std::string::npos)
      << "its four turns and the second chance's three, all missed" << run.output;
  const std::string log = LogText();
  EXPECT_NE(log.find("Autoplay: aim off by 20"), std::string::npos);
  EXPECT_NE(log.find("Autoplay: tap btn_Hint"), std::string::npos) << "a hint after a miss";
  size_t revives = 0;
  for (size_t at = log.find("tap OnClickBtnRevive"); at != std::string::npos;
       at = log.find("tap OnClickBtnRevive", at + 1))
    ++revives;
  EXPECT_EQ(revives, 1u) << "one second chance a level";
  const std::string journal =
      Engine::Files::ReadAll(data_.File("analytics/events.jsonl")).value_or("");
  EXPECT_NE(journal.find("\"PUZZLE_HINT\""), std::string::npos);
  EXPECT_NE(journal.find("\"PUZZLE_BONUS_HAND\""), std::string::npos);
}

TEST_F(AutoplayRun, AHumanBeyondTheViewsLimitsIsShotAtAnywaySoTheLevelEnds) {
  // The first map's view may turn only 2 degrees to either side: its second human, 14 degrees
  // to the left, cannot be brought under the crosshair.
  nlohmann::json levels = nlohmann::json::parse(*Content::Data::BuiltIn("levels.json"));
  levels["levels"][0]["limitAngleY"] = 2;
  TestSupport::TempDir content;
  std::ofstream(content.File("levels.json")) << levels.dump();
  TestSupport::GameRun run = Run({"--autoplay", "1", "--content", content.Path()});
  ASSERT_EQ(run.exitCode, 0) << run.output << LogText();
  EXPECT_NE(run.output.find("Level 1 (map 1): caged 1/2, turns 6/6, lost"), std::string::npos)
      << run.output;
  EXPECT_NE(LogText().find("attack anyway"), std::string::npos);
}

TEST_F(AutoplayRun, ARunThatEndsBeforeItsLevelsOrLogsAnErrorFailsWithStatus4) {
  // Cut short by the time limit, in the middle of the first level.
  TestSupport::GameRun run = Run({"--autoplay", "2", "--seconds", "15"});
  EXPECT_EQ(run.exitCode, App::kExitAutoplayFailed) << run.output;
  EXPECT_NE(run.output.find("Level 1 (map 1): not finished: the run ended"), std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("0 of 2 levels played"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("FAILED"), std::string::npos);

  // A level table the game refuses: its error ends the run at once.
  TestSupport::TempDir content;
  const auto levels = Content::Data::BuiltIn("levels.json");
  ASSERT_TRUE(levels.has_value());
  std::string broken(*levels);
  const size_t cage = broken.find("\"cage\"");
  ASSERT_NE(cage, std::string::npos);
  broken.replace(cage, 6, "\"cagey\"");
  std::ofstream(content.File("levels.json")) << broken;
  run = Run({"--autoplay", "2", "--content", content.Path()});
  EXPECT_EQ(run.exitCode, App::kExitAutoplayFailed) << run.output;
  EXPECT_NE(run.output.find("not finished: an error was logged: The data table levels.json"),
            std::string::npos)
      << run.output;
}

TEST(AutoplayOptions, TakesAWholeNumberOfLevelsAndRefusesTheScriptBesideIt) {
  EXPECT_EQ(App::ParseOptions({"--autoplay", "20"}).options.autoplay, 20);
  EXPECT_EQ(App::ParseOptions({"--autoplay=3"}).options.autoplay, 3);
  for (const char* bad : {"0", "-1", "two", "1.5", ""})
    EXPECT_NE(App::ParseOptions({"--autoplay", bad}).error, "") << bad;
  TestSupport::TempDir dir;
  std::ofstream(dir.File("s.jsonl")) << "{\"wait\": 1}\n";
  const TestSupport::GameRun run =
      TestSupport::RunGame({"--headless", "--autoplay", "1", "--script", dir.File("s.jsonl")});
  EXPECT_EQ(run.exitCode, App::kExitBadArguments) << run.output;
}

}  // namespace
