// The framework logger: joining, formatting and levels as the engine log receives them.
#include "framework/debug/quillog.hpp"

#include <gtest/gtest.h>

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
