// The hands through the real executable and its input: at the first-hand level the tutorial
// leads from home through Hands to the new hand's edit and into the workshop, the hand is
// decorated, the inventory reopens on it, it is chosen and the next level is played with it (its
// paint seen on the level's claw in a screenshot); and a hand bought in the shop is edited and
// played with.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/core/core.hpp"
#include "engine/render/texture.hpp"
#include "game/hand/texture_hand.hpp"
#include "game/screens/screen_common.hpp"
#include "tests/e2e/game_process.hpp"
#include "tests/e2e/saved_record.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using Engine::Color;

// The workshop visit of a new hand: the wiper swept over the whole hand, which finishes the
// cleaning; the cover opened and the three connectors plugged in; the spray route, the big brush
// and the Ocean paint sprayed over the hand's front, then, the hand turned by drags, over its
// back (which the level's view shows); Next, Finish with no sticker, the name entered; the
// inventory that reopens is waited for.
std::string WorkshopVisit(const std::string& name) {
  const std::string spray =
      "{\"drag\": [\"PaintPot Ocean\", [0.3, 0.5], [0.7, 0.5], [0.7, 0.58], [0.3, 0.58], "
      "[0.3, 0.66], [0.7, 0.66], [0.7, 0.74], [0.3, 0.74], [0.3, 0.8], [0.7, 0.8]], "
      "\"hold\": 1.2, \"seconds\": 5}\n";
  const std::string turn =
      "{\"drag\": [[0.5, 0.62], [0.95, 0.62]], \"seconds\": 0.8}\n{\"wait\": 0.5}\n";
  return "{\"wait_for\": \"ClearHand\", \"timeout\": 20}\n{\"wait\": 1.0}\n"
         "{\"drag\": [\"ClearHand\", [0.15, 0.28], [0.85, 0.28], [0.85, 0.34], [0.15, 0.34], "
         "[0.15, 0.4], [0.85, 0.4], [0.85, 0.46], [0.15, 0.46], [0.15, 0.52], [0.85, 0.52], "
         "[0.85, 0.58], [0.15, 0.58], [0.15, 0.64], [0.85, 0.64], [0.85, 0.7], [0.15, 0.7], "
         "[0.15, 0.76], [0.85, 0.76]], \"hold\": 0.4, \"seconds\": 9}\n"
         "{\"wait_for\": \"Cover\", \"timeout\": 10}\n{\"wait\": 1.0}\n{\"tap\": \"Cover\"}\n"
         "{\"wait\": 1.0}\n"
         "{\"drag\": [\"Connector 0\", \"SocketRed\"], \"hold\": 0.2, \"seconds\": 1.0}\n"
         "{\"drag\": [\"Connector 1\", \"SocketYellow\"], \"hold\": 0.2, \"seconds\": 1.0}\n"
         "{\"drag\": [\"Connector 2\", \"SocketBlue\"], \"hold\": 0.2, \"seconds\": 1.0}\n"
         "{\"wait\": 1.0}\n{\"tap\": \"btn_Next\"}\n"
         "{\"wait_for\": \"OnClickBtnSticker\", \"timeout\": 10}\n{\"wait\": 1.0}\n"
         "{\"tap\": \"OnClickBtnSticker\"}\n"
         "{\"wait_for\": \"OnClickBtnNext\", \"timeout\": 10}\n"
         "{\"wait\": 1.0}\n{\"tap\": \"Paint 2\"}\n{\"wait\": 0.5}\n"
         "{\"drag\": [\"Handle Area/Handle\", \"Brush/Big\"], \"seconds\": 0.5}\n"
         "{\"wait\": 0.3}\n" +
         spray + turn + turn + spray +
         "{\"tap\": \"OnClickBtnNext\"}\n"
         "{\"wait_for\": \"btn_Finish\", \"timeout\": 10}\n{\"wait\": 1.0}\n"
         "{\"tap\": \"btn_Finish\"}\n"
         "{\"wait_for\": \"btn_Submit\", \"timeout\": 10}\n{\"wait\": 0.8}\n"
         "{\"tap\": \"InputField\"}\n{\"key\": \"" +
         name +
         "\"}\n{\"wait\": 0.3}\n{\"tap\": \"btn_Submit\"}\n"
         "{\"wait_for\": \"OnClickBtnSelect\", \"timeout\": 20}\n{\"wait\": 1.0}\n";
}

// The Ocean paint as light shows it: blue, little red, and green well below the blue (the sky's
// teal and the scope button are not).
bool Ocean(const Color& c) {
  return c.b > 0.5f && c.r < 0.35f && c.g < c.b - 0.2f;
}

