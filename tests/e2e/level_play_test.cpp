// A level played through the game's own input, from the home screen's play button: won by
// dragging the aim onto each human in turn and attacking, and lost by attacking the sky until
// the turns run out. The drags are worked out from the level's layout in levels.json.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "content/game/level_art.hpp"
#include "content/game/level_data.hpp"
#include "engine/core/core.hpp"
#include "game/level/input_scope.hpp"
#include "tests/e2e/game_process.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using Engine::Quaternion;
using Engine::Vector3;

// A player who has finished the first level's tutorial and stands at `level` (and map), claimed
// today's reward long ago (so no daily popup), and has rated the game.
std::string Record(int level) {
  std::ostringstream s;
  s << R"({"CurrentLevel":)" << level << R"(,"CurrentLevelMap":)" << level
    << R"(,"Music":true,"Sound":true,"Vibrate":true,"Coin":0.0,"Sticker":[],)"
    << R"("DateTimeLogin":"2999-12-31T00:00:00Z","DayReward":1,"OwnHands":[{"Id":7,"IsConnect":true,"IsUnlock":true}],)"
    << R"("SlotHands":[{"Id":7,"PaintID":0,"IsClear":true,"IsConnect":true,"IsStencil":false,"TextureID":-1,)"
    << R"("NameHand":"PlayTime","IsFreeEdit":true}],"IndexSlot":0,"IsFinishTutorial":true,"IsTutorialConnect":true,)"
    << R"("IsTutorialInGame":true,"UnLockHands":[],"FreeHint":2,"IsRating":true,"IsClearData":true,"FirstPlayLevel":0})";
  return s.str();
}

constexpr float kWidth = 1080, kHeight = 1920;
constexpr float kDragSeconds = 1.5f;

// The camera's local (pitch, yaw) that looks from the device at `point`.
Vector3 AnglesTo(const Content::Level::LevelLayout& l, const Vector3& point) {
  const Quaternion device = Quaternion::Euler(0, l.deviceYaw, 0);
  const Vector3 local = Quaternion::Inverse(device) * (point - l.devicePosition);
  const Vector3 e = Quaternion::LookRotation(local).EulerAngles();
  return {InputScope::RoundAngle(e.x), InputScope::RoundAngle(e.y), 0};
}

// A drag step that turns the camera by `delta` (pitch, yaw) degrees. The camera eases toward the
// finger by a sixth of the gap each frame of movement, so over n frames of a steady drag it ends
// five frames' worth of movement short: the drag is made that much longer.
std::string DragStep(const Content::Level::LevelLayout& l, const Vector3& delta) {
  const float frames = kDragSeconds * 60.0f;
  const float longer = frames / (frames - 5.0f);
  const float px = delta.y * (kWidth / 2) / static_cast<float>(l.limitAngleY) * longer;
  const float py = -delta.x * (kHeight / 2) / static_cast<float>(l.limitAngleX) * longer;
  const float x0 = 0.5f - px / kWidth * 0.5f, y0 = 0.5f + py / kHeight * 0.5f;
  const float x1 = x0 + px / kWidth, y1 = y0 - py / kHeight;
  std::ostringstream s;
  s << "{\"drag\": [[" << x0 << ", " << y0 << "], [" << x1 << ", " << y1
    << "]], \"seconds\": " << kDragSeconds << "}\n";
  return s.str();
}

class LevelPlayRun : public ::testing::Test {
 protected:
  TestSupport::GameRun Run(int level, const std::string& steps, double seconds) {
    const std::string dir = data_.File("data/Velora");
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/Pinwhistle.txt") << Record(level);
    std::ofstream(dir_.File("script.jsonl"))
        << "{\"wait_for\": \"OnClickBtnStartFight\", \"timeout\": 20}\n"
           "{\"tap\": \"OnClickBtnStartFight\"}\n"
           "{\"wait_for\": \"Level "
        << level << "\", \"timeout\": 10}\n{\"wait\": 3}\n"
        << steps << "{\"quit\": true}\n";
    return TestSupport::RunGame({"--headless", "--data-dir", data_.Path(), "--log", Log(),
                                 "--script", dir_.File("script.jsonl"), "--seconds",
                                 std::to_string(seconds)});
  }
  std::string Log() const { return dir_.File("game.log"); }
  std::string LogText() const { return Engine::Files::ReadAll(Log()).value_or(""); }

  TestSupport::TempDir dir_, data_;
};

TEST_F(LevelPlayRun, ALevelIsWonByAimingAtEachHumanAndAttacking) {
  const auto& l = Content::Level::Levels().at(1);  // Map 2: two humans.
  ASSERT_EQ(l.map, 2);
  std::string steps;
  Vector3 aim = l.rotCam;
  for (const auto& h : l.humans) {
    const Vector3 to = AnglesTo(l, h.position + Vector3(0, Content::Level::Art::kWaistHeight, 0));
    steps += DragStep(l, to - aim);
    steps += "{\"wait\": 0.3}\n{\"tap\": \"btn_Attack\"}\n{\"wait\": 8}\n";
    aim = to;  // The camera comes back to where it aimed from.
  }
  TestSupport::GameRun run = Run(2, steps, 60);
  const std::string log = LogText();
  ASSERT_EQ(run.exitCode, 0) << log;
  EXPECT_NE(log.find("[info] Human Willy"), std::string::npos) << "the first attack hits Willy";
  EXPECT_NE(log.find("[info] Human From"), std::string::npos) << "the second hits From";
  EXPECT_NE(log.find("OpenPopUpReward(isWin true, humanCage 2)"), std::string::npos) << log;
  EXPECT_EQ(log.find("OpenPopUpMoreChance"), std::string::npos);
  EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
}

TEST_F(LevelPlayRun, ALevelIsLostByAttackingTheSkyUntilTheTurnsRunOut) {
  const auto& l = Content::Level::Levels().at(1);
  // Look up as far as the level lets the camera go: nothing stands there.
  std::string steps = DragStep(
      l, Vector3(-static_cast<float>(l.limitAngleX) - 10, 0, 0) - Vector3(l.rotCam.x, 0, 0));
  const int turns = Content::Level::Turns().base.at(1) + Content::Level::Turns().bonus.at(1);
  for (int i = 0; i < turns + 1; ++i)  // One more press than there are turns: it does nothing.
    steps += "{\"tap\": \"btn_Attack\"}\n{\"wait\": 1.5}\n";
  TestSupport::GameRun run = Run(2, steps, 60);
  const std::string log = LogText();
  ASSERT_EQ(run.exitCode, 0) << log;
  EXPECT_EQ(log.find("[info] Human"), std::string::npos) << "no attack hit a human";
  EXPECT_NE(log.find("OpenPopUpMoreChance(humanCage 0)"), std::string::npos) << log;
  EXPECT_EQ(log.find("OpenPopUpReward"), std::string::npos);
  EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
}

}  // namespace
