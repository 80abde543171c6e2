// The game-wide log-and-assert facility and the self-removing debug overlay.
#include "framework/debug/common.hpp"

#include <gtest/gtest.h>

#include "tests/support/world_fixture.hpp"

namespace {

TEST(Common, LogsFormatsAndWarnsOnlyWhenTheConditionFails) {
  Engine::LogCapture capture;
  Common::Log("plain {0}");
  Common::Log("level {0} of {1}", 3, 10);
  Common::Warning(true, "never");
  Common::Warning(false, "shown");
  Common::Warning(false, nullptr, "value {0}", 2.5);
  auto lines = capture.Entries();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].message, "plain {0}");
  EXPECT_EQ(lines[1].message, "level 3 of 10");
  EXPECT_EQ(lines[2].level, Engine::LogLevel::Warning);
  EXPECT_EQ(lines[2].message, "shown");
  EXPECT_EQ(lines[3].message, "value 2.5");
}

TEST(Common, AssertRaisesAFailureOnlyForAFalseCondition) {
  EXPECT_NO_THROW(Common::Assert(true, "fine"));
  EXPECT_THROW(Common::Assert(false), Common::AssertionException);
  try {
    Common::Assert(false, "count {0}", 7);
    FAIL();
  } catch (const Common::AssertionException& e) {
    EXPECT_STREQ(e.what(), "count 7");
  }
}

using DebugCanvasTest = TestSupport::WorldTest;

TEST_F(DebugCanvasTest, TheOverlayRemovesItsObjectWhenItStarts) {
  Engine::GameObject* go = Engine::GameObject::Create("Debug Canvas");
  Engine::Ref<Engine::GameObject> ref = go;
  go->AddComponent<Quillmoor::DebugUtils::DebugCanvas>();
  Frames(1);
  EXPECT_FALSE(ref);
}

}  // namespace
