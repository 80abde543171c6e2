// Texel-to-surface maps: rasterising a mesh in texture space, and the per-world cache of them.
#include "engine/paint/texel_map.hpp"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

constexpr int kRimTexels = 2;
constexpr float kTexelsPerCell = 24.0f;
constexpr int kMaxCellsPerAxis = 64;

// Dense per-texel scratch while rasterising.
struct Canvas {
  int w = 0, h = 0;
  std::vector<uint8_t> covered;
  std::vector<Vector3> position, normal;
  Canvas(int w_, int h_)
      : w(w_),
        h(h_),
        covered(static_cast<size_t>(w_) * h_, 0),
        position(covered.size()),
        normal(covered.size()) {}
};

void RasteriseTriangle(const Mesh& m, uint32_t i0, uint32_t i1, uint32_t i2, Canvas& c) {
  const Vector2 t0(m.uv[i0].x * c.w, m.uv[i0].y * c.h);
  const Vector2 t1(m.uv[i1].x * c.w, m.uv[i1].y * c.h);
  const Vector2 t2(m.uv[i2].x * c.w, m.uv[i2].y * c.h);
  const float area = (t1.x - t0.x) * (t2.y - t0.y) - (t2.x - t0.x) * (t1.y - t0.y);
  if (std::fabs(area) < 1e-9f) return;
  const Vector3& p0 = m.vertices[i0];
  const Vector3& p1 = m.vertices[i1];
  const Vector3& p2 = m.vertices[i2];
  const bool smooth = m.normals.size() == m.vertices.size();
  const Vector3 face = Vector3::Cross(p1 - p0, p2 - p0).Normalized();
  const int x0 = std::max(0, static_cast<int>(std::floor(std::min({t0.x, t1.x, t2.x}))));
  const int x1 = std::min(c.w - 1, static_cast<int>(std::ceil(std::max({t0.x, t1.x, t2.x}))));
  const int y0 = std::max(0, static_cast<int>(std::floor(std::min({t0.y, t1.y, t2.y}))));
  const int y1 = std::min(c.h - 1, static_cast<int>(std::ceil(std::max({t0.y, t1.y, t2.y}))));
  const float eps = -1e-5f;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const Vector2 q(x + 0.5f, y + 0.5f);
      const float w0 = ((t1.x - q.x) * (t2.y - q.y) - (t2.x - q.x) * (t1.y - q.y)) / area;
      const float w1 = ((t2.x - q.x) * (t0.y - q.y) - (t0.x - q.x) * (t2.y - q.y)) / area;
      const float w2 = 1.0f - w0 - w1;
      if (w0 < eps || w1 < eps || w2 < eps) continue;
      const size_t at = static_cast<size_t>(y) * c.w + x;
      c.covered[at] = 1;
      c.position[at] = p0 * w0 + p1 * w1 + p2 * w2;
      Vector3 n = smooth ? m.normals[i0] * w0 + m.normals[i1] * w1 + m.normals[i2] * w2 : face;
      c.normal[at] = n.SqrMagnitude() > 1e-12f ? n.Normalized() : face;
    }
}

// One ring of rim texels: each uncovered texel next to a covered one copies it.
void GrowRim(Canvas& c) {
  std::vector<uint8_t> was = c.covered;
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      const size_t at = static_cast<size_t>(y) * c.w + x;
      if (was[at]) continue;
      for (int dy = -1; dy <= 1 && !c.covered[at]; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= c.w || ny >= c.h) continue;
          const size_t from = static_cast<size_t>(ny) * c.w + nx;
          if (!was[from]) continue;
          c.covered[at] = 1;
          c.position[at] = c.position[from];
          c.normal[at] = c.normal[from];
          break;
        }
    }
}

}  // namespace

