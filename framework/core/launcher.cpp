// The launchers' sequences.
#include "framework/core/launcher.hpp"

#include <memory>

#include "engine/core/application.hpp"
#include "engine/core/game_object.hpp"
#include "framework/debug/quillog.hpp"
#include "framework/pooling/pools.hpp"
#include "framework/utils/time_utils.hpp"

namespace Quillmoor::Core {

std::function<void()>& BaseLauncher::SaveRecordLoader() {
  static std::function<void()> loader;
  return loader;
}

void BaseLauncher::SetSaveRecordLoader(std::function<void()> loader) {
  SaveRecordLoader() = std::move(loader);
}

void BaseLauncher::Initialize() {
  // First, so that every behaviour after this finds the record loaded.
  if (const auto& load = SaveRecordLoader()) load();
  if (ObjectPooling::Pools* p = pools.Get()) p->Initialize();

  std::vector<Engine::Ref<BaseMono>> gathered;
  for (const auto& ref : templates) {
    Engine::Template* t = ref.Get();
    if (t == nullptr) {
      DebugUtils::Quillog::LogError("Launcher '" + GetName() +
                                    "' has an empty template; it is skipped");
      continue;
    }
    Engine::GameObject* instance = t->Instantiate();
    if (instance == nullptr) continue;
    for (BaseMono* mono : instance->GetComponentsInChildren<BaseMono>(true))
      gathered.emplace_back(mono);
  }
  for (const auto& ref : gathered)
    if (BaseMono* mono = ref.Get()) mono->Initialize();
}

void Launcher::Initialize() {
  BaseLauncher::Initialize();

  // A 90 or 120 Hz display runs at its own rate; an unknown rate keeps 60.
  Engine::Application::SetTargetFrameRate(60);
  const int refreshRate = Engine::Screen::CurrentResolution().refreshRate;
  if (refreshRate > 0) Engine::Application::SetTargetFrameRate(refreshRate);
  // The game manager turns multi-touch back on for the levels.
  Engine::Screen::SetMultiTouchEnabled(false);
  Engine::Screen::SetSleepTimeout(Engine::kSleepTimeoutNeverSleep);
  if (Variables::DoubleVariable* v = lastTimeLogin.Get())
    v->SetValue(static_cast<double>(Utils::TimeUtils::CurrentTicksUtc()));

  auto data = std::make_shared<Events::LoadingScreenData>();
  data->IsLaunching = true;
  data->Scene = kHomeScene;
  data->MinLoadTime = kMinLoadTime;
  Engine::Ref<Launcher> self = this;
  data->LaunchCondition = [self] {
    const Launcher* l = self.Get();
    return l != nullptr && l->ServicesReady();
  };
  if (Events::LoadingScreenEvent* e = loadingScreenEvent.Get())
    e->Raise(data);
  else
    DebugUtils::Quillog::LogError("Launcher '" + GetName() +
                                  "' has no loading-screen channel: the home scene cannot load");
}

}  // namespace Quillmoor::Core
