// The world: activation and destruction of object trees, the frame loop, routines and timers.
#include "engine/core/world.hpp"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <typeinfo>

#include "engine/core/log.hpp"
#include "engine/core/prefs.hpp"
#include "engine/core/time.hpp"
#include "engine/core/world_internal.hpp"

namespace Engine {

using namespace detail;  // NOLINT: the core's own internals.

namespace {

World* g_world = nullptr;

struct MainQueueState {
  std::mutex mutex;
  std::deque<std::function<void()>> work;
  std::thread::id mainThread = std::this_thread::get_id();
};

MainQueueState& MainQueue() {
  static MainQueueState* state = new MainQueueState();  // Workers may post during exit.
  return *state;
}

// Behaviours of the trees in hierarchy order (pre-order, component order), active ones only.
void CollectBehaviours(GameObject* go, std::vector<Behaviour*>& out) {
  if (!go->ActiveInHierarchy() || go->IsDestroyed()) return;
  for (const auto& c : go->Components())
    if (auto* b = dynamic_cast<Behaviour*>(c.get())) out.push_back(b);
  for (Transform* child : go->GetTransform()->Children())
    CollectBehaviours(child->GetGameObject(), out);
}

void CollectTree(GameObject* go, std::vector<GameObject*>& out) {
  out.push_back(go);
  for (Transform* child : go->GetTransform()->Children())
    CollectTree(child->GetGameObject(), out);
}

void RunSystems(WorldState& s, FramePhase phase) {
  // Index walk: a system may add or remove systems.
  for (size_t i = 0; i < s.systems.size(); ++i) {
    if (s.systems[i].phase != phase) continue;
    auto run = s.systems[i].run;  // Copy: the entry may move if the list changes.
    try {
      run();
    } catch (const std::exception& e) {
      Log::Error(std::string("Exception in an engine system: ") + e.what());
    }
  }
}

bool WaitIsOver(WorldState& s, detail::RoutineTask* task) {
  using detail::WaitKind;
  if (task->registeredFrame >= s.frameCount) return false;  // Never in the frame it waited.
  switch (task->wait) {
    case WaitKind::Frame:
      return true;
    case WaitKind::Seconds:
      return s.time >= task->until;
    case WaitKind::RealSeconds:
      return s.unscaledTime >= task->until;
    case WaitKind::Until:
      return task->condition && task->condition();
    case WaitKind::Task: {
      auto it = s.taskById.find(task->otherTask);
      return it == s.taskById.end() || it->second->finished;
    }
    case WaitKind::EndOfFrame:
    case WaitKind::None:
      return false;
  }
  return false;
}

void CompactTasks(WorldState& s) {
  if (s.runningTask != nullptr) return;
  auto& t = s.tasks;
  t.erase(std::remove_if(t.begin(), t.end(), [](const auto& p) { return p->finished; }), t.end());
}

void ProcessTimers(WorldState& s) {
  const size_t n = s.timers.size();
  for (size_t i = 0; i < n; ++i) {
    if (s.timers[i].cancelled) continue;
    if (!s.timers[i].owner) {
      s.timers[i].cancelled = true;
      continue;
    }
    if (s.time < s.timers[i].due) continue;
    auto action = s.timers[i].action;
    Behaviour* owner = s.timers[i].owner.Get();
    if (s.timers[i].period > 0.0f) {
      s.timers[i].due += s.timers[i].period;
      if (s.timers[i].due <= s.time) s.timers[i].due = s.time + s.timers[i].period;
    } else {
      s.timers[i].cancelled = true;
    }
    detail::Guarded(owner, "Invoke", action);
  }
  auto& t = s.timers;
  t.erase(std::remove_if(t.begin(), t.end(), [](const TimerEntry& e) { return e.cancelled; }),
          t.end());

  if (!s.delayedDestroys.empty()) {
    std::vector<Object*> due;
    auto& d = s.delayedDestroys;
    for (auto it = d.begin(); it != d.end();) {
      if (!it->target) {
        it = d.erase(it);
      } else if (s.time >= it->due) {
        due.push_back(it->target.Get());
        it = d.erase(it);
      } else {
        ++it;
      }
    }
    for (Object* o : due)
      Object::Destroy(o);
  }
}

void ProcessRoutines(WorldState& s) {
  const size_t n = s.tasks.size();
  for (size_t i = 0; i < n; ++i) {
    detail::RoutineTask* task = s.tasks[i].get();
    if (task->finished || task->running) continue;
    if (!task->owner) {
      detail::FinishTask(task);
      continue;
    }
    bool over = false;
    try {
      over = WaitIsOver(s, task);
    } catch (const std::exception& e) {
      Log::Error("Exception in a routine's wait condition of '" + task->ownerName +
                 "': " + e.what());
      detail::FinishTask(task);
      continue;
    }
    if (over) detail::ResumeTask(task);
  }
  CompactTasks(s);
}

void ProcessEndOfFrameRoutines(WorldState& s) {
  s.inEndOfFrame = true;
  const size_t n = s.tasks.size();
  for (size_t i = 0; i < n; ++i) {
    detail::RoutineTask* task = s.tasks[i].get();
    if (task->finished || task->running || task->wait != detail::WaitKind::EndOfFrame) continue;
    if (task->endOfFrameThisFrame && task->registeredFrame >= s.frameCount) continue;
    detail::ResumeTask(task);
  }
  s.inEndOfFrame = false;
  CompactTasks(s);
}

void ProcessDestroyQueue(WorldState& s) {
  // Destruction callbacks may destroy more; loop until the queue stays empty.
  for (int rounds = 0; !s.destroyQueue.empty() && rounds < 64; ++rounds) {
    std::vector<QueuedDestroy> batch;
    batch.swap(s.destroyQueue);
    for (const QueuedDestroy& q : batch)
      if (q.Alive()) detail::DestroyNow(q.object);
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Internals shared by the core.

namespace detail {

WorldState& S() {
  return World::Get().State();
}

std::string TypeName(const Object& object) {
  const char* mangled = typeid(object).name();
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string out = status == 0 && demangled != nullptr ? demangled : mangled;
  std::free(demangled);
  return out;
}

void LogCallbackException(Behaviour* b, const char* callback, const char* what) {
  std::string where = b != nullptr ? TypeName(*b) + "." + callback + " of '" + b->GetName() + "'"
                                   : std::string(callback);
  Log::Error("Exception in " + where + ": " + what);
}

void FinishTask(RoutineTask* task) {
  if (task->finished) return;
  task->finished = true;
  if (task->top) {
    task->top.destroy();
    task->top = {};
  }
  S().taskById.erase(task->id);
}

void ResumeTask(RoutineTask* task) {
  WorldState& s = S();
  task->wait = WaitKind::None;
  task->condition = nullptr;
  task->running = true;
  RoutineTask* previous = s.runningTask;
  s.runningTask = task;
  task->current.resume();
  s.runningTask = previous;
  task->running = false;
  if (task->top.done()) {
    if (std::exception_ptr error = task->top.promise().error) {
      try {
        std::rethrow_exception(error);
      } catch (const std::exception& e) {
        Log::Error("Exception in a routine of '" + task->ownerName + "': " + e.what());
      } catch (...) {
        Log::Error("Exception in a routine of '" + task->ownerName + "'");
      }
    }
    detail::FinishTask(task);
  } else if (task->stopRequested) {
    detail::FinishTask(task);
  }
}

}  // namespace detail

void CoreAccess::JoinUpdateLists(Behaviour* b) {
  if (b->inUpdateLists_ || b->IsDestroyed()) return;
  WorldState& s = S();
  b->inUpdateLists_ = true;
  if (b->callbackMask_ & kUsesUpdate) s.updates.Add(b, b->executionOrder_, b->sequence_);
  if (b->callbackMask_ & kUsesLateUpdate) s.lateUpdates.Add(b, b->executionOrder_, b->sequence_);
  if (b->callbackMask_ & kUsesFixedUpdate) s.fixedUpdates.Add(b, b->executionOrder_, b->sequence_);
}

void CoreAccess::LeaveUpdateLists(Behaviour* b) {
  if (!b->inUpdateLists_) return;
  WorldState& s = S();
  b->inUpdateLists_ = false;
  if (b->callbackMask_ & kUsesUpdate) s.updates.Remove(b, b->executionOrder_, b->sequence_);
  if (b->callbackMask_ & kUsesLateUpdate) s.lateUpdates.Remove(b, b->executionOrder_, b->sequence_);
  if (b->callbackMask_ & kUsesFixedUpdate)
    s.fixedUpdates.Remove(b, b->executionOrder_, b->sequence_);
}

void CoreAccess::EnableBehaviour(Behaviour* b) {
  WorldState& s = S();
  if (b->enableCalled_) return;
  b->enableCalled_ = true;
  if (b->started_) {
    JoinUpdateLists(b);
  } else if (!b->startQueued_) {
    b->startQueued_ = true;
    s.startQueue.push_back(b);
  }
  Guarded(b, "OnEnable", [b] { b->OnEnable(); });
}

void CoreAccess::DisableBehaviour(Behaviour* b) {
  if (!b->enableCalled_) return;
  b->enableCalled_ = false;
  LeaveUpdateLists(b);
  Guarded(b, "OnDisable", [b] { b->OnDisable(); });
}

void CoreAccess::ActivateTrees(const std::vector<GameObject*>& roots) {
  std::vector<Behaviour*> list;
  for (GameObject* root : roots)
    if (root != nullptr) CollectBehaviours(root, list);
  std::stable_sort(list.begin(), list.end(), [](const Behaviour* a, const Behaviour* b) {
    return a->executionOrder_ < b->executionOrder_;
  });
  std::vector<Ref<Behaviour>> refs(list.begin(), list.end());
  for (const Ref<Behaviour>& ref : refs) {
    Behaviour* b = ref.Get();
    if (b == nullptr) continue;
    GameObject* go = b->GetGameObject();
    if (!go->ActiveInHierarchy() || go->dormant_) continue;
    if (!b->awoken_) {
      b->awoken_ = true;
      Guarded(b, "Awake", [b] { b->Awake(); });
      if (b->IsDestroyed() || !go->ActiveInHierarchy()) continue;
    }
    if (b->enabled_ && !b->enableCalled_) EnableBehaviour(b);
  }
}

void CoreAccess::FlipActivity(GameObject* g, bool parentActive, std::vector<GameObject*>& changed) {
  bool active = g->activeSelf_ && parentActive;
  if (active == g->activeInHierarchy_) return;
  g->activeInHierarchy_ = active;
  changed.push_back(g);
  for (Transform* c : g->GetTransform()->Children())
    FlipActivity(c->GetGameObject(), active, changed);
}

void CoreAccess::RefreshActivity(GameObject* go) {
  Transform* parent = go->GetTransform()->GetParent();
  bool parentActive = parent == nullptr || parent->GetGameObject()->activeInHierarchy_;
  bool shouldBe = go->activeSelf_ && parentActive;
  if (shouldBe == go->activeInHierarchy_) return;
  // Flip the flags of the subtree first, so callbacks see the final state.
  std::vector<GameObject*> changed;
  FlipActivity(go, parentActive, changed);
  // The parent's active children changed (layout groups place only those).
  if (parent != nullptr) parent->OnChildrenChanged();
  if (go->dormant_) return;
  if (shouldBe) {
    ActivateTrees({go});
  } else {
    for (GameObject* g : changed)
      for (const auto& c : g->Components())
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
          StopRoutinesOf(b);
          DisableBehaviour(b);
        }
  }
}

void detail::StopRoutinesOf(Behaviour* b) {
  WorldState& s = S();
  for (auto& t : s.tasks) {
    if (t->finished || t->ownerIdentity != b) continue;
    if (t->running)
      t->stopRequested = true;
    else
      detail::FinishTask(t.get());
  }
}

void detail::CancelTimersOf(Behaviour* b) {
  for (TimerEntry& t : S().timers)
    if (t.ownerIdentity == b) t.cancelled = true;
}

void CoreAccess::RunStartQueue() {
  WorldState& s = S();
  while (!s.startQueue.empty()) {
    std::vector<Behaviour*> batch;
    batch.swap(s.startQueue);
    std::stable_sort(batch.begin(), batch.end(), [](const Behaviour* a, const Behaviour* b) {
      return a->executionOrder_ < b->executionOrder_;
    });
    for (Behaviour* b : batch)
      b->startQueued_ = false;
    for (Behaviour* b : batch) {
      if (b->started_ || b->IsDestroyed() || !b->enableCalled_) continue;
      b->started_ = true;
      JoinUpdateLists(b);
      Guarded(b, "Start", [b] { b->Start(); });
    }
  }
}

Scene* CoreAccess::DefaultScene() {
  WorldState& s = S();
  if (s.buildScene != nullptr) return s.buildScene;
  if (s.activeScene == nullptr) {
    auto scene = std::make_unique<Scene>();
    scene->name_ = "Untitled";
    scene->loaded_ = true;
    s.activeScene = scene.get();
    s.scenes.push_back(std::move(scene));
  }
  return s.activeScene;
}

void CoreAccess::AttachRoot(Scene* scene, GameObject* go) {
  if (scene == nullptr) scene = DefaultScene();
  scene->roots_.push_back(go);
  SetSceneOfTree(go, scene);
}

void CoreAccess::DetachRoot(GameObject* go) {
  Scene* scene = go->GetScene();
  if (scene == nullptr) return;
  auto& r = scene->roots_;
  r.erase(std::remove(r.begin(), r.end(), go), r.end());
}

void CoreAccess::MoveRoot(GameObject* go, int index) {
  Scene* scene = go->GetScene();
  if (scene == nullptr) return;
  auto& r = scene->roots_;
  auto it = std::find(r.begin(), r.end(), go);
  if (it == r.end()) return;
  r.erase(it);
  index = std::max(0, std::min(index, static_cast<int>(r.size())));
  r.insert(r.begin() + index, go);
}

void CoreAccess::SetSceneOfTree(GameObject* go, Scene* scene) {
  go->scene_ = scene;
  for (Transform* c : go->GetTransform()->Children())
    SetSceneOfTree(c->GetGameObject(), scene);
}

void CoreAccess::DestroyNow(Object* object) {
  WorldState& s = S();
  if (auto* go = dynamic_cast<GameObject*>(object)) {
    std::vector<GameObject*> tree;
    CollectTree(go, tree);
    for (GameObject* g : tree)
      g->MarkDestroyed();
    std::vector<Behaviour*> behaviours;
    for (GameObject* g : tree)
      for (const auto& c : g->Components()) {
        c->MarkDestroyed();
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) behaviours.push_back(b);
      }
    for (Behaviour* b : behaviours) {
      StopRoutinesOf(b);
      CancelTimersOf(b);
      DisableBehaviour(b);
    }
    for (Behaviour* b : behaviours)
      if (b->awoken_) Guarded(b, "OnDestroy", [b] { b->OnDestroy(); });
    // Unlink from the hierarchy, then free children before parents (callbacks may have added some).
    tree.clear();
    CollectTree(go, tree);
    Transform* parent = go->GetTransform()->GetParent();
    if (parent != nullptr) {
      parent->RemoveChild(go->GetTransform());
      parent->OnChildrenChanged();
    } else {
      DetachRoot(go);
    }
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
      GameObject* g = *it;
      for (const auto& c : g->Components())
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
          auto& q = s.startQueue;
          if (b->startQueued_) q.erase(std::remove(q.begin(), q.end(), b), q.end());
        }
      auto idx = s.objectIndex.find(g);
      if (idx == s.objectIndex.end()) continue;
      size_t i = idx->second;
      s.objectIndex.erase(idx);
      std::unique_ptr<GameObject> owned = std::move(s.objects[i]);
      if (i + 1 != s.objects.size()) {
        s.objects[i] = std::move(s.objects.back());
        s.objectIndex[s.objects[i].get()] = i;
      }
      s.objects.pop_back();
      owned->transform_->children_.clear();
      owned.reset();
    }
    return;
  }
  if (auto* c = dynamic_cast<Component*>(object)) {
    GameObject* go = c->GetGameObject();
    c->MarkDestroyed();
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
      StopRoutinesOf(b);
      CancelTimersOf(b);
      DisableBehaviour(b);
      if (b->awoken_) Guarded(b, "OnDestroy", [b] { b->OnDestroy(); });
      auto& q = s.startQueue;
      if (b->startQueued_) q.erase(std::remove(q.begin(), q.end(), b), q.end());
    }
    auto& comps = go->components_;
    for (auto it = comps.begin(); it != comps.end(); ++it)
      if (it->get() == c) {
        comps.erase(it);
        break;
      }
    return;
  }
  if (auto* a = dynamic_cast<Asset*>(object)) {
    a->OnBeforeUnload();
    auto& list = s.assetList;
    list.erase(std::remove(list.begin(), list.end(), a), list.end());
    auto& owned = s.assets;
    owned.erase(std::remove_if(owned.begin(), owned.end(),
                               [a](const std::unique_ptr<Asset>& p) { return p.get() == a; }),
                owned.end());
  }
}

