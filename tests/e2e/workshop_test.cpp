// The workshop through the real executable and its input, entered by the inventory's Edit on a
// hand not yet assembled and left back to the inventory on it: by a script (assembled, sprayed
// and stuck with stickers, named; then a stencil on a second, paid visit) and by the autoplay
// bot (two new hands, one by each route). The painted textures are in the preference store, the
// slot's fields in the save record, and the hand shows its look at home and in the next level.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/core/base64.hpp"
#include "engine/core/core.hpp"
#include "engine/render/texture.hpp"
#include "game/hand/texture_hand.hpp"
#include "tests/e2e/game_process.hpp"
#include "tests/e2e/saved_record.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

// A player at level 6 with `coins` whose selected slot is the first extra hand, never assembled
// or finished, and with `more` other new hands from hand 2 on.
void WriteNewHandRecord(const std::string& dataDir, float coins = 0.0f, int more = 0) {
  DataLocal::GameDataLocal record = DataLocal::GameData::GetGameData();
  record.CurrentLevel = 6;
  record.CurrentLevelMap = 6;
  record.IsFinishTutorial = true;
  record.IsTutorialInGame = true;
  record.IsClearData = true;
  record.FreeHint = 2;
  record.Coin = coins;
  record.DateTimeLogin = *DataLocal::DateTime::ParseIso8601("2999-12-31T00:00:00Z");
  record.OwnHands.push_back(DataLocal::DataHand{1, false, true});
  record.SlotHands.push_back(std::make_shared<DataLocal::DataSlotHand>(
      DataLocal::DataSlotHand{1, 0, false, false, false, -1, "", true}));
  for (int id = 2; id < 2 + more; ++id) {
    record.OwnHands.push_back(DataLocal::DataHand{id, false, true});
    record.SlotHands.push_back(std::make_shared<DataLocal::DataSlotHand>(
        DataLocal::DataSlotHand{id, 0, false, false, false, -1, "", true}));
  }
  record.IndexSlot = 1;
  TestSupport::WriteRecord(dataDir, record);
}

// The wiper swept over the whole hand, row by row.
const char* const kClean =
    "{\"wait_for\": \"ClearHand\", \"timeout\": 20}\n{\"wait\": 1.0}\n"
    "{\"drag\": [\"ClearHand\", [0.15, 0.78], [0.85, 0.78], [0.85, 0.7], [0.15, 0.7], "
    "[0.15, 0.62], [0.85, 0.62], [0.85, 0.54], [0.15, 0.54], [0.15, 0.46], [0.85, 0.46], "
    "[0.85, 0.38], [0.15, 0.38], [0.15, 0.3], [0.85, 0.3], [0.85, 0.24], [0.15, 0.24]], "
    "\"hold\": 0.4, \"seconds\": 9}\n";

// Opens the cover, plugs each connector in, sprays red over the fingers, sticks the star on the
// palm, finishes and names the hand; back home.
const std::string kFirstVisit =
    std::string(
        "{\"wait_for\": \"btn_Inventory\", \"timeout\": 40}\n{\"wait\": 1.5}\n"
        "{\"tap\": \"btn_Inventory\"}\n{\"wait_for\": \"Slot 1_0\", \"timeout\": 5}\n"
        "{\"wait\": 1.0}\n{\"tap\": \"Slot 1_0\"}\n{\"wait\": 0.5}\n"
        "{\"tap\": \"OnClickBtnEdit\"}\n") +
    kClean +
    "{\"wait_for\": \"Cover\", \"timeout\": 10}\n{\"wait\": 1.0}\n{\"tap\": \"Cover\"}\n"
    "{\"wait\": 1.0}\n"
    "{\"drag\": [\"Connector 0\", \"SocketRed\"], \"hold\": 0.2, \"seconds\": 1.0}\n"
    "{\"drag\": [\"Connector 1\", \"SocketYellow\"], \"hold\": 0.2, \"seconds\": 1.0}\n"
    "{\"drag\": [\"Connector 2\", \"SocketBlue\"], \"hold\": 0.2, \"seconds\": 1.0}\n"
    "{\"wait\": 1.0}\n{\"tap\": \"btn_Next\"}\n"
    "{\"wait_for\": \"OnClickBtnSticker\", \"timeout\": 10}\n{\"wait\": 1.0}\n"
    "{\"tap\": \"OnClickBtnSticker\"}\n"
    "{\"wait_for\": \"OnClickBtnNext\", \"timeout\": 10}\n{\"wait\": 1.0}\n"
    "{\"drag\": [\"PaintPot Cherry\", [0.3, 0.5], [0.7, 0.5], [0.7, 0.4], [0.3, 0.4]], "
    "\"hold\": 1.2, \"seconds\": 3}\n"
    "{\"tap\": \"OnClickBtnNext\"}\n"
    "{\"wait_for\": \"btn_Finish\", \"timeout\": 10}\n{\"wait\": 1.0}\n"
    "{\"drag\": [\"Sticker Tool 0\", [0.47, 0.66]], \"hold\": 0.2, \"seconds\": 1.0}\n"
    "{\"wait\": 0.5}\n{\"tap\": \"btn_Finish\"}\n"
    "{\"wait_for\": \"btn_Submit\", \"timeout\": 10}\n{\"wait\": 0.8}\n"
    "{\"tap\": \"InputField\"}\n{\"key\": \"Bolt\"}\n{\"wait\": 0.3}\n{\"tap\": \"btn_Submit\"}\n"
    "{\"wait_for\": \"OnClickBtnSelect\", \"timeout\": 20}\n{\"wait\": 1.0}\n"
    "{\"quit\": true}\n";

