// The preference store: values by key that survive a restart; an unreadable file or entry costs
// only itself and is kept aside.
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

TEST_F(PrefsTest, AnUnreadableFileGivesAnEmptyStoreAndIsKeptAside) {
  const std::pair<const char*, std::string> files[] = {
      {"not JSON", "{ this is not json"},
      {"not an object", "[1, 2]"},
      {"over the size limit", "{\"a\": \"" + std::string(Prefs::kMaxFileBytes, 'x') + "\"}"},
  };
  for (const auto& [what, text] : files) {
    SCOPED_TRACE(what);
    std::ofstream(Prefs::FilePath(), std::ios::binary) << text;
    Prefs::Reload();
    LogCapture capture;
    EXPECT_FALSE(Prefs::HasKey("a"));
    EXPECT_EQ(capture.Count(LogLevel::Error), 1);
    EXPECT_EQ(Files::ReadAll(Prefs::FilePath() + ".bad"), text);
    Prefs::SetInt("fresh", 1);
    EXPECT_TRUE(Prefs::Save());
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetInt("fresh"), 1);
  }
}

TEST_F(PrefsTest, AnEntryThatCannotBeReadCostsThatEntryOnly) {
  const std::string text = R"({
    "Hand7_0_0": {"type": "string", "value": "iVBORw0KGgo="},
    "wrong type": {"type": "int", "value": "seven"},
    "no value": {"type": "string"},
    "not an entry": 5,
    "unknown type": {"type": "vector", "value": [1, 2, 3]},
    "too big": {"type": "int", "value": 3000000000},
    "level": {"type": "int", "value": 7},
    "volume": {"type": "float", "value": 0.25}
  })";
  std::ofstream(Prefs::FilePath(), std::ios::binary) << text;
  Prefs::Reload();
  LogCapture capture;
  EXPECT_EQ(Prefs::GetString("Hand7_0_0"), "iVBORw0KGgo=");
  EXPECT_EQ(Prefs::GetInt("level"), 7);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("volume"), 0.25f);
  for (const char* dropped :
       {"wrong type", "no value", "not an entry", "unknown type", "too big"}) {
    EXPECT_FALSE(Prefs::HasKey(dropped)) << dropped;
    EXPECT_TRUE(capture.Contains(LogLevel::Warning,
                                 std::string("the entry '") + dropped + "' cannot be read"));
  }
  EXPECT_EQ(Files::ReadAll(Prefs::FilePath() + ".bad"), text);
  // What is written back at quit is everything that was read.
  World().SendApplicationQuit();
  Prefs::Reload();
  EXPECT_EQ(Prefs::GetString("Hand7_0_0"), "iVBORw0KGgo=");
  EXPECT_EQ(Prefs::GetInt("level"), 7);
}

TEST_F(PrefsTest, QuitFlushesTheStore) {
  Prefs::SetInt("x", 42);
  World().SendApplicationQuit();
  Prefs::Reload();
  EXPECT_EQ(Prefs::GetInt("x"), 42);
}

}  // namespace
