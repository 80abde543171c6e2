// The preference store: values by key that survive a restart; an unreadable file is not fatal.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/world_fixture.hpp"

using namespace Engine;

namespace {

using PrefsTest = TestSupport::WorldTest;

TEST_F(PrefsTest, ValuesSurviveARestartOnlyAfterSave) {
  Prefs::SetString("name", "Claw");
  Prefs::SetInt("level", 7);
  Prefs::SetFloat("volume", 0.5f);
  ASSERT_TRUE(Prefs::Save());
  Prefs::SetInt("unsaved", 1);
  Prefs::Reload();
  EXPECT_EQ(Prefs::GetString("name"), "Claw");
  EXPECT_EQ(Prefs::GetInt("level"), 7);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("volume"), 0.5f);
  EXPECT_FALSE(Prefs::HasKey("unsaved"));
  EXPECT_EQ(Prefs::GetInt("missing", 3), 3);
  EXPECT_FALSE(Files::Exists(Prefs::FilePath() + ".tmp"));
}

TEST_F(PrefsTest, DeleteAndDeleteAll) {
  Prefs::SetInt("a", 1);
  Prefs::SetInt("b", 2);
  Prefs::DeleteKey("a");
  EXPECT_FALSE(Prefs::HasKey("a"));
  EXPECT_TRUE(Prefs::HasKey("b"));
  Prefs::DeleteAll();
  EXPECT_FALSE(Prefs::HasKey("b"));
}

TEST_F(PrefsTest, AReadOfTheWrongTypeGivesTheDefault) {
  Prefs::SetString("k", "text");
  EXPECT_EQ(Prefs::GetInt("k", 9), 9);
}

TEST_F(PrefsTest, AnUnreadableFileGivesAnEmptyStoreAndAnError) {
  {
    std::ofstream out(Prefs::FilePath());
    out << "{ this is not json";
  }
  Prefs::Reload();
  LogCapture capture;
  EXPECT_FALSE(Prefs::HasKey("anything"));
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "unreadable"));
  Prefs::SetInt("fresh", 1);
  EXPECT_TRUE(Prefs::Save());
  Prefs::Reload();
  EXPECT_EQ(Prefs::GetInt("fresh"), 1);
}

TEST_F(PrefsTest, QuitFlushesTheStore) {
  Prefs::SetInt("x", 42);
  World().SendApplicationQuit();
  Prefs::Reload();
  EXPECT_EQ(Prefs::GetInt("x"), 42);
}

}  // namespace
