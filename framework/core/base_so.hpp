// The framework's data-asset base: the same life cycle as BaseMono, run by the asset's owner
// through Enable and Disable (the framework calls neither by itself).
#pragma once

#include <string>

#include "engine/core/asset.hpp"
#include "framework/core/entity.hpp"
#include "framework/core/ticker.hpp"

namespace Quillmoor::Core {

class BaseSO : public Engine::Asset, public IEntity {
 public:
  std::string id;
  Engine::Ref<ObjectPooling::Pools> pools;
  Engine::Ref<Ticker> ticker;
  bool earlyTick = false;
  bool tick = false;
  bool lateTick = false;
  bool fixedTick = false;

  const std::string& Id() const { return id; }

  // Bind, listen, subscribe by the flags. Data assets have no DoEnable / DoDisable step.
  void Enable();
  // Unsubscribe, stop listening, unbind.
  void Disable();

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

  // An asset released while subscribed leaves the ticker's lists first.
  void OnBeforeUnload() override;

 private:
  TickSubscriptions subscriptions_;
};

}  // namespace Quillmoor::Core
