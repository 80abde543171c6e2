// The tick scheduler: a data asset whose runner behaviour receives the engine's frame, late-frame
// and fixed-step callbacks once and fans them out to every subscribed entity, and advances the
// tweens once per frame.
//
// Handler lists are copy on write: a change replaces the whole list, and an invocation walks the
// list as it stood when it began, so subscriptions and removals made by a handler take effect
// from the next invocation. An entity is held with its engine handle: one destroyed without
// unsubscribing is skipped, and dropped from the list after that walk. Main thread only.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/asset.hpp"
#include "engine/core/behaviour.hpp"
#include "framework/core/entity.hpp"
#include "framework/core/subscriber.hpp"

namespace Quillmoor::Core {

class TickerMono;

class Ticker : public Engine::Asset {
 public:
  // Entities in subscription order; null when empty. An entity subscribed twice runs twice.
  using HandlerList = std::shared_ptr<const std::vector<Subscriber<IEntity>>>;

  HandlerList OnEarlyTickEvent;
  HandlerList OnTickEvent;
  HandlerList OnLateTickEvent;
  HandlerList OnFixedTickEvent;
  // The runner is made from this template when set (a TickerMono is added if it has none),
  // otherwise on a new empty object.
  Engine::Ref<Engine::Template> tickerMonoTemplate;
  // Absent until the first subscription; made again if it has been destroyed.
  Engine::Ref<TickerMono> tickerMono;

  // Ensure the runner exists, then append the entity's operation to the list. The framework
  // bases unsubscribe when disabled; an engine object destroyed while subscribed is skipped.
  void SubEarlyTick(IEntity* entity);
  void SubTick(IEntity* entity);
  void SubLateTick(IEntity* entity);
  void SubFixedTick(IEntity* entity);
  // Remove the entity's last subscription from the list; nothing when there is none.
  void UnsubEarlyTick(IEntity* entity);
  void UnsubTick(IEntity* entity);
  void UnsubLateTick(IEntity* entity);
  void UnsubFixedTick(IEntity* entity);

  void EarlyTick();
  // The tick list, then the tweens by the frame's scaled and unscaled deltas.
  void Tick();
  void LateTick();
  void FixedTick();

  // Creates the runner, named "Ticker" and kept across scene loads, if it does not exist.
  void Validate();

 private:
  static void Add(HandlerList& list, IEntity* entity);
  static void Remove(HandlerList& list, IEntity* entity);
  template <void (IEntity::*Operation)()>
  static void Invoke(HandlerList& list);
  static void DropGone(HandlerList& list);
};

// The ticker subscriptions an entity made, so they are undone exactly even if its flags or its
// ticker change while it is subscribed.
class TickSubscriptions {
 public:
  void Subscribe(IEntity* entity, const std::string& owner, Ticker* ticker, bool early, bool tick,
                 bool late, bool fixed);
  // Undoes one Subscribe.
  void Unsubscribe(IEntity* entity);
  void UnsubscribeAll(IEntity* entity);

 private:
  Engine::Ref<Ticker> ticker_;
  std::array<int, 4> counts_{};  // Early, tick, late, fixed.
};

// The runner: one object per Ticker, kept across scene loads.
class TickerMono : public Engine::Behaviour {
 public:
  Ticker* GetTicker() const { return ticker_.Get(); }
  void SetTicker(Ticker* ticker) { ticker_ = ticker; }

  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void FixedUpdate() override;

 private:
  Engine::Ref<Ticker> ticker_;
};

}  // namespace Quillmoor::Core
