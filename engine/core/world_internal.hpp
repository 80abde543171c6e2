// The world's state, shared by the core's source files only; not part of the public API.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/asset.hpp"
#include "engine/core/behaviour.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/routine.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/world.hpp"

namespace Engine {

// Started, enabled behaviours receiving one kind of per-frame callback, sorted by (execution
// order, creation). Removal leaves a hole that is compacted when no walk is running; additions
// during a walk wait until it ends, so a walk sees the list as it stood when it began.
class UpdateList {
 public:
  void Add(Behaviour* b, int order, uint64_t sequence);
  void Remove(Behaviour* b, int order, uint64_t sequence);
  // Calls `call` on each entry; an exception goes to `onError` and the walk goes on with the
  // next entry. The try block sits outside the inner loop so the loop stays tight.
  template <class F, class E>
  void Walk(F&& call, E&& onError) {
    ++walking_;
    const size_t n = items_.size();
    size_t i = 0;
    while (i < n) {
      try {
        for (; i < n; ++i) {
          Behaviour* b = items_[i];
          if (b != nullptr) call(b);
        }
      } catch (const std::exception& e) {
        onError(items_[i], e.what());
        ++i;
      } catch (...) {
        onError(items_[i], "unknown exception");
        ++i;
      }
    }
    --walking_;
    if (walking_ == 0) Settle();
  }
  size_t Size() const { return items_.size(); }
  void Clear() {
    keys_.clear();
    items_.clear();
    pending_.clear();
  }

 private:
  struct Key {
    int order;
    uint64_t sequence;
  };
  struct Pending {
    Key key;
    Behaviour* behaviour;
  };
  void Settle();
  std::vector<Key> keys_;
  std::vector<Behaviour*> items_;  // Parallel to keys_; null marks a hole.
  std::vector<Pending> pending_;
  int walking_ = 0;
  bool holes_ = false;
};

namespace detail {
struct RoutineTask {
  uint64_t id = 0;
  Ref<Behaviour> owner;
  const Behaviour* ownerIdentity = nullptr;  // For matching once the owner reads as destroyed.
  std::string ownerName;
  Routine::Handle top;
  coro::coroutine_handle<> current;
  WaitKind wait = WaitKind::None;
  double until = 0.0;
  std::function<bool()> condition;
  uint64_t otherTask = 0;
  int64_t registeredFrame = 0;
  bool endOfFrameThisFrame = false;
  bool running = false;
  bool stopRequested = false;
  bool finished = false;
};
}  // namespace detail

struct TimerEntry {
  uint64_t id;
  Ref<Behaviour> owner;
  const Behaviour* ownerIdentity;
  double due;
  float period;  // <= 0: once.
  std::function<void()> action;
  bool cancelled = false;
};

struct QueuedDestroy {
  Object* object;
  uint32_t slot;
  uint32_t generation;
  // Still the same object: a parent destroyed earlier in the queue may have freed it.
  bool Alive() const {
    const auto& slots = detail::ObjectSlots();
    return slot < slots.size() && slots[slot].object == object &&
           slots[slot].generation == generation;
  }
};

struct DelayedDestroy {
  Ref<Object> target;
  double due;
};

struct SystemEntry {
  int id;
  FramePhase phase;
  int order;
  std::function<void()> run;
};

struct PendingLoad {
  std::shared_ptr<AsyncOperation> op;
};

struct WorldState {
  // Objects.
  std::vector<std::unique_ptr<GameObject>> objects;
  std::unordered_map<const GameObject*, size_t> objectIndex;
  std::vector<QueuedDestroy> destroyQueue;
  std::vector<DelayedDestroy> delayedDestroys;
  uint64_t behaviourSequence = 0;

  // Per-frame callbacks.
  UpdateList updates, lateUpdates, fixedUpdates;
  std::vector<Behaviour*> startQueue;

  // Routines and timers.
  std::vector<std::unique_ptr<detail::RoutineTask>> tasks;
  std::unordered_map<uint64_t, detail::RoutineTask*> taskById;
  uint64_t nextTaskId = 1;
  detail::RoutineTask* runningTask = nullptr;
  std::vector<TimerEntry> timers;
  uint64_t nextTimerId = 1;

  // Systems.
  std::vector<SystemEntry> systems;
  int nextSystemId = 1;

  // Time.
  float deltaTime = 0.0f;
  float unscaledDeltaTime = 0.0f;
  double time = 0.0;
  double unscaledTime = 0.0;
  float timeScale = 1.0f;
  int64_t frameCount = 0;
  float fixedDeltaTime = 0.02f;
  double fixedAccumulator = 0.0;
  int maxFixedSteps = 8;
  float maximumDeltaTime = 0.25f;
  bool inFixedStep = false;
  bool inEndOfFrame = false;

