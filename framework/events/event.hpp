// Event channels: data assets any code may raise, with no payload (BaseEvent<>) or one typed
// payload (BaseEvent<T>). Listeners register while they are enabled; a raise calls them from the
// most recently registered to the first. Main thread only; raises are re-entrant.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "framework/core/base_so.hpp"

namespace Quillmoor::Events {

template <class TType = void>
class IEventListener {
 public:
  virtual ~IEventListener() = default;
  // The payload is the raiser's: valid for the duration of the call only.
  virtual void OnEventRaised(const TType& value) = 0;
};
template <>
class IEventListener<void> {
 public:
  virtual ~IEventListener() = default;
  virtual void OnEventRaised() = 0;
};

template <class TType = void>
class IEvent {
 public:
  virtual ~IEvent() = default;
  virtual void Raise(const TType& value) = 0;
  virtual void AddListener(IEventListener<TType>* listener) = 0;
  virtual void RemoveListener(IEventListener<TType>* listener) = 0;
  virtual void RemoveAll() = 0;
};
template <>
class IEvent<void> {
 public:
  virtual ~IEvent() = default;
  virtual void Raise() = 0;
  virtual void AddListener(IEventListener<void>* listener) = 0;
  virtual void RemoveListener(IEventListener<void>* listener) = 0;
  virtual void RemoveAll() = 0;
};

class IEventResponse {
 public:
  virtual ~IEventResponse() = default;
};

namespace detail {
// Registration shared by both channel forms. A listener must unregister before it is destroyed
// (listener components do so when disabled).
template <class TListener>
class ListenerList {
 public:
  // Not added again when present.
  void Add(TListener* listener) {
    if (listener == nullptr || std::find(items.begin(), items.end(), listener) != items.end())
      return;
    items.push_back(listener);
  }
  void Remove(TListener* listener) {
    auto it = std::find(items.begin(), items.end(), listener);
    if (it != items.end()) items.erase(it);
  }
  // Calls `call` for positions N-1 down to 0, N taken once and the list read anew at every step;
  // a position that no longer exists (a response removed others) is skipped.
  template <class F>
  void RaiseEach(F&& call) {
    for (size_t i = items.size(); i-- > 0;)
      if (i < items.size()) call(items[i]);
  }
  std::vector<TListener*> items;
};
}  // namespace detail

template <class TType = void>
class BaseEvent : public Core::BaseSO, public IEvent<TType> {
 public:
  void Raise(const TType& value) override {
    listeners.RaiseEach([&value](IEventListener<TType>* l) { l->OnEventRaised(value); });
  }
  void AddListener(IEventListener<TType>* listener) override { listeners.Add(listener); }
  void RemoveListener(IEventListener<TType>* listener) override { listeners.Remove(listener); }
  void RemoveAll() override { listeners.items.clear(); }

  int ListenerCount() const { return static_cast<int>(listeners.items.size()); }

  // Never saved: empty at every load.
  detail::ListenerList<IEventListener<TType>> listeners;
};

template <>
class BaseEvent<void> : public Core::BaseSO, public IEvent<void> {
 public:
  void Raise() override {
    listeners.RaiseEach([](IEventListener<void>* l) { l->OnEventRaised(); });
  }
  void AddListener(IEventListener<void>* listener) override { listeners.Add(listener); }
  void RemoveListener(IEventListener<void>* listener) override { listeners.Remove(listener); }
  void RemoveAll() override { listeners.items.clear(); }

  int ListenerCount() const { return static_cast<int>(listeners.items.size()); }

  detail::ListenerList<IEventListener<void>> listeners;
};

}  // namespace Quillmoor::Events