// The stencil this time (no assembly, no name; the edit paid), then the hand chosen and the next
// level.
const std::string kSecondVisit =
    std::string(
        "{\"wait_for\": \"btn_Inventory\", \"timeout\": 40}\n{\"wait\": 1.5}\n"
        "{\"tap\": \"btn_Inventory\"}\n{\"wait_for\": \"Slot 1_0\", \"timeout\": 5}\n"
        "{\"wait\": 1.0}\n{\"tap\": \"Slot 1_0\"}\n{\"wait\": 0.5}\n"
        "{\"tap\": \"OnClickBtnEdit\"}\n") +
    kClean +
    "{\"wait_for\": \"OnClickBtnStencil\", \"timeout\": 10}\n{\"wait\": 1.0}\n"
    "{\"tap\": \"OnClickBtnStencil\"}\n"
    "{\"wait_for\": \"btn_Finish\", \"timeout\": 10}\n{\"wait\": 1.0}\n"
    "{\"tap\": \"Stencil 2\"}\n{\"wait\": 2.5}\n{\"tap\": \"btn_Finish\"}\n"
    "{\"wait_for\": \"OnClickBtnSelect\", \"timeout\": 20}\n{\"wait\": 1.0}\n"
    "{\"tap\": \"OnClickBtnSelect\"}\n{\"wait\": 1.0}\n{\"tap\": "
    "\"OnClickBtnStartFight\"}\n{\"wait_for\": \"btn_Scope\", \"timeout\": 20}\n"
    "{\"wait\": 1.0}\n{\"quit\": true}\n";

struct Paint {
  int entries = 0, red = 0, gold = 0;
};

// The slot's saved images in the preference store: how many, and their red and gold texels.
Paint SavedPaint(const std::string& dataDir, int id, int paintId) {
  Engine::Application::SetPersistentDataPath(dataDir);
  Engine::Prefs::Reload();
  Paint p;
  for (; Engine::Prefs::HasKey(HandLook::SaveName(id, paintId, p.entries)); ++p.entries) {
    auto image = LoadTexture::LoadFromData(
        LoadTexture::LoadBytes(HandLook::SaveName(id, paintId, p.entries)));
    EXPECT_NE(image, nullptr) << "entry " << p.entries << " is a Base64 PNG";
    if (!image) continue;
    for (const Engine::Color32& c : image->Pixels()) {
      p.red += c.r > 200 && c.g < 70 && c.b < 80;
      p.gold += c.r > 220 && c.g > 160 && c.b < 90;
    }
  }
  Engine::Prefs::Reload();
  return p;
}

std::string RunScript(const std::string& dataDir, const std::string& logFile,
                      const std::string& scriptFile, const std::string& script) {
  std::ofstream(scriptFile) << script;
  const TestSupport::GameRun run =
      TestSupport::RunGame({"--headless", "--data-dir", dataDir, "--log", logFile, "--script",
                            scriptFile, "--seconds", "300"});
  const std::string log = Engine::Files::ReadAll(logFile).value_or("");
  EXPECT_EQ(run.exitCode, 0) << log;
  EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
  return log;
}

