// Transforms: local pose, cached world matrix, hierarchy edits that keep activity and scene right.
#include "engine/core/transform.hpp"

#include "engine/core/log.hpp"
#include "engine/core/world_internal.hpp"

namespace Engine {

namespace {
uint64_t g_changeCount = 0;

std::vector<Transform*>& WatchedChanges() {
  static std::vector<Transform*> changes;
  return changes;
}
}  // namespace

Transform::~Transform() {
  if (queued_) std::erase(WatchedChanges(), this);
}

void Transform::Watch(bool watch) {
  if (watch)
    ++watchers_;
  else if (watchers_ > 0)
    --watchers_;
}

void Transform::TakeWatchedChanges(std::vector<Transform*>& out) {
  out.clear();
  out.swap(WatchedChanges());
  for (Transform* t : out)
    t->queued_ = false;
}

uint64_t Transform::ChangeCount() {
  return g_changeCount;
}

void Transform::MarkDirty() {
  if (dirty_) return;  // A dirty transform's subtree is dirty already.
  dirty_ = true;
  ++version_;
  ++g_changeCount;
  if (watchers_ != 0 && !queued_) {
    queued_ = true;
    WatchedChanges().push_back(this);
  }
  for (Transform* c : children_)
    c->MarkDirty();
}

void Transform::SetLocalPosition(const Vector3& p) {
  localPosition_ = p;
  dirty_ = false;
  MarkDirty();
  OnLocalPoseChanged();
}

void Transform::SetLocalRotation(const Quaternion& q) {
  localRotation_ = q.Normalized();
  dirty_ = false;
  MarkDirty();
  OnLocalPoseChanged();
}

void Transform::SetLocalScale(const Vector3& s) {
  localScale_ = s;
  dirty_ = false;
  MarkDirty();
  OnLocalPoseChanged();
}

const Matrix4x4& Transform::LocalToWorldMatrix() const {
  if (dirty_) {
    Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    localToWorld_ = parent_ != nullptr ? parent_->LocalToWorldMatrix() * local : local;
    dirty_ = false;
  }
  return localToWorld_;
}

Vector3 Transform::GetPosition() const {
  return LocalToWorldMatrix().GetPosition();
}

void Transform::SetPosition(const Vector3& p) {
  SetLocalPosition(parent_ != nullptr ? parent_->InverseTransformPoint(p) : p);
}

Quaternion Transform::GetRotation() const {
  return parent_ != nullptr ? parent_->GetRotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(const Quaternion& q) {
  SetLocalRotation(parent_ != nullptr ? Quaternion::Inverse(parent_->GetRotation()) * q : q);
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
  SetPosition(p);
  SetRotation(q);
}

Vector3 Transform::GetLossyScale() const {
  return parent_ != nullptr ? Vector3::Scale(parent_->GetLossyScale(), localScale_) : localScale_;
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& worldUp) {
  Vector3 dir = worldPoint - GetPosition();
  if (dir.SqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(dir, worldUp));
}

void Transform::Translate(const Vector3& delta, Space space) {
  SetPosition(GetPosition() + (space == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const Vector3& eulerDeg, Space space) {
  Quaternion r = Quaternion::Euler(eulerDeg);
  if (space == Space::Self)
    SetLocalRotation(localRotation_ * r);
  else
    SetRotation(r * GetRotation());
}

void Transform::Rotate(const Vector3& axis, float deg, Space space) {
  if (space == Space::Self)
    SetLocalRotation(localRotation_ * Quaternion::AngleAxis(deg, axis));
  else
    SetRotation(Quaternion::AngleAxis(deg, axis) * GetRotation());
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float deg) {
  Quaternion q = Quaternion::AngleAxis(deg, axis);
  SetPosition(point + q * (GetPosition() - point));
  SetRotation(q * GetRotation());
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
  return LocalToWorldMatrix().MultiplyPoint3x4(p);
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
  return LocalToWorldMatrix().Inverse().MultiplyPoint3x4(p);
}

Vector3 Transform::InverseTransformDirection(const Vector3& d) const {
  return Quaternion::Inverse(GetRotation()) * d;
}

Vector3 Transform::TransformVector(const Vector3& v) const {
  return LocalToWorldMatrix().MultiplyVector(v);
}

Vector3 Transform::InverseTransformVector(const Vector3& v) const {
  return LocalToWorldMatrix().Inverse().MultiplyVector(v);
}

Transform* Transform::GetRoot() {
  Transform* t = this;
  while (t->parent_ != nullptr)
    t = t->parent_;
  return t;
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= ChildCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t != nullptr; t = t->parent_)
    if (t == ancestor) return true;
  return false;
}

void Transform::RemoveChild(Transform* child) {
  for (size_t i = 0; i < children_.size(); ++i)
    if (children_[i] == child) {
      children_.erase(children_.begin() + static_cast<long>(i));
      return;
    }
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  if (parent != nullptr && parent->IsChildOf(this)) {
    Log::Error("Cannot parent '" + GetName() + "' under '" + parent->GetName() +
               "': it is one of its own descendants");
    return;
  }
  Vector3 worldPos = GetPosition();
  Quaternion worldRot = GetRotation();
  Vector3 worldScale = GetLossyScale();
  Transform* oldParent = parent_;
  GameObject* go = GetGameObject();
  if (oldParent != nullptr)
    oldParent->RemoveChild(this);
  else
    detail::DetachRoot(go);
  parent_ = parent;
  if (parent != nullptr) {
    parent->children_.push_back(this);
    detail::SetSceneOfTree(go, parent->GetGameObject()->GetScene());
  } else {
    detail::AttachRoot(go->GetScene(), go);
  }
  if (worldPositionStays) {
    if (parent != nullptr) {
      localPosition_ = parent->InverseTransformPoint(worldPos);
      localRotation_ = (Quaternion::Inverse(parent->GetRotation()) * worldRot).Normalized();
      Vector3 ps = parent->GetLossyScale();
      localScale_ = {ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                     ps.z != 0 ? worldScale.z / ps.z : 0};
    } else {
      localPosition_ = worldPos;
      localRotation_ = worldRot;
      localScale_ = worldScale;
    }
  }
  dirty_ = false;
  MarkDirty();
  OnParentChanged();
  if (oldParent != nullptr) oldParent->OnChildrenChanged();
  if (parent != nullptr) parent->OnChildrenChanged();
  detail::RefreshActivity(go);
}

int Transform::GetSiblingIndex() const {
  if (parent_ != nullptr) {
    for (size_t i = 0; i < parent_->children_.size(); ++i)
      if (parent_->children_[i] == this) return static_cast<int>(i);
    return 0;
  }
  Scene* scene = GetGameObject()->GetScene();
  if (scene == nullptr) return 0;
  const auto& roots = scene->GetRootGameObjects();
  for (size_t i = 0; i < roots.size(); ++i)
    if (roots[i] == GetGameObject()) return static_cast<int>(i);
  return 0;
}

void Transform::SetSiblingIndex(int index) {
  std::vector<Transform*>* list = parent_ != nullptr ? &parent_->children_ : nullptr;
  if (list == nullptr) {
    detail::MoveRoot(GetGameObject(), index);
    return;
  }
  int current = GetSiblingIndex();
  index = std::max(0, std::min(index, static_cast<int>(list->size()) - 1));
  if (index == current) return;
  list->erase(list->begin() + current);
  list->insert(list->begin() + index, this);
  parent_->OnChildrenChanged();
}

void Transform::SetAsLastSibling() {
  SetSiblingIndex(1 << 30);
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* t = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view name = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : t->children_)
      if (c->GetName() == name) {
        next = c;
        break;
      }
    if (next == nullptr) return nullptr;
    t = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return t == this ? nullptr : const_cast<Transform*>(t);
}

Transform* Transform::FindDeep(std::string_view name) const {
  for (Transform* c : children_) {
    if (c->GetName() == name) return c;
    if (Transform* f = c->FindDeep(name)) return f;
  }
  return nullptr;
}

void Transform::DetachChildren() {
  while (!children_.empty())
    children_.back()->SetParent(nullptr, true);
}

}  // namespace Engine