namespace detail {

void SetWait(RoutineTask* task, coro::coroutine_handle<> waiter, WaitKind kind, double seconds,
             std::function<bool()> condition, uint64_t otherTask) {
  if (task == nullptr)
    throw std::logic_error("A routine waited before it was started on a behaviour");
  WorldState& s = S();
  task->current = waiter;
  task->wait = kind;
  task->registeredFrame = s.frameCount;
  task->endOfFrameThisFrame = s.inEndOfFrame;
  task->condition = std::move(condition);
  task->otherTask = otherTask;
  if (kind == WaitKind::Seconds) task->until = s.time + seconds;
  if (kind == WaitKind::RealSeconds) task->until = s.unscaledTime + seconds;
  // A routine resumed at the end of a frame that waits for a frame resumes in the next one.
  if (kind == WaitKind::EndOfFrame && s.inEndOfFrame) task->registeredFrame = s.frameCount;
}

}  // namespace detail

// ---------------------------------------------------------------------------------------------
// Update lists.

namespace {
bool KeyLess(int ao, uint64_t as, int bo, uint64_t bs) {
  return ao != bo ? ao < bo : as < bs;
}
}  // namespace

void UpdateList::Add(Behaviour* b, int order, uint64_t sequence) {
  if (walking_ > 0) {
    pending_.push_back({{order, sequence}, b});
    return;
  }
  if (keys_.empty() || KeyLess(keys_.back().order, keys_.back().sequence, order, sequence)) {
    keys_.push_back({order, sequence});
    items_.push_back(b);
    return;
  }
  auto it = std::upper_bound(
      keys_.begin(), keys_.end(), Key{order, sequence},
      [](const Key& x, const Key& y) { return KeyLess(x.order, x.sequence, y.order, y.sequence); });
  size_t at = static_cast<size_t>(it - keys_.begin());
  keys_.insert(it, {order, sequence});
  items_.insert(items_.begin() + static_cast<long>(at), b);
}

