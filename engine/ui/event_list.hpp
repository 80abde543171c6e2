// A list of listeners that a control invokes (a button's click, a slider's value change).
// Listeners are called in the order added, the authored (persistent) ones first; one added
// during an invoke waits for the next, one removed during an invoke is skipped. A listener that
// throws is logged and the rest still run.
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/object.hpp"

namespace Engine {

template <class... Args>
class EventList {
 public:
  using Listener = std::function<void(Args...)>;

  // Returns an id for RemoveListener.
  int AddListener(Listener listener) { return Add(std::move(listener), nullptr); }
  // A listener that stops being called once `owner` is destroyed.
  int AddListener(Object* owner, Listener listener) { return Add(std::move(listener), owner); }
  // A listener wired at authoring time (by content): code that resets the list with
  // RemoveAllListeners keeps it, as it keeps what a scene was built with.
  int AddPersistentListener(Object* owner, Listener listener) {
    int id = Add(std::move(listener), owner);
    entries_.back().persistent = true;
    return id;
  }
  bool RemoveListener(int id) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
      if (it->id == id) {
        entries_.erase(it);
        return true;
      }
    return false;
  }
  // Removes every listener added in code; persistent ones stay.
  void RemoveAllListeners() {
    std::erase_if(entries_, [](const Entry& e) { return !e.persistent; });
  }
  int GetListenerCount() const { return static_cast<int>(entries_.size()); }
  int GetPersistentListenerCount() const {
    int n = 0;
    for (const Entry& e : entries_)
      n += e.persistent ? 1 : 0;
    return n;
  }

  void Invoke(Args... args) const {
    std::vector<int> ids;
    ids.reserve(entries_.size());
    for (const Entry& e : entries_)
      if (e.persistent) ids.push_back(e.id);
    for (const Entry& e : entries_)
      if (!e.persistent) ids.push_back(e.id);
    for (int id : ids) {
      const Entry* e = Find(id);
      if (e == nullptr) continue;
      if (e->owned && !e->owner) continue;
      Listener call = e->listener;  // The entry may go while it runs.
      try {
        call(args...);
      } catch (const std::exception& ex) {
        Log::Error(std::string("Exception in a UI event listener: ") + ex.what());
      }
    }
  }

 private:
  struct Entry {
    int id;
    Listener listener;
    Ref<Object> owner;
    bool owned;
    bool persistent = false;
  };
  int Add(Listener listener, Object* owner) {
    int id = nextId_++;
    entries_.push_back({id, std::move(listener), Ref<Object>(owner), owner != nullptr, false});
    return id;
  }
  const Entry* Find(int id) const {
    for (const Entry& e : entries_)
      if (e.id == id) return &e;
    return nullptr;
  }
  std::vector<Entry> entries_;
  int nextId_ = 1;
};

}  // namespace Engine
