// The texel-to-surface map of one mesh at one texture size, shared by the paint module's source
// files: where on the mesh (local space) each covered texel lies and which way it faces, with the
// texels sorted into a grid of cells over the mesh's bounds so a brush visits only its own cells.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/world.hpp"
#include "engine/math/math.hpp"
#include "engine/render/mesh.hpp"

namespace Engine {

class PaintableTexture;

struct TexelMap {
  int width = 0, height = 0;
  std::weak_ptr<const Mesh> mesh;
  uint64_t meshVersion = 0;

  // The covered texels, sorted by cell: index y * width + x, local position and unit normal.
  std::vector<uint32_t> texel;
  std::vector<Vector3> position;
  std::vector<Vector3> normal;

  // The grid: `cells` per axis from `origin` in steps of `cellSize`; the texels of cell c are
  // [cellStart[c], cellStart[c + 1]).
  Vector3 origin, cellSize;
  int cells[3] = {1, 1, 1};
  std::vector<uint32_t> cellStart;

  size_t Count() const { return texel.size(); }
  // Calls `visit(i)` for each texel i in the cells that meet the local box [lo, hi].
  template <class Visit>
  void ForEachNear(const Vector3& lo, const Vector3& hi, Visit&& visit) const {
    if (texel.empty()) return;
    int from[3], to[3];
    for (int a = 0; a < 3; ++a) {
      const float size = cellSize[a] > 0.0f ? cellSize[a] : 1.0f;
      const float l = (lo[a] - origin[a]) / size, h = (hi[a] - origin[a]) / size;
      if (h < 0.0f || l >= static_cast<float>(cells[a])) return;
      from[a] = l < 0.0f ? 0 : static_cast<int>(l);
      to[a] = h >= static_cast<float>(cells[a]) ? cells[a] - 1 : static_cast<int>(h);
    }
    for (int z = from[2]; z <= to[2]; ++z)
      for (int y = from[1]; y <= to[1]; ++y) {
        const int row = (z * cells[1] + y) * cells[0];
        const uint32_t begin = cellStart[static_cast<size_t>(row + from[0])];
        const uint32_t end = cellStart[static_cast<size_t>(row + to[0] + 1)];
        for (uint32_t i = begin; i < end; ++i)
          visit(i);
      }
  }
};

// Rasterises the mesh's triangles at texel centres in texture space, then widens every island by
// two texels (each rim texel takes the place of its covered neighbour).
std::shared_ptr<const TexelMap> BuildTexelMap(const std::shared_ptr<const Mesh>& mesh, int width,
                                              int height);

// The paint module's per-world state: the enabled paintables and the maps made so far.
struct PaintModule : WorldModule {
  static PaintModule& Get() { return World::Get().GetModule<PaintModule>(); }
  // The map of `mesh` at this size, built on first use and again when the mesh changes.
  std::shared_ptr<const TexelMap> MapFor(const std::shared_ptr<Mesh>& mesh, int width, int height);

  std::vector<PaintableTexture*> enabled;
  std::vector<std::shared_ptr<const TexelMap>> maps;
};

}  // namespace Engine