void UpdateList::Remove(Behaviour* b, int order, uint64_t sequence) {
  for (auto it = pending_.begin(); it != pending_.end(); ++it)
    if (it->behaviour == b) {
      pending_.erase(it);
      return;
    }
  auto it = std::lower_bound(
      keys_.begin(), keys_.end(), Key{order, sequence},
      [](const Key& x, const Key& y) { return KeyLess(x.order, x.sequence, y.order, y.sequence); });
  size_t at = static_cast<size_t>(it - keys_.begin());
  if (at >= items_.size() || items_[at] != b) return;
  if (walking_ > 0) {
    items_[at] = nullptr;
    holes_ = true;
  } else {
    keys_.erase(it);
    items_.erase(items_.begin() + static_cast<long>(at));
  }
}

void UpdateList::Settle() {
  if (holes_) {
    size_t w = 0;
    for (size_t r = 0; r < items_.size(); ++r)
      if (items_[r] != nullptr) {
        items_[w] = items_[r];
        keys_[w] = keys_[r];
        ++w;
      }
    items_.resize(w);
    keys_.resize(w);
    holes_ = false;
  }
  if (!pending_.empty()) {
    std::vector<Pending> pending;
    pending.swap(pending_);
    for (const Pending& p : pending)
      Add(p.behaviour, p.key.order, p.key.sequence);
  }
}

