// Colliders: registration with the physics module, and per shape its world box, its convex
// pieces and the ray test (done in the shape's local space, so scale and rotation are exact).
#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/physics/physics_internal.hpp"

namespace Engine {

using detail::ConvexShape;

namespace {

Vector3 Abs(const Vector3& v) {
  return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

Vector3 Axis(int i) {
  return i == 0 ? Vector3::Right() : (i == 1 ? Vector3::Up() : Vector3::Forward());
}

// A local normal taken to world space (the inverse transpose), unit length.
Vector3 NormalToWorld(const Matrix4x4& inverse, const Vector3& n) {
  Vector3 w;
  for (int j = 0; j < 3; ++j)
    w[j] = inverse(0, j) * n.x + inverse(1, j) * n.y + inverse(2, j) * n.z;
  return w.Normalized();
}

// Nearest entry of a ray into a sphere from outside; false when it misses or starts inside.
bool RaySphere(const Ray& ray, const Vector3& centre, float radius, float maxDistance, float& t) {
  if (radius <= 0.0f) return false;
  Vector3 oc = ray.origin - centre;
  float c = Vector3::Dot(oc, oc) - radius * radius;
  if (c < 0.0f) return false;
  float b = Vector3::Dot(oc, ray.direction);
  float disc = b * b - c;
  if (disc < 0.0f) return false;
  t = -b - std::sqrt(disc);
  return t >= 0.0f && t <= maxDistance;
}

Vector3 ClosestOnSegment(const Vector3& p, const Vector3& a, const Vector3& b) {
  Vector3 ab = b - a;
  float len2 = ab.SqrMagnitude();
  if (len2 < 1e-12f) return a;
  float s = Mathf::Clamp01(Vector3::Dot(p - a, ab) / len2);
  return a + ab * s;
}

}  // namespace

namespace detail {

Bounds TransformBounds(const Matrix4x4& m, const Bounds& local) {
  Vector3 c = m.MultiplyPoint3x4(local.center);
  Vector3 e;
  for (int r = 0; r < 3; ++r)
    e[r] = std::fabs(m(r, 0)) * local.extents.x + std::fabs(m(r, 1)) * local.extents.y +
           std::fabs(m(r, 2)) * local.extents.z;
  Bounds out;
  out.center = c;
  out.extents = e;
  return out;
}

}  // namespace detail

// ---------------------------------------------------------------------------------------------
// Hits.

GameObject* RaycastHit::GetGameObject() const {
  return collider != nullptr ? collider->GetGameObject() : nullptr;
}
Transform* RaycastHit::GetTransform() const {
  return collider != nullptr ? collider->GetTransform() : nullptr;
}
Rigidbody* RaycastHit::GetRigidbody() const {
  return collider != nullptr ? collider->GetAttachedRigidbody() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// The collider base.

Collider::~Collider() {
  if (index_ >= 0)
    if (detail::PhysicsWorld* p = detail::FindPhysicsModule()) p->RemoveCollider(this);
}

void Collider::OnEnable() {
  detail::PhysicsModule().AddCollider(this);
}

void Collider::OnDisable() {
  if (detail::PhysicsWorld* p = detail::FindPhysicsModule()) p->RemoveCollider(this);
}

void Collider::SetTrigger(bool trigger) {
  isTrigger_ = trigger;
}

void Collider::ShapeChanged() {
  if (detail::PhysicsWorld* p = detail::FindPhysicsModule()) p->ShapeChanged();
}

Rigidbody* Collider::GetAttachedRigidbody() const {
  for (Transform* t = GetTransform(); t != nullptr; t = t->GetParent())
    for (const auto& c : t->GetGameObject()->Components())
      if (auto* body = dynamic_cast<Rigidbody*>(c.get());
          body != nullptr && body->IsEnabled() && !body->IsDestroyed())
        return body;
  return nullptr;
}

Bounds Collider::GetBounds() const {
  return ComputeBounds();
}

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
  if (index_ < 0 || ray.direction.SqrMagnitude() < 0.5f) return false;
  RaycastHit h;
  if (!RaycastShape(ray, maxDistance, h)) return false;
  hit = h;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Box.

void BoxCollider::SetCenter(const Vector3& center) {
  center_ = center;
  ShapeChanged();
}

void BoxCollider::SetSize(const Vector3& size) {
  size_ = size;
  ShapeChanged();
}

Bounds BoxCollider::ComputeBounds() const {
  Bounds local(center_, Abs(size_));
  return detail::TransformBounds(GetTransform()->LocalToWorldMatrix(), local);
}

void BoxCollider::CollectShapes(const Bounds&, std::vector<ConvexShape>& out) const {
  const Matrix4x4& m = GetTransform()->LocalToWorldMatrix();
  ConvexShape s;
  s.kind = ConvexShape::Kind::Box;
  s.a = m.MultiplyPoint3x4(center_);
  Vector3 half = Abs(size_) * 0.5f;
  for (int i = 0; i < 3; ++i)
    s.axes[i] = m.MultiplyVector(Axis(i) * half[i]);
  out.push_back(s);
}

bool BoxCollider::RaycastShape(const Ray& ray, float maxDistance, RaycastHit& hit) const {
  const Matrix4x4& m = GetTransform()->LocalToWorldMatrix();
  Matrix4x4 inv = m.Inverse();
  Vector3 o = inv.MultiplyPoint3x4(ray.origin);
  Vector3 d = inv.MultiplyVector(ray.direction);  // Same parameter as the world ray.
  Vector3 half = Abs(size_) * 0.5f;
  Vector3 lo = center_ - half, hi = center_ + half;
  bool inside = true;
  for (int i = 0; i < 3; ++i)
    inside = inside && o[i] > lo[i] && o[i] < hi[i];
  if (inside) return false;
  float t0 = 0.0f, t1 = maxDistance;
  int axis = -1;
  float faceSign = 0.0f;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(d[i]) < 1e-12f) {
      if (o[i] < lo[i] || o[i] > hi[i]) return false;
      continue;
    }
    float a = (lo[i] - o[i]) / d[i], b = (hi[i] - o[i]) / d[i];
    float sign = -1.0f;  // Entering through the low face.
    if (a > b) {
      std::swap(a, b);
      sign = 1.0f;
    }
    if (a > t0) {
      t0 = a;
      axis = i;
      faceSign = sign;
    }
    t1 = std::min(t1, b);
    if (t0 > t1) return false;
  }
  if (axis < 0) {
    // The origin is on the surface: the face it lies on.
    float best = -1.0f;
    for (int i = 0; i < 3; ++i) {
      float off = half[i] > 0.0f ? std::fabs(o[i] - center_[i]) / half[i] : 1.0f;
      if (off > best) {
        best = off;
        axis = i;
        faceSign = o[i] >= center_[i] ? 1.0f : -1.0f;
      }
    }
  }
  hit.collider = const_cast<BoxCollider*>(this);
  hit.distance = t0;
  hit.point = ray.GetPoint(t0);
  hit.normal = NormalToWorld(inv, Axis(axis) * faceSign);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Sphere.

void SphereCollider::SetCenter(const Vector3& center) {
  center_ = center;
  ShapeChanged();
}

void SphereCollider::SetRadius(float radius) {
  radius_ = std::max(0.0f, radius);
  ShapeChanged();
}

Vector3 SphereCollider::WorldCenter() const {
  return GetTransform()->TransformPoint(center_);
}

float SphereCollider::WorldRadius() const {
  const Matrix4x4& m = GetTransform()->LocalToWorldMatrix();
  float s = 0.0f;
  for (int i = 0; i < 3; ++i)
    s = std::max(s, m.MultiplyVector(Axis(i)).Magnitude());
  return radius_ * s;
}

Bounds SphereCollider::ComputeBounds() const {
  float r = WorldRadius();
  return Bounds(WorldCenter(), Vector3(r, r, r) * 2.0f);
}

void SphereCollider::CollectShapes(const Bounds&, std::vector<ConvexShape>& out) const {
  ConvexShape s;
  s.kind = ConvexShape::Kind::Sphere;
  s.a = WorldCenter();
  s.radius = WorldRadius();
  out.push_back(s);
}

bool SphereCollider::RaycastShape(const Ray& ray, float maxDistance, RaycastHit& hit) const {
  Vector3 c = WorldCenter();
  float r = WorldRadius();
  float t = 0.0f;
  if (!RaySphere(ray, c, r, maxDistance, t)) return false;
  hit.collider = const_cast<SphereCollider*>(this);
  hit.distance = t;
  hit.point = ray.GetPoint(t);
  hit.normal = (hit.point - c).Normalized();
  return true;
}

// ---------------------------------------------------------------------------------------------
// Capsule.

void CapsuleCollider::SetCenter(const Vector3& center) {
  center_ = center;
  ShapeChanged();
}

void CapsuleCollider::SetRadius(float radius) {
  radius_ = std::max(0.0f, radius);
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
  height_ = std::max(0.0f, height);
  ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
  direction_ = Mathf::Clamp(axis, 0, 2);
  ShapeChanged();
}

void CapsuleCollider::WorldSegment(Vector3& a, Vector3& b, float& radius) const {
  const Matrix4x4& m = GetTransform()->LocalToWorldMatrix();
  Vector3 axisWorld = m.MultiplyVector(Axis(direction_));
  float axisScale = axisWorld.Magnitude();
  float across = 0.0f;
  for (int i = 0; i < 3; ++i)
    if (i != direction_) across = std::max(across, m.MultiplyVector(Axis(i)).Magnitude());
  radius = radius_ * across;
  float half = std::max(0.0f, height_ * 0.5f * axisScale - radius);
  Vector3 c = m.MultiplyPoint3x4(center_);
  Vector3 dir = axisScale > 1e-12f ? axisWorld / axisScale : Vector3::Up();
  a = c - dir * half;
  b = c + dir * half;
}

Bounds CapsuleCollider::ComputeBounds() const {
  Vector3 a, b;
  float r;
  WorldSegment(a, b, r);
  Bounds out;
  out.SetMinMax(Vector3::Min(a, b) - Vector3(r, r, r), Vector3::Max(a, b) + Vector3(r, r, r));
  return out;
}

void CapsuleCollider::CollectShapes(const Bounds&, std::vector<ConvexShape>& out) const {
  ConvexShape s;
  s.kind = ConvexShape::Kind::Capsule;
  WorldSegment(s.a, s.b, s.radius);
  out.push_back(s);
}

bool CapsuleCollider::RaycastShape(const Ray& ray, float maxDistance, RaycastHit& hit) const {
  Vector3 pa, pb;
  float r;
  WorldSegment(pa, pb, r);
  if (r <= 0.0f) return false;
  if ((ray.origin - ClosestOnSegment(ray.origin, pa, pb)).SqrMagnitude() < r * r) return false;
  // The capsule is the union of its side and two cap spheres; from outside, the first entry
  // into the union is the first entry into any of them.
  float best = maxDistance;
  bool found = false;
  Vector3 normal;
  Vector3 ba = pb - pa;
  float baba = Vector3::Dot(ba, ba);
  if (baba > 1e-12f) {
    Vector3 oa = ray.origin - pa;
    float bard = Vector3::Dot(ba, ray.direction);
    float baoa = Vector3::Dot(ba, oa);
    float a = baba - bard * bard;
    if (a > 1e-9f * baba) {
      float b = baba * Vector3::Dot(ray.direction, oa) - baoa * bard;
      float c = baba * Vector3::Dot(oa, oa) - baoa * baoa - r * r * baba;
      float h = b * b - a * c;
      if (h >= 0.0f) {
        float t = (-b - std::sqrt(h)) / a;
        float y = baoa + t * bard;
        if (t >= 0.0f && t <= best && y >= 0.0f && y <= baba) {
          best = t;
          found = true;
          Vector3 p = ray.GetPoint(t);
          normal = (p - (pa + ba * (y / baba))).Normalized();
        }
      }
    }
  }
  for (const Vector3& cap : {pa, pb}) {
    float t = 0.0f;
    if (RaySphere(ray, cap, r, best, t)) {
      best = t;
      found = true;
      normal = (ray.GetPoint(t) - cap).Normalized();
    }
  }
  if (!found) return false;
  hit.collider = const_cast<CapsuleCollider*>(this);
  hit.distance = best;
  hit.point = ray.GetPoint(best);
  hit.normal = normal;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Mesh.

MeshCollider::MeshCollider() = default;
MeshCollider::~MeshCollider() = default;

void MeshCollider::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
  mesh_ = std::move(mesh);
  bvh_.reset();
  ShapeChanged();
}

const detail::MeshBvh* MeshCollider::Bvh() const {
  if (!mesh_) return nullptr;
  if (!bvh_ || bvh_->meshVersion != mesh_->Version()) {
    if (!bvh_) bvh_ = std::make_unique<detail::MeshBvh>();
    bvh_->Build(*mesh_);
  }
  return bvh_.get();
}

Bounds MeshCollider::ComputeBounds() const {
  if (!mesh_ || mesh_->TriangleCount() == 0) return Bounds(GetTransform()->GetPosition(), {});
  return detail::TransformBounds(GetTransform()->LocalToWorldMatrix(), mesh_->GetBounds());
}

void MeshCollider::CollectShapes(const Bounds& region, std::vector<ConvexShape>& out) const {
  const detail::MeshBvh* bvh = Bvh();
  if (bvh == nullptr) return;
  const Matrix4x4& m = GetTransform()->LocalToWorldMatrix();
  Bounds local = detail::TransformBounds(m.Inverse(), region);
  std::vector<int> tris;
  bvh->Query(local.Min(), local.Max(), tris);
  const auto& v = mesh_->vertices;
  const auto& idx = mesh_->triangles;
  for (int t : tris) {
    ConvexShape s;
    s.kind = ConvexShape::Kind::Triangle;
    s.a = m.MultiplyPoint3x4(v[idx[static_cast<size_t>(t) * 3]]);
    s.b = m.MultiplyPoint3x4(v[idx[static_cast<size_t>(t) * 3 + 1]]);
    s.c = m.MultiplyPoint3x4(v[idx[static_cast<size_t>(t) * 3 + 2]]);
    out.push_back(s);
  }
}

uint64_t MeshCollider::ShapeVersion() const {
  return mesh_ ? mesh_->Version() : 0;
}

bool MeshCollider::RaycastShape(const Ray& ray, float maxDistance, RaycastHit& hit) const {
  const detail::MeshBvh* bvh = Bvh();
  if (bvh == nullptr) return false;
  const Matrix4x4& m = GetTransform()->LocalToWorldMatrix();
  Matrix4x4 inv = m.Inverse();
  Vector3 o = inv.MultiplyPoint3x4(ray.origin);
  Vector3 d = inv.MultiplyVector(ray.direction);
  // Facing is tested in the mesh's own space, so a mirroring scale keeps the same side in front.
  int tri = -1;
  float t = 0.0f, u = 0.0f, v = 0.0f;
  if (!bvh->Raycast(*mesh_, o, d, maxDistance, tri, t, u, v)) return false;
  const Mesh& mesh = *mesh_;
  size_t base = static_cast<size_t>(tri) * 3;
  uint32_t i0 = mesh.triangles[base], i1 = mesh.triangles[base + 1], i2 = mesh.triangles[base + 2];
  const Vector3& a = mesh.vertices[i0];
  Vector3 n = Vector3::Cross(mesh.vertices[i1] - a, mesh.vertices[i2] - a);
  Vector3 nw = NormalToWorld(inv, n);
  hit.collider = const_cast<MeshCollider*>(this);
  hit.distance = t;
  hit.point = ray.GetPoint(t);
  hit.normal = nw;
  hit.triangleIndex = tri;
  float w = 1.0f - u - v;
  hit.barycentricCoordinate = {w, u, v};
  auto interpolate = [&](const std::vector<Vector2>& uv) {
    if (uv.size() != mesh.vertices.size()) return Vector2();
    return uv[i0] * w + uv[i1] * u + uv[i2] * v;
  };
  hit.textureCoord = interpolate(mesh.uv);
  hit.textureCoord2 = interpolate(mesh.uv2);
  return true;
}

}  // namespace Engine
