// The life cycle every framework behaviour and data asset shares, and the execution order values
// of the framework's behaviour kinds.
#pragma once

namespace Quillmoor::ObjectPooling {
class Pools;
}

namespace Quillmoor::Core {

// Bind variables, listen to events, subscribe to ticks, do the own enabling work; undone in the
// reverse order.
class IEntity {
 public:
  virtual ~IEntity() = default;
  virtual void BindVariable() = 0;
  virtual void ListenEvents() = 0;
  virtual void DoEnable() = 0;
  virtual void Initialize() = 0;
  virtual void EarlyTick() = 0;
  virtual void Tick() = 0;
  virtual void LateTick() = 0;
  virtual void FixedTick() = 0;
  virtual void CleanUp() = 0;
  virtual void DoDisable() = 0;
  virtual void StopListenEvents() = 0;
  virtual void UnbindVariable() = 0;
};

// Values for Behaviour::ExecutionOrder(); lower runs earlier. Event listeners run First,
// the gameplay launcher Second, the input handler Third.
struct ExecutionOrder {
  static constexpr int First = -3;
  static constexpr int Second = -2;
  static constexpr int Third = -1;
  static constexpr int Default = 0;
  static constexpr int Last = 100;
};

}  // namespace Quillmoor::Core
