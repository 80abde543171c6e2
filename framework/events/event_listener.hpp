// Listener components: registered with their channel exactly while enabled, forwarding each raise
// to their response. They run before ordinary behaviours in the enable order, so a new scene's
// listeners are registered before anything in it raises a channel. They do not run the framework
// base's enable sequence.
//
//   BaseEventListener<TEvent, TResponse>          payload-less
//   BaseEventListener<TType, TEvent, TResponse>   typed
#pragma once

#include "engine/core/log.hpp"
#include "framework/core/base_mono.hpp"
#include "framework/events/event.hpp"
#include "framework/events/event_response.hpp"

namespace Quillmoor::Events {

template <class... Ts>
class BaseEventListener;

namespace detail {
void WarnNoChannel(const Engine::Object& listener);
}

template <class TEvent, class TResponse>
class BaseEventListener<TEvent, TResponse> : public Core::BaseMono, public IEventListener<void> {
 public:
  Engine::Ref<TEvent> event;
  TResponse response;

  void OnEventRaised() override { response.Invoke(); }

  int ExecutionOrder() const override { return Core::ExecutionOrder::First; }
  void OnEnable() final {
    if (TEvent* e = event.Get()) {
      e->AddListener(this);
      registered_ = e;
    } else {
      detail::WarnNoChannel(*this);
    }
  }
  void OnDisable() final {
    if (TEvent* e = registered_.Get()) e->RemoveListener(this);
    registered_.Reset();
  }

 private:
  // The channel actually joined, so leaving works even if `event` changed meanwhile.
  Engine::Ref<TEvent> registered_;
};

template <class TType, class TEvent, class TResponse>
class BaseEventListener<TType, TEvent, TResponse> : public Core::BaseMono,
                                                    public IEventListener<TType> {
 public:
  Engine::Ref<TEvent> event;
  TResponse response;

  void OnEventRaised(const TType& value) override { response.Invoke(value); }

  int ExecutionOrder() const override { return Core::ExecutionOrder::First; }
  void OnEnable() override {
    if (TEvent* e = event.Get()) {
      e->AddListener(this);
      registered_ = e;
    } else {
      detail::WarnNoChannel(*this);
    }
  }
  void OnDisable() override {
    if (TEvent* e = registered_.Get()) e->RemoveListener(this);
    registered_.Reset();
  }

 private:
  Engine::Ref<TEvent> registered_;
};

}  // namespace Quillmoor::Events
