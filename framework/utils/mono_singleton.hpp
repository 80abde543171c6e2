// A framework behaviour with one process-wide instance: found or created on first use, and
// never created again once the application is quitting.
#pragma once

#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "framework/core/base_mono.hpp"
#include "framework/core/collections.hpp"

namespace Root::Scripts::Pattern {

template <class T>
class MonoSingleton : public Quillmoor::Core::BaseMono {
 public:
  // The known instance; otherwise, while the game runs and is not shutting down, the first
  // existing T or a new object "Temp Instance of " + T's full name carrying one. Null during
  // shutdown.
  static T* Instance() {
    if (T* t = m_Instance.Get()) return t;
    if (shuttingDown || Engine::World::TryGet() == nullptr) return nullptr;
    T* found = Engine::GameObject::FindObjectOfType<T>(true);
    if (found == nullptr) {
      auto* go = Engine::GameObject::Create(
          "Temp Instance of " + Quillmoor::Collections::detail::DottedTypeName(typeid(T)));
      found = go->AddComponent<T>();
    }
    if (!m_Instance) m_Instance = found;
    return m_Instance.Get();
  }
  static bool ShuttingDown() { return shuttingDown; }

  void Awake() override {
    if (T* known = m_Instance.Get(); known != nullptr && known != this) {
      Engine::Object::Destroy(GetGameObject());
      return;
    }
    m_Instance = static_cast<T*>(this);
  }
  void OnDestroy() override {
    if (m_Instance.Get() == this) m_Instance.Reset();
  }
  void OnApplicationQuit() override {
    m_Instance.Reset();
    shuttingDown = true;
  }

 protected:
  static inline Engine::Ref<T> m_Instance;
  static inline bool shuttingDown = false;
};

}  // namespace Root::Scripts::Pattern
