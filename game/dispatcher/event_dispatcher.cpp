// The game-wide dispatcher.
#include "game/dispatcher/event_dispatcher.hpp"

#include <algorithm>
#include <stdexcept>

namespace {
std::function<Engine::GameObject*()>& Host() {
  static std::function<Engine::GameObject*()> host;
  return host;
}
}  // namespace

Engine::Ref<EventDispatcher> EventDispatcher::s_instance;

EventDispatcher* EventDispatcher::Instance() {
  if (EventDispatcher* d = s_instance.Get()) return d;
  Engine::GameObject* host = Host() ? Host()() : nullptr;
  if (Engine::Object::IsNull(host))
    throw std::logic_error(
        "Cannot create the EventDispatcher: there is no game manager to hold it");
  Engine::GameObject* go =
      Engine::GameObject::Create("Singleton - EventDispatcher", host->GetTransform());
  auto* d = go->AddComponent<EventDispatcher>();
  // Under an inactive host it has not woken yet; it is the instance all the same.
  if (!s_instance) s_instance = d;
  return s_instance.Get();
}

bool EventDispatcher::HasInstance() {
  return static_cast<bool>(s_instance);
}

void EventDispatcher::SetHost(std::function<Engine::GameObject*()> host) {
  Host() = std::move(host);
}

void EventDispatcher::Awake() {
  if (EventDispatcher* other = s_instance.Get(); other != nullptr && other != this) {
    Engine::Object::Destroy(GetGameObject());
    return;
  }
  s_instance = this;
}

void EventDispatcher::OnDestroy() {
  if (s_instance.Get() != this) return;
  ClearAllListener();
  s_instance.Reset();
}

void EventDispatcher::RegisterListener(EventID eventID, const EventCallback& callback) {
  CallbackList& list = _listeners[eventID];
  auto next = list ? std::make_shared<std::vector<EventCallback>>(*list)
                   : std::make_shared<std::vector<EventCallback>>();
  next->push_back(callback);
  list = std::move(next);
}

void EventDispatcher::RemoveListener(EventID eventID, const EventCallback& callback) {
  auto entry = _listeners.find(eventID);
  if (entry == _listeners.end() || !entry->second) return;
  const std::vector<EventCallback>& old = *entry->second;
  auto it = std::find(old.rbegin(), old.rend(), callback);
  if (it == old.rend()) return;
  auto next = std::make_shared<std::vector<EventCallback>>(old);
  next->erase(next->begin() + (std::distance(it, old.rend()) - 1));
  entry->second = std::move(next);
}

void EventDispatcher::PostEvent(EventID eventID, const std::any& param) {
  auto entry = _listeners.find(eventID);
  if (entry == _listeners.end()) return;
  if (!entry->second || entry->second->empty()) {
    _listeners.erase(entry);
    return;
  }
  CallbackList snapshot = entry->second;
  for (const EventCallback& callback : *snapshot)
    callback(param);
}

void EventDispatcher::ClearAllListener() {
  _listeners.clear();
}

void EventDispatcherExtension::RegisterListener(const Engine::Behaviour*, EventID eventID,
                                                const EventCallback& callback) {
  EventDispatcher::Instance()->RegisterListener(eventID, callback);
}

void EventDispatcherExtension::RemoveListener(const Engine::Behaviour*, EventID eventID,
                                              const EventCallback& callback) {
  EventDispatcher::Instance()->RemoveListener(eventID, callback);
}

void EventDispatcherExtension::PostEvent(const Engine::Behaviour*, EventID eventID,
                                         const std::any& param) {
  EventDispatcher::Instance()->PostEvent(eventID, param);
}

void EventDispatcherExtension::PostEvent(const Engine::Behaviour*, EventID eventID) {
  EventDispatcher::Instance()->PostEvent(eventID, std::any());
}
