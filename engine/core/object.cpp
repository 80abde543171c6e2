// Object slots with generation counters, and destruction requests.
#include "engine/core/object.hpp"

#include "engine/core/time.hpp"
#include "engine/core/world_internal.hpp"

namespace Engine {

namespace {
int64_t g_nextInstanceId = 1;
std::vector<uint32_t>& FreeSlots() {
  static std::vector<uint32_t> free;
  return free;
}
}  // namespace

namespace detail {
std::vector<ObjectSlot>& ObjectSlots() {
  static std::vector<ObjectSlot> slots(1);  // Slot 0 stays empty.
  return slots;
}
}  // namespace detail

Object::Object() : Object(std::string()) {}

Object::Object(std::string name) : name_(std::move(name)), instanceId_(g_nextInstanceId++) {
  auto& slots = detail::ObjectSlots();
  auto& free = FreeSlots();
  if (!free.empty()) {
    slot_ = free.back();
    free.pop_back();
  } else {
    slot_ = static_cast<uint32_t>(slots.size());
    slots.push_back({});
  }
  slots[slot_].object = this;
  slots[slot_].destroyed = false;
  generation_ = slots[slot_].generation;
}

Object::~Object() {
  auto& slots = detail::ObjectSlots();
  slots[slot_].object = nullptr;
  slots[slot_].destroyed = false;
  ++slots[slot_].generation;
  FreeSlots().push_back(slot_);
}

void Object::Destroy(Object* object, float delaySeconds) {
  if (object == nullptr || object->destroyed_) return;
  if (delaySeconds > 0.0f) {
    detail::S().delayedDestroys.push_back({Ref<Object>(object), Time::GetTime() + delaySeconds});
    return;
  }
  object->RequestDestroy();
}

void Object::RequestDestroy() {
  MarkDestroyed();
  detail::S().destroyQueue.push_back({this, slot_, generation_});
}

bool IsAlive(uint32_t slot, uint32_t generation) {
  if (slot == 0) return false;
  const auto& slots = detail::ObjectSlots();
  if (slot >= slots.size()) return false;
  const detail::ObjectSlot& s = slots[slot];
  return s.generation == generation && s.object != nullptr && !s.destroyed;
}

}  // namespace Engine
