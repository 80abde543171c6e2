// The player save record on disk: the first launch's exact file, old records replaced, repairs
// value by value, files that are not a record kept aside, ASCII names and number forms.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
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

std::string Lines(const LogCapture& log) {
  std::string all;
  for (const auto& e : log.Entries())
    all += e.message + "\n";
  return all;
}

class GameDataTest : public TestSupport::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    GameData::Data.reset();
    GameData::SetRules({});
  }
  void TearDown() override {
    GameData::Data.reset();
    GameData::SetRules({});
    WorldTest::TearDown();
  }
  std::string SavePath() const { return dir_.Path() + "/data/Velora/Pinwhistle.txt"; }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  std::string ReadSave() const { return Read(SavePath()); }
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
  EXPECT_EQ(d.CurrentLevelMap, 1);  // Missing, so 0 as constructed, which is no map.
  EXPECT_FALSE(d.Music);            // Missing values keep what a constructed record has.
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
  const std::pair<float, const char*> coins[] = {{150.0f, "\"Coin\":150.0,"},
                                                 {0.1f, "\"Coin\":0.1,"},
                                                 {1234567.0f, "\"Coin\":1234567.0,"},
                                                 {1e7f, "\"Coin\":1E+07,"},
                                                 {0.00001f, "\"Coin\":1E-05,"}};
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
  // Below zero is no balance a reader keeps, but the writer still writes what it is given.
  GameDataLocal negative;
  negative.Coin = -3.0f;
  EXPECT_NE(JsonCodec<GameDataLocal>::Write(negative).find("\"Coin\":-3.0,"), std::string::npos);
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

TEST_F(GameDataTest, TextThatIsNotARecordStartsOverAndIsKeptAside) {
  const std::pair<const char*, std::string> bad[] = {
      {"empty file", ""},
      {"not JSON", "{\"CurrentLevel\":"},
      {"binary garbage", std::string("\x00\xff\xfe{\x01", 5)},
      {"a list", "[1,2,3]"},
      {"null", "null"},
      {"a number", "42"},
      {"huge file", R"({"IsClearData":true,"Sticker":[)" + std::string(5 << 20, ' ') + "]}"},
  };
  for (const auto& [what, text] : bad) {
    SCOPED_TRACE(what);
    WriteSave(text);
    Engine::Prefs::SetString("Hand7_0_0", "paint");
    log_.Clear();
    GameData::LoadData();
    ASSERT_NE(GameData::Data, nullptr);
    EXPECT_EQ(ReadSave(), kFreshFile);
    EXPECT_FALSE(Engine::Prefs::HasKey("Hand7_0_0"));  // Really a fresh record.
    EXPECT_TRUE(log_.Contains(LogLevel::Warning, "Failed to load data from: " + SavePath()));
    EXPECT_EQ(Read(SavePath() + ".bad"), text);
    EXPECT_TRUE(log_.Contains(LogLevel::Warning, "is kept as " + SavePath() + ".bad"));
  }
  // The newest three stay: the huge file, the number before it, and the null before that.
  EXPECT_EQ(Read(SavePath() + ".bad.1"), "42");
  EXPECT_EQ(Read(SavePath() + ".bad.2"), "null");
  EXPECT_FALSE(std::filesystem::exists(SavePath() + ".bad.3"));
}

