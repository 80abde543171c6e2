// One headless frame of the busiest level (and of the stadium) with its HUD: the game manager from
// its template, the level scene with the most renderers, the humans idling and walking, the car
// driving, the claw's cable, the HUD and the frame recorded for the renderer. Reported as CPU time
// per frame and as its share of a 60 Hz frame (frame_share_pct, percent of 16.7 ms).
//
// BM_LevelFrameAtLoad/N plays the busiest map with N times its load (Content::Game::SetLevelLoad:
// every human, obstacle, car and tier of spectators built N times, so the renderers and the HUD's
// markers grow with them, and N - 1 HUDs' worth of images and labels in layout rows); load_ratio is
// the frame's cost over N times the 1x frame's, which stays at or below 1 while the cost grows no
// worse than linearly.
//
// BM_IdleLevelFrameInProcess is the same busiest map idling in the real game process (headless,
// with the services and their threads): a player's save on that map, a script that taps play and
// then leaves the level alone. Two runs that differ only in their frame count give the cost of a
// frame (wall time, CPU time of all threads, context switches); in_process_ratio is its wall time
// over BM_LevelFrame/0's.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>

#include "bench/game_process.hpp"
#include "content/game/game.hpp"
#include "content/game/level_data.hpp"
#include "content/game/levels.hpp"
#include "engine/core/core.hpp"
#include "engine/render/render.hpp"
#include "engine/render/renderer.hpp"
#include "engine/ui/ui.hpp"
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

// A HUD's worth of extra elements `times` - 1 times over: rows of six (an image, a label, a
// number) under a layout group each, on a canvas over the level, one above the other (as in a
// long list), so the elements grow without piling up on each other.
void AddUiLoad(int times, int perLoad) {
  GameObject* root = GameObject::CreateWith<RectTransform>("Load UI");
  auto* canvas = root->AddComponent<Canvas>();
  canvas->SetSortingOrder(5);
  auto* scaler = root->AddComponent<CanvasScaler>();
  scaler->SetReferenceResolution({1080, 1920});
  const int rows = (times - 1) * perLoad / 6;
  for (int r = 0; r < rows; ++r) {
    GameObject* row = GameObject::CreateWith<RectTransform>("Row", root->GetTransform());
    auto* rt = static_cast<RectTransform*>(row->GetTransform());
    rt->SetSizeDelta({1000, 40});
    rt->SetAnchoredPosition({0, -900.0f + static_cast<float>(r) * 40.0f});
    auto* group = row->AddComponent<HorizontalLayoutGroup>();
    group->SetSpacing(8);
    for (int k = 0; k < 6; ++k) {
      GameObject* cell = GameObject::CreateWith<RectTransform>("Cell", row->GetTransform());
      static_cast<RectTransform*>(cell->GetTransform())->SetSizeDelta({150, 36});
      if (k % 2 == 0) {
        cell->AddComponent<Image>()->SetColor(Color(0.1f, 0.2f, 0.3f, 0.6f));
      } else {
        auto* text = cell->AddComponent<Text>();
        text->SetFontSize(28);
        text->SetText(k == 1 ? "Turns " + std::to_string(r) : std::to_string(r * 37 % 1000));
      }
    }
  }
}

// Plays `map` (0: the busiest) headless, one frame an iteration; the wall time per frame in ms.
// `times` above 1 adds that many HUDs' worth of elements.
double RunLevelFrames(benchmark::State& state, int mapArg, int times = 1) {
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
  const int map = mapArg > 0 ? mapArg : BusiestMap();
  OpenLevel(map);
  // The HUD's elements at 1x, its markers for the authored humans included.
  static int hudElements = 0;
  if (times == 1) hudElements = static_cast<int>(Renderer::Record().uiElements);
  if (times > 1) AddUiLoad(times, hudElements > 0 ? hudElements : 36);
  world.RunFrames(240);  // Past the level-number flash (three seconds).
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
  return perFrameMs;
}

double g_busiestInProcessMs = 0.0;  // BM_LevelFrame/0, which runs first.

