// The base of everything attached to a game object.
#pragma once

#include <string>
#include <vector>

#include "engine/core/object.hpp"

namespace Engine {

struct CoreAccess;

class GameObject;
class Transform;

class Component : public Object {
 public:
  GameObject* GetGameObject() const { return gameObject_; }
  Transform* GetTransform() const;
  const std::string& GetTag() const;
  bool CompareTag(const std::string& tag) const;
  // The name of a component is its object's name.
  const std::string& GetName() const override;
  void SetName(std::string name) override;

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

 protected:
  Component() = default;
  void RequestDestroy() override;
  // Called once right after the component joins its object, before any life-cycle call.
  virtual void OnAttached() {}

 private:
  friend class GameObject;
  friend class World;
  friend struct CoreAccess;
  GameObject* gameObject_ = nullptr;
};

}  // namespace Engine
