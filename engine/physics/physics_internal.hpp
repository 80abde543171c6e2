// Physics internals shared by the physics source files: convex pieces with the overlap test,
// the triangle tree of mesh colliders, and the per-world module.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/physics.hpp"

namespace Engine::detail {

// A convex piece in world space: a point, segment or triangle swept by a radius, or a box
// (centre plus three half-axis vectors, which may be skewed by non-uniform scale).
struct ConvexShape {
  enum class Kind { Sphere, Capsule, Box, Triangle };
  Kind kind = Kind::Sphere;
  Vector3 a, b, c;  // Sphere: a. Capsule: a to b. Box: a is the centre. Triangle: a, b, c.
  Vector3 axes[3];  // Box only.
  float radius = 0.0f;

  Vector3 Support(const Vector3& direction) const;
  Vector3 Centre() const;
};

// Whether two pieces overlap or come within `margin` of each other.
bool Overlap(const ConvexShape& x, const ConvexShape& y, float margin);

// 1 / direction, with a huge finite value for a zero component so that slab tests need no
// special case. A ray in a slab's plane then counts as inside it only strictly within, so boxes
// used for culling are stored slightly grown (see Grown).
inline Vector3 SafeInverse(const Vector3& d) {
  auto inv = [](float v) { return v != 0.0f ? 1.0f / v : std::copysign(1e30f, v); };
  return {inv(d.x), inv(d.y), inv(d.z)};
}

// Ray against a box given as min and max, within [0, tMax]; `invDir` from SafeInverse.
inline bool RayHitsBox(const Vector3& origin, const Vector3& invDir, const Vector3& min,
                       const Vector3& max, float tMax, float* tEnter = nullptr) {
  float t0 = 0.0f, t1 = tMax;
  for (int i = 0; i < 3; ++i) {
    float lo = (min[i] - origin[i]) * invDir[i];
    float hi = (max[i] - origin[i]) * invDir[i];
    t0 = std::max(t0, std::min(lo, hi));
    t1 = std::min(t1, std::max(lo, hi));
  }
  if (tEnter != nullptr) *tEnter = t0;
  return t0 <= t1;
}

// A culling box grown by a little more than rounding, so that rays along its faces still count.
inline void Grown(const Vector3& min, const Vector3& max, Vector3& outMin, Vector3& outMax) {
  for (int i = 0; i < 3; ++i) {
    float pad = 1e-4f + 1e-6f * std::max(std::fabs(min[i]), std::fabs(max[i]));
    outMin[i] = min[i] - pad;
    outMax[i] = max[i] + pad;
  }
}

inline bool RayHitsPackedBox(const Vector3& origin, const Vector3& invDir, const float* box,
                             float tMax) {
  float t0 = 0.0f, t1 = tMax;
  for (int i = 0; i < 3; ++i) {
    float lo = (box[i] - origin[i]) * invDir[i];
    float hi = (box[i + 3] - origin[i]) * invDir[i];
    t0 = std::max(t0, std::min(lo, hi));
    t1 = std::min(t1, std::max(lo, hi));
  }
  return t0 <= t1;
}

inline bool BoxesOverlap(const Bounds& a, const Bounds& b, float margin) {
  for (int i = 0; i < 3; ++i)
    if (std::fabs(a.center[i] - b.center[i]) > a.extents[i] + b.extents[i] + margin) return false;
  return true;
}

// Bounds of a local box after an affine transform.
Bounds TransformBounds(const Matrix4x4& m, const Bounds& local);

// A bounding-volume tree over a mesh's triangles in the mesh's own space.
struct MeshBvh {
  struct Node {
    Vector3 min, max;
    int first = 0;  // Leaf: first entry in `order`; inner: index of the left child.
    int count = 0;  // Triangles in a leaf; 0 for an inner node.
  };
  uint64_t meshVersion = 0;
  std::vector<Node> nodes;
  std::vector<int> order;  // Triangle indices, grouped by leaf.

  void Build(const Mesh& mesh);
  // The nearest front-facing triangle hit within `tMax` (local ray, any direction length; t is
  // in units of that direction).
  bool Raycast(const Mesh& mesh, const Vector3& origin, const Vector3& dir, float tMax,
               int& triangle, float& t, float& u, float& v) const;
  // Triangles whose box touches the local box.
  void Query(const Vector3& min, const Vector3& max, std::vector<int>& out) const;
};

// The per-world physics state: registered colliders with cached world boxes, bodies, pairs.
struct PhysicsWorld : WorldModule {
  struct Entry {
    Collider* collider;
    Transform* transform;  // The collider's, kept here to spare a lookup per entry.
    bool mesh = false;
    Bounds bounds;
    uint64_t version = ~0ull;    // Transform version the bounds were taken at.
    uint64_t bodyEpoch = ~0ull;  // Body registry epoch the attached body was found at.
    Rigidbody* body = nullptr;   // Attached body (registered ones only).
    uint64_t shapeVersion = 0;   // Mesh version the bounds were taken at.
  };
  // Raw pointers are safe: a collider's pairs end when it leaves the registry.
  struct PairState {
    Collider* a = nullptr;
    Collider* b = nullptr;
    bool trigger = false;
    bool fresh = true;  // Found this step for the first time: an enter.
    uint64_t step = 0;  // Last step it was seen touching.
  };
  using PairKey = std::pair<int64_t, int64_t>;

  PhysicsWorld();
  ~PhysicsWorld() override;

  void AddCollider(Collider* c);
  void RemoveCollider(Collider* c);
  void AddBody(Rigidbody* b);
  void RemoveBody(Rigidbody* b);
  void ShapeChanged() { shapesDirty = true; }

  // Brings every entry's box and attached body up to date.
  void Refresh();
  // `skipBody`: colliders attached to it are not seen (a body's own probes). Without `refresh`
  // the boxes are taken as they are (inside the step, which keeps them current itself).
  bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask, bool triggers,
               const Rigidbody* skipBody = nullptr, bool refresh = true);
  bool HitsTriggers(QueryTriggerInteraction q) const {
    return q == QueryTriggerInteraction::Collide ||
           (q == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
  }
  void Step(float dt);

  std::vector<Entry> entries;
  // Each entry's box as min x, y, z then max x, y, z, packed for the ray walk.
  std::vector<float> boxes;
  std::vector<Collider*> meshes;  // Mesh colliders, whose meshes may change in place.
  std::vector<Rigidbody*> bodies;
  std::map<PairKey, PairState> pairs;
  Vector3 gravity{0.0f, -9.81f, 0.0f};
  bool queriesHitTriggers = true;
  uint64_t seenChangeCount = ~0ull;
  uint64_t bodyEpoch = 0;
  uint64_t stepCount = 0;
  bool shapesDirty = true;
  int systemId = 0;

 private:
  void RefreshEntry(Entry& e);
  void Integrate(Rigidbody* body, float dt);
  // Marks the touching pairs with this step; pairs whose kind changed go to `replaced`.
  void FindPairs(std::vector<PairState>& replaced);
  // Ends every pair `c` is in, sending exit messages to both sides.
  void EndPairsOf(Collider* c);
};

PhysicsWorld& PhysicsModule();
PhysicsWorld* FindPhysicsModule();

// Sends a trigger or contact message to the enabled behaviours of the collider's object and of
// its attached body's object.
enum class Message { Enter, Stay, Exit };
void SendTrigger(Collider& self, Collider& other, Message m);
void SendCollision(Collider& self, Collider& other, Message m);

}  // namespace Engine::detail