void BM_LevelFrame(benchmark::State& state) {
  const double ms = RunLevelFrames(state, static_cast<int>(state.range(0)));
  if (state.range(0) == 0) g_busiestInProcessMs = ms;
}

void BM_LevelFrameAtLoad(benchmark::State& state) {
  static double oneTimesMs = 0.0;  // Range(1, 16) runs 1x first.
  const int times = static_cast<int>(state.range(0));
  Content::Game::SetLevelLoad(times);
  const double ms = RunLevelFrames(state, 0, times);
  Content::Game::SetLevelLoad(1);
  if (times == 1) oneTimesMs = ms;
  state.counters["load"] = times;
  if (oneTimesMs > 0.0) state.counters["load_ratio"] = ms / (oneTimesMs * times);
}

void BM_IdleLevelFrameInProcess(benchmark::State& state) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("hg-bench-idle-" + std::to_string(::getpid()));
  const int map = BusiestMap();
  std::ofstream(std::filesystem::path(dir.string() + ".jsonl"))
      << "{\"wait_for\": \"OnClickBtnStartFight\", \"timeout\": 30}\n"
      << "{\"tap\": \"OnClickBtnStartFight\"}\n"
      << "{\"wait_for\": \"btn_Scope\", \"timeout\": 30}\n";
  // Frames past the level's start (about 8 s of game time), and the idle frames measured.
  constexpr int kLead = 1200, kIdle = 3000;
  auto run = [&](int frames) {
    std::filesystem::remove_all(dir);
    DataLocal::GameDataLocal record = DataLocal::GameData::GetGameData();
    record.CurrentLevel = map;
    record.CurrentLevelMap = map;
    record.IsFinishTutorial = true;
    record.IsTutorialInGame = true;
    record.IsClearData = true;
    record.DateTimeLogin = DataLocal::DateTime::UtcNow();
    std::filesystem::create_directories(dir / "data/Velora");
    std::ofstream(dir / "data/Velora/Pinwhistle.txt")
        << DataLocal::JsonCodec<DataLocal::GameDataLocal>::Write(record);
    return BenchSupport::RunGame({"--headless", "--data-dir", dir.string(), "--script",
                                  dir.string() + ".jsonl", "--frames", std::to_string(frames)});
  };
  double wall = 0, cpu = 0, switches = 0;
  for (auto _ : state) {
    const BenchSupport::ProcessRun shorter = run(kLead), longer = run(kLead + kIdle);
    if (!shorter.ok || !longer.ok) {
      state.SkipWithError("the game did not reach its frame count cleanly");
      break;
    }
    wall += (longer.wallSeconds - shorter.wallSeconds) / kIdle;
    cpu += (longer.cpuSeconds - shorter.cpuSeconds) / kIdle;
    switches += static_cast<double>(longer.voluntarySwitches + longer.involuntarySwitches -
                                    shorter.voluntarySwitches - shorter.involuntarySwitches) /
                kIdle;
    state.SetIterationTime((longer.wallSeconds - shorter.wallSeconds) / kIdle);
  }
  const auto n = static_cast<double>(std::max<int64_t>(1, state.iterations()));
  state.counters["map"] = map;
  state.counters["wall_us"] = wall / n * 1e6;
  state.counters["cpu_us"] = cpu / n * 1e6;
  state.counters["switches_per_frame"] = switches / n;
  if (g_busiestInProcessMs > 0.0)
    state.counters["in_process_ratio"] = wall / n * 1e3 / g_busiestInProcessMs;
  std::filesystem::remove_all(dir);
  std::filesystem::remove(dir.string() + ".jsonl");
}

// 0: the busiest map by its humans, obstacles and cars; 12: the stadium, with its crowd of two
// thousand baked spectators.
BENCHMARK(BM_LevelFrame)->Arg(0)->Arg(12)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_IdleLevelFrameInProcess)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK(BM_LevelFrameAtLoad)->RangeMultiplier(2)->Range(1, 16)->Unit(benchmark::kMicrosecond);

}  // namespace