// ---------------------------------------------------------------------------------------------
// World.

World::World() : state_(std::make_unique<WorldState>()) {
  if (g_world != nullptr) throw std::logic_error("Only one World may exist at a time");
  g_world = this;
  MainQueue().mainThread = std::this_thread::get_id();
}

World::~World() {
  Clear();
  while (!modules_.empty()) {
    // Popped before it is destroyed: a module's destructor may look up the others.
    std::unique_ptr<WorldModule> last = std::move(modules_.back().second);
    modules_.pop_back();
    last.reset();
  }
  g_world = nullptr;
}

WorldModule* World::FindModule(const void* key) const {
  for (const auto& [k, m] : modules_)
    if (k == key) return m.get();
  return nullptr;
}

void World::AddModule(const void* key, std::unique_ptr<WorldModule> module) {
  modules_.emplace_back(key, std::move(module));
}

World& World::Get() {
  if (g_world == nullptr)
    throw std::logic_error("No World exists: create one before using the engine");
  return *g_world;
}

World* World::TryGet() {
  return g_world;
}

void World::Clear() {
  WorldState& s = *state_;
  s.clearing = true;
  for (auto& t : s.tasks)
    detail::FinishTask(t.get());
  s.tasks.clear();
  s.timers.clear();
  s.delayedDestroys.clear();
  s.loads.clear();
  for (int round = 0; round < 8 && !s.objects.empty(); ++round) {
    std::vector<GameObject*> roots;
    for (auto& scene : s.scenes)
      for (GameObject* r : scene->roots_)
        roots.push_back(r);
    std::vector<Ref<GameObject>> refs(roots.begin(), roots.end());
    for (auto& r : refs)
      if (GameObject* go = r.Get()) detail::DestroyNow(go);
    ProcessDestroyQueue(s);
    for (auto& t : s.tasks)
      detail::FinishTask(t.get());
    s.tasks.clear();
  }
  s.objects.clear();
  s.objectIndex.clear();
  s.destroyQueue.clear();
  while (!s.assets.empty()) {
    Asset* a = s.assets.back().get();
    a->OnBeforeUnload();
    s.assets.pop_back();
  }
  s.assetList.clear();
  s.scenes.clear();
  s.activeScene = nullptr;
  s.keptScene = nullptr;
  s.updates.Clear();
  s.lateUpdates.Clear();
  s.fixedUpdates.Clear();
  s.startQueue.clear();
  s.clearing = false;
}

