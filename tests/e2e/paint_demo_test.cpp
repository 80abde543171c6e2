// The mesh-painting demo through the executable: a drag paints and the lifted finger saves both
// shapes' textures, which the next run loads.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/core/files.hpp"
#include "tests/e2e/game_process.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

TEST(PaintDemoRun, ADragPaintsTheShapesAndTheNextRunStartsWithTheSavedPaint) {
  TestSupport::TempDir dir, data;
  std::ofstream(dir.File("paint.jsonl"))
      << "{\"wait\": 0.5}\n"
         "{\"drag\": [[0.4, 0.35], [0.55, 0.4], [0.5, 0.65]], \"seconds\": 1.5}\n"
         "{\"wait\": 0.2}\n{\"quit\": true}\n";
  auto run = [&] {
    return TestSupport::RunGame({"--demo=paint", "--headless", "--data-dir", data.Path(), "--log",
                                 dir.File("game.log"), "--script", dir.File("paint.jsonl")});
  };
  ASSERT_EQ(run().exitCode, 0);
  std::string log = Engine::Files::ReadAll(dir.File("game.log")).value_or("");
  EXPECT_NE(log.find("Paint demo: painting"), std::string::npos) << log;
  EXPECT_NE(log.find("Paint demo: saved PaintDemo Ball"), std::string::npos) << log;
  EXPECT_NE(log.find("Paint demo: saved PaintDemo Box"), std::string::npos) << log;
  const std::string prefs = Engine::Files::ReadAll(data.File("prefs.json")).value_or("");
  EXPECT_NE(prefs.find("PaintDemo Ball"), std::string::npos);

  ASSERT_EQ(run().exitCode, 0);
  log = Engine::Files::ReadAll(dir.File("game.log")).value_or("");
  EXPECT_NE(log.find("Paint demo: loaded PaintDemo Ball"), std::string::npos) << log;
}

TEST(PaintDemoRun, AnUnknownDemoIsRefused) {
  const auto run = TestSupport::RunGame({"--demo=golf", "--headless"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.output.find("=paint"), std::string::npos) << run.output;
}

}  // namespace
