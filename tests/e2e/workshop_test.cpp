// The workshop through the real executable and its input: from home, Hands and a new hand's
// Edit open the workshop on its slot; the hand is cleaned, sprayed in two colours and
// saved; the painted textures are in the preference store and the slot is recorded as painted,
// and the next level starts.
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

// Sweeps the wiper over the hand, sprays red over the fingers and yellow over the palm, and goes
// on to the next level.
const char* const kVisit =
    "{\"wait_for\": \"btn_Inventory\", \"timeout\": 40}\n{\"wait\": 1.5}\n"
    "{\"tap\": \"btn_Inventory\"}\n{\"wait_for\": \"Slot 2_0\", \"timeout\": 5}\n"
    "{\"wait\": 1.0}\n{\"tap\": \"Slot 2_0\"}\n{\"wait\": 0.5}\n{\"tap\": \"OnClickBtnEdit\"}\n"
    "{\"wait_for\": \"ClearHand\", \"timeout\": 20}\n{\"wait\": 1.0}\n"
    "{\"drag\": [\"ClearHand\", [0.2, 0.75], [0.8, 0.75], [0.8, 0.65], [0.2, 0.65], [0.2, 0.55], "
    "[0.8, 0.55], [0.8, 0.45], [0.2, 0.45], [0.2, 0.35], [0.8, 0.35]], \"hold\": 0.4, "
    "\"seconds\": 6}\n"
    "{\"wait_for\": \"OnClickBtnNext\", \"timeout\": 10}\n{\"wait\": 1.0}\n"
    "{\"drag\": [\"PaintPot Cherry\", [0.35, 0.55], [0.65, 0.55], [0.65, 0.62], [0.35, 0.62]], "
    "\"hold\": 1.2, \"seconds\": 3}\n"
    "{\"tap\": \"Paint 1\"}\n{\"wait\": 0.5}\n"
    "{\"drag\": [\"PaintPot Sunny\", [0.35, 0.74], [0.65, 0.74], [0.65, 0.8], [0.35, 0.8]], "
    "\"hold\": 1.2, \"seconds\": 3}\n"
    "{\"tap\": \"OnClickBtnNext\"}\n"
    "{\"wait_for\": \"OnClickBtnSelect\", \"timeout\": 20}\n{\"wait\": 1.0}\n"
    "{\"tap\": \"Card/OnClickBtnBack\"}\n{\"wait\": 0.5}\n"
    "{\"tap\": \"OnClickBtnStartFight\"}\n{\"wait_for\": \"btn_Scope\", \"timeout\": 20}\n"
    "{\"wait\": 1.0}\n{\"quit\": true}\n";

TEST(WorkshopRun, ANewHandIsCleanedSprayedInTwoColoursSavedAndTheNextLevelPlayed) {
  TestSupport::TempDir dir, data;
  DataLocal::GameDataLocal record = DataLocal::GameData::GetGameData();
  record.CurrentLevel = 6;
  record.CurrentLevelMap = 6;
  record.IsFinishTutorial = true;
  record.IsTutorialInGame = true;
  record.IsClearData = true;
  record.FreeHint = 2;
  record.DateTimeLogin = *DataLocal::DateTime::ParseIso8601("2999-12-31T00:00:00Z");
  // Hand 2, green and orange: the red and yellow sprayed on it are the paints'.
  record.OwnHands.push_back(DataLocal::DataHand{2, false, true});
  record.SlotHands.push_back(std::make_shared<DataLocal::DataSlotHand>(
      DataLocal::DataSlotHand{2, 0, false, false, false, -1, "", true}));
  TestSupport::WriteRecord(data.Path(), record);
  std::ofstream(dir.File("visit.jsonl")) << kVisit;
  const TestSupport::GameRun run =
      TestSupport::RunGame({"--headless", "--data-dir", data.Path(), "--log", dir.File("game.log"),
                            "--script", dir.File("visit.jsonl"), "--seconds", "200"});
  const std::string log = Engine::Files::ReadAll(dir.File("game.log")).value_or("");
  ASSERT_EQ(run.exitCode, 0) << log;
  EXPECT_EQ(log.find("[error]"), std::string::npos) << log;

  // Every paintable piece of the claw has its entry, and together they hold both colours.
  Engine::Application::SetPersistentDataPath(data.Path());
  Engine::Prefs::Reload();
  int entries = 0, red = 0, yellow = 0;
  for (; Engine::Prefs::HasKey(HandLook::SaveName(2, 0, entries)); ++entries) {
    auto image =
        LoadTexture::LoadFromData(LoadTexture::LoadBytes(HandLook::SaveName(2, 0, entries)));
    ASSERT_NE(image, nullptr) << "entry " << entries << " is a Base64 PNG";
    for (const Engine::Color32& c : image->Pixels()) {
      red += c.r > 200 && c.g < 90 && c.b < 90;
      yellow += c.r > 200 && c.g > 170 && c.b < 90;
    }
  }
  EXPECT_GE(entries, 5) << "the palm, its collar and each finger's pieces";
  EXPECT_GT(red, 200);
  EXPECT_GT(yellow, 200);
  Engine::Prefs::Reload();

  const DataLocal::GameDataLocal saved = TestSupport::SavedRecord(data.Path());
  ASSERT_EQ(saved.SlotHands.size(), 2u);
  EXPECT_FALSE(saved.SlotHands[1]->IsStencil) << "decorated by paint";
  EXPECT_TRUE(saved.IsTutorialConnect) << "the workshop's guidance is done";
  EXPECT_EQ(saved.CurrentLevelMap, 6);
}

}  // namespace
