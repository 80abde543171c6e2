// Position, rotation and scale in a parent hierarchy; children in sibling order.
// World values are cached and recomputed lazily when this or an ancestor changes.
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/math/math.hpp"

namespace Engine {

struct CoreAccess;

enum class Space { World, Self };

class Transform : public Component {
 public:
  Transform() = default;
  ~Transform() override;

  // Local pose, relative to the parent.
  const Vector3& GetLocalPosition() const { return localPosition_; }
  void SetLocalPosition(const Vector3& p);
  const Quaternion& GetLocalRotation() const { return localRotation_; }
  void SetLocalRotation(const Quaternion& q);
  const Vector3& GetLocalScale() const { return localScale_; }
  void SetLocalScale(const Vector3& s);
  Vector3 GetLocalEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalEulerAngles(const Vector3& deg) { SetLocalRotation(Quaternion::Euler(deg)); }

  // World pose.
  Vector3 GetPosition() const;
  void SetPosition(const Vector3& p);
  Quaternion GetRotation() const;
  void SetRotation(const Quaternion& q);
  Vector3 GetEulerAngles() const { return GetRotation().EulerAngles(); }
  void SetEulerAngles(const Vector3& deg) { SetRotation(Quaternion::Euler(deg)); }
  Vector3 GetLossyScale() const;
  void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

  Vector3 Forward() const { return GetRotation() * Vector3::Forward(); }
  Vector3 Right() const { return GetRotation() * Vector3::Right(); }
  Vector3 Up() const { return GetRotation() * Vector3::Up(); }
  void SetForward(const Vector3& f) { SetRotation(Quaternion::LookRotation(f)); }

  void LookAt(const Vector3& worldPoint, const Vector3& worldUp = Vector3::Up());
  void LookAt(const Transform& target, const Vector3& worldUp = Vector3::Up()) {
    LookAt(target.GetPosition(), worldUp);
  }
  void Translate(const Vector3& delta, Space space = Space::Self);
  void Rotate(const Vector3& eulerDeg, Space space = Space::Self);
  void Rotate(const Vector3& axis, float deg, Space space = Space::Self);
  void RotateAround(const Vector3& point, const Vector3& axis, float deg);

  // Points carry position, rotation and scale; directions only rotation; vectors rotation and
  // scale.
  Vector3 TransformPoint(const Vector3& p) const;
  Vector3 InverseTransformPoint(const Vector3& p) const;
  Vector3 TransformDirection(const Vector3& d) const { return GetRotation() * d; }
  Vector3 InverseTransformDirection(const Vector3& d) const;
  Vector3 TransformVector(const Vector3& v) const;
  Vector3 InverseTransformVector(const Vector3& v) const;
  const Matrix4x4& LocalToWorldMatrix() const;
  Matrix4x4 WorldToLocalMatrix() const { return LocalToWorldMatrix().Inverse(); }

  // Hierarchy.
  Transform* GetParent() const { return parent_; }
  // Keeps the world pose when `worldPositionStays`, else keeps the local values.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform* GetRoot();
  int ChildCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& Children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  bool IsChildOf(const Transform* ancestor) const;
  // A direct child by name, or a path of names joined by "/".
  Transform* Find(std::string_view nameOrPath) const;
  // Depth-first search of the whole subtree by name.
  Transform* FindDeep(std::string_view name) const;
  void DetachChildren();

  // Bumped on every change of this transform or an ancestor; lets caches notice moves.
  uint64_t Version() const {
    if (dirty_) LocalToWorldMatrix();
    return version_;
  }
  // Bumped on every change of any transform: a cache over many transforms can skip its
  // per-transform checks while nothing has moved.
  static uint64_t ChangeCount();
  // A watched transform (the renderers' are) reports its changes, and its ancestors': `out` gets
  // every watched transform changed since the last call, each once, so a cache over many of
  // them need not look at those that stayed put. Watching is counted; main thread only.
  void Watch(bool watch);
  static void TakeWatchedChanges(std::vector<Transform*>& out);

 protected:
  // Hooks for derived transforms (the UI rectangle transform).
  virtual void OnParentChanged() {}
  virtual void OnChildrenChanged() {}
  // After the local position, rotation or scale was set (not after reparenting).
  virtual void OnLocalPoseChanged() {}

 private:
  friend class GameObject;
  friend class World;
  friend struct CoreAccess;
  void MarkDirty();
  void RemoveChild(Transform* child);

  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_ = Vector3::One();
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  mutable Matrix4x4 localToWorld_;
  mutable bool dirty_ = true;
  uint64_t version_ = 0;
  uint32_t watchers_ = 0;
  bool queued_ = false;  // In the list of watched changes.
};

}  // namespace Engine
