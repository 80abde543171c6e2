// The game from its executable: a fresh start shows the launch screen for four seconds, then the
// home scene; a slow ad network keeps the launch screen up until it is ready; the save record is
// written at the first launch and the key-value store on quit; in a window, both screens draw.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content/game/game.hpp"
#include "engine/core/core.hpp"
#include "engine/render/texture.hpp"
#include "engine/ui/ui.hpp"
#include "framework/storage/data_storage.hpp"
#include "tests/e2e/game_process.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

const char* const kFreshRecord =
    R"({"CurrentLevel":1,"CurrentLevelMap":1,"Music":true,"Sound":true,"Vibrate":true,"Coin":0.0,"Sticker":[],)"
    R"("DateTimeLogin":"0001-01-01T00:00:00","DayReward":0,"OwnHands":[{"Id":7,"IsConnect":true,"IsUnlock":true}],)"
    R"("SlotHands":[{"Id":7,"PaintID":0,"IsClear":true,"IsConnect":true,"IsStencil":false,"TextureID":-1,)"
    R"("NameHand":"PlayTime","IsFreeEdit":true}],"IndexSlot":0,"IsFinishTutorial":false,"IsTutorialConnect":false,)"
    R"("IsTutorialInGame":false,"UnLockHands":[],"FreeHint":-2,"IsRating":false,"IsClearData":true,"FirstPlayLevel":0})";

// Waits for the launch overlay, then for the home scene's launcher.
const char* const kToHome =
    "{\"wait_for\": \"launching/Content/txtLoading\", \"timeout\": 1}\n"
    "{\"wait_for\": \"HomeLauncher\", \"timeout\": 20}\n"
    "{\"log\": \"home reached\"}\n"
    "{\"quit\": true}\n";

class LaunchRunTest : public ::testing::Test {
 protected:
  // A headless run with a fresh data directory of its own.
  TestSupport::GameRun Run(const std::string& script, double seconds,
                           std::vector<std::string> extra = {}) {
    data_ = std::make_unique<TestSupport::TempDir>();
    std::ofstream(dir_.File("script.jsonl")) << script;
    std::vector<std::string> args = {"--headless",
                                     "--data-dir",
                                     data_->Path(),
                                     "--log",
                                     Log(),
                                     "--script",
                                     dir_.File("script.jsonl"),
                                     "--seconds",
                                     std::to_string(seconds)};
    args.insert(args.end(), extra.begin(), extra.end());
    return TestSupport::RunGame(args);
  }
  std::string Log() const { return dir_.File("game.log"); }
  std::string LogText() const { return Engine::Files::ReadAll(Log()).value_or(""); }
  std::string Data(const std::string& name) const { return data_->File(name); }

  TestSupport::TempDir dir_;
  std::unique_ptr<TestSupport::TempDir> data_;
};

TEST_F(LaunchRunTest, AFreshStartShowsTheLaunchScreenForFourSecondsThenTheHomeScene) {
  TestSupport::GameRun early = Run(kToHome, 3.9);
  EXPECT_EQ(early.exitCode, 3) << "no home scene before 4 seconds: " << LogText();
  EXPECT_NE(LogText().find("{\"wait_for\": \"HomeLauncher\", \"timeout\": 20}: the run ended"),
            std::string::npos)
      << LogText();

  TestSupport::GameRun run = Run(kToHome, 10.0);
  ASSERT_EQ(run.exitCode, 0) << LogText();
  EXPECT_NE(LogText().find("[info] home reached"), std::string::npos);
  // The fresh record, but for the free hints the level UI controller hands out on its first start.
  std::string expected = kFreshRecord;
  const std::string unset = "\"FreeHint\":-2";
  expected.replace(expected.find(unset), unset.size(), "\"FreeHint\":2");
  EXPECT_EQ(Engine::Files::ReadAll(Data("data/Velora/Pinwhistle.txt")).value_or("missing"),
            expected);
  ASSERT_TRUE(std::filesystem::exists(Data("data.dat"))) << "written on quit";
  EXPECT_FALSE(std::filesystem::exists(Data("data.dat-tmp")));
  Engine::LogCapture log;
  ASSERT_TRUE(Engine::Application::SetPersistentDataPath(data_->Path()));
  Quillmoor::DataStorage::DataStorage store("data.dat");
  EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0) << "a readable store";
}

