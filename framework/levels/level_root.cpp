// The asset-keyed level loader.
#include "framework/levels/level_root.hpp"

#include <functional>

#include "engine/core/asset.hpp"
#include "engine/core/game_object.hpp"
#include "framework/debug/quillog.hpp"
#include "framework/utils/extensions.hpp"
#include "framework/utils/game_utils.hpp"
#include "framework/utils/text_form.hpp"

using Quillmoor::DebugUtils::Quillog;

std::string LevelRoot::LevelKey(int32_t levelIndex) {
  return Quillmoor::Utils::Format(Root::Scripts::Pattern::Constants::LevelFormat, levelIndex);
}

std::shared_ptr<Engine::KeyedAssetLoad> LevelRoot::GetLevel(int32_t levelIndex) {
  return Engine::KeyedAssets::LoadAsync(LevelKey(levelIndex));
}

std::shared_ptr<LevelLoadTask> LevelRoot::LoadLevel(int32_t level) {
  auto task = std::make_shared<LevelLoadTask>();
  if (isLoadLevel) {
    task->done = true;
    return task;
  }
  if (!IsActiveAndEnabled()) {
    task->done = true;
    task->error = "The level root '" + GetName() + "' is inactive and cannot load level " +
                  std::to_string(level);
    Quillog::LogError(task->error);
    return task;
  }
  isLoadLevel = true;
  if (Engine::Transform* p = parent.Get()) Quillmoor::Utils::Extensions::Clear(p);
  StartRoutine(Load(level, task));
  return task;
}

Engine::Routine LevelRoot::Load(int32_t level, std::shared_ptr<LevelLoadTask> task) {
  auto load = GetLevel(level);
  // Named first: g++ 12 destroys a lambda temporary in a co_await operand twice.
  auto loaded = [load] { return load->IsDone(); };
  co_await Engine::WaitUntil(loaded);
  if (!load->Succeeded()) {
    isLoadLevel = false;
    task->error = load->Error();
    task->done = true;
    Quillog::LogError(task->error);
    co_return;
  }
  if (auto* tmpl = load->ResultAs<Engine::Template>()) {
    Engine::GameObject* instance = tmpl->Instantiate(parent.Get());
    LevelMap* map = instance != nullptr ? instance->GetComponent<LevelMap>() : nullptr;
    if (map != nullptr) {
      currentLevel = map;
      map->Initialize();
    } else if (instance != nullptr) {
      // Not a level: nothing is placed.
      Engine::Object::Destroy(instance);
    }
  }
  if (auto* e = showLoadingLevelEvent.Get()) e->Raise(false);
  isLoadLevel = false;
  task->done = true;
}
