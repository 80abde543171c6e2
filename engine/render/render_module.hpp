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

struct RenderModule : WorldModule {
  RenderModule();
  static RenderModule& Get() { return World::Get().GetModule<RenderModule>(); }
  // Records the frame and draws it; the Render phase.
  void RenderNow();

  std::unique_ptr<IRenderBackend> backend = std::make_unique<HeadlessRenderBackend>();
  std::vector<MeshRenderer*> renderers;  // Enabled ones, in the order they were enabled.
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
