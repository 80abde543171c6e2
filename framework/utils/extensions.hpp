// Extension helpers on engine types: delayed calls, component caches, transform copies and
// resets, flag enumerations, layer masks, mirroring, parameter dictionaries.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/routine.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/mesh.hpp"
#include "engine/tween/tween.hpp"
#include "framework/utils/dictionary.hpp"

namespace Quillmoor::Utils {

class Extensions {
 public:
  // Destroys every direct child (removed at the end of the frame).
  static void Clear(Engine::Transform* transform);
  // Grouped whole numbers: 1234567 as "1,234,567".
  static std::string FormatMoney(double value);
  static std::string FormatMoney(int32_t value);
};

class TransformExtensions {
 public:
  static void RandomRotation(Engine::Transform* transform, bool onlyY = false);
  static void RandomLocalRotation(Engine::Transform* transform, bool onlyY = false);
  // Copies the chosen parts of `other`: world position and rotation, and the local scale (its
  // world scale when `otherLossyScale` is set).
  static void Copy(Engine::Transform* transform, const Engine::Transform* other,
                   bool position = true, bool rotation = true, bool scale = true,
                   bool otherLossyScale = false);
  // Local position zero and rotation identity; the scale stays.
  static void ResetLocal(Engine::Transform* transform);
  // Turns the transform to look at `pos` in the horizontal plane over `duration` seconds.
  static Engine::Tween DORotateQuaternionXZ(Engine::Transform* transform,
                                            const Engine::Vector3& pos, float duration);
  // The union of the world bounds of every active mesh renderer at or below `transform`; an
  // empty box at its position when there is none.
  static Engine::Bounds GetBounds(const Engine::Transform* transform);
  static Engine::Vector2 position2D(const Engine::Transform* transform);
  static void SetPosition2D(Engine::Transform* transform, const Engine::Vector2& p);
  static Engine::Vector2 localPosition2D(const Engine::Transform* transform);
  static void SetLocalPosition2D(Engine::Transform* transform, const Engine::Vector2& p);
};

// Routines started on a behaviour; each stops with the behaviour (deactivated or destroyed).
class MonoBehaviorExtension {
 public:
  // After `time` seconds of real time (`realTime`) or game time.
  static Engine::RoutineHandle Delay(Engine::Behaviour* behaviour, float time, bool realTime,
                                     std::function<void()> callback);
  // After `frame` frames; at once for 0 or less.
  static Engine::RoutineHandle Delay(Engine::Behaviour* behaviour, int frame,
                                     std::function<void()> callback);
  // Once `condition` holds, checked once a frame.
  static Engine::RoutineHandle WaitUntil(Engine::Behaviour* behaviour,
                                         std::function<bool()> condition,
                                         std::function<void()> callback);

  // The cache when it is set, otherwise the component looked up and stored in the cache.
  template <class T>
  static T* GetAndCacheComponent(const Engine::Component* self, Engine::Ref<T>& cache) {
    if (T* t = cache.Get()) return t;
    T* t = self->GetComponent<T>();
    cache = t;
    return t;
  }
  template <class T>
  static T* GetAndCacheComponentInChildren(const Engine::Component* self, Engine::Ref<T>& cache,
                                           bool includeInactive = false) {
    if (T* t = cache.Get()) return t;
    T* t = self->GetComponentInChildren<T>(includeInactive);
    cache = t;
    return t;
  }
  template <class T>
  static T* GetAndCacheComponentInParent(const Engine::Component* self, Engine::Ref<T>& cache) {
    if (T* t = cache.Get()) return t;
    T* t = self->GetComponentInParent<T>();
    cache = t;
    return t;
  }
  template <class T>
  static std::vector<Engine::Ref<T>>& GetAndCacheComponents(const Engine::Component* self,
                                                            std::vector<Engine::Ref<T>>& cache) {
    if (cache.empty())
      for (T* t : self->GetGameObject()->GetComponents<T>())
        cache.emplace_back(t);
    return cache;
  }
  template <class T>
  static std::vector<Engine::Ref<T>>& GetAndCacheComponentsInChildren(
      const Engine::Component* self, std::vector<Engine::Ref<T>>& cache,
      bool includeInactive = false) {
    if (cache.empty())
      for (T* t : self->GetComponentsInChildren<T>(includeInactive))
        cache.emplace_back(t);
    return cache;
  }
};

// The same lookups on a scene object.
class GameObjectExtensions {
 public:
  // The first component of a type; the engine's lookup allocates nothing.
  template <class T>
  static T* GetComponentNoAlloc(const Engine::GameObject* go) {
    return go->GetComponent<T>();
  }
  template <class T>
  static T* GetAndCacheComponent(const Engine::GameObject* go, Engine::Ref<T>& cache) {
    if (T* t = cache.Get()) return t;
    T* t = go->GetComponent<T>();
    cache = t;
    return t;
  }
  template <class T>
  static T* GetAndCacheComponentInChildren(const Engine::GameObject* go, Engine::Ref<T>& cache,
                                           bool includeInactive = false) {
    if (T* t = cache.Get()) return t;
    T* t = go->GetComponentInChildren<T>(includeInactive);
    cache = t;
    return t;
  }
};

// Flag enumerations of any underlying type.
class EnumerationExtensions {
 public:
  template <class E>
  static bool Has(E type, E value) {
    return (Bits(type) & Bits(value)) == Bits(value);
  }
  template <class E>
  static bool Is(E type, E value) {
    return type == value;
  }
  template <class E>
  static E Add(E type, E value) {
    return static_cast<E>(Bits(type) | Bits(value));
  }
  template <class E>
  static E Remove(E type, E value) {
    return static_cast<E>(Bits(type) & ~Bits(value));
  }

 private:
  template <class E>
  static auto Bits(E e) {
    static_assert(std::is_enum_v<E>, "flag helpers take enumerations");
    return static_cast<std::make_unsigned_t<std::underlying_type_t<E>>>(e);
  }
};

class LayerMaskExtension {
 public:
  // The layer of a single-layer mask (the highest set bit); -1 for an empty mask.
  static int ToLayer(int mask);
};

class FlipXExtension {
 public:
  // Mirrors across the parent's YZ plane: local x negated, and the rotation mirrored with it.
  static void FlipX(Engine::Transform* transform);
};

class DictionaryExtension {
 public:
  // "[key, value]" per entry in order, joined by ", "; empty for an absent dictionary.
  static std::string ToString(const Dictionary* dictionary);
  static std::string ToString(const std::shared_ptr<Dictionary>& dictionary) {
    return ToString(dictionary.get());
  }
  // A new dictionary with the same entries; null for an absent one.
  static std::shared_ptr<Dictionary> Clone(const Dictionary* dictionary);
};

class InterfaceUtils {
 public:
  // Every component of type T (a class or an interface) below the active scene's roots, inactive
  // ones included.
  template <class T>
  static std::vector<T*> GetAllInterfaces() {
    std::vector<T*> out;
    Engine::Scene* scene = Engine::SceneManager::GetActiveScene();
    if (scene == nullptr) return out;
    for (Engine::GameObject* root : scene->GetRootGameObjects())
      for (T* t : root->GetComponentsInChildren<T>(true))
        out.push_back(t);
    return out;
  }
};

}  // namespace Quillmoor::Utils