void World::Step(float realDeltaSeconds) {
  WorldState& s = *state_;
  float udt = std::max(0.0f, std::min(realDeltaSeconds, s.maximumDeltaTime));
  ++s.frameCount;
  s.unscaledDeltaTime = udt;
  s.unscaledTime += udt;
  s.deltaTime = udt * s.timeScale;
  s.time += s.deltaTime;

  MainThreadQueue::Drain();
  RunSystems(s, FramePhase::Input);

  s.fixedAccumulator += s.deltaTime;
  int steps = 0;
  while (s.fixedAccumulator + 1e-7 >= s.fixedDeltaTime && steps < s.maxFixedSteps) {
    s.inFixedStep = true;
    detail::RunStartQueue();
    s.fixedUpdates.Walk([](Behaviour* b) { b->FixedUpdate(); },
                        [](Behaviour* b, const char* what) {
                          detail::LogCallbackException(b, "FixedUpdate", what);
                        });
    RunSystems(s, FramePhase::FixedStep);
    s.inFixedStep = false;
    s.fixedAccumulator -= s.fixedDeltaTime;
    ++steps;
  }
  if (s.fixedAccumulator >= s.fixedDeltaTime) s.fixedAccumulator = 0.0;  // Drop what the cap left.

  RunSystems(s, FramePhase::Pointer);
  detail::RunStartQueue();
  s.updates.Walk(
      [](Behaviour* b) { b->Update(); },
      [](Behaviour* b, const char* what) { detail::LogCallbackException(b, "Update", what); });
  ProcessTimers(s);
  ProcessRoutines(s);
  RunSystems(s, FramePhase::Animate);
  s.lateUpdates.Walk(
      [](Behaviour* b) { b->LateUpdate(); },
      [](Behaviour* b, const char* what) { detail::LogCallbackException(b, "LateUpdate", what); });
  RunSystems(s, FramePhase::Render);
  ProcessEndOfFrameRoutines(s);
  RunSystems(s, FramePhase::EndOfFrame);
  ProcessDestroyQueue(s);
  detail::ProcessSceneLoads();
}

