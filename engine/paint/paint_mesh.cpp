// Laying a mesh's texture islands apart so each texel stands for one place on the surface.
#include <algorithm>
#include <cmath>
#include <numeric>

#include "engine/paint/paint.hpp"

namespace Engine {

namespace {

struct Island {
  std::vector<uint32_t> vertices;
  Vector2 uvMin{1e30f, 1e30f}, uvMax{-1e30f, -1e30f};
  float surfaceArea = 0.0f, uvArea = 0.0f;
  Vector2 size;    // World units of surface per side, before the packing scale.
  Vector2 placed;  // The packed corner, in texture coordinates.
};

uint32_t Root(std::vector<uint32_t>& parent, uint32_t v) {
  while (parent[v] != v) {
    parent[v] = parent[parent[v]];
    v = parent[v];
  }
  return v;
}

// Shelf packing of the islands scaled by `scale` (texture units per world unit) with `pad`
// around each; false when they do not fit the unit square.
bool Pack(std::vector<Island>& islands, const std::vector<size_t>& order, float scale, float pad) {
  float x = 0.0f, y = 0.0f, shelf = 0.0f;
  for (size_t i : order) {
    Island& is = islands[i];
    const float w = is.size.x * scale + 2.0f * pad, h = is.size.y * scale + 2.0f * pad;
    if (w > 1.0f) return false;
    if (x + w > 1.0f) {
      x = 0.0f;
      y += shelf;
      shelf = 0.0f;
    }
    if (y + h > 1.0f) return false;
    is.placed = {x + pad, y + pad};
    x += w;
    shelf = std::max(shelf, h);
  }
  return true;
}

}  // namespace

std::shared_ptr<Mesh> MakePaintableMesh(const Mesh& source, const Vector3& scale, int textureSize,
                                        int padding) {
  auto mesh = std::make_shared<Mesh>(source);
  mesh->name = source.name + " Paintable";
  const size_t n = source.vertices.size();
  if (n == 0 || source.uv.size() != n) return mesh;
  mesh->uv2 = source.uv;

  std::vector<uint32_t> parent(n);
  std::iota(parent.begin(), parent.end(), 0u);
  for (size_t t = 0; t + 2 < source.triangles.size(); t += 3) {
    const uint32_t a = source.triangles[t], b = source.triangles[t + 1],
                   c = source.triangles[t + 2];
    if (a >= n || b >= n || c >= n) continue;
    parent[Root(parent, b)] = Root(parent, a);
    parent[Root(parent, c)] = Root(parent, a);
  }
  std::vector<int> islandOf(n, -1);
  std::vector<Island> islands;
  for (uint32_t v = 0; v < n; ++v) {
    const uint32_t r = Root(parent, v);
    if (islandOf[r] < 0) {
      islandOf[r] = static_cast<int>(islands.size());
      islands.emplace_back();
    }
    Island& is = islands[static_cast<size_t>(islandOf[r])];
    islandOf[v] = islandOf[r];
    is.vertices.push_back(v);
    is.uvMin = {std::min(is.uvMin.x, source.uv[v].x), std::min(is.uvMin.y, source.uv[v].y)};
    is.uvMax = {std::max(is.uvMax.x, source.uv[v].x), std::max(is.uvMax.y, source.uv[v].y)};
  }
  for (size_t t = 0; t + 2 < source.triangles.size(); t += 3) {
    const uint32_t a = source.triangles[t], b = source.triangles[t + 1],
                   c = source.triangles[t + 2];
    if (a >= n || b >= n || c >= n) continue;
    Island& is = islands[static_cast<size_t>(islandOf[a])];
    const Vector3 pa = Vector3::Scale(source.vertices[a], scale);
    const Vector3 pb = Vector3::Scale(source.vertices[b], scale);
    const Vector3 pc = Vector3::Scale(source.vertices[c], scale);
    is.surfaceArea += 0.5f * Vector3::Cross(pb - pa, pc - pa).Magnitude();
    const Vector2 ua = source.uv[a], ub = source.uv[b], uc = source.uv[c];
    is.uvArea += 0.5f * std::fabs((ub.x - ua.x) * (uc.y - ua.y) - (uc.x - ua.x) * (ub.y - ua.y));
  }
  // Each island keeps its own proportions, scaled so a texel covers about the same surface on
  // every island.
  for (Island& is : islands) {
    const Vector2 extent = is.uvMax - is.uvMin;
    const float density =
        is.uvArea > 1e-12f ? std::sqrt(is.surfaceArea / is.uvArea) : std::sqrt(is.surfaceArea);
    is.size = {std::max(extent.x * density, 1e-4f), std::max(extent.y * density, 1e-4f)};
  }
  std::vector<size_t> order(islands.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return islands[a].size.y > islands[b].size.y; });
  const float pad = static_cast<float>(padding) / static_cast<float>(std::max(1, textureSize));
  // The largest scale that still fits, by bisection.
  float total = 0.0f;
  for (const Island& is : islands)
    total += is.size.x * is.size.y;
  float lo = 0.0f, hi = 1.0f / std::sqrt(std::max(total, 1e-12f));
  for (int i = 0; i < 64 && Pack(islands, order, hi, pad); ++i)
    hi *= 2.0f;
  for (int i = 0; i < 32; ++i) {
    const float mid = 0.5f * (lo + hi);
    (Pack(islands, order, mid, pad) ? lo : hi) = mid;
  }
  Pack(islands, order, lo, pad);
  for (const Island& is : islands) {
    const Vector2 extent = is.uvMax - is.uvMin;
    for (uint32_t v : is.vertices) {
      const Vector2 uv = source.uv[v];
      const float fx = extent.x > 1e-12f ? (uv.x - is.uvMin.x) / extent.x : 0.0f;
      const float fy = extent.y > 1e-12f ? (uv.y - is.uvMin.y) / extent.y : 0.0f;
      mesh->uv[v] = {is.placed.x + fx * is.size.x * lo, is.placed.y + fy * is.size.y * lo};
    }
  }
  mesh->MarkChanged();
  return mesh;
}

}  // namespace Engine
