// The player save record on disk: the first launch's exact file, old records replaced, repairs,
// ASCII names, number forms, and files that are not a record.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/save/game_data.hpp"
#include "tests/support/world_fixture.hpp"

using namespace DataLocal;
using Engine::LogCapture;
using Engine::LogLevel;

namespace {

const char* const kFreshFile =
    R"({"CurrentLevel":1,"CurrentLevelMap":1,"Music":true,"Sound":true,"Vibrate":true,"Coin":0.0,"Sticker":[],)"
    R"("DateTimeLogin":"0001-01-01T00:00:00","DayReward":0,"OwnHands":[{"Id":7,"IsConnect":true,"IsUnlock":true}],)"
    R"("SlotHands":[{"Id":7,"PaintID":0,"IsClear":true,"IsConnect":true,"IsStencil":false,"TextureID":-1,)"
    R"("NameHand":"PlayTime","IsFreeEdit":true}],"IndexSlot":0,"IsFinishTutorial":false,"IsTutorialConnect":false,)"
    R"("IsTutorialInGame":false,"UnLockHands":[],"FreeHint":-2,"IsRating":false,"IsClearData":true,"FirstPlayLevel":0})";

class GameDataTest : public TestSupport::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    GameData::Data.reset();
  }
  void TearDown() override {
    GameData::Data.reset();
    WorldTest::TearDown();
  }
  std::string SavePath() const { return dir_.Path() + "/data/Velora/Pinwhistle.txt"; }
  std::string ReadSave() const {
    std::ifstream in(SavePath(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  void WriteSave(const std::string& text) const {
    std::filesystem::create_directories(dir_.Path() + "/data/Velora");
    std::ofstream(SavePath(), std::ios::binary) << text;
  }
  LogCapture log_;
};

TEST_F(GameDataTest, FirstLaunchCreatesTheFolderAndWritesExactlyTheFreshRecord) {
  Engine::Prefs::SetString("Hand7_0_0", "old paint");
  GameData::LoadData();
  ASSERT_NE(GameData::Data, nullptr);
  EXPECT_EQ(ReadSave(), kFreshFile);
  EXPECT_EQ(GameData::FilePath(), SavePath());
  EXPECT_TRUE(GameData::Data->IsClearData);
  EXPECT_FALSE(Engine::Prefs::HasKey("Hand7_0_0"));
  EXPECT_TRUE(log_.Contains(LogLevel::Info, kFreshFile));
  EXPECT_TRUE(log_.Contains(LogLevel::Info, "Save data to: " + SavePath()));
  EXPECT_FALSE(std::filesystem::exists(SavePath() + ".tmp"));
}

TEST_F(GameDataTest, ARecordOfAnEarlierFormatStartsOverAndEmptiesThePreferences) {
  for (const char* old :
       {R"({"CurrentLevel":9,"Coin":500.0,"IsClearData":false})", R"({"CurrentLevel":9})"}) {
    SCOPED_TRACE(old);
    WriteSave(old);
    Engine::Prefs::SetString("Hand7_0_0", "paint");
    ASSERT_TRUE(Engine::Prefs::Save());
    GameData::LoadData();
    Engine::Prefs::Reload();  // What a restart after a crash here would find.
    EXPECT_EQ(GameData::Data->CurrentLevel, 1);
    EXPECT_EQ(GameData::Data->Coin, 0.0f);
    EXPECT_EQ(ReadSave(), kFreshFile);
    EXPECT_FALSE(Engine::Prefs::HasKey("Hand7_0_0"));
  }
}

TEST_F(GameDataTest, MissingListsAreRepairedAndEverythingElseIsKept) {
  WriteSave(R"({"FreeHint":3,"SlotHands":null,"CurrentLevel":5,"Coin":12.5,"IsClearData":true,)"
            R"("DateTimeLogin":"2024-03-05T08:09:10Z","Extra":{"ignored":[1,2]}})");
  Engine::Prefs::SetString("Hand7_0_0", "kept");
  GameData::LoadData();
  const GameDataLocal& d = *GameData::Data;
  EXPECT_EQ(d.CurrentLevel, 5);
  EXPECT_EQ(d.CurrentLevelMap, 0);  // Missing values keep what a constructed record has.
  EXPECT_FALSE(d.Music);
  EXPECT_EQ(d.Coin, 12.5f);
  EXPECT_EQ(d.FreeHint, 3);
  EXPECT_EQ(d.DateTimeLogin, DateTime::FromParts(2024, 3, 5, 8, 9, 10, DateTimeKind::Utc));
  EXPECT_TRUE(d.Sticker.empty());
  EXPECT_TRUE(d.UnLockHands.empty());
  ASSERT_EQ(d.OwnHands.size(), 1u);
  EXPECT_EQ(d.OwnHands[0].Id, 7);
  EXPECT_TRUE(d.OwnHands[0].IsConnect && d.OwnHands[0].IsUnlock);
  ASSERT_EQ(d.SlotHands.size(), 1u);
  EXPECT_EQ(d.SlotHands[0]->NameHand, "PlayTime");
  EXPECT_EQ(d.SlotHands[0]->TextureID, -1);
  EXPECT_TRUE(d.SlotHands[0]->IsClear);
  EXPECT_TRUE(Engine::Prefs::HasKey("Hand7_0_0"));
  EXPECT_NE(ReadSave().find(R"("DateTimeLogin":"2024-03-05T08:09:10Z")"), std::string::npos);

  WriteSave(R"({"IsClearData":true,"OwnHands":[],"SlotHands":[]})");
  GameData::LoadData();
  EXPECT_TRUE(GameData::Data->OwnHands.empty());  // Present but empty lists stay empty.
  EXPECT_TRUE(GameData::Data->SlotHands.empty());
}

TEST_F(GameDataTest, NamesOutsideAsciiAreStoredWithQuestionMarks) {
  GameData::LoadData();
  GameData::Data->SlotHands[0]->NameHand = "Zo\xc3\xab \xe6\x89\x8b\xf0\x9f\x96\x90 \"q\"\\\n";
  ASSERT_TRUE(GameData::SaveData());
  EXPECT_NE(ReadSave().find(R"("NameHand":"Zo? ?? \"q\"\\\n")"), std::string::npos);
  GameData::LoadData();
  EXPECT_EQ(GameData::Data->SlotHands[0]->NameHand, "Zo? ?? \"q\"\\\n");

  WriteSave(R"({"IsClearData":true,"SlotHands":[{"NameHand":"caf)"
            "\xc3\xa9"
            R"("}]})");
  GameData::LoadData();
  EXPECT_EQ(GameData::Data->SlotHands[0]->NameHand, "caf??");  // Each byte past ASCII reads as "?".
}

