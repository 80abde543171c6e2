// The game-wide dispatcher: synchronous callbacks by EventID with an optional payload, in
// registration order. Created on first use under the game manager's object and gone with it.
// Main thread only.
//
//   onHumanDead_ = EventCallback([this](const std::any& p) { ... std::any_cast<Human*>(p) ... });
//   EventDispatcher::Instance()->RegisterListener(EventID::HumanDead, onHumanDead_);
//   EventDispatcher::Instance()->PostEvent(EventID::PlayAudio, EventSound::Click);
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/game_object.hpp"

enum class EventID : int32_t {
  None = 0,
  HumanDead = 1,
  PlayAudio = 2,
  OnChangeSound = 3,
  OnChangeMusic = 4,
  OnChangeCoin = 5,
  OnReward = 6,
  EffectCoin = 7,
  PlayAudioChange = 8,
};

// A callback taking the posted payload. Copies share one identity, so the copy kept in a field
// removes the registration made with it.
class EventCallback {
 public:
  using Function = std::function<void(const std::any&)>;

  EventCallback() = default;
  template <class F>
  requires(!std::is_same_v<std::decay_t<F>, EventCallback> &&
           std::is_invocable_v<F&, const std::any&>)
      EventCallback(F&& f)  // NOLINT: made from a lambda where a callback is expected.
      : fn_(std::make_shared<const Function>(std::forward<F>(f))) {}

  void operator()(const std::any& param) const {
    if (fn_ && *fn_) (*fn_)(param);
  }
  explicit operator bool() const { return fn_ != nullptr; }
  friend bool operator==(const EventCallback& a, const EventCallback& b) { return a.fn_ == b.fn_; }

 private:
  std::shared_ptr<const Function> fn_;
};

class EventDispatcher : public Engine::Behaviour {
 public:
  // The dispatcher, created on demand under the host object; throws std::logic_error when there
  // is no host (no game manager), so callers during shutdown check the host first.
  static EventDispatcher* Instance();
  static bool HasInstance();
  // Where a new dispatcher is created: the game manager's object, or null when there is none.
  static void SetHost(std::function<Engine::GameObject*()> host);

  // Registering the same callback twice makes it run twice per post.
  void RegisterListener(EventID eventID, const EventCallback& callback);
  // Removes the last registration of `callback`; nothing when it is not registered.
  void RemoveListener(EventID eventID, const EventCallback& callback);
  // Calls the callbacks registered when the post began, in order, before returning. An event
  // whose callbacks have all been removed loses its entry. A callback's exception stops the rest
  // and reaches the poster.
  void PostEvent(EventID eventID, const std::any& param = {});
  void ClearAllListener();

  bool HasListenerEntry(EventID eventID) const { return _listeners.count(eventID) != 0; }

  void Awake() override;
  void OnDestroy() override;

 private:
  using CallbackList = std::shared_ptr<const std::vector<EventCallback>>;
  static Engine::Ref<EventDispatcher> s_instance;
  std::unordered_map<EventID, CallbackList> _listeners;
};

// The dispatcher's operations callable from any behaviour; each forwards to Instance().
class EventDispatcherExtension {
 public:
  static void RegisterListener(const Engine::Behaviour* listener, EventID eventID,
                               const EventCallback& callback);
  static void RemoveListener(const Engine::Behaviour* listener, EventID eventID,
                             const EventCallback& callback);
  static void PostEvent(const Engine::Behaviour* listener, EventID eventID, const std::any& param);
  static void PostEvent(const Engine::Behaviour* sender, EventID eventID);
};
