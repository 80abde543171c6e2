// Behaviours: components with an enabled flag and the engine's life-cycle callbacks.
//
// Life cycle: Awake once when the object is first active; OnEnable / OnDisable as the behaviour
// and its hierarchy change activity; Start once before the first Update; Update, LateUpdate and
// FixedUpdate while active and enabled, by execution order then creation order; OnDestroy at the
// end of the frame in which Destroy was called. Override the callbacks as public members.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/component.hpp"
#include "engine/core/routine.hpp"

namespace Engine {

struct CoreAccess;

class Behaviour : public Component {
 public:
  ~Behaviour() override;

  bool IsEnabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled and on an object that is active in the hierarchy.
  bool IsActiveAndEnabled() const;

  // Life-cycle callbacks; empty in the base.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationQuit() {}

  // Lower runs earlier; a property of the class. Read once when the behaviour is added.
  virtual int ExecutionOrder() const { return 0; }

  // Runs `routine` at once up to its first wait. It stops when stopped explicitly or when this
  // behaviour's object is deactivated or destroyed. Starting on an inactive object logs an error.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

  // Timed invocations on game time; they end with the behaviour.
  void Invoke(std::function<void()> action, float delaySeconds);
  void InvokeRepeating(std::function<void()> action, float delaySeconds, float periodSeconds);
  void CancelInvoke();
  bool IsInvoking() const;

  bool HasAwoken() const { return awoken_; }
  bool HasStarted() const { return started_; }

 protected:
  Behaviour() = default;

 private:
  friend class World;
  friend struct CoreAccess;
  friend class GameObject;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet.
  bool startQueued_ = false;
  bool inUpdateLists_ = false;
  uint8_t callbackMask_ = 0;  // Which of Update / LateUpdate / FixedUpdate the class overrides.
  int executionOrder_ = 0;
  uint64_t sequence_ = 0;  // Creation order among behaviours.
};

}  // namespace Engine