TEST_F(GameDataTest, CoinsAlwaysCarryAFractionAndDatesTheirKind) {
  const std::pair<float, const char*> coins[] = {
      {150.0f, "\"Coin\":150.0,"}, {0.1f, "\"Coin\":0.1,"},
      {-3.0f, "\"Coin\":-3.0,"},   {1234567.0f, "\"Coin\":1234567.0,"},
      {1e7f, "\"Coin\":1E+07,"},   {0.00001f, "\"Coin\":1E-05,"}};
  GameData::LoadData();
  for (auto [coin, text] : coins) {
    GameData::Data->Coin = coin;
    ASSERT_TRUE(GameData::SaveData());
    EXPECT_NE(ReadSave().find(text), std::string::npos) << text;
    GameData::LoadData();
    EXPECT_EQ(GameData::Data->Coin, coin);
  }
  GameData::Data->DateTimeLogin = *DateTime::FromParts(2023, 12, 31, 23, 59, 58, DateTimeKind::Utc);
  GameData::Data->DateTimeLogin.Ticks += 1234500;
  ASSERT_TRUE(GameData::SaveData());
  EXPECT_NE(ReadSave().find(R"("DateTimeLogin":"2023-12-31T23:59:58.12345Z")"), std::string::npos);
}

TEST_F(GameDataTest, NullSlotsStayNullThroughALoadAndASave) {
  WriteSave(
      R"({"IsClearData":true,"IndexSlot":1,"SlotHands":[null,{"Id":3,"PaintID":1,"NameHand":null}],)"
      R"("OwnHands":[null,{"Id":3}]})");
  GameData::LoadData();
  const auto& slots = GameData::Data->SlotHands;
  ASSERT_EQ(slots.size(), 2u);
  EXPECT_EQ(slots[0], nullptr);
  ASSERT_NE(slots[1], nullptr);
  EXPECT_EQ(slots[1]->Id, 3);
  EXPECT_EQ(slots[1]->NameHand, "");
  ASSERT_EQ(GameData::Data->OwnHands.size(), 1u);
  EXPECT_EQ(GameData::Data->OwnHands[0].Id, 3);
  EXPECT_NE(ReadSave().find(R"("SlotHands":[null,{"Id":3,"PaintID":1,)"), std::string::npos);
}

