// The launch and the popup stack: the game from its entry point to the home scene on the
// simulated clock (what a start costs beyond the four seconds it waits), and popups pushed,
// paused and dismissed.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "content/game/game.hpp"
#include "engine/core/core.hpp"
#include "engine/services/services.hpp"
#include "engine/tween/tween.hpp"
#include "engine/ui/ui.hpp"
#include "framework/core/launcher.hpp"
#include "framework/core/ticker.hpp"
#include "framework/storage/data_storage.hpp"
#include "framework/ui/popups.hpp"
#include "framework/variables/savable_store.hpp"
#include "game/save/game_data.hpp"

namespace {

using namespace Engine;
using Quillmoor::UI::Popups::BasePopup;
using Quillmoor::UI::Popups::BasePopupController;

std::string BenchDir(const char* name) {
  const std::string dir = (std::filesystem::temp_directory_path() / name).string();
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// A fresh data directory each time: the first launch, with the fresh save record written.
void BM_LaunchToHomeScene(benchmark::State& state) {
  Log::SetConsoleEnabled(false);
  int64_t frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string dir = BenchDir("hg-bench-launch");
    Application::SetPersistentDataPath(dir);
    DataLocal::GameData::Data.reset();
    Quillmoor::DataStorage::GameData::Clear();
    state.ResumeTiming();
    {
      World world;
      Content::Game::Start();
      const int64_t first = Time::FrameCount();
      if (!world.RunUntil([] { return GameObject::Find("HomeLauncher") != nullptr; }, 20.0f))
        state.SkipWithError("the home scene never opened");
      frames += Time::FrameCount() - first;
      world.SendApplicationQuit();
    }
    state.PauseTiming();
    Quillmoor::Variables::SavableStore::Use(nullptr);
    Services::ResetAll();
    Tweens::Reset();
    std::filesystem::remove_all(dir);
    state.ResumeTiming();
  }
  state.counters["frames"] =
      benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
  Log::SetConsoleEnabled(true);
}
BENCHMARK(BM_LaunchToHomeScene)->Unit(benchmark::kMillisecond);

class PopupA : public BasePopup {};
class PopupB : public BasePopup {};
class PopupC : public BasePopup {};

template <class T>
Template* PopupTemplate(const char* name) {
  return Template::Register(name, [](Transform* parent) {
    GameObject* go = GameObject::CreateWith<RectTransform>("built", parent);
    go->AddComponent<Canvas>()->SetOverrideSorting(true);
    go->AddComponent<CanvasGroup>();
    go->AddComponent<T>();
    return go;
  });
}

struct PopupRig {
  World world;
  BasePopupController* controller = nullptr;
  BasePopup* popups[3] = {};
  PopupRig() {
    Assets::Create<Quillmoor::Core::Ticker>("Ticker")->Validate();
    GameObject* root = GameObject::CreateWith<RectTransform>("Popups");
    root->AddComponent<Canvas>()->SetSortingOrder(10);
    controller = root->AddComponent<BasePopupController>();
    controller->popupTemplates = {PopupTemplate<PopupA>("A"), PopupTemplate<PopupB>("B"),
                                  PopupTemplate<PopupC>("C")};
    controller->Initialize();
    popups[0] = controller->GetPopup<PopupA>();
    popups[1] = controller->GetPopup<PopupB>();
    popups[2] = controller->GetPopup<PopupC>();
  }
};

// Three popups pushed (pausing the one below), then dismissed one by one, without animation:
// the stack's own work and the renumbering.
void BM_PopupPushAndDismiss(benchmark::State& state) {
  PopupRig rig;
  for (auto _ : state) {
    rig.controller->Show(rig.popups[0], false, BasePopupController::ShowAction::DoNothing);
    rig.controller->Show(rig.popups[1], false, BasePopupController::ShowAction::PauseCurrent);
    rig.controller->Show(rig.popups[2], false, BasePopupController::ShowAction::PauseCurrent);
    for (int i = 0; i < 3; ++i)
      rig.controller->DismissCurrent(false);
    rig.world.RunFrames(1);
  }
  Tweens::Reset();
}
BENCHMARK(BM_PopupPushAndDismiss)->Unit(benchmark::kMicrosecond);

// One animated show and dismissal of a popup, frames included (0.2 s each at 60 frames a second).
void BM_PopupAnimatedShowAndDismiss(benchmark::State& state) {
  PopupRig rig;
  for (auto _ : state) {
    rig.controller->Show(rig.popups[0], true, BasePopupController::ShowAction::DoNothing);
    rig.world.RunFrames(13);
    rig.controller->Dismiss(rig.popups[0], true);
    rig.world.RunFrames(13);
  }
  Tweens::Reset();
}
BENCHMARK(BM_PopupAnimatedShowAndDismiss)->Unit(benchmark::kMicrosecond);

}  // namespace
