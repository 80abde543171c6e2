// Physics: box, sphere, capsule and mesh colliders, rigid bodies that fall and come to rest,
// ray casts, and trigger and contact messages at the fixed step.
//
// Colliders and bodies take part while they are enabled on an active object. A collider belongs
// to the rigid body on its own object or the nearest ancestor's (its attached body). Shapes are
// in the object's local space and follow its world transform, scale included (a sphere's radius
// takes the largest scale axis, a capsule's radius the larger of the two across its axis).
//
// Ray casts do not see a primitive collider whose inside holds the ray's origin, and see only
// the front faces of a mesh. Triggers are hit unless the query says otherwise.
//
// Each fixed step: bodies move (non-kinematic ones under gravity and their velocity, stopping on
// solid colliders below them; there is no stacking or joint solver and nothing stops a sideways
// move), then touching pairs are found and messages sent to the enabled behaviours of both
// sides (the collider's object, and its attached body's object when that is another one):
// enter on the first step of a contact, stay on each later step, exit on the first step
// without it. A pair needs a rigid body on at least one side; a solid contact needs a
// non-kinematic one. When a collider is disabled or destroyed its pairs end at once with exit
// messages, while both colliders are still in memory.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/layers.hpp"
#include "engine/math/math.hpp"
#include "engine/render/mesh.hpp"

namespace Engine {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

namespace detail {
struct ConvexShape;
struct MeshBvh;
struct PhysicsWorld;
}  // namespace detail

struct RaycastHit {
  Collider* collider = nullptr;
  Vector3 point;
  Vector3 normal;  // Facing the ray.
  float distance = 0.0f;
  // Mesh colliders only: the triangle and the texture coordinates at the hit.
  int triangleIndex = -1;
  Vector3 barycentricCoordinate;
  Vector2 textureCoord;
  Vector2 textureCoord2;

  GameObject* GetGameObject() const;
  Transform* GetTransform() const;
  Rigidbody* GetRigidbody() const;
};

enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

// What a contact message says about the other side.
struct Collision {
  Collider* collider = nullptr;    // The other collider.
  Rigidbody* rigidbody = nullptr;  // Its attached body, or null.
  GameObject* gameObject = nullptr;
  Vector3 relativeVelocity;  // This side's velocity minus the other's.
  Vector3 point;             // Roughly where the two touch.
};

// Implemented by behaviours that want trigger messages. The other collider is valid during the
// call only; on an exit caused by destruction it already reports IsDestroyed().
class ITriggerHandler {
 public:
  virtual ~ITriggerHandler() = default;
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerStay(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
};

// Implemented by behaviours that want contact messages between solid colliders.
class ICollisionHandler {
 public:
  virtual ~ICollisionHandler() = default;
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}
  virtual void OnCollisionStay(const Collision& /*collision*/) {}
  virtual void OnCollisionExit(const Collision& /*collision*/) {}
};

class Collider : public Behaviour {
 public:
  ~Collider() override;

  bool IsTrigger() const { return isTrigger_; }
  void SetTrigger(bool trigger);
  // The rigid body on this object or the nearest ancestor, or null.
  Rigidbody* GetAttachedRigidbody() const;
  // World-space box around the shape.
  Bounds GetBounds() const;
  // This collider alone, whatever its layer; false while it is disabled.
  bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;

  void OnEnable() override;
  void OnDisable() override;

  // For the physics module. The ray's direction is unit length.
  virtual bool RaycastShape(const Ray& ray, float maxDistance, RaycastHit& hit) const = 0;
  virtual Bounds ComputeBounds() const = 0;
  // World-space convex pieces touching `region` (a primitive gives itself whole).
  virtual void CollectShapes(const Bounds& region, std::vector<detail::ConvexShape>& out) const = 0;
  virtual bool IsMesh() const { return false; }
  // Moves when the shape changes outside the collider's own setters (a mesh edited in place).
  virtual uint64_t ShapeVersion() const { return 0; }

 protected:
  Collider() = default;
  // Call after changing the shape's settings.
  void ShapeChanged();

 private:
  friend struct detail::PhysicsWorld;
  bool isTrigger_ = false;
  int index_ = -1;  // Slot in the physics module while registered.
};

class BoxCollider : public Collider {
 public:
  const Vector3& GetCenter() const { return center_; }
  void SetCenter(const Vector3& center);
  const Vector3& GetSize() const { return size_; }
  void SetSize(const Vector3& size);