void World::RunFrames(int frames, float fps) {
  for (int i = 0; i < frames; ++i)
    Step(1.0f / fps);
}

void World::RunSeconds(float seconds, float fps) {
  int frames = static_cast<int>(std::ceil(seconds * fps - 1e-4));
  RunFrames(frames, fps);
}

bool World::RunUntil(const std::function<bool()>& done, float maxSeconds, float fps) {
  int frames = static_cast<int>(std::ceil(maxSeconds * fps));
  for (int i = 0; i < frames; ++i) {
    Step(1.0f / fps);
    if (done()) return true;
  }
  return done();
}

int World::AddSystem(FramePhase phase, std::function<void()> system, int order) {
  WorldState& s = *state_;
  int id = s.nextSystemId++;
  SystemEntry e{id, phase, order, std::move(system)};
  auto it = std::upper_bound(
      s.systems.begin(), s.systems.end(), e,
      [](const SystemEntry& a, const SystemEntry& b) { return a.order < b.order; });
  s.systems.insert(it, std::move(e));
  return id;
}

void World::RemoveSystem(int id) {
  auto& sys = state_->systems;
  sys.erase(
      std::remove_if(sys.begin(), sys.end(), [id](const SystemEntry& e) { return e.id == id; }),
      sys.end());
}

