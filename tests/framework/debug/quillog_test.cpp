// The framework logger: joining, formatting and levels as the engine log receives them.
#include "framework/debug/quillog.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

#include "engine/core/log.hpp"

using Quillmoor::DebugUtils::Quillog;

namespace {

std::vector<Engine::LogEntry> Lines(const Engine::LogCapture& capture) {
  return capture.Entries();
}

TEST(Quillog, JoinsItemsWithCommasExceptAfterLeadingEmptyItems) {
  const char* absent = nullptr;
  EXPECT_EQ(Quillog::Join(), "");
  EXPECT_EQ(Quillog::Join("Saving", "data.dat"), "Saving, data.dat");
  EXPECT_EQ(Quillog::Join("A", "", "B"), "A, , B");
  EXPECT_EQ(Quillog::Join("", "A"), "A");
  EXPECT_EQ(Quillog::Join("", "", "A", ""), "A, ");
  EXPECT_EQ(Quillog::Join(absent, "A", absent), "A, ");
  EXPECT_EQ(Quillog::Join("minLevel", "Default", "1", "Remote", "2", "Remote"),
            "minLevel, Default, 1, Remote, 2, Remote");
  EXPECT_EQ(Quillog::Join("count", 3, 1.5, true, 0.1f), "count, 3, 1.5, True, 0.1");
}

TEST(Quillog, LogWritesTheJoinedTextAtInformationAndLogErrorAtErrorLevel) {
  Engine::LogCapture capture;
  Quillog::Log();
  Quillog::Log("A", "", "B");
  Quillog::LogError("x", 2);
  auto lines = Lines(capture);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].level, Engine::LogLevel::Info);
  EXPECT_EQ(lines[0].message, "");
  EXPECT_EQ(lines[1].message, "A, , B");
  EXPECT_EQ(lines[2].level, Engine::LogLevel::Error);
  EXPECT_EQ(lines[2].message, "x, 2");
}

TEST(Quillog, FormatFillsPositionalPlaceholdersAndAnEmptyFormatLogsTheFirstItem) {
  Engine::LogCapture capture;
  Quillog::LogFormat("Recover {0} from {1}", "/d/data.dat", "/d/data.dat-bak");
  Quillog::LogFormat("", "first", "second");
  Quillog::LogErrorFormat("Saving {0} error {1} {2}", "p", "disk full", "");
  Quillog::LogFormat("{1}{0}{1}", "a", "b");
  auto lines = Lines(capture);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].message, "Recover /d/data.dat from /d/data.dat-bak");
  EXPECT_EQ(lines[1].message, "first");
  EXPECT_EQ(lines[2].level, Engine::LogLevel::Error);
  EXPECT_EQ(lines[2].message, "Saving p error disk full ");
  EXPECT_EQ(lines[3].message, "bab");
}

TEST(Quillog, BracesInsideItemsAreNeverReadAsPlaceholders) {
  Engine::LogCapture capture;
  Quillog::Log("{0} {1}");
  Quillog::LogFormat("{0}", "{1}");
  auto lines = Lines(capture);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].message, "{0} {1}");
  EXPECT_EQ(lines[1].message, "{1}");
}

TEST(Quillog, AFormatAskingForMissingItemsLogsThePlaceholderInsteadOfFailing) {
  Engine::LogCapture capture;
  Quillog::LogFormat("{0} and {3}", "one");
  Quillog::LogFormat("open {0");
  auto lines = Lines(capture);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].message, "one and {3}");
  EXPECT_EQ(lines[1].message, "open {0");
}

TEST(Quillog, ValidateFormatAndGetMethod) {
  EXPECT_EQ(Quillog::ValidateFormat(""), "{0}");
  EXPECT_EQ(Quillog::ValidateFormat("{1}"), "{1}");
  EXPECT_EQ(Quillog::GetMethod(true), "");
  EXPECT_EQ(Quillog::GetMethod(false), "");
}

}  // namespace

namespace {

using Quillmoor::DebugUtils::DebugLine;
using Quillmoor::DebugUtils::DebugLines;

class LineCapture {
 public:
  LineCapture() {
    DebugLines::SetSink([this](const DebugLine& l) { lines.push_back(l); });
  }
  ~LineCapture() { DebugLines::SetSink(nullptr); }
  std::vector<DebugLine> lines;
};

TEST(QuillogDrawing, AnArrowIsItsShaftAndTwoHeadLinesTurnedBackFromTheTip) {
  LineCapture capture;
  Quillog::DrawArrow({0, 0, 0}, {0, 0, 2}, 1.0f, 30.0f);
  ASSERT_EQ(capture.lines.size(), 3u);
  EXPECT_EQ(capture.lines[0].to, Engine::Vector3(0, 0, 2));
  // Along +z the heads point back at 180 +/- 30 degrees: (-/+ sin 30, 0, -cos 30).
  const float s = 0.5f, c = std::sqrt(3.0f) / 2.0f;
  EXPECT_EQ(capture.lines[1].from, Engine::Vector3(0, 0, 2));
  EXPECT_EQ(capture.lines[1].to, Engine::Vector3(-s, 0, 2 - c));
  EXPECT_EQ(capture.lines[2].to, Engine::Vector3(s, 0, 2 - c));
  EXPECT_FALSE(capture.lines[0].gizmo);
  Quillog::DrawArrow({0, 0, 0}, {0, 0, 0});
  EXPECT_EQ(capture.lines.size(), 4u) << "a zero arrow has no head";
}

TEST(QuillogDrawing, CirclesCloseOnTheirStart) {
  LineCapture capture;
  Quillog::DrawCircle({1, 2, 3}, 2.0f);
  // Points at 0.1, 0.2, ... 6.2 radians, then the closing line.
  ASSERT_EQ(capture.lines.size(), 63u);
  EXPECT_EQ(capture.lines.front().from, Engine::Vector3(3, 2, 3));
  EXPECT_EQ(capture.lines.back().to, Engine::Vector3(3, 2, 3));
  capture.lines.clear();
  Quillog::DrawCircleGizmo({0, 0, 0}, 1.0f, 4);
  EXPECT_EQ(capture.lines.size(), 4u);
  EXPECT_TRUE(capture.lines[0].gizmo);
}

TEST(QuillogDrawing, ArcsDrawTheirRadiiAndStepsAndNothingAtResolutionZero) {
  LineCapture capture;
  Quillog::DrawArcGizmo({0, 0, 0}, 1.0f, 0.0f, 90.0f, 0, false);
  EXPECT_TRUE(capture.lines.empty());
  Quillog::DrawArcGizmo({0, 0, 0}, 1.0f, 0.0f, 90.0f, 3, false);
  ASSERT_EQ(capture.lines.size(), 6u);  // Two radii, three steps, the last segment.
  EXPECT_EQ(capture.lines[0].to, Engine::Vector3(0, 0, 1));
  EXPECT_EQ(capture.lines[1].to, Engine::Vector3(1, 0, 0));
  EXPECT_EQ(capture.lines[4].to, Engine::Vector3(1, 0, 0));
  capture.lines.clear();
  Quillog::DrawArcGizmo({0, 0, 0}, 1.0f, 0.0f, 90.0f, 3, true);
  EXPECT_EQ(capture.lines.size(), 2u + 3u * 3u + 1u)
      << "arrow steps, a plain last segment at the end";
}

}  // namespace
