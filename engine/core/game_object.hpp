// Game objects: a transform, components, a tag and layer, activity, and the scene they live in.
// The engine owns every game object; a pointer stays valid until the end of the frame in which
// the object is destroyed, so keep a Ref for anything held across frames.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/component.hpp"
#include "engine/core/transform.hpp"

namespace Engine {

struct CoreAccess;

class Scene;
class GameObject;

namespace detail {
enum CallbackBits : uint8_t { kUsesUpdate = 1, kUsesLateUpdate = 2, kUsesFixedUpdate = 4 };

// Which per-frame callbacks a behaviour class overrides, so the frame loop skips the rest.
// A private override cannot be seen from here and counts as an override.
template <class T>
constexpr uint8_t CallbackMaskOf() {
  uint8_t mask = 0;
  if constexpr (requires { &T::Update; }) {
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>) mask |= kUsesUpdate;
  } else {
    mask |= kUsesUpdate;
  }
  if constexpr (requires { &T::LateUpdate; }) {
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>)
      mask |= kUsesLateUpdate;
  } else {
    mask |= kUsesLateUpdate;
  }
  if constexpr (requires { &T::FixedUpdate; }) {
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()>)
      mask |= kUsesFixedUpdate;
  } else {
    mask |= kUsesFixedUpdate;
  }
  return mask;
}
}  // namespace detail

class GameObject final : public Object {
 public:
  ~GameObject() override;

  // A new active object under `parent`, or at the root of the active scene (of the scene being
  // built, inside a scene builder).
  static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
  // Same, with a transform of a derived kind (the UI's rectangle transform).
  template <class TTransform>
  static GameObject* CreateWith(std::string name, Transform* parent = nullptr) {
    static_assert(std::is_base_of_v<Transform, TTransform>);
    return CreateWithTransform(std::move(name), parent, std::make_unique<TTransform>());
  }

  Transform* GetTransform() const { return transform_; }

  // Adds a component. On an active object outside a build, a behaviour wakes and enables at once.
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a component type");
    static_assert(!std::is_base_of_v<Transform, T>, "An object has exactly one transform");
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    uint8_t mask = 0;
    if constexpr (std::is_base_of_v<Behaviour, T>) mask = detail::CallbackMaskOf<T>();
    AttachComponent(std::move(owned), mask);
    return raw;
  }

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t != nullptr && !c->IsDestroyed()) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t != nullptr && !c->IsDestroyed()) out.push_back(t);
    return out;
  }
  // This object first, then descendants depth first in sibling order.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    T* found = nullptr;
    VisitTree(includeInactive, [&](const GameObject* go) {
      found = go->GetComponent<T>();
      return found == nullptr;
    });
    return found;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    VisitTree(includeInactive, [&](const GameObject* go) {
      for (T* t : go->GetComponents<T>())
        out.push_back(t);
      return true;
    });
    return out;
  }
  // This object first, then its ancestors.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const {
    for (const GameObject* go = this; go != nullptr; go = go->ParentObject())
      if (includeInactive || go->ActiveInHierarchy())
        if (T* t = go->GetComponent<T>()) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInParent(bool includeInactive = false) const {
    std::vector<T*> out;
    for (const GameObject* go = this; go != nullptr; go = go->ParentObject())
      if (includeInactive || go->ActiveInHierarchy())
        for (T* t : go->GetComponents<T>())
          out.push_back(t);
    return out;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  const std::string& GetTag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int GetLayer() const { return layer_; }
  void SetLayer(int layer);
  // Bumped whenever any object's layer is set: caches of layers see at once that none changed.
  static uint64_t LayerChangeCount();
  // Sets the layer of this object and its whole subtree.
  void SetLayerRecursively(int layer);

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  Scene* GetScene() const { return scene_; }
  // Moves this root object into the scene that survives scene loads.
  void DontDestroyOnLoad();
  bool IsKeptAcrossLoads() const;

  // The first active object with this name (or "/"-joined path from a root) in the loaded
  // scenes, in hierarchy order; null when there is none.
  static GameObject* Find(std::string_view nameOrPath);
  // Same, including inactive objects.
  static GameObject* FindIncludingInactive(std::string_view nameOrPath);
  static GameObject* FindWithTag(std::string_view tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
  // Every object of the loaded scenes in hierarchy order.
  static std::vector<GameObject*> AllObjects(bool includeInactive);

  template <class T>
  static T* FindObjectOfType(bool includeInactive = false) {
    for (GameObject* go : AllObjects(includeInactive))
      if (T* t = go->GetComponent<T>()) return t;
    return nullptr;
  }
  template <class T>
  static std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    for (GameObject* go : AllObjects(includeInactive))
      for (T* t : go->GetComponents<T>())
        out.push_back(t);
    return out;
  }

  // The path of names from the root, joined by "/".
  std::string GetPath() const;

 protected:
  void RequestDestroy() override;

 private:
  friend class World;
  friend struct CoreAccess;
  friend class Transform;
  friend class Component;
  explicit GameObject(std::string name);
  static GameObject* CreateWithTransform(std::string name, Transform* parent,
                                         std::unique_ptr<Transform> transform);
  void AttachComponent(std::unique_ptr<Component> component, uint8_t callbackMask);
  GameObject* ParentObject() const;
  template <class F>
  void VisitTree(bool includeInactive, F&& visit) const {
    if (!includeInactive && !activeInHierarchy_) return;
    if (!visit(this)) return;
    VisitChildren(includeInactive, visit);
  }
  template <class F>
  bool VisitChildren(bool includeInactive, F& visit) const;

  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;  // [0] is the transform.
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool dormant_ = false;  // Built but not yet woken (inside a build, or in a scene not yet active).
  Scene* scene_ = nullptr;
};

template <class F>
bool GameObject::VisitChildren(bool includeInactive, F& visit) const {
  for (Transform* child : transform_->Children()) {
    const GameObject* go = child->GetGameObject();
    if (!includeInactive && !go->activeInHierarchy_) continue;
    if (!visit(go)) return false;
    if (!go->VisitChildren(includeInactive, visit)) return false;
  }
  return true;
}

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
  return gameObject_->GetComponentInParent<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return gameObject_->GetComponentsInChildren<T>(includeInactive);
}

}  // namespace Engine
