// Mesh bounds, normals and the procedural primitives.
#include "engine/render/mesh.hpp"

#include <cmath>

namespace Engine {

void Bounds::SetMinMax(const Vector3& min, const Vector3& max) {
  center = (min + max) * 0.5f;
  extents = (max - min) * 0.5f;
}

void Bounds::Encapsulate(const Vector3& p) {
  SetMinMax(Vector3::Min(Min(), p), Vector3::Max(Max(), p));
}

void Bounds::Encapsulate(const Bounds& o) {
  SetMinMax(Vector3::Min(Min(), o.Min()), Vector3::Max(Max(), o.Max()));
}

bool Bounds::Contains(const Vector3& p) const {
  Vector3 lo = Min(), hi = Max();
  return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

bool Bounds::IntersectRay(const Ray& ray, float* distance) const {
  Vector3 lo = Min(), hi = Max();
  float tmin = 0.0f, tmax = INFINITY;
  for (int a = 0; a < 3; ++a) {
    float o = ray.origin[a], d = ray.direction[a];
    if (std::fabs(d) < 1e-12f) {
      if (o < lo[a] || o > hi[a]) return false;
      continue;
    }
    float t1 = (lo[a] - o) / d, t2 = (hi[a] - o) / d;
    if (t1 > t2) std::swap(t1, t2);
    tmin = std::max(tmin, t1);
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return false;
  }
  if (distance != nullptr) *distance = tmin;
  return true;
}

void Mesh::MarkChanged() {
  ++version_;
  RecalculateBounds();
}

void Mesh::RecalculateBounds() {
  if (vertices.empty()) {
    bounds_ = Bounds();
    return;
  }
  Vector3 lo = vertices[0], hi = vertices[0];
  for (const Vector3& v : vertices) {
    lo = Vector3::Min(lo, v);
    hi = Vector3::Max(hi, v);
  }
  bounds_.SetMinMax(lo, hi);
}

void Mesh::RecalculateNormals() {
  normals.assign(vertices.size(), Vector3());
  for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
    uint32_t a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
    if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
    Vector3 n = Vector3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  for (Vector3& n : normals)
    n = n.Normalized();
  ++version_;
}

bool Mesh::Validate(std::string* error) const {
  auto fail = [&](const std::string& what) {
    if (error != nullptr) *error = "Mesh '" + name + "': " + what;
    return false;
  };
  size_t n = vertices.size();
  if (!normals.empty() && normals.size() != n) return fail("normals do not match the vertices");
  if (!uv.empty() && uv.size() != n) return fail("uv does not match the vertices");
  if (!uv2.empty() && uv2.size() != n) return fail("uv2 does not match the vertices");
  if (!colors.empty() && colors.size() != n) return fail("colors do not match the vertices");
  if (triangles.size() % 3 != 0) return fail("the triangle list is not a multiple of 3");
  for (uint32_t i : triangles)
    if (i >= n) return fail("a triangle index is out of range");
  if (!boneWeights.empty() && boneWeights.size() != n)
    return fail("boneWeights do not match the vertices");
  for (const BoneWeight& w : boneWeights)
    for (int k = 0; k < 4; ++k) {
      if (w.weight[k] < 0.0f) return fail("a bone weight is negative");
      if (w.weight[k] > 0.0f &&
          (w.boneIndex[k] < 0 || static_cast<size_t>(w.boneIndex[k]) >= bindposes.size()))
        return fail("a bone index has no bind pose");
    }
  return true;
}

namespace {

void AddQuad(Mesh& m, const Vector3& origin, const Vector3& right, const Vector3& up,
             const Vector3& normal) {
  uint32_t base = static_cast<uint32_t>(m.vertices.size());
  m.vertices.push_back(origin);
  m.vertices.push_back(origin + right);
  m.vertices.push_back(origin + up);
  m.vertices.push_back(origin + right + up);
  for (int i = 0; i < 4; ++i)
    m.normals.push_back(normal);
  m.uv.push_back({0, 0});
  m.uv.push_back({1, 0});
  m.uv.push_back({0, 1});
  m.uv.push_back({1, 1});
  // Clockwise seen from the side the normal points to.
  Vector3 facing = Vector3::Cross(up, right);
  if (Vector3::Dot(facing, normal) >= 0.0f) {
    m.triangles.insert(m.triangles.end(), {base, base + 2, base + 3, base, base + 3, base + 1});
  } else {
    m.triangles.insert(m.triangles.end(), {base, base + 3, base + 2, base, base + 1, base + 3});
  }
}

std::shared_ptr<Mesh> Finish(std::shared_ptr<Mesh> m, const char* name) {
  m->name = name;
  m->uv2 = m->uv;
  m->MarkChanged();
  return m;
}

// A surface of revolution about y from a profile of (radius, y) points, with seam duplicates.
void Revolve(Mesh& m, const std::vector<Vector2>& profile,
             const std::vector<Vector2>& profileNormals, const std::vector<float>& vCoords,
             int segments) {
  uint32_t base = static_cast<uint32_t>(m.vertices.size());
  int rows = static_cast<int>(profile.size());
  for (int r = 0; r < rows; ++r) {
    for (int s = 0; s <= segments; ++s) {
      float a = 2.0f * Mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
      float ca = std::cos(a), sa = std::sin(a);
      m.vertices.push_back({profile[r].x * ca, profile[r].y, profile[r].x * sa});
      m.normals.push_back(
          Vector3(profileNormals[r].x * ca, profileNormals[r].y, profileNormals[r].x * sa)
              .Normalized());
      m.uv.push_back({static_cast<float>(s) / static_cast<float>(segments), vCoords[r]});
    }
  }
  uint32_t stride = static_cast<uint32_t>(segments + 1);
  for (int r = 0; r + 1 < rows; ++r)
    for (int s = 0; s < segments; ++s) {
      uint32_t a = base + static_cast<uint32_t>(r) * stride + static_cast<uint32_t>(s);
      uint32_t b = a + 1, c = a + stride, d = c + 1;
      // Angle grows from +x towards +z, so (a, c, d) winds clockwise seen from outside.
      m.triangles.insert(m.triangles.end(), {a, c, d, a, d, b});
    }
}

void Disc(Mesh& m, float radius, float y, bool facingUp, int segments) {
  uint32_t center = static_cast<uint32_t>(m.vertices.size());
  Vector3 n = facingUp ? Vector3::Up() : Vector3::Down();
  m.vertices.push_back({0, y, 0});
  m.normals.push_back(n);
  m.uv.push_back({0.5f, 0.5f});
  for (int s = 0; s <= segments; ++s) {
    float a = 2.0f * Mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
    m.vertices.push_back({radius * std::cos(a), y, radius * std::sin(a)});
    m.normals.push_back(n);
    m.uv.push_back({0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
  }
  for (int s = 0; s < segments; ++s) {
    uint32_t a = center + 1 + static_cast<uint32_t>(s), b = a + 1;
    if (facingUp)
      m.triangles.insert(m.triangles.end(), {center, b, a});
    else
      m.triangles.insert(m.triangles.end(), {center, a, b});
  }
}

}  // namespace

std::shared_ptr<Mesh> Mesh::CreateCube(float size) {
  auto m = std::make_shared<Mesh>();
  float h = size * 0.5f;
  AddQuad(*m, {-h, -h, -h}, {size, 0, 0}, {0, size, 0}, Vector3::Back());    // front (-z)
  AddQuad(*m, {h, -h, h}, {-size, 0, 0}, {0, size, 0}, Vector3::Forward());  // back (+z)
  AddQuad(*m, {h, -h, -h}, {0, 0, size}, {0, size, 0}, Vector3::Right());    // right
  AddQuad(*m, {-h, -h, h}, {0, 0, -size}, {0, size, 0}, Vector3::Left());    // left
  AddQuad(*m, {-h, h, -h}, {size, 0, 0}, {0, 0, size}, Vector3::Up());       // top
  AddQuad(*m, {-h, -h, h}, {size, 0, 0}, {0, 0, -size}, Vector3::Down());    // bottom
  return Finish(m, "Cube");
}

std::shared_ptr<Mesh> Mesh::CreateSphere(float radius, int segments, int rings) {
  segments = std::max(3, segments);
  rings = std::max(2, rings);
  auto m = std::make_shared<Mesh>();
  std::vector<Vector2> profile, normals;
  std::vector<float> v;
  for (int r = 0; r <= rings; ++r) {
    float phi = Mathf::PI * static_cast<float>(r) / static_cast<float>(rings);  // 0 at the bottom
    float y = -std::cos(phi), x = std::sin(phi);
    profile.push_back({x * radius, y * radius});
    normals.push_back({x, y});
    v.push_back(static_cast<float>(r) / static_cast<float>(rings));
  }
  Revolve(*m, profile, normals, v, segments);
  return Finish(m, "Sphere");
}

std::shared_ptr<Mesh> Mesh::CreateCapsule(float radius, float height, int segments, int capRings) {
  segments = std::max(3, segments);
  capRings = std::max(2, capRings);
  height = std::max(height, 2.0f * radius);
  float half = height * 0.5f - radius;
  auto m = std::make_shared<Mesh>();
  std::vector<Vector2> profile, normals;
  std::vector<float> v;
  for (int r = 0; r <= capRings; ++r) {  // Bottom cap, from the pole to the equator.
    float phi = 0.5f * Mathf::PI * static_cast<float>(r) / static_cast<float>(capRings);
    float x = std::sin(phi), y = -std::cos(phi);
    profile.push_back({x * radius, y * radius - half});
    normals.push_back({x, y});
  }
  for (int r = 0; r <= capRings; ++r) {  // Top cap, from the equator to the pole.
    float phi = 0.5f * Mathf::PI * static_cast<float>(r) / static_cast<float>(capRings);
    float x = std::cos(phi), y = std::sin(phi);
    profile.push_back({x * radius, y * radius + half});
    normals.push_back({x, y});
  }
  for (const Vector2& p : profile)
    v.push_back((p.y + height * 0.5f) / height);
  Revolve(*m, profile, normals, v, segments);
  return Finish(m, "Capsule");
}

std::shared_ptr<Mesh> Mesh::CreateCylinder(float radius, float height, int segments) {
  segments = std::max(3, segments);
  auto m = std::make_shared<Mesh>();
  float h = height * 0.5f;
  Revolve(*m, {{radius, -h}, {radius, h}}, {{1, 0}, {1, 0}}, {0.0f, 1.0f}, segments);
  Disc(*m, radius, h, true, segments);
  Disc(*m, radius, -h, false, segments);
  return Finish(m, "Cylinder");
}

std::shared_ptr<Mesh> Mesh::CreatePlane(float size, int subdivisions) {
  subdivisions = std::max(1, subdivisions);
  auto m = std::make_shared<Mesh>();
  float h = size * 0.5f, step = size / static_cast<float>(subdivisions);
  uint32_t stride = static_cast<uint32_t>(subdivisions + 1);
  for (int z = 0; z <= subdivisions; ++z)
    for (int x = 0; x <= subdivisions; ++x) {
      m->vertices.push_back(
          {-h + step * static_cast<float>(x), 0, -h + step * static_cast<float>(z)});
      m->normals.push_back(Vector3::Up());
      m->uv.push_back({static_cast<float>(x) / static_cast<float>(subdivisions),
                       static_cast<float>(z) / static_cast<float>(subdivisions)});
    }
  for (uint32_t z = 0; z < static_cast<uint32_t>(subdivisions); ++z)
    for (uint32_t x = 0; x < static_cast<uint32_t>(subdivisions); ++x) {
      uint32_t a = z * stride + x, b = a + 1, c = a + stride, d = c + 1;
      m->triangles.insert(m->triangles.end(), {a, c, d, a, d, b});
    }
  return Finish(m, "Plane");
}

std::shared_ptr<Mesh> Mesh::CreateQuad(float size) {
  auto m = std::make_shared<Mesh>();
  float h = size * 0.5f;
  AddQuad(*m, {-h, -h, 0}, {size, 0, 0}, {0, size, 0}, Vector3::Back());
  return Finish(m, "Quad");
}

}  // namespace Engine
