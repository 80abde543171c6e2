// Engine objects and weak references to them.
// Every object has a slot with a generation counter; a Ref is a slot and a generation, so a
// reference to a destroyed object reads as empty instead of dangling.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace Engine {

struct CoreAccess;

class Object;

// Thrown when an empty or stale reference is dereferenced.
class MissingReferenceError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

namespace detail {
struct ObjectSlot {
  Object* object = nullptr;
  uint32_t generation = 1;
  // The object's own flag, kept here too, so a reference is checked without reading the object.
  bool destroyed = false;
};
// Main thread only. Slot 0 is never used, so a zero handle is always empty.
std::vector<ObjectSlot>& ObjectSlots();
}  // namespace detail

class Object {
 public:
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  virtual const std::string& GetName() const { return name_; }
  virtual void SetName(std::string name) { name_ = std::move(name); }
  // Unique for the run and increasing with creation.
  int64_t GetInstanceID() const { return instanceId_; }
  // True from the moment Destroy is called, although the memory lives until the end of the frame.
  bool IsDestroyed() const { return destroyed_; }

  uint32_t HandleSlot() const { return slot_; }
  uint32_t HandleGeneration() const { return generation_; }

  // Destroys a game object (with its subtree), a component or an asset at the end of the frame,
  // or after `delaySeconds` of game time. Null and already destroyed objects are ignored.
  static void Destroy(Object* object, float delaySeconds = 0.0f);

  // True when `object` is null or destroyed: the test game code makes before using a pointer.
  static bool IsNull(const Object* object) { return object == nullptr || object->destroyed_; }

 protected:
  Object();
  explicit Object(std::string name);
  // Marks this object destroyed and queues the removal; overridden per kind.
  virtual void RequestDestroy();
  void MarkDestroyed() {
    destroyed_ = true;
    detail::ObjectSlots()[slot_].destroyed = true;
  }

 private:
  friend class World;
  friend struct CoreAccess;
  std::string name_;
  int64_t instanceId_;
  uint32_t slot_;
  uint32_t generation_;
  bool destroyed_ = false;
};

// A weak reference: empty once its target is destroyed. Copyable and cheap.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT: null converts implicitly, like a pointer.
  Ref(T* target) {        // NOLINT: a pointer converts implicitly.
    if (target != nullptr && !static_cast<const Object*>(target)->IsDestroyed()) {
      ptr_ = target;
      slot_ = static_cast<const Object*>(target)->HandleSlot();
      generation_ = static_cast<const Object*>(target)->HandleGeneration();
    }
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}  // NOLINT

  // The target, or null when it was never set or has been destroyed.
  T* Get() const {
    if (slot_ == 0) return nullptr;
    const detail::ObjectSlot& s = detail::ObjectSlots()[slot_];
    if (s.generation != generation_ || s.object == nullptr || s.destroyed) return nullptr;
    return ptr_;
  }
  // Dereferencing an empty reference throws instead of touching freed memory.
  T* operator->() const {
    T* p = Get();
    if (p == nullptr)
      throw MissingReferenceError("The referenced object has been destroyed or was never set");
    return p;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return Get() != nullptr; }
  void Reset() { *this = Ref(); }

  // Same target identity (a destroyed target still compares by identity).
  friend bool operator==(const Ref& a, const Ref& b) {
    return a.slot_ == b.slot_ && a.generation_ == b.generation_;
  }
  friend bool operator!=(const Ref& a, const Ref& b) { return !(a == b); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }
  friend bool operator!=(const Ref& a, std::nullptr_t) { return a.Get() != nullptr; }

 private:
  T* ptr_ = nullptr;
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
};

// True while `object` lives: the typed form of Ref's check for a raw handle pair.
bool IsAlive(uint32_t slot, uint32_t generation);

}  // namespace Engine
