// Data assets that live for the run, looked up by name, and templates: named object factories.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/math_fwd.hpp"
#include "engine/core/object.hpp"

namespace Engine {

class GameObject;
class Transform;

class Asset : public Object {
 public:
  // Called once when the asset is registered, like loading it from disk.
  virtual void OnAfterLoad() {}
  // Called before the run's assets are released.
  virtual void OnBeforeUnload() {}

 protected:
  Asset() = default;
  void RequestDestroy() override;
};

class Assets {
 public:
  // Creates and registers an asset under `name`; the engine owns it for the run.
  template <class T, class... Args>
  static T* Create(std::string name, Args&&... args) {
    static_assert(std::is_base_of_v<Asset, T>);
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    raw->SetName(std::move(name));
    Add(std::move(owned));
    return raw;
  }
  // Creates an asset, lets `author` set its fields as authoring would, then registers it, so the
  // after-load hook sees the authored data.
  template <class T, class F>
  static T* CreateAuthored(std::string name, F&& author) {
    static_assert(std::is_base_of_v<Asset, T>);
    auto owned = std::make_unique<T>();
    T* raw = owned.get();
    raw->SetName(std::move(name));
    author(*raw);
    Add(std::move(owned));
    return raw;
  }
  static Asset* Add(std::unique_ptr<Asset> asset);
  // The first registered asset with this name and type, or null.
  template <class T>
  static T* Find(std::string_view name) {
    for (Asset* a : FindAll(name))
      if (auto* t = dynamic_cast<T*>(a)) return t;
    return nullptr;
  }
  template <class T>
  static std::vector<T*> AllOfType() {
    std::vector<T*> out;
    for (Asset* a : All())
      if (auto* t = dynamic_cast<T*>(a)) out.push_back(t);
    return out;
  }
  static std::vector<Asset*> FindAll(std::string_view name);
  static const std::vector<Asset*>& All();
};

// A named factory of an object tree.
class Template : public Asset {
 public:
  // The builder makes the tree's root under `parent` and returns it.
  using Builder = std::function<GameObject*(Transform* parent)>;

  Template() = default;
  explicit Template(Builder builder) : builder_(std::move(builder)) {}
  void SetBuilder(Builder builder) { builder_ = std::move(builder); }

  // Builds a new tree under `parent` (at the active scene's root when null), named after the
  // template plus "(Clone)", then wakes and enables it at once if it is active.
  GameObject* Instantiate(Transform* parent = nullptr) const;
  GameObject* Instantiate(const Vector3& position, const Quaternion& rotation,
                          Transform* parent = nullptr) const;

  // Registers a template under `name` (shorthand for Assets::Create<Template>).
  static Template* Register(std::string name, Builder builder);
  static Template* Find(std::string_view name) { return Assets::Find<Template>(name); }

 private:
  Builder builder_;
};

// Runs a builder with waking held back, then wakes the whole new tree in execution order.
// Scene and template builders use it; nesting is allowed, the outermost scope wakes.
class BuildScope {
 public:
  BuildScope();
  ~BuildScope();
  BuildScope(const BuildScope&) = delete;
  BuildScope& operator=(const BuildScope&) = delete;
};

}  // namespace Engine