// Ocean pixels (every other one each way) in a part of an image, by fractions from the top left.
int OceanIn(const Engine::Texture2D& image, float x0, float x1, float top, float bottom) {
  int n = 0;
  const int w = image.Width(), h = image.Height();
  for (int y = static_cast<int>((1.0f - bottom) * h); y < static_cast<int>((1.0f - top) * h);
       y += 2)
    for (int x = static_cast<int>(x0 * w); x < static_cast<int>(x1 * w); x += 2)
      n += Ocean(image.GetPixel(x, y).ToColor());
  return n;
}

// A player past the tutorial with the starter and the first extra hand.
DataLocal::GameDataLocal Player(int level) {
  DataLocal::GameDataLocal record = DataLocal::GameData::GetGameData();
  record.CurrentLevel = level;
  record.CurrentLevelMap = level;
  record.IsFinishTutorial = true;
  record.IsTutorialInGame = true;
  record.IsClearData = true;
  record.FreeHint = 2;
  record.DateTimeLogin = *DataLocal::DateTime::ParseIso8601("2999-12-31T00:00:00Z");
  record.OwnHands.push_back(DataLocal::DataHand{1, false, true});
  record.SlotHands.push_back(Screens::NewSlot(1, 0));
  return record;
}

// The painted textures of slot (id, paintId) in the run's preference store, and how many of
// their pixels are Ocean.
int SavedOcean(const std::string& dataDir, int id, int paintId, int* entries) {
  const std::string before = Engine::Application::PersistentDataPath();
  Engine::Application::SetPersistentDataPath(dataDir);
  Engine::Prefs::Reload();
  int ocean = 0;
  *entries = 0;
  for (; Engine::Prefs::HasKey(HandLook::SaveName(id, paintId, *entries)); ++*entries) {
    auto image = LoadTexture::LoadFromData(
        LoadTexture::LoadBytes(HandLook::SaveName(id, paintId, *entries)));
    if (image == nullptr) continue;
    for (const Engine::Color32& c : image->Pixels())
      ocean += Ocean(c.ToColor());
  }
  Engine::Application::SetPersistentDataPath(before);
  Engine::Prefs::Reload();
  return ocean;
}

std::string NotBuiltLines(const std::string& log) {
  std::string lines;
  size_t at = 0;
  while ((at = log.find("has no template", at)) != std::string::npos) {
    const size_t start = log.rfind('\n', at);
    lines += log.substr(start == std::string::npos ? 0 : start, log.find('\n', at) - start);
    ++at;
  }
  return lines;
}

TEST(HandsRun, TheTutorialLeadsIntoTheWorkshopAndTheDecoratedHandPlaysTheNextLevel) {
  TestSupport::TempDir dir, data;
  DataLocal::GameDataLocal record = Player(4);  // The level after the first hand is given.
  record.IsTutorialInGame = false;
  TestSupport::WriteRecord(data.Path(), record);
  // The visit on the simulated clock, so a busy machine plays it as an idle one does.
  std::ofstream(dir.File("tutorial.jsonl"))
      << "{\"wait_for\": \"TutorialGame\", \"timeout\": 40}\n{\"wait\": 1.5}\n"
         "{\"tap\": \"btn_Inventory\"}\n{\"wait_for\": \"Slot 1_0\", \"timeout\": 5}\n"
         "{\"wait\": 1.0}\n{\"tap\": \"Slot 1_0\"}\n{\"wait\": 1.0}\n"
         "{\"tap\": \"OnClickBtnEdit\"}\n"
      << WorkshopVisit("Grip")
      << "{\"tap\": \"OnClickBtnSelect\"}\n{\"wait\": 1.0}\n{\"quit\": true}\n";
  const TestSupport::GameRun run = TestSupport::RunGame(
      {"--headless", "--size", "540x960", "--data-dir", data.Path(), "--log", dir.File("game.log"),
       "--script", dir.File("tutorial.jsonl"), "--seconds", "200"});
  const std::string log = Engine::Files::ReadAll(dir.File("game.log")).value_or("");
  ASSERT_EQ(run.exitCode, 0) << run.output << log;
  EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
  EXPECT_EQ(NotBuiltLines(log), "");
  EXPECT_NE(log.find("OpenPopUpInventoryEdit(slot 1)"), std::string::npos)
      << "the inventory reopened on the slot just edited";

  const DataLocal::GameDataLocal saved = TestSupport::SavedRecord(data.Path());
  EXPECT_TRUE(saved.IsTutorialInGame) << "the tutorial is done for good";
  EXPECT_EQ(saved.IndexSlot, 1) << "the decorated hand was chosen";
  ASSERT_EQ(saved.SlotHands.size(), 2u);
  EXPECT_TRUE(saved.SlotHands[1]->IsConnect) << "assembled";
  EXPECT_EQ(saved.SlotHands[1]->NameHand, "Grip");
  EXPECT_FLOAT_EQ(saved.Coin, record.Coin) << "its first visit was free";
  int entries = 0;
  EXPECT_GT(SavedOcean(data.Path(), 1, 0, &entries), 500) << "sprayed Ocean";
  EXPECT_GE(entries, 5);

  // The next level in a window: the level's claw, at the bottom right, wears the paint (hand 1's
  // own colours hold no blue).
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "xvfb-run is not installed";
  std::ofstream(dir.File("level.jsonl"))
      << "{\"wait_for\": \"OnClickBtnStartFight\", \"timeout\": 40}\n{\"wait\": 1.5}\n"
         "{\"tap\": \"OnClickBtnStartFight\"}\n{\"wait_for\": \"btn_Scope\", \"timeout\": 20}\n"
         "{\"wait\": 1.5}\n{\"screenshot\": \"level.png\"}\n{\"quit\": true}\n";
  const TestSupport::GameRun level = TestSupport::RunGame(
      {"--size", "540x960", "--data-dir", data.Path(), "--log", dir.File("level.log"),
       "--screenshot-dir", dir.Path(), "--script", dir.File("level.jsonl")},
      TestSupport::kVirtualDisplay);
  ASSERT_EQ(level.exitCode, 0) << level.output
                               << Engine::Files::ReadAll(dir.File("level.log")).value_or("");
  std::string error;
  const auto shot =
      Engine::Texture2D::Decode(*Engine::Files::ReadAll(dir.File("level.png")), &error);
  ASSERT_TRUE(shot) << error;
  EXPECT_GT(OceanIn(*shot, 0.5f, 1.0f, 0.6f, 0.8f), 30) << "the painted claw in the level";
}

