// Scene registration, background loading with held activation, and activation.
#include "engine/core/scene.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world_internal.hpp"

namespace Engine {

void SceneManager::Register(std::string name, Builder builder) {
  detail::S().sceneBuilders[std::move(name)] = std::move(builder);
}

bool SceneManager::IsRegistered(std::string_view name) {
  auto& b = detail::S().sceneBuilders;
  return b.find(name) != b.end();
}

void SceneManager::SetLoadSeconds(std::string_view name, float seconds) {
  detail::S().sceneLoadSeconds[std::string(name)] = std::max(0.0f, seconds);
}

void SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
  LoadSceneAsync(name, mode);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name,
                                                             LoadSceneMode mode) {
  WorldState& s = detail::S();
  if (!IsRegistered(name)) {
    Log::Error("Scene '" + std::string(name) +
               "' couldn't be loaded because it is not registered; nothing was replaced");
    return nullptr;
  }
  auto op = std::make_shared<AsyncOperation>();
  op->sceneName_ = std::string(name);
  op->mode_ = mode;
  auto secs = s.sceneLoadSeconds.find(name);
  op->loadSeconds_ = secs != s.sceneLoadSeconds.end() ? secs->second : 0.0f;
  s.loads.push_back(op);
  return op;
}

bool SceneManager::UnloadScene(std::string_view name) {
  WorldState& s = detail::S();
  Scene* scene = GetSceneByName(name);
  if (scene == nullptr || scene == s.keptScene) return false;
  CoreAccess::DestroyRootsNow(scene);
  if (s.activeScene == scene) s.activeScene = nullptr;
  auto& list = s.scenes;
  list.erase(
      std::remove_if(list.begin(), list.end(), [scene](const auto& p) { return p.get() == scene; }),
      list.end());
  if (s.activeScene == nullptr)
    for (auto& sc : s.scenes)
      if (sc->loaded_ && !sc->keepAcrossLoads_) {
        s.activeScene = sc.get();
        break;
      }
  return true;
}

Scene* SceneManager::GetActiveScene() {
  return detail::S().activeScene;
}

bool SceneManager::SetActiveScene(Scene* scene) {
  if (scene == nullptr || !scene->IsLoaded() || scene->keepAcrossLoads_) return false;
  detail::S().activeScene = scene;
  return true;
}

Scene* SceneManager::GetSceneByName(std::string_view name) {
  for (auto& sc : detail::S().scenes)
    if (sc->loaded_ && sc->name_ == name) return sc.get();
  return nullptr;
}

bool SceneManager::MoveGameObjectToScene(GameObject* go, Scene* scene) {
  if (go == nullptr || go->IsDestroyed() || scene == nullptr) return false;
  if (go->GetTransform()->GetParent() != nullptr || !scene->loaded_) {
    Log::Warning("Cannot move '" + go->GetName() + "' to scene '" + scene->name_ +
                 "': only root objects move, and only into a loaded scene");
    return false;
  }
  if (go->GetScene() == scene) return true;
  detail::DetachRoot(go);
  detail::AttachRoot(scene, go);
  return true;
}

int SceneManager::SceneCount() {
  int n = 0;
  for (auto& sc : detail::S().scenes)
    n += sc->loaded_ && !sc->keepAcrossLoads_;
  return n;
}

Scene* SceneManager::GetSceneAt(int index) {
  for (auto& sc : detail::S().scenes)
    if (sc->loaded_ && !sc->keepAcrossLoads_ && index-- == 0) return sc.get();
  return nullptr;
}

int SceneManager::AddSceneLoadedListener(std::function<void(Scene&, LoadSceneMode)> listener) {
  WorldState& s = detail::S();
  int id = s.nextListenerId++;
  s.sceneLoadedListeners[id] = std::move(listener);
  return id;
}

void SceneManager::RemoveSceneLoadedListener(int id) {
  detail::S().sceneLoadedListeners.erase(id);
}

// ---------------------------------------------------------------------------------------------

Scene* CoreAccess::BuildScene(const std::string& name) {
  WorldState& s = detail::S();
  auto owned = std::make_unique<Scene>();
  Scene* scene = owned.get();
  scene->name_ = name;
  s.scenes.push_back(std::move(owned));
  Scene* previousScene = s.buildScene;
  std::vector<GameObject*> previousBuilt;
  previousBuilt.swap(s.built);
  ++s.buildDepth;
  s.buildScene = scene;
  try {
    s.sceneBuilders[name](*scene);
  } catch (const std::exception& e) {
    Log::Error("Building scene '" + name + "' failed: " + e.what());
  }
  --s.buildDepth;
  s.buildScene = previousScene;
  // The scene's objects stay dormant until the scene activates.
  s.built.swap(previousBuilt);
  return scene;
}

void CoreAccess::DestroyRootsNow(Scene* scene) {
  for (int rounds = 0; !scene->roots_.empty() && rounds < 64; ++rounds) {
    std::vector<QueuedDestroy> roots;
    for (GameObject* go : scene->roots_)
      roots.push_back({go, go->HandleSlot(), go->HandleGeneration()});
    for (const QueuedDestroy& r : roots)
      if (r.Alive()) detail::DestroyNow(r.object);
  }
}

void CoreAccess::ActivateScene(Scene* scene, LoadSceneMode mode) {
  WorldState& s = detail::S();
  if (mode == LoadSceneMode::Single) {
    // Everything not kept across loads goes, with its disable and destroy callbacks.
    std::vector<Scene*> old;
    for (auto& sc : s.scenes)
      if (sc.get() != scene && sc->loaded_ && !sc->keepAcrossLoads_) old.push_back(sc.get());
    for (Scene* sc : old)
      DestroyRootsNow(sc);
    auto& list = s.scenes;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const auto& p) {
                                return std::find(old.begin(), old.end(), p.get()) != old.end();
                              }),
               list.end());
    s.activeScene = scene;
  } else if (s.activeScene == nullptr) {
    s.activeScene = scene;
  }
  scene->loaded_ = true;
  std::vector<GameObject*> all;
  std::vector<GameObject*> stack(scene->roots_.rbegin(), scene->roots_.rend());
  while (!stack.empty()) {
    GameObject* go = stack.back();
    stack.pop_back();
    go->dormant_ = false;
    const auto& kids = go->GetTransform()->Children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
      stack.push_back((*it)->GetGameObject());
  }
  std::vector<GameObject*> roots = scene->roots_;
  detail::ActivateTrees(roots);
}

void CoreAccess::ProcessSceneLoads() {
  WorldState& s = detail::S();
  if (s.loads.empty()) return;
  std::vector<std::shared_ptr<AsyncOperation>> loads = s.loads;
  for (auto& op : loads) {
    if (!op->built_) {
      op->elapsed_ += s.unscaledDeltaTime;
      if (op->loadSeconds_ > 0.0f && op->elapsed_ < op->loadSeconds_) {
        op->progress_ = std::min(0.9f, 0.9f * op->elapsed_ / op->loadSeconds_);
        continue;
      }
      op->scene_ = BuildScene(op->sceneName_);
      op->built_ = true;
      op->progress_ = 0.9f;
    }
    if (!op->allowActivation_) continue;
    auto& pending = s.loads;
    pending.erase(std::remove(pending.begin(), pending.end(), op), pending.end());
    ActivateScene(op->scene_, op->mode_);
    op->progress_ = 1.0f;
    op->done_ = true;
    if (op->completed) op->completed();
    auto listeners = s.sceneLoadedListeners;
    for (auto& [id, listener] : listeners)
      listener(*op->scene_, op->mode_);
  }
}

}  // namespace Engine
