// The framework's data-asset base.
#include "framework/core/base_so.hpp"

namespace Quillmoor::Core {

void BaseSO::Enable() {
  BindVariable();
  ListenEvents();
  subscriptions_.Subscribe(this, GetName(), ticker.Get(), earlyTick, tick, lateTick, fixedTick);
}

void BaseSO::Disable() {
  subscriptions_.Unsubscribe(this);
  StopListenEvents();
  UnbindVariable();
}

void BaseSO::OnBeforeUnload() {
  subscriptions_.UnsubscribeAll(this);
}

}  // namespace Quillmoor::Core
