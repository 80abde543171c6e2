// A subscriber kept in a handler list: the interface pointer the list calls, and the engine's
// weak handle of the object behind it, so that a subscriber destroyed without unsubscribing
// reads as gone instead of being called through a dangling pointer.
//
// The handle is taken once, when the subscriber joins; reading it costs a slot lookup and no
// allocation. A subscriber that is no engine object has no handle and is held as given: its owner
// must unsubscribe it before it goes. Main thread only.
#pragma once

#include <cstdint>

#include "engine/core/object.hpp"

namespace Quillmoor::Core {

template <class T>
class Subscriber {
 public:
  explicit Subscriber(T* target) : target_(target) {
    if (const auto* object = dynamic_cast<const Engine::Object*>(target)) {
      slot_ = object->HandleSlot();
      generation_ = object->HandleGeneration();
      if (object->IsDestroyed()) target_ = nullptr;
    }
  }

  // The subscriber to call, or null once its object has been destroyed.
  T* Get() const {
    if (slot_ == 0) return target_;
    // Engine::IsAlive, inlined: this runs once per subscriber and call.
    const Engine::detail::ObjectSlot& s = Engine::detail::ObjectSlots()[slot_];
    return s.generation == generation_ && s.object != nullptr && !s.object->IsDestroyed() ? target_
                                                                                          : nullptr;
  }
  // Whether this entry holds `target`, alive: a gone subscriber's memory may hold a new one.
  bool Holds(const T* target) const { return target != nullptr && target_ == target && Get(); }
  bool IsGone() const { return Get() == nullptr; }

 private:
  T* target_;
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
};

}  // namespace Quillmoor::Core
