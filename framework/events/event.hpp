// Event channels: data assets any code may raise, with no payload (BaseEvent<>) or one typed
// payload (BaseEvent<T>). Listeners register while they are enabled; a raise calls them from the
// most recently registered to the first, skipping any destroyed without unregistering. Main
// thread only; raises are re-entrant.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "framework/core/base_so.hpp"
#include "framework/core/subscriber.hpp"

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
// Registration shared by both channel forms. A listener is held with its engine handle: one
// destroyed without unregistering (listener components unregister when disabled) is skipped and
// dropped by the next raise, and never called through a dangling pointer.
template <class TListener>
class ListenerList {
 public:
  using Entry = Core::Subscriber<TListener>;

  // Not added again when present.
  void Add(TListener* listener) {
    if (listener == nullptr) return;
    // Only live entries count: a gone listener's memory may hold this one.
    if (std::any_of(items.begin(), items.end(),
                    [listener](const Entry& e) { return e.Holds(listener); }))
      return;
    Entry entry(listener);
    if (!entry.IsGone()) items.push_back(entry);
  }
  void Remove(TListener* listener) {
    auto it = std::find_if(items.begin(), items.end(),
                           [listener](const Entry& e) { return e.Holds(listener); });
    if (it != items.end()) items.erase(it);
  }
  // Calls `call` for positions N-1 down to 0, N taken once and the list read anew at every step;
  // a position that no longer exists (a response removed others) is skipped. A gone listener is
  // skipped too, and dropped by the outermost raise, where only positions already called move.
  template <class F>
  void RaiseEach(F&& call) {
    struct Depth {
      int& n;
      explicit Depth(int& d) : n(d) { ++n; }
      ~Depth() { --n; }
    } depth(raising_);
    for (size_t i = items.size(); i-- > 0;) {
      if (i >= items.size()) continue;
      if (TListener* listener = items[i].Get())
        call(listener);
      else if (raising_ == 1)
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  int LiveCount() const {
    return static_cast<int>(
        std::count_if(items.begin(), items.end(), [](const Entry& e) { return !e.IsGone(); }));
  }
  std::vector<Entry> items;

 private:
  int raising_ = 0;  // Raises under way, nested ones included.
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

  int ListenerCount() const { return listeners.LiveCount(); }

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

  int ListenerCount() const { return listeners.LiveCount(); }

  detail::ListenerList<IEventListener<void>> listeners;
};

}  // namespace Quillmoor::Events
