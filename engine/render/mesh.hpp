// Meshes: vertex streams and triangles, with bounds and the procedural primitives.
// Front faces wind clockwise seen from the front (left-handed), so a triangle's facing normal
// is Cross(b - a, c - a). Sizes follow the usual engine primitives (unit cube, 0.5 radius).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/math.hpp"

namespace Engine {

struct Bounds {
  Vector3 center;
  Vector3 extents;  // Half the size.
  Bounds() = default;
  Bounds(const Vector3& c, const Vector3& size) : center(c), extents(size * 0.5f) {}
  Vector3 Min() const { return center - extents; }
  Vector3 Max() const { return center + extents; }
  Vector3 Size() const { return extents * 2.0f; }
  void SetMinMax(const Vector3& min, const Vector3& max);
  void Encapsulate(const Vector3& point);
  void Encapsulate(const Bounds& other);
  bool Contains(const Vector3& point) const;
  // Distance along the ray to the box (0 when the origin is inside); false on a miss.
  bool IntersectRay(const Ray& ray, float* distance = nullptr) const;
};

// The bones that move one vertex of a skinned mesh: up to four, weights summing to 1 (unused
// slots have weight 0). Bone indices point into the skinned renderer's bone list.
struct BoneWeight {
  int boneIndex[4] = {0, 0, 0, 0};
  float weight[4] = {1, 0, 0, 0};
};

class Mesh {
 public:
  std::string name;
  std::vector<Vector3> vertices;
  std::vector<Vector3> normals;
  std::vector<Vector2> uv;
  std::vector<Vector2> uv2;
  std::vector<Color> colors;
  std::vector<uint32_t> triangles;  // Three indices per triangle.
  // Skinning (engine/skin): a weight per vertex, and per bone the matrix from the mesh's space
  // into that bone's space in the rest pose. Empty for a mesh that is not skinned.
  std::vector<BoneWeight> boneWeights;
  std::vector<Matrix4x4> bindposes;

  int VertexCount() const { return static_cast<int>(vertices.size()); }
  int TriangleCount() const { return static_cast<int>(triangles.size() / 3); }
  // Call after editing the streams: renderers re-upload and bounds are recomputed.
  void MarkChanged();
  uint64_t Version() const { return version_; }
  const Bounds& GetBounds() const { return bounds_; }
  void RecalculateBounds();
  // Bounds set by hand, kept until the next MarkChanged: a mesh whose vertices a shader moves
  // (baked animation) is culled by where they can go, not by where they rest.
  void SetBounds(const Bounds& bounds) { bounds_ = bounds; }
  // Smooth normals: each vertex averages the facing normals of its triangles.
  void RecalculateNormals();
  // Streams of matching length and indices in range; `error` says what is wrong otherwise.
  bool Validate(std::string* error = nullptr) const;

  static std::shared_ptr<Mesh> CreateCube(float size = 1.0f);
  static std::shared_ptr<Mesh> CreateSphere(float radius = 0.5f, int segments = 24, int rings = 16);
  // Along the y axis; `height` includes the caps.
  static std::shared_ptr<Mesh> CreateCapsule(float radius = 0.5f, float height = 2.0f,
                                             int segments = 24, int capRings = 8);
  static std::shared_ptr<Mesh> CreateCylinder(float radius = 0.5f, float height = 2.0f,
                                              int segments = 24);
  // On the XZ plane facing +y.
  static std::shared_ptr<Mesh> CreatePlane(float size = 10.0f, int subdivisions = 10);
  // On the XY plane facing -z (towards a camera looking along +z).
  static std::shared_ptr<Mesh> CreateQuad(float size = 1.0f);

 private:
  uint64_t version_ = 1;
  Bounds bounds_;
};

}  // namespace Engine