std::shared_ptr<const TexelMap> BuildTexelMap(const std::shared_ptr<const Mesh>& mesh, int width,
                                              int height) {
  auto map = std::make_shared<TexelMap>();
  map->width = width;
  map->height = height;
  map->mesh = mesh;
  map->meshVersion = mesh->Version();
  const Mesh& m = *mesh;
  if (width <= 0 || height <= 0 || m.uv.size() != m.vertices.size()) return map;
  Canvas c(width, height);
  for (size_t t = 0; t + 2 < m.triangles.size(); t += 3) {
    const uint32_t a = m.triangles[t], b = m.triangles[t + 1], d = m.triangles[t + 2];
    if (a >= m.vertices.size() || b >= m.vertices.size() || d >= m.vertices.size()) continue;
    RasteriseTriangle(m, a, b, d, c);
  }
  for (int i = 0; i < kRimTexels; ++i)
    GrowRim(c);

  // The grid over the covered texels' bounds, about kTexelsPerCell texels a cell.
  std::vector<uint32_t> covered;
  Vector3 lo(1e30f, 1e30f, 1e30f), hi(-1e30f, -1e30f, -1e30f);
  for (size_t i = 0; i < c.covered.size(); ++i) {
    if (!c.covered[i]) continue;
    covered.push_back(static_cast<uint32_t>(i));
    lo = Vector3::Min(lo, c.position[i]);
    hi = Vector3::Max(hi, c.position[i]);
  }
  if (covered.empty()) return map;
  const Vector3 extent = Vector3::Max(hi - lo, Vector3(1e-4f, 1e-4f, 1e-4f));
  const float volume = extent.x * extent.y * extent.z;
  const float wanted = std::max(1.0f, static_cast<float>(covered.size()) / kTexelsPerCell);
  const float perUnit = std::cbrt(wanted / volume);
  for (int a = 0; a < 3; ++a) {
    map->cells[a] =
        std::clamp(static_cast<int>(std::ceil(extent[a] * perUnit)), 1, kMaxCellsPerAxis);
    map->cellSize[a] = extent[a] / static_cast<float>(map->cells[a]) * (1.0f + 1e-4f);
  }
  map->origin = lo;
  auto cellOf = [&](const Vector3& p) {
    int k[3];
    for (int a = 0; a < 3; ++a)
      k[a] = std::min(map->cells[a] - 1, static_cast<int>((p[a] - lo[a]) / map->cellSize[a]));
    return static_cast<size_t>((k[2] * map->cells[1] + k[1]) * map->cells[0] + k[0]);
  };
  const size_t cellCount = static_cast<size_t>(map->cells[0]) * map->cells[1] * map->cells[2];
  map->cellStart.assign(cellCount + 1, 0);
  for (uint32_t i : covered)
    ++map->cellStart[cellOf(c.position[i]) + 1];
  for (size_t k = 0; k < cellCount; ++k)
    map->cellStart[k + 1] += map->cellStart[k];
  std::vector<uint32_t> next(map->cellStart.begin(), map->cellStart.end() - 1);
  map->texel.resize(covered.size());
  map->position.resize(covered.size());
  map->normal.resize(covered.size());
  for (uint32_t i : covered) {
    const uint32_t slot = next[cellOf(c.position[i])]++;
    map->texel[slot] = i;
    map->position[slot] = c.position[i];
    map->normal[slot] = c.normal[i];
  }
  return map;
}

std::shared_ptr<const TexelMap> PaintModule::MapFor(const std::shared_ptr<Mesh>& mesh, int width,
                                                    int height) {
  std::erase_if(maps, [](const auto& m) { return m->mesh.expired(); });
  for (const auto& m : maps)
    if (m->mesh.lock() == mesh && m->width == width && m->height == height &&
        m->meshVersion == mesh->Version())
      return m;
  std::erase_if(maps, [&](const auto& m) {
    return m->mesh.lock() == mesh && m->width == width && m->height == height;
  });
  maps.push_back(BuildTexelMap(mesh, width, height));
  return maps.back();
}

}  // namespace Engine