  bool RaycastShape(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
  Bounds ComputeBounds() const override;
  void CollectShapes(const Bounds& region, std::vector<detail::ConvexShape>& out) const override;

 private:
  Vector3 center_;
  Vector3 size_ = Vector3::One();
};

class SphereCollider : public Collider {
 public:
  const Vector3& GetCenter() const { return center_; }
  void SetCenter(const Vector3& center);
  float GetRadius() const { return radius_; }
  void SetRadius(float radius);
  Vector3 WorldCenter() const;
  float WorldRadius() const;

  bool RaycastShape(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
  Bounds ComputeBounds() const override;
  void CollectShapes(const Bounds& region, std::vector<detail::ConvexShape>& out) const override;

 private:
  Vector3 center_;
  float radius_ = 0.5f;
};

class CapsuleCollider : public Collider {
 public:
  const Vector3& GetCenter() const { return center_; }
  void SetCenter(const Vector3& center);
  float GetRadius() const { return radius_; }
  void SetRadius(float radius);
  // End to end, caps included.
  float GetHeight() const { return height_; }
  void SetHeight(float height);
  // The axis the capsule lies along: 0 x, 1 y, 2 z.
  int GetDirection() const { return direction_; }
  void SetDirection(int axis);
  // The world segment between the cap centres, and the world radius.
  void WorldSegment(Vector3& a, Vector3& b, float& radius) const;

  bool RaycastShape(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
  Bounds ComputeBounds() const override;
  void CollectShapes(const Bounds& region, std::vector<detail::ConvexShape>& out) const override;

 private:
  Vector3 center_;
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

// The triangles of a mesh. Ray hits report the triangle and its texture coordinates; overlap
// with another mesh collider is never reported.
class MeshCollider : public Collider {
 public:
  MeshCollider();
  ~MeshCollider() override;
  const std::shared_ptr<Mesh>& GetSharedMesh() const { return mesh_; }
  void SetSharedMesh(std::shared_ptr<Mesh> mesh);

  bool RaycastShape(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
  Bounds ComputeBounds() const override;
  void CollectShapes(const Bounds& region, std::vector<detail::ConvexShape>& out) const override;
  bool IsMesh() const override { return true; }
  uint64_t ShapeVersion() const override;

 private:
  // The search tree over the mesh's triangles, rebuilt when the mesh's version moves.
  const detail::MeshBvh* Bvh() const;

  std::shared_ptr<Mesh> mesh_;
  mutable std::unique_ptr<detail::MeshBvh> bvh_;
};

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

class Rigidbody : public Behaviour {
 public:
  // A kinematic body moves only when its transform is moved; others fall and keep velocity.
  bool IsKinematic() const { return kinematic_; }
  void SetKinematic(bool kinematic);
  bool GetUseGravity() const { return useGravity_; }
  void SetUseGravity(bool use) { useGravity_ = use; }
  const Vector3& GetVelocity() const { return velocity_; }
  void SetVelocity(const Vector3& velocity) { velocity_ = velocity; }
  float GetMass() const { return mass_; }
  void SetMass(float mass);
  // Linear damping per second.
  float GetDrag() const { return drag_; }
  void SetDrag(float drag) { drag_ = drag < 0.0f ? 0.0f : drag; }
  // Forces count over one fixed step; impulses and velocity changes at once.
  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  Vector3 GetPosition() const;
  void MovePosition(const Vector3& position);
  // Resting on a solid collider after the last step.
  bool IsGrounded() const { return grounded_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend struct detail::PhysicsWorld;
  bool kinematic_ = false;
  bool useGravity_ = true;
  bool grounded_ = false;
  Vector3 velocity_;
  float mass_ = 1.0f;
  float drag_ = 0.0f;
};

class Physics {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();
  static constexpr int kAllLayers = ~0;
  static constexpr int kDefaultRaycastLayers = ~LayerMask::Of(LayerMask::kIgnoreRaycast);

  // The closest hit within `maxDistance` on the layers of `layerMask`.
  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                      int layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Ray& ray, float maxDistance = kInfinity,
                      int layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Every collider the ray hits (one hit each), nearest first.
  static std::vector<RaycastHit> RaycastAll(
      const Ray& ray, float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Colliders touching the sphere, in no particular order. Valid for this frame.
  static std::vector<Collider*> OverlapSphere(
      const Vector3& center, float radius, int layerMask = kAllLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  static Vector3 GetGravity();
  static void SetGravity(const Vector3& gravity);
  static bool GetQueriesHitTriggers();
  static void SetQueriesHitTriggers(bool hit);
  // Solid colliders closer than this count as touching (contacts, resting).
  static float GetContactOffset();
  // One simulation step outside the frame loop; the frame loop runs one per fixed step.
  static void Simulate(float seconds);
};

}  // namespace Engine