TEST(WorkshopRun, ANewHandIsAssembledSprayedStuckAndNamedThenGivenAStencilAndPlayed) {
  TestSupport::TempDir dir, data;
  WriteNewHandRecord(data.Path(), 200.0f);

  const std::string first =
      RunScript(data.Path(), dir.File("first.log"), dir.File("first.jsonl"), kFirstVisit);
  DataLocal::GameDataLocal saved = TestSupport::SavedRecord(data.Path());
  ASSERT_EQ(saved.SlotHands.size(), 2u);
  const auto hand = saved.SlotHands[1];
  EXPECT_TRUE(hand->IsConnect) << "assembled";
  EXPECT_EQ(hand->NameHand, "Bolt");
  EXPECT_FALSE(hand->IsFreeEdit);
  EXPECT_FALSE(hand->IsStencil);
  EXPECT_TRUE(saved.IsTutorialConnect);
  const auto starter = saved.SlotHands[0];
  EXPECT_EQ(starter->NameHand, "PlayTime") << "the starter slot is left alone";
  EXPECT_TRUE(starter->IsFreeEdit);
  EXPECT_FALSE(starter->IsStencil);
  EXPECT_EQ(starter->TextureID, -1);
  const Paint paint = SavedPaint(data.Path(), 1, 0);
  EXPECT_EQ(paint.entries, 8) << "the palm, its collar and each finger's pieces";
  EXPECT_GT(paint.red, 200) << "the spray";
  EXPECT_GT(paint.gold, 50) << "the star sticker";
  EXPECT_FALSE(Engine::Prefs::HasKey(HandLook::SaveName(7, 0, 0)));
  EXPECT_NE(first.find("A hand model shows slot 1_0: saved paint on 8 of 8 pieces"),
            std::string::npos)
      << "home shows the painted hand";

  const std::string second =
      RunScript(data.Path(), dir.File("second.log"), dir.File("second.jsonl"), kSecondVisit);
  saved = TestSupport::SavedRecord(data.Path());
  ASSERT_EQ(saved.SlotHands.size(), 2u);
  EXPECT_TRUE(saved.SlotHands[1]->IsStencil);
  EXPECT_EQ(saved.SlotHands[1]->TextureID, 1) << "stencil button 2";
  EXPECT_EQ(saved.SlotHands[1]->NameHand, "Bolt") << "a finished hand keeps its name";
  EXPECT_FLOAT_EQ(saved.Coin, 0.0f) << "the second edit cost 200";
  EXPECT_NE(first.find("OpenPopUpInventoryEdit(slot 1)"), std::string::npos)
      << "the inventory reopened on the slot";
  EXPECT_EQ(SavedPaint(data.Path(), 1, 0).entries, 0) << "a stencil keeps no paint";
  EXPECT_EQ(saved.CurrentLevelMap, 6);
  // Shown at home after the visit, and again by the level's hand.
  const std::string stencil = "A hand model shows slot 1_0: stencil texture 1";
  const size_t home = second.find(stencil);
  ASSERT_NE(home, std::string::npos) << second;
  EXPECT_NE(second.find(stencil, home + 1), std::string::npos) << "in the level too";
}

TEST(WorkshopRun, TheBotBuildsTwoNewHandsOneByEachRouteAndPlaysTheLast) {
  TestSupport::TempDir dir, data;
  WriteNewHandRecord(data.Path(), 0.0f, 1);
  const TestSupport::GameRun run = TestSupport::RunGame(
      {"--headless", "--data-dir", data.Path(), "--log", dir.File("bot.log"), "--autoplay", "1"});
  const std::string log = Engine::Files::ReadAll(dir.File("bot.log")).value_or("");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("Workshop 1: wiped 10 of 10 dirt marks, 3 connectors plugged in, "
                            "stencil 2, named \"Bot 1\""),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("Workshop 2: wiped 10 of 10 dirt marks, 3 connectors plugged in, 2 "
                            "colours sprayed and 2 stickers stuck, named \"Bot 2\""),
            std::string::npos)
      << run.output;
  EXPECT_EQ(run.output.find("Workshop 3"), std::string::npos) << "two visits by default";
  EXPECT_NE(run.output.find("1 of 1 levels played"), std::string::npos);

  const DataLocal::GameDataLocal saved = TestSupport::SavedRecord(data.Path());
  ASSERT_EQ(saved.SlotHands.size(), 3u);
  EXPECT_TRUE(saved.SlotHands[1]->IsStencil);
  EXPECT_EQ(saved.SlotHands[1]->NameHand, "Bot 1");
  EXPECT_TRUE(saved.SlotHands[2]->IsConnect);
  EXPECT_FALSE(saved.SlotHands[2]->IsStencil);
  EXPECT_EQ(saved.SlotHands[2]->NameHand, "Bot 2");
  EXPECT_EQ(saved.IndexSlot, 2) << "chosen in the inventory that reopened on it";
  EXPECT_FLOAT_EQ(saved.Coin, 80.0f) << "free edits and items only: the level's coins alone";
  const Paint paint = SavedPaint(data.Path(), 2, 0);
  EXPECT_EQ(paint.entries, 14) << "hand 2's pieces";
  EXPECT_GT(paint.red, 200);
  const std::string painted = "A hand model shows slot 2_0: saved paint on 14 of 14 pieces";
  const size_t home = log.find(painted);
  ASSERT_NE(home, std::string::npos);
  EXPECT_NE(log.find(painted, home + 1), std::string::npos) << "in the level too";
}

}  // namespace
