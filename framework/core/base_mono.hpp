// The framework's behaviour base: on enable it binds variables, listens to events, subscribes to
// the ticks its flags ask for and does its own enabling work; on disable it undoes all of it in
// the reverse order. Subclasses override the empty steps.
#pragma once

#include <string>

#include "engine/core/behaviour.hpp"
#include "framework/core/collections.hpp"
#include "framework/core/entity.hpp"
#include "framework/core/ticker.hpp"

namespace Quillmoor::Core {

class BaseMono : public Engine::Behaviour, public IEntity {
 public:
  std::string id;
  Engine::Ref<ObjectPooling::Pools> pools;
  Engine::Ref<Ticker> ticker;
  bool earlyTick = false;
  bool tick = false;
  bool lateTick = false;
  bool fixedTick = false;

  const std::string& Id() const { return id; }

  void BindVariable() override {}
  void ListenEvents() override {}
  void DoEnable() override {}
  void Initialize() override {}
  void EarlyTick() override {}
  void Tick() override {}
  void LateTick() override {}
  void FixedTick() override {}
  void CleanUp() override {}
  void DoDisable() override {}
  void StopListenEvents() override {}
  void UnbindVariable() override {}

  void OnEnable() override;
  void OnDisable() override;

 private:
  TickSubscriptions subscriptions_;
};

// A framework behaviour that also registers itself in tick collections for outside tick drivers.
class BaseTickMono : public BaseMono, public Collections::ITick {
 public:
  Engine::Ref<Collections::TickCollection> earlyTickCollection;
  Engine::Ref<Collections::TickCollection> tickCollection;
  Engine::Ref<Collections::TickCollection> lateTickCollection;
  Engine::Ref<Collections::TickCollection> fixedTickCollection;

  // One empty operation serves both the life cycle's and the collections' tick.
  void EarlyTick() override {}
  void Tick() override {}
  void LateTick() override {}
  void FixedTick() override {}

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace Quillmoor::Core
