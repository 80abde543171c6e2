// Behaviours: the enabled flag, routines and timed invocations.
#include "engine/core/behaviour.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/core/world_internal.hpp"

namespace Engine {

Behaviour::~Behaviour() = default;

void Behaviour::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  GameObject* go = GetGameObject();
  if (go == nullptr || IsDestroyed() || !go->ActiveInHierarchy() || !awoken_) return;
  if (enabled)
    detail::EnableBehaviour(this);
  else
    detail::DisableBehaviour(this);
}

bool Behaviour::IsActiveAndEnabled() const {
  return enabled_ && !IsDestroyed() && GetGameObject() != nullptr &&
         GetGameObject()->ActiveInHierarchy();
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
  if (!routine.Valid()) return {};
  GameObject* go = GetGameObject();
  if (IsDestroyed() || go == nullptr || !go->ActiveInHierarchy()) {
    Log::Error("Routine couldn't be started because the object '" + GetName() + "' is inactive");
    return {};
  }
  WorldState& s = detail::S();
  auto task = std::make_unique<detail::RoutineTask>();
  detail::RoutineTask* t = task.get();
  t->id = s.nextTaskId++;
  t->owner = this;
  t->ownerIdentity = this;
  t->ownerName = detail::TypeName(*this) + " on " + GetName();
  t->top = routine.Release();
  t->top.promise().task = t;
  t->current = t->top;
  s.taskById[t->id] = t;
  s.tasks.push_back(std::move(task));
  RoutineHandle handle(t->id);
  // Runs at once up to the first wait, like a call.
  detail::ResumeTask(t);
  return handle;
}

void Behaviour::StopRoutine(RoutineHandle handle) {
  WorldState& s = detail::S();
  auto it = s.taskById.find(handle.Id());
  if (it == s.taskById.end()) return;
  detail::RoutineTask* t = it->second;
  if (t->running)
    t->stopRequested = true;
  else
    detail::FinishTask(t);
}

void Behaviour::StopAllRoutines() {
  detail::StopRoutinesOf(this);
}

void Behaviour::Invoke(std::function<void()> action, float delaySeconds) {
  WorldState& s = detail::S();
  s.timers.push_back({s.nextTimerId++, Ref<Behaviour>(this), this, s.time + delaySeconds, 0.0f,
                      std::move(action)});
}

void Behaviour::InvokeRepeating(std::function<void()> action, float delaySeconds,
                                float periodSeconds) {
  WorldState& s = detail::S();
  if (periodSeconds <= 0.0f) {
    Log::Error("InvokeRepeating on '" + GetName() + "' needs a period above 0");
    return;
  }
  s.timers.push_back({s.nextTimerId++, Ref<Behaviour>(this), this, s.time + delaySeconds,
                      periodSeconds, std::move(action)});
}

void Behaviour::CancelInvoke() {
  detail::CancelTimersOf(this);
}

bool Behaviour::IsInvoking() const {
  for (const TimerEntry& t : detail::S().timers)
    if (!t.cancelled && t.owner.Get() == this) return true;
  return false;
}

bool RoutineHandle::IsRunning() const {
  World* w = World::TryGet();
  if (w == nullptr || id_ == 0) return false;
  auto& m = w->State().taskById;
  auto it = m.find(id_);
  return it != m.end() && !it->second->finished;
}

}  // namespace Engine