TEST(HandsRun, AHandBoughtInTheShopIsEditedChosenAndPlayed) {
  TestSupport::TempDir dir, data;
  DataLocal::GameDataLocal record = Player(8);  // Hand 2 unlocks at level 7.
  record.Coin = 620;
  TestSupport::WriteRecord(data.Path(), record);
  std::ofstream(dir.File("shop.jsonl"))
      << "{\"wait_for\": \"OnClickBtnShop\", \"timeout\": 40}\n{\"wait\": 1.5}\n"
         "{\"tap\": \"OnClickBtnShop\"}\n{\"wait_for\": \"Hand 2\", \"timeout\": 5}\n"
         "{\"wait\": 1.0}\n{\"tap\": \"Hand 2\"}\n{\"wait\": 0.5}\n{\"tap\": \"btn_Price\"}\n"
         "{\"wait\": 0.5}\n{\"tap\": \"Card/OnClickBtnBack\"}\n{\"wait\": 0.5}\n"
         "{\"tap\": \"btn_Inventory\"}\n{\"wait_for\": \"Slot 2_0\", \"timeout\": 5}\n"
         "{\"wait\": 1.0}\n{\"tap\": \"Slot 2_0\"}\n{\"wait\": 0.5}\n"
         "{\"tap\": \"OnClickBtnEdit\"}\n"
      << WorkshopVisit("Tongs")
      << "{\"tap\": \"OnClickBtnSelect\"}\n{\"wait\": 1.0}\n"
         "{\"tap\": \"OnClickBtnStartFight\"}\n{\"wait_for\": \"btn_Scope\", \"timeout\": 20}\n"
         "{\"wait\": 1.0}\n{\"quit\": true}\n";
  const TestSupport::GameRun run =
      TestSupport::RunGame({"--headless", "--data-dir", data.Path(), "--log", dir.File("game.log"),
                            "--script", dir.File("shop.jsonl"), "--seconds", "200"});
  const std::string log = Engine::Files::ReadAll(dir.File("game.log")).value_or("");
  ASSERT_EQ(run.exitCode, 0) << run.output << log;
  EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
  EXPECT_EQ(NotBuiltLines(log), "");

  const DataLocal::GameDataLocal saved = TestSupport::SavedRecord(data.Path());
  EXPECT_FLOAT_EQ(saved.Coin, 120.0f) << "500 for the hand; its first visit was free";
  EXPECT_TRUE(Screens::OwnsHand(saved, 2));
  ASSERT_EQ(saved.SlotHands.size(), 3u);
  EXPECT_EQ(saved.SlotHands[2]->Id, 2);
  EXPECT_EQ(saved.IndexSlot, 2) << "the new hand was chosen for play";
  EXPECT_EQ(saved.SlotHands[2]->NameHand, "Tongs");
  int entries = 0;
  EXPECT_GT(SavedOcean(data.Path(), 2, 0, &entries), 500) << "and decorated";
  const std::string journal =
      Engine::Files::ReadAll(data.File("analytics/events.jsonl")).value_or("");
  EXPECT_NE(journal.find("SHOP_UNLOCK_HAND_2"), std::string::npos) << journal;
  EXPECT_NE(journal.find("FIRST_PLAY_LEVEL_8"), std::string::npos) << "the level was played";
}

}  // namespace