// A played record, and what a reader of it gets when one of its values is replaced by another
// text: the record with that one value mended, everything else as it was.
TEST_F(GameDataTest, EachValueThatCannotBeReadOrIsOutOfRangeTakesItsFreshValueAlone) {
  GameDataLocal played = FreshRecord();
  played.CurrentLevel = 12;
  played.CurrentLevelMap = 4;
  played.Coin = 340.5f;
  played.Sticker = {2, 5};
  played.DayReward = 3;
  played.DateTimeLogin = *DateTime::FromParts(2024, 3, 5, 8, 9, 10, DateTimeKind::Utc);
  played.OwnHands = {DefaultHand(), DataHand{2, true, true}};
  played.SlotHands.push_back(
      std::make_shared<DataSlotHand>(DataSlotHand{2, 0, false, true, true, 1, "Bolt", false}));
  played.IndexSlot = 1;
  played.FreeHint = 2;
  played.IsFinishTutorial = true;
  played.FirstPlayLevel = 12;
  const std::string playedText = JsonCodec<GameDataLocal>::Write(played);
  GameData::SetRules({20, {1, 2, 7}});

  struct Case {
    const char* field;  // The property whose value is replaced (the whole text for "").
    std::string value;  // Its text in the file.
    std::function<void(GameDataLocal&)> expected;  // What becomes of the played record.
    const char* warning;                           // Part of the warning naming the value.
  };
  const auto slot = [](GameDataLocal& d) -> DataSlotHand& { return *d.SlotHands[1]; };
  const Case cases[] = {
      {"CurrentLevel", R"("4")", [](auto& d) { d.CurrentLevel = 1; }, "CurrentLevel is \"4\""},
      {"CurrentLevel", "4.0", [](auto& d) { d.CurrentLevel = 4; }, nullptr},
      {"CurrentLevel", "2147483647", [](auto& d) { d.CurrentLevel = 1; },
       "CurrentLevel 2147483647"},
      {"CurrentLevel", "3000000000", [](auto& d) { d.CurrentLevel = 1; },
       "CurrentLevel is 3000000000"},
      {"CurrentLevel", "null", [](auto& d) { d.CurrentLevel = 1; }, "CurrentLevel is null"},
      {"CurrentLevelMap", "0", [](auto& d) { d.CurrentLevelMap = 1; }, "CurrentLevelMap 0"},
      {"CurrentLevelMap", "-3", [](auto& d) { d.CurrentLevelMap = 1; }, "CurrentLevelMap -3"},
      {"CurrentLevelMap", "500", [](auto& d) { d.CurrentLevelMap = 1; }, "CurrentLevelMap 500"},
      {"CurrentLevelMap", "20", [](auto& d) { d.CurrentLevelMap = 20; }, nullptr},
      {"DayReward", "1.5", [](auto& d) { d.DayReward = 0; }, "DayReward is 1.5"},
      {"DayReward", "-1", [](auto& d) { d.DayReward = 0; }, "DayReward -1"},
      {"FirstPlayLevel", "-7", [](auto& d) { d.FirstPlayLevel = 0; }, "FirstPlayLevel -7"},
      {"Music", "1", [](auto& d) { d.Music = true; }, "Music is 1"},
      {"Coin", R"("NaN")", [](auto& d) { d.Coin = 0; }, "Coin \"NaN\""},
      {"Coin", R"("Infinity")", [](auto& d) { d.Coin = 0; }, "Coin \"Infinity\""},
      {"Coin", "3.4e38", [](auto& d) { d.Coin = 0; }, "Coin 3.4E+38"},
      {"Coin", "-5", [](auto& d) { d.Coin = 0; }, "Coin -5.0"},
      {"Coin", R"("lots")", [](auto& d) { d.Coin = 0; }, "Coin is \"lots\""},
      {"Coin", "1e39", [](auto& d) { d.Coin = 0; }, "Coin is 1e+39"},
      {"DateTimeLogin", R"("2024-03-05T08:09:10.12345678Z")",
       [](auto& d) { d.DateTimeLogin.Ticks += 1234567; }, nullptr},
      {"DateTimeLogin", R"("yesterday")", [](auto& d) { d.DateTimeLogin = DateTime{}; },
       "DateTimeLogin is \"yesterday\""},
      {"DateTimeLogin", R"("2024-02-30T00:00:00")", [](auto& d) { d.DateTimeLogin = DateTime{}; },
       "DateTimeLogin"},
      {"Sticker", "[2,1.5,5]", [](auto&) {}, "Sticker[1] is 1.5"},
      {"Sticker", "[null,2,5]", [](auto&) {}, "Sticker[0] is null"},
      {"Sticker", R"({"a":1})", [](auto& d) { d.Sticker.clear(); }, "Sticker is {\"a\":1}"},
      {"IndexSlot", "99", [](auto& d) { d.IndexSlot = 0; }, "IndexSlot 99"},
      {"IndexSlot", "-1", [](auto& d) { d.IndexSlot = 0; }, "IndexSlot -1"},
      {"SlotHands", "[]",
       [](auto& d) {
         d.SlotHands = {std::make_shared<DataSlotHand>(StarterSlot())};
         d.IndexSlot = 0;
       },
       "SlotHands holds no slot"},
      {"SlotHands", "[null]",
       [](auto& d) {
         d.SlotHands = {std::make_shared<DataSlotHand>(StarterSlot())};
         d.IndexSlot = 0;
       },
       "SlotHands holds no slot"},
      {"SlotHands", "7",
       [](auto& d) {
         d.SlotHands = {std::make_shared<DataSlotHand>(StarterSlot())};
         d.IndexSlot = 0;
       },
       "SlotHands is 7"},
      {"SlotHands",
       std::string("[") + R"({"Id":99,"NameHand":"Lost"},{"Id":2,"PaintID":0,"IsConnect":true,)"
                          R"("IsStencil":true,"TextureID":1,"NameHand":"Bolt"}])",
       [](auto& d) {
         d.SlotHands.erase(d.SlotHands.begin());
         d.IndexSlot = 0;
       },
       "SlotHands[0] is of hand type 99"},
      {"SlotHands",
       R"([1,{"Id":2,"PaintID":0,"IsConnect":true,"IsStencil":true,"TextureID":1,"NameHand":"Bolt"}])",
       [](auto& d) { d.SlotHands[0] = nullptr; }, "SlotHands[0] is 1"},
      {"SlotHands",
       R"([{"Id":7,"PaintID":0,"IsClear":true,"IsConnect":true,"IsStencil":false,"TextureID":-1,)"
       R"("NameHand":"PlayTime","IsFreeEdit":true},{"Id":2,"PaintID":"x","IsConnect":"yes",)"
       R"("IsStencil":true,"TextureID":1,"NameHand":5}])",
       [&](auto& d) {
         slot(d).NameHand = "";
         slot(d).IsConnect = false;
       },
       "SlotHands[1].NameHand is 5"},
      {"OwnHands",
       R"([{"Id":7,"IsConnect":true,"IsUnlock":true},{"Id":42},{"Id":2,"IsConnect":true,"IsUnlock":true}])",
       [](auto&) {}, "OwnHands[1] is of hand type 42"},
      {"OwnHands", R"([{"Id":42}])", [](auto& d) { d.OwnHands = {DefaultHand()}; },
       "OwnHands holds no hand"},
      {"OwnHands", R"([{"IsUnlock":"yes"}])", [](auto& d) { d.OwnHands = {DefaultHand()}; },
       "OwnHands[0].IsUnlock is \"yes\""},
      {"UnLockHands", R"([{"Id":42,"CurrentShowAds":1},{"Id":2,"CurrentShowAds":"two"}])",
       [](auto& d) {
         d.UnLockHands = {DataUnlockAdsHand{2, 0}};
       },
       "UnLockHands[0] is of hand type 42"},
      {"IsClearData", "1", [](auto&) {}, "IsClearData is 1"},
      {"Unknown", std::string(100000, '[') + std::string(100000, ']'), [](auto&) {}, nullptr},
      {"", "\xef\xbb\xbf" + playedText, [](auto&) {}, nullptr},
  };
  for (const Case& c : cases) {
    const std::string text = *c.field == '\0' ? c.value : [&] {
      nlohmann::json j = nlohmann::json::parse(playedText);
      j.erase(c.field);
      return "{\"" + std::string(c.field) + "\":" + c.value + "," + j.dump().substr(1);
    }();
    SCOPED_TRACE(std::string(c.field) + " = " + c.value.substr(0, 60));
    GameDataLocal expected = played;
    expected.SlotHands = {std::make_shared<DataSlotHand>(*played.SlotHands[0]),
                          std::make_shared<DataSlotHand>(*played.SlotHands[1])};
    c.expected(expected);
    WriteSave(text);
    std::filesystem::remove(SavePath() + ".bad");
    Engine::Prefs::SetString("Hand2_0_0", "paint");
    log_.Clear();
    GameData::LoadData();
    EXPECT_EQ(ReadSave(), JsonCodec<GameDataLocal>::Write(expected));
    EXPECT_TRUE(Engine::Prefs::HasKey("Hand2_0_0"));  // Paint is wiped with a fresh record only.
    if (c.warning != nullptr) {
      EXPECT_TRUE(
          log_.Contains(LogLevel::Warning, "The save record " + SavePath() + ": " + c.warning))
          << Lines(log_);
      EXPECT_EQ(Read(SavePath() + ".bad"), text);
    } else {
      EXPECT_FALSE(log_.Contains(LogLevel::Warning, "The save record")) << Lines(log_);
      EXPECT_FALSE(std::filesystem::exists(SavePath() + ".bad"));
    }
  }
}

TEST_F(GameDataTest, AnEmptySlotSelectedStepsBackToTheSlotBeforeIt) {
  WriteSave(R"({"IsClearData":true,"CurrentLevel":3,"CurrentLevelMap":2,"IndexSlot":2,)"
            R"("SlotHands":[null,{"Id":7,"PaintID":0},null,{"Id":7,"PaintID":1}]})");
  GameData::LoadData();
  EXPECT_EQ(GameData::Data->SlotHands.size(), 4u);  // Empty slots keep their places.
  EXPECT_EQ(GameData::Data->IndexSlot, 1);
  WriteSave(R"({"IsClearData":true,"CurrentLevel":3,"CurrentLevelMap":2,"IndexSlot":0,)"
            R"("SlotHands":[null,null,{"Id":7,"PaintID":1}]})");
  GameData::LoadData();
  EXPECT_EQ(GameData::Data->IndexSlot, 2);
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