TEST_F(GameDataTest, AFileThatIsNotARecordGivesAFreshOne) {
  const std::pair<const char*, std::string> bad[] = {
      {"empty file", ""},
      {"not JSON", "{\"CurrentLevel\":"},
      {"binary garbage", std::string("\x00\xff\xfe{\x01", 5)},
      {"a list", "[1,2,3]"},
      {"null", "null"},
      {"a number", "42"},
      {"text for a number", R"({"IsClearData":true,"CurrentLevel":"5"})"},
      {"a fraction for a whole number", R"({"IsClearData":true,"DayReward":1.5})"},
      {"a number for a flag", R"({"IsClearData":1})"},
      {"null for a number", R"({"IsClearData":true,"CurrentLevel":null})"},
      {"a whole number out of range", R"({"IsClearData":true,"CurrentLevel":3000000000})"},
      {"a negative number out of range", R"({"IsClearData":true,"IndexSlot":-2147483649})"},
      {"coins out of range", R"({"IsClearData":true,"Coin":1e39})"},
      {"coins as words", R"({"IsClearData":true,"Coin":"lots"})"},
      {"an object for a list", R"({"IsClearData":true,"Sticker":{"a":1}})"},
      {"a fraction in a list", R"({"IsClearData":true,"Sticker":[1.5]})"},
      {"a null sticker", R"({"IsClearData":true,"Sticker":[null]})"},
      {"a number for a slot", R"({"IsClearData":true,"SlotHands":[1]})"},
      {"text for a hand flag", R"({"IsClearData":true,"OwnHands":[{"IsUnlock":"yes"}]})"},
      {"a number for a name", R"({"IsClearData":true,"SlotHands":[{"NameHand":5}]})"},
      {"not a date", R"({"IsClearData":true,"DateTimeLogin":"yesterday"})"},
      {"30 February", R"({"IsClearData":true,"DateTimeLogin":"2024-02-30T00:00:00"})"},
      {"null date", R"({"IsClearData":true,"DateTimeLogin":null})"},
      {"deep nesting",
       R"({"IsClearData":true,"x":)" + std::string(100000, '[') + std::string(100000, ']') + "}"},
      {"huge file", R"({"IsClearData":true,"Sticker":[)" + std::string(5 << 20, ' ') + "]}"},
  };
  for (const auto& [what, text] : bad) {
    SCOPED_TRACE(what);
    WriteSave(text);
    log_.Clear();
    GameData::LoadData();
    ASSERT_NE(GameData::Data, nullptr);
    EXPECT_EQ(ReadSave(), kFreshFile);
    EXPECT_TRUE(log_.Contains(LogLevel::Warning, "Failed to load data from: " + SavePath()));
  }
}

TEST_F(GameDataTest, MissingFileAndFailedWritesAreLogged) {
  std::filesystem::create_directories(dir_.Path() + "/data/Velora");
  GameData::LoadData();
  EXPECT_TRUE(log_.Contains(LogLevel::Warning, "Failed to load data from: " + SavePath()));
  EXPECT_EQ(ReadSave(), kFreshFile);

  log_.Clear();
  GameData::LoadData();
  EXPECT_TRUE(
      log_.Contains(LogLevel::Info, "<color=green>Loaded all data from: </color>" + SavePath()));

  std::filesystem::remove(SavePath());
  std::filesystem::create_directories(SavePath());  // A folder where the file should be.
  log_.Clear();
  EXPECT_FALSE(GameData::SaveData());
  EXPECT_TRUE(log_.Contains(LogLevel::Error, "Failed to save data to: " + SavePath()));
  EXPECT_TRUE(log_.Contains(LogLevel::Error, "Error "));
  EXPECT_EQ(GameData::Data->CurrentLevel, 1);
  EXPECT_EQ(DataLocalStore<GameDataLocal>::GetFilePath("Velora", ""), dir_.Path() + "/data/Velora");
}

TEST(DateTimeTest, CalendarFieldsAndIsoText) {
  DateTime epoch = *DateTime::FromParts(1970, 1, 1);
  EXPECT_EQ(epoch.Ticks, DateTime::kUnixEpochTicks);
  DateTime leap = *DateTime::FromParts(2024, 2, 29, 13, 14, 15, DateTimeKind::Utc);
  EXPECT_EQ(leap.Year(), 2024);
  EXPECT_EQ(leap.Month(), 2);
  EXPECT_EQ(leap.Day(), 29);
  EXPECT_EQ(leap.Hour(), 13);
  EXPECT_EQ(leap.ToIso8601(), "2024-02-29T13:14:15Z");
  EXPECT_EQ(DateTime{}.ToIso8601(), "0001-01-01T00:00:00");
  EXPECT_EQ((DateTime{DateTime::kMaxTicks, DateTimeKind::Utc}.ToIso8601()),
            "9999-12-31T23:59:59.9999999Z");
  EXPECT_FALSE(DateTime::FromParts(2023, 2, 29));
  EXPECT_FALSE(DateTime::FromParts(0, 1, 1));

  const std::pair<const char*, const char*> parsed[] = {
      {"0001-01-01T00:00:00", "0001-01-01T00:00:00"},
      {"2024-03-05T08:09:10.5Z", "2024-03-05T08:09:10.5Z"},
      {"2024-03-05T08:09:10+02:00", "2024-03-05T06:09:10Z"},
      {"2024-01-01T00:30:00-01:00", "2024-01-01T01:30:00Z"},
  };
  for (auto [in, out] : parsed) {
    auto d = DateTime::ParseIso8601(in);
    ASSERT_TRUE(d) << in;
    EXPECT_EQ(d->ToIso8601(), out);
  }
  for (const char* bad :
       {"", "2024-03-05", "2024-03-05 08:09:10", "2024-13-01T00:00:00", "2024-03-05T08:09:10Zx",
        "0001-01-01T00:00:00+01:00", "2024-03-05T08:09:10."})
    EXPECT_FALSE(DateTime::ParseIso8601(bad)) << bad;
  DateTime now = DateTime::UtcNow();
  EXPECT_EQ(now.Kind, DateTimeKind::Utc);
  EXPECT_GE(now.Year(), 2024);
}

}  // namespace