namespace {
template <class F>
void ForEachAwakeActive(WorldState& s, F&& f) {
  std::vector<Ref<Behaviour>> list;
  for (auto& scene : s.scenes) {
    if (!scene->IsLoaded()) continue;
    std::vector<Behaviour*> bs;
    for (GameObject* r : scene->GetRootGameObjects())
      CollectBehaviours(r, bs);
    for (Behaviour* b : bs)
      if (b->HasAwoken()) list.emplace_back(b);
  }
  for (auto& r : list)
    if (Behaviour* b = r.Get()) f(b);
}
}  // namespace

void World::SendApplicationPause(bool paused) {
  ForEachAwakeActive(*state_, [paused](Behaviour* b) {
    detail::Guarded(b, "OnApplicationPause", [&] { b->OnApplicationPause(paused); });
  });
}

void World::SendApplicationFocus(bool focused) {
  ForEachAwakeActive(*state_, [focused](Behaviour* b) {
    detail::Guarded(b, "OnApplicationFocus", [&] { b->OnApplicationFocus(focused); });
  });
}

void World::SendApplicationQuit() {
  if (state_->quitSent) return;
  state_->quitSent = true;
  ForEachAwakeActive(*state_, [](Behaviour* b) {
    detail::Guarded(b, "OnApplicationQuit", [&] { b->OnApplicationQuit(); });
  });
  Prefs::Save();
}

size_t World::GameObjectCount() const {
  return state_->objects.size();
}

size_t World::RunningRoutineCount() const {
  size_t n = 0;
  for (const auto& t : state_->tasks)
    n += !t->finished;
  return n;
}

// ---------------------------------------------------------------------------------------------
// Main-thread queue.

void MainThreadQueue::Post(std::function<void()> work) {
  MainQueueState& q = MainQueue();
  std::lock_guard<std::mutex> lock(q.mutex);
  q.work.push_back(std::move(work));
}

bool MainThreadQueue::IsMainThread() {
  return std::this_thread::get_id() == MainQueue().mainThread;
}

void MainThreadQueue::Drain() {
  MainQueueState& q = MainQueue();
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard<std::mutex> lock(q.mutex);
    batch.swap(q.work);
  }
  for (auto& work : batch) {
    try {
      work();
    } catch (const std::exception& e) {
      Log::Error(std::string("Exception in main-thread work: ") + e.what());
    }
  }
}

size_t MainThreadQueue::Pending() {
  MainQueueState& q = MainQueue();
  std::lock_guard<std::mutex> lock(q.mutex);
  return q.work.size();
}

// ---------------------------------------------------------------------------------------------
// Time.

float Time::DeltaTime() {
  WorldState& s = detail::S();
  return s.inFixedStep ? s.fixedDeltaTime : s.deltaTime;
}
float Time::UnscaledDeltaTime() {
  return detail::S().unscaledDeltaTime;
}
double Time::GetTime() {
  return detail::S().time;
}
double Time::UnscaledTime() {
  return detail::S().unscaledTime;
}
float Time::TimeScale() {
  return detail::S().timeScale;
}
void Time::SetTimeScale(float scale) {
  detail::S().timeScale = std::max(0.0f, scale);
}
int64_t Time::FrameCount() {
  return detail::S().frameCount;
}
float Time::FixedDeltaTime() {
  return detail::S().fixedDeltaTime;
}
void Time::SetFixedDeltaTime(float seconds) {
  detail::S().fixedDeltaTime = std::max(1e-4f, seconds);
}
int Time::MaxFixedStepsPerFrame() {
  return detail::S().maxFixedSteps;
}
void Time::SetMaxFixedStepsPerFrame(int steps) {
  detail::S().maxFixedSteps = std::max(1, steps);
}
float Time::MaximumDeltaTime() {
  return detail::S().maximumDeltaTime;
}
void Time::SetMaximumDeltaTime(float seconds) {
  detail::S().maximumDeltaTime = std::max(1e-3f, seconds);
}
bool Time::InFixedStep() {
  return detail::S().inFixedStep;
}

}  // namespace Engine