TEST_F(LaunchRunTest, ASlowAdNetworkKeepsTheLaunchScreenUpUntilItIsReady) {
  std::ofstream(dir_.File("ads.json")) << R"({"mediation": "device",
      "device": {"sdkKey": "test-key", "localSdk": {"initializeSeconds": 7.0}}})";
  const std::vector<std::string> slow = {"--content", dir_.Path()};
  EXPECT_EQ(Run(kToHome, 6.5, slow).exitCode, 3) << "still waiting at 6.5 s: " << LogText();
  TestSupport::GameRun run = Run(kToHome, 12.0, slow);
  EXPECT_EQ(run.exitCode, 0) << LogText();
  EXPECT_NE(LogText().find("[info] home reached"), std::string::npos);
  EXPECT_EQ(LogText().find("test-key"), std::string::npos) << "the SDK key stays out of the log";
}

// Where the screens' elements land on a 1080 x 1920 screen, from the game itself (headless).
class LaunchLayout : public TestSupport::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    Engine::Screen::SetSize(1080, 1920);
    Content::Game::Start();
  }
  static Engine::Rect ScreenRect(const char* path) {
    Engine::Canvas::ForceUpdateCanvases();
    Engine::GameObject* go = Engine::GameObject::Find(path);
    EXPECT_NE(go, nullptr) << path;
    if (go == nullptr) return {};
    Engine::Vector3 c[4];
    static_cast<Engine::RectTransform*>(go->GetTransform())->GetWorldCorners(c);
    return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
  }
};

struct Shot {
  std::shared_ptr<Engine::Texture2D> image;
  Engine::Color At(float x, float y) const {
    return image->GetPixel(static_cast<int>(x), static_cast<int>(y)).ToColor();
  }
  // Pixels inside `r` (every other one) for which `test` holds.
  template <class F>
  int Count(const Engine::Rect& r, F test) const {
    int n = 0;
    for (float y = r.y; y < r.YMax(); y += 2)
      for (float x = r.x; x < r.XMax(); x += 2)
        n += test(At(x, y));
    return n;
  }
};

bool IsWhite(const Engine::Color& c) {
  return c.r > 0.9f && c.g > 0.9f && c.b > 0.9f;
}

TEST_F(LaunchLayout, TheLaunchScreenAndTheHomePanelAreDrawnInAWindow) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "xvfb-run is not installed";
  Frames(3);
  const Engine::Rect track = ScreenRect("launching/Content/ProgressTrack");
  const Engine::Rect title = ScreenRect("launching/Content/Title");
  World().RunUntil([] { return Engine::GameObject::Find("HomeLauncher") != nullptr; }, 10.0f);

  const std::string script = dir_.File("shots.jsonl");
  std::ofstream(script) << "{\"wait\": 2.2}\n{\"screenshot\": \"launch.png\"}\n"
                           "{\"wait_for\": \"HomeLauncher\", \"timeout\": 20}\n{\"wait\": 0.3}\n"
                           "{\"screenshot\": \"home.png\"}\n{\"quit\": true}\n";
  TestSupport::TempDir data;
  TestSupport::GameRun run =
      TestSupport::RunGame({"--size", "1080x1920", "--data-dir", data.Path(), "--screenshot-dir",
                            dir_.Path(), "--script", script},
                           TestSupport::kVirtualDisplay);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  std::string error;
  Shot launch{Engine::Texture2D::Decode(*Engine::Files::ReadAll(dir_.File("launch.png")), &error)};
  ASSERT_TRUE(launch.image) << error;
  Shot home{Engine::Texture2D::Decode(*Engine::Files::ReadAll(dir_.File("home.png")), &error)};
  ASSERT_TRUE(home.image) << error;

  EXPECT_GT(launch.Count(title, IsWhite), 1000) << "the title's glyphs";
  // The bar is partly filled: gold at its start, the dark track at its end.
  const float midY = track.y + track.height * 0.5f;
  const Engine::Color start = launch.At(track.x + 40, midY);
  EXPECT_GT(start.r, 0.85f);
  EXPECT_GT(start.g, 0.7f);
  EXPECT_LT(start.b, 0.45f) << "gold";
  const Engine::Color end = launch.At(track.XMax() - 40, midY);
  EXPECT_LT(end.r, 0.3f) << "the empty track";

  // The launch bar's track shows the home scene's sky and ground now, not the dark track.
  EXPECT_GT(home.At(track.XMax() - 40, midY).r + home.At(track.XMax() - 40, midY).g +
                home.At(track.XMax() - 40, midY).b,
            end.r + end.g + end.b + 0.1f)
      << "the launch screen is gone";
}

}  // namespace
