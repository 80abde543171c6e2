// One headless frame of the busiest level (and of the stadium) with its HUD: the game manager from
// its template, the level scene with the most renderers, the humans idling and walking, the car
// driving, the claw's cable, the HUD and the frame recorded for the renderer. Reported as CPU time
// per frame and as its share of a 60 Hz frame (frame_share_pct, percent of 16.7 ms).
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "content/game/game.hpp"
#include "content/game/level_data.hpp"
#include "content/game/levels.hpp"
#include "engine/core/core.hpp"
#include "engine/render/render.hpp"
#include "engine/render/renderer.hpp"
#include "framework/core/ticker.hpp"
#include "game/save/game_data.hpp"

using namespace Engine;

namespace {

// Loads `map` as a player who has finished the tutorial would play it.
void OpenLevel(int map) {
  auto& d = *DataLocal::GameData::Data;
  d.CurrentLevel = map;
  d.CurrentLevelMap = map;
  SceneManager::LoadScene(Content::Game::LevelSceneName(map));
  World::Get().RunFrames(3);
}

int BusiestMap() {
  int best = 1;
  size_t most = 0;
  for (const auto& l : Content::Level::Levels()) {
    const size_t weight = l.humans.size() * 20 + l.obstacles.size() * 3 + l.vehicles.size() * 12;
    if (weight > most) {
      most = weight;
      best = l.map;
    }
  }
  return best;
}

void BM_LevelFrame(benchmark::State& state) {
  Log::SetConsoleEnabled(false);
  Screen::SetSize(1080, 1920);
  Application::SetHeadless(true);
  char tmpl[] = "/tmp/hg-bench-level-XXXXXX";
  const char* dir = ::mkdtemp(tmpl);
  if (dir != nullptr) Application::SetPersistentDataPath(dir);
  World world;
  DataLocal::GameData::Data =
      std::make_unique<DataLocal::GameDataLocal>(DataLocal::GameData::GetGameData());
  auto& d = *DataLocal::GameData::Data;
  d.IsFinishTutorial = true;
  d.IsTutorialInGame = true;
  d.DateTimeLogin = DataLocal::DateTime::UtcNow();
  Content::Game::Register();
  Assets::Create<Quillmoor::Core::Ticker>("Ticker")->Validate();
  Content::Game::GameManagerTemplate()->Instantiate();
  world.RunFrames(2);
  const int map = state.range(0) > 0 ? static_cast<int>(state.range(0)) : BusiestMap();
  OpenLevel(map);
  world.RunFrames(150);  // Past the level-number flash.
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state)
    world.Step(1.0f / 60.0f);
  const double perFrameMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
      static_cast<double>(state.iterations());
  const RenderFrame& f = Renderer::LastFrame();
  state.counters["map"] = map;
  state.counters["renderers"] =
      static_cast<double>(GameObject::FindObjectsOfType<MeshRenderer>().size());
  state.counters["draw_calls"] = f.DrawCalls();
  state.counters["ui_elements"] = f.uiElements;
  // Wall time per frame over the 16.7 ms of a 60 Hz frame, in percent.
  state.counters["frame_share_pct"] = perFrameMs / (1000.0 / 60.0) * 100.0;
  DataLocal::GameData::Data.reset();
  if (dir != nullptr) std::filesystem::remove_all(dir);
}
// 0: the busiest map by its humans, obstacles and cars; 12: the stadium, with its crowd of two
// thousand baked spectators.
BENCHMARK(BM_LevelFrame)->Arg(0)->Arg(12)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
