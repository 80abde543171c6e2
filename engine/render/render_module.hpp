// The renderer's per-world state, shared by the render module's source files only.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/world.hpp"
#include "engine/render/glyph_atlas.hpp"
#include "engine/render/render.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/ui_geometry.hpp"

namespace Engine {

// An enabled renderer as the frame recorder keeps it: what drawing it needs, read from the
// renderer only when something of it changed (its material, mesh or block, and its transform,
// which report it; its mesh, whose version is compared; any object's layer), so recording a
// frame walks this list rather than the renderers, their objects, transforms and filters.
struct RenderEntry {
  MeshRenderer* renderer = nullptr;
  Transform* transform = nullptr;
  bool stale = true;      // Read everything again from the renderer.
  bool moved = false;     // Its transform reported a change.
  bool drawable = false;  // It has a material and a mesh with triangles.
  bool drawn = false;     // By a camera in the frame being recorded.
  bool visible = false;   // What the renderer's visible flag says.
  uint32_t layerBit = 0;
  uint64_t meshVersion = 0;
  const std::shared_ptr<Mesh>* mesh = nullptr;  // The renderer's or its filter's.
  const Mesh* meshObject = nullptr;             // What `mesh` held when the entry was read.
  const Material* material = nullptr;
  const MaterialPropertyBlock* block = nullptr;  // Null when the renderer's block is empty.
  const Outline* outline = nullptr;              // The outline it is drawn with this frame.
  const Material* sortedMaterial = nullptr;      // What the entries were last sorted by.
  const Mesh* sortedMesh = nullptr;
  Bounds localBounds;
  Bounds bounds;  // In the world.
  Matrix4x4 model;
};

struct RenderModule : WorldModule {
  RenderModule();
  static RenderModule& Get() { return World::Get().GetModule<RenderModule>(); }
  // Records the frame and draws it; the Render phase.
  void RenderNow();

  std::unique_ptr<IRenderBackend> backend = std::make_unique<HeadlessRenderBackend>();
  // Adds an enabled renderer to `entries`, or takes one out (the last entry takes its place).
  void Add(MeshRenderer* r);
  void Remove(MeshRenderer* r);

  std::vector<RenderEntry> entries;  // One per enabled renderer.
  uint64_t layerChanges = 0;         // GameObject::LayerChangeCount() when layers were read.
  // The entries are kept in material, then mesh order, so a camera's opaque and baked lists come
  // out grouped; set when one joins, leaves or changes its material or mesh.
  bool unsorted = false;
  std::vector<uint32_t> sortOrder;  // Kept between sorts for its memory.
  std::vector<Transform*> moved;    // The watched transforms changed since the last frame.
  std::vector<Light*> lights;
  std::vector<Outline*> outlines;
  Color ambient = Color(0.42f, 0.45f, 0.52f, 1.0f);
  RenderFrame frame;
  GlyphAtlas atlas;
  std::vector<UIPiece> pieces;  // Kept between frames for its memory.
  std::vector<std::pair<std::string, Renderer::ScreenshotDone>> screenshots;
};

// Adds every canvas's elements to the frame (ui_recorder.cpp).
void RecordCanvases(RenderModule& m);

// Local bounds through a matrix: the box that holds the transformed box.
Bounds TransformBounds(const Bounds& local, const Matrix4x4& m);

}  // namespace Engine
