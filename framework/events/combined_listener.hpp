// Combined listeners: one response for several channels. Registered with each channel of
// `events` in order while enabled (a channel listed twice is joined once), so a raise of any of
// them invokes the response once. Like every listener component they run first in the enable
// order and do not run the framework base's enable sequence.
#pragma once

#include <vector>

#include "framework/core/base_mono.hpp"
#include "framework/events/events.hpp"

namespace Quillmoor::Events {

template <class... Ts>
class BaseCombinedEventListener;

namespace detail {
// The channels actually joined, so leaving works even if `events` changed meanwhile.
template <class TEvent, class TListener>
class Joined {
 public:
  void Join(const std::vector<Engine::Ref<TEvent>>& events, TListener* self) {
    for (const Engine::Ref<TEvent>& e : events)
      if (TEvent* channel = e.Get()) {
        channel->AddListener(self);
        joined_.push_back(e);
      }
  }
  void Leave(TListener* self) {
    for (const Engine::Ref<TEvent>& e : joined_)
      if (TEvent* channel = e.Get()) channel->RemoveListener(self);
    joined_.clear();
  }

 private:
  std::vector<Engine::Ref<TEvent>> joined_;
};
}  // namespace detail

template <class TEvent, class TResponse>
class BaseCombinedEventListener<TEvent, TResponse> : public Core::BaseMono,
                                                     public IEventListener<void> {
 public:
  std::vector<Engine::Ref<TEvent>> events;
  TResponse response;

  void OnEventRaised() override { response.Invoke(); }

  int ExecutionOrder() const override { return Core::ExecutionOrder::First; }
  void OnEnable() final { joined_.Join(events, this); }
  void OnDisable() final { joined_.Leave(this); }

 private:
  detail::Joined<TEvent, IEventListener<void>> joined_;
};

template <class TType, class TEvent, class TResponse>
class BaseCombinedEventListener<TType, TEvent, TResponse> : public Core::BaseMono,
                                                            public IEventListener<TType> {
 public:
  std::vector<Engine::Ref<TEvent>> events;
  TResponse response;

  void OnEventRaised(const TType& value) override { response.Invoke(value); }

  int ExecutionOrder() const override { return Core::ExecutionOrder::First; }
  void OnEnable() final { joined_.Join(events, this); }
  void OnDisable() final { joined_.Leave(this); }

 private:
  detail::Joined<TEvent, IEventListener<TType>> joined_;
};

class CombinedEventListener : public BaseCombinedEventListener<Event, EventResponse> {};

}  // namespace Quillmoor::Events
