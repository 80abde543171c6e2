// File helpers: the change hook that the browser build copies its data directory from, and the
// copies of unreadable files kept aside.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/world_fixture.hpp"

using namespace Engine;

namespace {

std::vector<std::string> g_changes;

class FilesChangeHookTest : public TestSupport::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    g_changes.clear();
    Files::SetChangeHook([](const std::string& path) { g_changes.push_back(path); });
  }
  void TearDown() override {
    Files::SetChangeHook(nullptr);
    WorldTest::TearDown();
  }
};

TEST_F(FilesChangeHookTest, EveryKindOfChangeReportsItsPathOnceItHasHappened) {
  const std::string file = dir_.File("save.txt");
  ASSERT_TRUE(Files::WriteAtomically(file, "one"));
  // The temporary file, then the replaced one: the copy after the last sees the whole change.
  ASSERT_EQ(g_changes, (std::vector<std::string>{file + ".tmp", file}));

  g_changes.clear();
  ASSERT_TRUE(Files::WriteAndSync(file, "two"));
  ASSERT_TRUE(Files::Rename(file, file + ".old"));
  ASSERT_TRUE(Files::Remove(file + ".old"));
  ASSERT_TRUE(Files::CreateDirectories(dir_.File("a/b")));
  EXPECT_EQ(g_changes,
            (std::vector<std::string>{file, file + ".old", file + ".old", dir_.File("a/b")}));
}

TEST_F(FilesChangeHookTest, ReplacingAFileWithTheBytesItHoldsWritesNothing) {
  const std::string file = dir_.File("save.txt");
  ASSERT_TRUE(Files::WriteAtomically(file, "same"));
  g_changes.clear();
  EXPECT_TRUE(Files::WriteAtomically(file, "same"));
  EXPECT_TRUE(g_changes.empty());
  // Longer, shorter or other bytes are written.
  for (const char* bytes : {"same and more", "sam", "Sam"}) {
    g_changes.clear();
    ASSERT_TRUE(Files::WriteAtomically(file, bytes));
    EXPECT_EQ(g_changes.back(), file);
    EXPECT_EQ(Files::ReadAll(file), bytes);
  }
}

TEST_F(FilesChangeHookTest, FailuresReportNothing) {
  const std::string missingDir = dir_.File("missing/save.txt");
  EXPECT_FALSE(Files::WriteAtomically(missingDir, "x"));
  EXPECT_FALSE(Files::WriteAndSync(missingDir, "x"));
  EXPECT_FALSE(Files::Rename(dir_.File("none"), dir_.File("other")));
  EXPECT_TRUE(g_changes.empty());
}

TEST_F(FilesChangeHookTest, ThePreferenceStoreSavesThroughTheHelpers) {
  Prefs::SetInt("level", 3);
  ASSERT_TRUE(Prefs::Save());
  ASSERT_FALSE(g_changes.empty());
  EXPECT_EQ(g_changes.back(), Prefs::FilePath());
}

TEST_F(FilesChangeHookTest, KeepingAsideHoldsTheNewestFewCopiesUnderTheirOldBytes) {
  const std::string file = dir_.File("save.txt");
  for (const char* bytes : {"one", "two", "three", "four"}) {
    ASSERT_TRUE(Files::WriteAtomically(file, bytes));
    EXPECT_EQ(Files::KeepAside(file, 3), file + ".bad");
  }
  // Replacing the file afterwards leaves the kept bytes as they were.
  ASSERT_TRUE(Files::WriteAtomically(file, "five"));
  EXPECT_EQ(Files::ReadAll(file + ".bad"), "four");
  EXPECT_EQ(Files::ReadAll(file + ".bad.1"), "three");
  EXPECT_EQ(Files::ReadAll(file + ".bad.2"), "two");
  EXPECT_FALSE(Files::Exists(file + ".bad.3"));
  std::string error;
  EXPECT_FALSE(Files::KeepAside(dir_.File("missing"), 3, &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
