// The triangle tree of mesh colliders: median splits on the widest axis, four triangles a leaf.
#include <algorithm>
#include <string>

#include "engine/core/log.hpp"
#include "engine/physics/physics_internal.hpp"

namespace Engine::detail {

namespace {

constexpr int kLeafSize = 4;
// Barycentric slack at triangle edges, so no ray slips between two triangles.
constexpr float kEdgeSlack = 1e-5f;

struct BuildItem {
  Vector3 min, max, centre;
};

}  // namespace

void MeshBvh::Build(const Mesh& mesh) {
  meshVersion = mesh.Version();
  nodes.clear();
  order.clear();
  std::string error;
  if (!mesh.Validate(&error)) {
    Log::Error("Mesh collider on '" + mesh.name + "' has no triangles to hit: " + error);
    return;
  }
  const int count = mesh.TriangleCount();
  if (count == 0) return;
  std::vector<BuildItem> items(static_cast<size_t>(count));
  for (int t = 0; t < count; ++t) {
    const Vector3& a = mesh.vertices[mesh.triangles[static_cast<size_t>(t) * 3]];
    const Vector3& b = mesh.vertices[mesh.triangles[static_cast<size_t>(t) * 3 + 1]];
    const Vector3& c = mesh.vertices[mesh.triangles[static_cast<size_t>(t) * 3 + 2]];
    BuildItem& it = items[static_cast<size_t>(t)];
    it.min = Vector3::Min(a, Vector3::Min(b, c));
    it.max = Vector3::Max(a, Vector3::Max(b, c));
    it.centre = (a + b + c) / 3.0f;
  }
  order.resize(static_cast<size_t>(count));
  for (int t = 0; t < count; ++t)
    order[static_cast<size_t>(t)] = t;
  nodes.reserve(static_cast<size_t>(2 * count / kLeafSize + 1));

  struct Task {
    int node, first, count;
  };
  nodes.push_back({});
  std::vector<Task> stack{{0, 0, count}};
  while (!stack.empty()) {
    Task task = stack.back();
    stack.pop_back();
    Vector3 lo = items[static_cast<size_t>(order[static_cast<size_t>(task.first)])].min;
    Vector3 hi = items[static_cast<size_t>(order[static_cast<size_t>(task.first)])].max;
    Vector3 clo = items[static_cast<size_t>(order[static_cast<size_t>(task.first)])].centre;
    Vector3 chi = clo;
    for (int i = task.first; i < task.first + task.count; ++i) {
      const BuildItem& it = items[static_cast<size_t>(order[static_cast<size_t>(i)])];
      lo = Vector3::Min(lo, it.min);
      hi = Vector3::Max(hi, it.max);
      clo = Vector3::Min(clo, it.centre);
      chi = Vector3::Max(chi, it.centre);
    }
    Grown(lo, hi, nodes[static_cast<size_t>(task.node)].min,
          nodes[static_cast<size_t>(task.node)].max);
    Vector3 spread = chi - clo;
    int axis = spread.x >= spread.y && spread.x >= spread.z ? 0 : (spread.y >= spread.z ? 1 : 2);
    if (task.count <= kLeafSize || spread[axis] <= 0.0f) {
      nodes[static_cast<size_t>(task.node)].first = task.first;
      nodes[static_cast<size_t>(task.node)].count = task.count;
      continue;
    }
    int half = task.count / 2;
    auto begin = order.begin() + task.first;
    std::nth_element(begin, begin + half, begin + task.count, [&](int x, int y) {
      return items[static_cast<size_t>(x)].centre[axis] <
             items[static_cast<size_t>(y)].centre[axis];
    });
    int left = static_cast<int>(nodes.size());
    nodes.push_back({});
    nodes.push_back({});
    nodes[static_cast<size_t>(task.node)].first = left;
    nodes[static_cast<size_t>(task.node)].count = 0;
    stack.push_back({left, task.first, half});
    stack.push_back({left + 1, task.first + half, task.count - half});
  }
}

bool MeshBvh::Raycast(const Mesh& mesh, const Vector3& origin, const Vector3& dir, float tMax,
                      int& triangle, float& tOut, float& uOut, float& vOut) const {
  if (nodes.empty()) return false;
  Vector3 invDir = SafeInverse(dir);
  float best = tMax;
  bool found = false;
  int stack[64];
  int top = 0;
  stack[top++] = 0;
  while (top > 0) {
    const Node& node = nodes[static_cast<size_t>(stack[--top])];
    if (!RayHitsBox(origin, invDir, node.min, node.max, best)) continue;
    if (node.count == 0) {
      if (top + 2 > 64) continue;  // Deeper than any tree this builder makes.
      stack[top++] = node.first;
      stack[top++] = node.first + 1;
      continue;
    }
    for (int i = node.first; i < node.first + node.count; ++i) {
      int t = order[static_cast<size_t>(i)];
      size_t base = static_cast<size_t>(t) * 3;
      const Vector3& a = mesh.vertices[mesh.triangles[base]];
      Vector3 e1 = mesh.vertices[mesh.triangles[base + 1]] - a;
      Vector3 e2 = mesh.vertices[mesh.triangles[base + 2]] - a;
      Vector3 p = Vector3::Cross(dir, e2);
      float det = Vector3::Dot(e1, p);
      // det > 0 means the ray meets the front (clockwise) side.
      if (det <= 1e-20f) continue;
      float inv = 1.0f / det;
      Vector3 s = origin - a;
      // A ray along an edge two triangles share must meet one of them: rounding may put it just
      // outside both, so each edge is widened a little.
      float u = Vector3::Dot(s, p) * inv;
      if (u < -kEdgeSlack || u > 1.0f + kEdgeSlack) continue;
      Vector3 q = Vector3::Cross(s, e1);
      float v = Vector3::Dot(dir, q) * inv;
      if (v < -kEdgeSlack || u + v > 1.0f + kEdgeSlack) continue;
      float dist = Vector3::Dot(e2, q) * inv;
      if (dist < 0.0f || dist > best) continue;
      best = dist;
      found = true;
      triangle = t;
      tOut = dist;
      uOut = u;
      vOut = v;
    }
  }
  return found;
}

void MeshBvh::Query(const Vector3& min, const Vector3& max, std::vector<int>& out) const {
  if (nodes.empty()) return;
  std::vector<int> stack{0};
  while (!stack.empty()) {
    const Node& node = nodes[static_cast<size_t>(stack.back())];
    stack.pop_back();
    bool touches = node.min.x <= max.x && node.max.x >= min.x && node.min.y <= max.y &&
                   node.max.y >= min.y && node.min.z <= max.z && node.max.z >= min.z;
    if (!touches) continue;
    if (node.count == 0) {
      stack.push_back(node.first);
      stack.push_back(node.first + 1);
      continue;
    }
    for (int i = node.first; i < node.first + node.count; ++i)
      out.push_back(order[static_cast<size_t>(i)]);
  }
}

}  // namespace Engine::detail
