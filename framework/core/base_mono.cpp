// The framework's behaviour base and its enable and disable sequences.
#include "framework/core/base_mono.hpp"

#include "engine/core/game_object.hpp"
#include "framework/debug/quillog.hpp"

namespace Quillmoor::Core {

void BaseMono::OnEnable() {
  BindVariable();
  ListenEvents();
  subscriptions_.Subscribe(this, GetName(), ticker.Get(), earlyTick, tick, lateTick, fixedTick);
  DoEnable();
}

void BaseMono::OnDisable() {
  DoDisable();
  subscriptions_.Unsubscribe(this);
  StopListenEvents();
  UnbindVariable();
}

void BaseTickMono::OnEnable() {
  BaseMono::OnEnable();
  for (auto* c : {&earlyTickCollection, &tickCollection, &lateTickCollection, &fixedTickCollection})
    if (Collections::TickCollection* collection = c->Get()) collection->Add(this);
}

void BaseTickMono::OnDisable() {
  for (auto* c : {&earlyTickCollection, &tickCollection, &lateTickCollection, &fixedTickCollection})
    if (Collections::TickCollection* collection = c->Get()) collection->Remove(this);
  BaseMono::OnDisable();
}

}  // namespace Quillmoor::Core
