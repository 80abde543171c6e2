// The screens' costs on the headless engine: opening the level result (template, pay, needle and
// progress start), one frame of the home screen, opening the inventory (nine slots, the preview
// on its stand) and the shop, one frame of home with the inventory open (its stand camera
// recorded too), and one frame of a level with its full HUD while the hint's hand follows a
// human.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "content/game/game.hpp"
#include "content/game/levels.hpp"
#include "engine/core/core.hpp"
#include "game/level/game_manager.hpp"
#include "game/level/ui_manager.hpp"
#include "game/save/game_data.hpp"
#include "game/screens/game_ui.hpp"
#include "game/screens/inventory.hpp"
#include "game/screens/result_popups.hpp"
#include "game/screens/screen_common.hpp"
#include "game/screens/shop.hpp"

namespace {

// A world with the game's content, a returning player and the game manager.
class Game {
 public:
  Game() {
    std::filesystem::create_directories(dir_);
    Engine::Application::SetPersistentDataPath(dir_);
    Engine::Screen::SetSize(1080, 1920);
    world_ = std::make_unique<Engine::World>();
    DataLocal::GameData::Data =
        std::make_unique<DataLocal::GameDataLocal>(DataLocal::GameData::GetGameData());
    auto& d = *DataLocal::GameData::Data;
    d.IsFinishTutorial = true;
    d.IsTutorialInGame = true;
    d.IsRating = true;
    d.CurrentLevel = 6;
    d.CurrentLevelMap = 12;
    d.DateTimeLogin = *DataLocal::DateTime::FromParts(2999, 12, 31);
    Engine::LogCapture quiet;
    Content::Game::Register();
    Content::Game::GameManagerTemplate()->Instantiate();
    world_->RunFrames(2);
    ui = Velora::GameManager::instance->UIManager.Get();
  }
  ~Game() {
    world_.reset();
    DataLocal::GameData::Data.reset();
    std::filesystem::remove_all(dir_);
  }
  Engine::World& World() { return *world_; }
  Velora::UIManager* ui = nullptr;

 private:
  std::string dir_ = (std::filesystem::temp_directory_path() / "hg-bench-screens").string();
  std::unique_ptr<Engine::World> world_;
};

void BM_OpenLevelResult(benchmark::State& state) {
  Game game;
  Engine::LogCapture quiet;
  for (auto _ : state) {
    game.ui->OpenPopUpReward(true, 3);
    state.PauseTiming();
    Engine::Object::Destroy(Engine::GameObject::FindObjectOfType<PopUpReward>()->GetGameObject());
    game.World().RunFrames(1);
    DataLocal::GameData::Data->CurrentLevel = 6;
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenLevelResult)->Unit(benchmark::kMicrosecond);

void BM_HomeFrame(benchmark::State& state) {
  Game game;
  Engine::LogCapture quiet;
  Engine::SceneManager::LoadScene("Home Scene");
  game.World().RunFrames(3);
  for (auto _ : state)
    game.World().Step(1.0f / 60.0f);
}
BENCHMARK(BM_HomeFrame)->Unit(benchmark::kMicrosecond);

// Home with nine slots, the inventory's popup opened and closed again each time.
void BM_OpenInventory(benchmark::State& state) {
  Game game;
  Engine::LogCapture quiet;
  auto& slots = DataLocal::GameData::Data->SlotHands;
  for (int i = 0; i < 8; ++i)
    slots.push_back(Screens::NewSlot(1 + i % 5, i / 5));
  Engine::SceneManager::LoadScene("Home Scene");
  game.World().RunFrames(3);
  for (auto _ : state) {
    game.ui->OpenPopUpInventory();
    state.PauseTiming();
    Engine::Object::Destroy(Engine::GameObject::FindObjectOfType<InventoryUI>()->GetGameObject());
    game.World().RunFrames(1);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenInventory)->Unit(benchmark::kMicrosecond);

void BM_OpenShop(benchmark::State& state) {
  Game game;
  Engine::LogCapture quiet;
  Engine::SceneManager::LoadScene("Home Scene");
  game.World().RunFrames(3);
  for (auto _ : state) {
    game.ui->OpenPopUpShop();
    state.PauseTiming();
    Engine::Object::Destroy(Engine::GameObject::FindObjectOfType<ShopUI>()->GetGameObject());
    game.World().RunFrames(1);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenShop)->Unit(benchmark::kMicrosecond);

void BM_HomeFrameWithTheInventoryOpen(benchmark::State& state) {
  Game game;
  Engine::LogCapture quiet;
  Engine::SceneManager::LoadScene("Home Scene");
  game.World().RunFrames(3);
  game.ui->OpenPopUpInventory();
  game.World().RunFrames(3);
  for (auto _ : state)
    game.World().Step(1.0f / 60.0f);
}
BENCHMARK(BM_HomeFrameWithTheInventoryOpen)->Unit(benchmark::kMicrosecond);

void BM_LevelFrameWithHint(benchmark::State& state) {
  Game game;
  Engine::LogCapture quiet;
  Engine::SceneManager::LoadScene("Level 12");
  game.World().RunFrames(3);
  GameUI* hud = game.ui->m_GameUI->GetComponent<GameUI>();
  for (auto _ : state) {
    hud->IsUpdatePosHandUI = true;  // The hint's hand tracks the first human every frame.
    game.World().Step(1.0f / 60.0f);
  }
}
BENCHMARK(BM_LevelFrameWithHint)->Unit(benchmark::kMicrosecond);

}  // namespace
