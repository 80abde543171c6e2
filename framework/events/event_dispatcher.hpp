// Raises a plain channel when it starts (if asked to) or on demand, for binding to buttons.
#pragma once

#include "engine/core/behaviour.hpp"
#include "framework/events/events.hpp"

namespace Quillmoor::Events {

class EventDispatcher : public Engine::Behaviour {
 public:
  Engine::Ref<Event> event;
  bool dispatchOnEnable = false;

  void Start() override {
    if (dispatchOnEnable) Dispatch();
  }
  void Dispatch() {
    if (Event* e = event.Get()) e->Raise();
  }
};

}  // namespace Quillmoor::Events
