// The renderer module: once a frame (the Render phase) it records what the cameras see and what
// the canvases show into a RenderFrame, marks the renderers that are in view, and hands the frame
// to the backend. The GL ES 3 backend lives in engine/platform; the headless one draws nothing.
//
// Frame: cameras drawing into textures, then the screen's, each set in depth order, each camera
// with its clear, its opaque renderers, then the baked ones instanced by mesh and material, then
// transparent ones far to near, then outlines; then every canvas by sorting order, batched by
// texture.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/camera/camera.hpp"
#include "engine/math/math.hpp"
#include "engine/render/render.hpp"

namespace Engine {

// One mesh drawn with one material. The pointers are valid while the frame is being drawn.
struct DrawItem {
  const std::shared_ptr<Mesh>* mesh;
  const Material* material;
  const MaterialPropertyBlock* block;  // Null when the renderer has none.
  Matrix4x4 model;
  float viewDepth;  // Distance along the camera's forward axis.
};

struct OutlineItem {
  const std::shared_ptr<Mesh>* mesh;
  Matrix4x4 model;
  Color color;
  float width;  // Pixels.
  // The renderer's material and values, for outlines of meshes placed by a baked position
  // texture; the block is null when the renderer has none.
  const Material* material = nullptr;
  const MaterialPropertyBlock* block = nullptr;
};

// Opaque renderers whose material reads baked positions (VertexMode::BakedPositions), sharing
// one mesh and one material: one instanced draw, each renderer's values riding per instance.
struct InstancedDraw {
  const std::shared_ptr<Mesh>* mesh;
  const Material* material;
  uint32_t first, count;  // A run of CameraPass::instances.
};

struct CameraPass {
  Matrix4x4 view, projection;
  Rect viewport;  // Pixels, origin at the bottom left.
  // The texture the pass draws into; null for the screen. Valid while the frame is being drawn.
  const std::shared_ptr<Texture2D>* target = nullptr;
  CameraClearFlags clear = CameraClearFlags::SolidColor;
  Color background;
  Vector3 cameraPosition;
  bool hasLight = false;
  Vector3 lightDirection = Vector3(0, -1, 0);  // The way the light travels, in world space.
  Color lightColor = Color::White();
  Color ambient;
  std::vector<DrawItem> opaque;
  std::vector<DrawItem> instances;  // Grouped by material and mesh; drawn after `opaque`.
  std::vector<InstancedDraw> instanced;
  std::vector<DrawItem> transparent;
  std::vector<OutlineItem> outlines;
};

// Screen-space UI geometry: pixels from the bottom left.
struct UIVertex {
  float x, y;
  float u, v;
  Color32 color;
  float grey;  // 0: as it is, 1: in grey.
};

// A run of UI triangles sharing one texture.
struct UIBatch {
  const std::shared_ptr<Texture2D>* texture;  // Valid while the frame is being drawn.
  uint32_t firstIndex;
  uint32_t indexCount;
};

struct RenderFrame {
  int width = 0, height = 0;
  std::vector<CameraPass> passes;
  std::vector<UIVertex> uiVertices;
  std::vector<uint32_t> uiIndices;
  std::vector<UIBatch> uiBatches;
  int uiElements = 0;  // Images and texts that produced geometry.

  // Draw calls a backend makes for this frame: one per renderer, one per instanced run of baked
  // renderers, two per outlined renderer, one per UI batch.
  int DrawCalls() const;
  void Clear();
};

class IRenderBackend {
 public:
  virtual ~IRenderBackend() = default;
  virtual const char* Name() const = 0;
  // Draws the frame into the back buffer; the window shows it at the next swap.
  virtual void Draw(const RenderFrame& frame) = 0;
  // The pixels of the frame just drawn (row 0 at the bottom); false when the backend has none.
  virtual bool ReadPixels(Texture2D& into) = 0;
};

// Keeps every frame's record and draws nothing.
class HeadlessRenderBackend final : public IRenderBackend {
 public:
  const char* Name() const override { return "headless"; }
  void Draw(const RenderFrame& frame) override {
    ++framesDrawn;
    lastDrawCalls = frame.DrawCalls();
  }
  bool ReadPixels(Texture2D&) override { return false; }
  int64_t framesDrawn = 0;
  int lastDrawCalls = 0;
};

class Renderer {
 public:
  // Installs the backend of the current world; null puts the headless one back.
  static void SetBackend(std::unique_ptr<IRenderBackend> backend);
  static IRenderBackend& Backend();
  // Records this world's frame now without drawing it (tests, benchmarks). Valid until the
  // next recording.
  static const RenderFrame& Record();
  // The frame recorded last, by the Render phase or by Record().
  static const RenderFrame& LastFrame();
  // Saves the next drawn frame as a PNG file; `done` is called after that frame with success
  // or the reason for failure (the headless backend has no pixels).
  using ScreenshotDone = std::function<void(bool ok, const std::string& error)>;
  static void RequestScreenshot(std::string path, ScreenshotDone done);
};

}  // namespace Engine