  // Scenes.
  std::vector<std::unique_ptr<Scene>> scenes;  // Loaded ones and ones being built.
  Scene* keptScene = nullptr;
  Scene* activeScene = nullptr;
  std::map<std::string, SceneManager::Builder, std::less<>> sceneBuilders;
  std::map<std::string, float, std::less<>> sceneLoadSeconds;
  std::vector<std::shared_ptr<AsyncOperation>> loads;
  std::map<int, std::function<void(Scene&, LoadSceneMode)>> sceneLoadedListeners;
  int nextListenerId = 1;

  // Building (scene and template builders).
  int buildDepth = 0;
  std::vector<GameObject*> built;
  Scene* buildScene = nullptr;

  // Assets.
  std::vector<std::unique_ptr<Asset>> assets;
  std::vector<Asset*> assetList;

  bool quitSent = false;
  bool clearing = false;
};

// Core internals used across the core's source files; a friend of the core's classes.
struct CoreAccess {
  // Wakes and enables the behaviours of these trees (roots in order) by execution order, then
  // hierarchy order, before any of them starts.
  static void ActivateTrees(const std::vector<GameObject*>& roots);
  static void EnableBehaviour(Behaviour* b);
  static void DisableBehaviour(Behaviour* b);
  // A behaviour is on the per-frame lists while it is started, enabled and not destroyed.
  static void JoinUpdateLists(Behaviour* b);
  static void LeaveUpdateLists(Behaviour* b);
  static void RunStartQueue();
  // Advances background loads and activates scenes whose activation is due; end of frame.
  static void ProcessSceneLoads();
  static void DestroyNow(Object* object);
  static Scene* DefaultScene();
  static void AttachRoot(Scene* scene, GameObject* go);
  static void DetachRoot(GameObject* go);
  static void MoveRoot(GameObject* go, int index);
  static void SetSceneOfTree(GameObject* go, Scene* scene);
  // Recomputes active-in-hierarchy for `go`'s subtree after its own or its parent's activity
  // changed, and runs the enable or disable steps that follow.
  static void RefreshActivity(GameObject* go);
  static void FlipActivity(GameObject* g, bool parentActive, std::vector<GameObject*>& changed);
  static void MarkDestroyed(Object* o) { o->MarkDestroyed(); }
  // Scene building and activation.
  static Scene* BuildScene(const std::string& name);
  static void ActivateScene(Scene* scene, LoadSceneMode mode);
  // Every root of `scene` goes now, those already asked to go at the end of the frame too, and
  // any that destruction callbacks make meanwhile: the scene is freed next, nothing may outlive it.
  static void DestroyRootsNow(Scene* scene);
  static void EndBuild();
};

namespace detail {
WorldState& S();
void StopRoutinesOf(Behaviour* b);
// Resumes a routine where it waits and ends it when it finishes, fails or was asked to stop.
void ResumeTask(RoutineTask* task);
void FinishTask(RoutineTask* task);
void CancelTimersOf(Behaviour* b);
std::string TypeName(const Object& object);
void LogCallbackException(Behaviour* b, const char* callback, const char* what);
// Runs a callback of `b`, logging an exception with the behaviour's class and object names.
template <class F>
void Guarded(Behaviour* b, const char* callback, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    LogCallbackException(b, callback, e.what());
  } catch (...) {
    LogCallbackException(b, callback, "unknown exception");
  }
}
inline void ActivateTrees(const std::vector<GameObject*>& roots) {
  CoreAccess::ActivateTrees(roots);
}
inline void EnableBehaviour(Behaviour* b) {
  CoreAccess::EnableBehaviour(b);
}
inline void DisableBehaviour(Behaviour* b) {
  CoreAccess::DisableBehaviour(b);
}
inline void LeaveUpdateLists(Behaviour* b) {
  CoreAccess::LeaveUpdateLists(b);
}
inline void RunStartQueue() {
  CoreAccess::RunStartQueue();
}
inline void ProcessSceneLoads() {
  CoreAccess::ProcessSceneLoads();
}
inline void DestroyNow(Object* o) {
  CoreAccess::DestroyNow(o);
}
inline Scene* DefaultScene() {
  return CoreAccess::DefaultScene();
}
inline void AttachRoot(Scene* scene, GameObject* go) {
  CoreAccess::AttachRoot(scene, go);
}
inline void DetachRoot(GameObject* go) {
  CoreAccess::DetachRoot(go);
}
inline void MoveRoot(GameObject* go, int index) {
  CoreAccess::MoveRoot(go, index);
}
inline void SetSceneOfTree(GameObject* go, Scene* scene) {
  CoreAccess::SetSceneOfTree(go, scene);
}
inline void RefreshActivity(GameObject* go) {
  CoreAccess::RefreshActivity(go);
}
}  // namespace detail

}  // namespace Engine
