// The running engine: owner of all objects, the frame loop, and the hooks other modules add to it.
// One World exists at a time; the game creates it at start, a test creates one per case.
//
// One frame, in this order: main-thread queue; Input systems; fixed steps (FixedUpdate, then
// FixedStep systems) as many as game time asks for; Pointer systems; Start of new behaviours;
// Update; timed invocations; routines waiting for a frame, time or a condition; Animate systems;
// LateUpdate; Render systems; routines waiting for the end of the frame; deferred destruction;
// scene loading and activation.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace Engine {

enum class FramePhase { Input, FixedStep, Pointer, Animate, Render, EndOfFrame };

struct WorldState;

// State another engine module keeps per world (cameras, physics, input, the UI). A module is
// made on first use, so nothing needs registering up front; it is destroyed with the world,
// after every object is gone, in the reverse order of creation.
class WorldModule {
 public:
  virtual ~WorldModule() = default;
};

namespace detail {
template <class T>
inline constexpr char kModuleKey = 0;  // One address per module type.
}  // namespace detail

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The current world; throws std::logic_error when there is none.
  static World& Get();
  static World* TryGet();

  // Runs one frame. A measured `realDeltaSeconds` is capped at Time::MaximumDeltaTime.
  void Step(float realDeltaSeconds);
  // Simulated clock: frames of exactly 1 / fps seconds of real time.
  void RunFrames(int frames, float fps = 60.0f);
  // Runs frames until `seconds` of real time have passed.
  void RunSeconds(float seconds, float fps = 60.0f);
  // Runs frames until `done` holds (checked after each frame) or `maxSeconds` of real time pass.
  bool RunUntil(const std::function<bool()>& done, float maxSeconds, float fps = 60.0f);

  // Hooks of other engine modules, called once per frame (per fixed step for FixedStep) in
  // `order` then registration order.
  int AddSystem(FramePhase phase, std::function<void()> system, int order = 0);
  void RemoveSystem(int id);

  // Application notifications to every awake behaviour on an active object.
  void SendApplicationPause(bool paused);
  void SendApplicationFocus(bool focused);
  // Sends OnApplicationQuit once, then flushes the preference store.
  void SendApplicationQuit();

  // Destroys every object, every scene and asset; the world is empty afterwards.
  void Clear();

  size_t GameObjectCount() const;
  size_t RunningRoutineCount() const;

  WorldState& State() { return *state_; }

  // The module of type T, made (default-constructed) on first use. Its constructor may use
  // other modules, which are then made first and destroyed after it.
  template <class T>
  T& GetModule() {
    static_assert(std::is_base_of_v<WorldModule, T>);
    if (WorldModule* m = FindModule(&detail::kModuleKey<T>)) return static_cast<T&>(*m);
    auto made = std::make_unique<T>();
    T& ref = *made;
    AddModule(&detail::kModuleKey<T>, std::move(made));
    return ref;
  }
  // The module of type T if it was made, else null.
  template <class T>
  T* FindModule() const {
    return static_cast<T*>(FindModule(&detail::kModuleKey<T>));
  }

 private:
  WorldModule* FindModule(const void* key) const;
  void AddModule(const void* key, std::unique_ptr<WorldModule> module);

  std::unique_ptr<WorldState> state_;
  std::vector<std::pair<const void*, std::unique_ptr<WorldModule>>> modules_;
};

// Work posted from other threads, run on the main thread at the start of the next frame.
class MainThreadQueue {
 public:
  // Safe from any thread, also when no world exists (the work then waits for one).
  static void Post(std::function<void()> work);
  static bool IsMainThread();
  // Runs what is queued now; called by the frame loop.
  static void Drain();
  static size_t Pending();
};

}  // namespace Engine
