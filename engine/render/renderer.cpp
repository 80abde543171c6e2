// The renderer module: recording a frame (culling, sorting, outlines), drawing it, screenshots.
#include "engine/render/renderer.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/application.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/render_module.hpp"

namespace Engine {

namespace {

struct Plane {
  float a, b, c, d;
};

// The six planes of a GL view-projection's clip volume, facing inwards.
void FrustumPlanes(const Matrix4x4& vp, Plane out[6]) {
  auto row = [&](int r) { return Vector4(vp(r, 0), vp(r, 1), vp(r, 2), vp(r, 3)); };
  const Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  const Vector4 planes[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  for (int i = 0; i < 6; ++i)
    out[i] = {planes[i].x, planes[i].y, planes[i].z, planes[i].w};
}

bool Inside(const Plane planes[6], const Bounds& b) {
  for (int i = 0; i < 6; ++i) {
    const Plane& p = planes[i];
    const float centre = p.a * b.center.x + p.b * b.center.y + p.c * b.center.z + p.d;
    const float reach =
        std::fabs(p.a) * b.extents.x + std::fabs(p.b) * b.extents.y + std::fabs(p.c) * b.extents.z;
    if (centre + reach < 0.0f) return false;
  }
  return true;
}

}  // namespace

// Friend of MeshRenderer: reads its mesh and materials, writes its visible flag.
class RenderRecorder {
 public:
  static void Record(RenderModule& m) {
    RenderFrame& f = m.frame;
    f.width = Screen::Width();
    f.height = Screen::Height();
    Refresh(m);
    for (Outline* o : m.outlines)
      if (o->IsActiveAndEnabled())
        for (MeshRenderer* r : o->GetGameObject()->GetComponentsInChildren<MeshRenderer>())
          if (r->entry_ >= 0) m.entries[static_cast<size_t>(r->entry_)].outline = o;

    const Light* light = nullptr;
    for (const Light* l : m.lights)
      if (l->IsActiveAndEnabled()) {
        light = l;
        break;
      }

    std::vector<Camera*> cameras = Camera::GetAllCameras();
    // A camera being destroyed draws no more, as the renderers being destroyed with it do not:
    // its target texture keeps the last picture it drew.
    cameras.erase(std::remove_if(cameras.begin(), cameras.end(),
                                 [](const Camera* c) { return c->IsDestroyed(); }),
                  cameras.end());
    // Cameras drawing into textures first: whatever shows such a texture shows this frame's.
    std::stable_partition(cameras.begin(), cameras.end(),
                          [](const Camera* c) { return c->GetTargetTexture() != nullptr; });
    // The passes' lists keep their memory from frame to frame.
    f.passes.resize(cameras.size());
    for (size_t i = 0; i < cameras.size(); ++i) {
      Camera* cam = cameras[i];
      CameraPass& pass = f.passes[i];
      pass.opaque.clear();
      pass.instances.clear();
      pass.instanced.clear();
      pass.transparent.clear();
      pass.outlines.clear();
      pass.view = cam->GetWorldToCameraMatrix();
      pass.projection = cam->GetProjectionMatrix();
      pass.viewport = cam->GetPixelRect();
      pass.target = cam->GetTargetTexture() ? &cam->GetTargetTexture() : nullptr;
      pass.clear = cam->GetClearFlags();
      pass.background = cam->GetBackgroundColor();
      const Transform* ct = cam->GetTransform();
      pass.cameraPosition = ct->GetPosition();
      const Vector3 forward = ct->Forward();
      pass.ambient = m.ambient;
      pass.hasLight = light != nullptr;
      pass.lightDirection = Vector3(0, -1, 0);
      pass.lightColor = Color::White();
      if (light != nullptr) {
        pass.lightDirection = light->GetTransform()->Forward();
        pass.lightColor = light->color * light->intensity;
      }
      Plane planes[6];
      FrustumPlanes(pass.projection * pass.view, planes);
      const auto mask = static_cast<uint32_t>(cam->GetCullingMask());

      // The baked renderers come in material, then mesh order, as the entries do, and are cut
      // into runs of one mesh and one material as they come, by the mesh the entry read (the
      // renderer's own slot would be one more memory read per instance).
      const Mesh* runMesh = nullptr;
      for (size_t k = 0; k < m.entries.size(); ++k) {
        if ((m.drawLayers[k] & mask) == 0) continue;
        RenderEntry& e = m.entries[k];
        if (!Inside(planes, e.bounds)) continue;
        e.drawn = true;
        const Material* material = e.material;
        const bool baked = material->GetVertexMode() == VertexMode::BakedPositions;
        const DrawItem item{e.mesh, material, e.block, e.model,
                            Vector3::Dot(e.bounds.center - pass.cameraPosition, forward)};
        if (material->IsTransparent()) {
          pass.transparent.push_back(item);
        } else if (!baked) {
          pass.opaque.push_back(item);
        } else {
          if (!pass.instanced.empty() && pass.instanced.back().material == material &&
              runMesh == e.meshObject)
            ++pass.instanced.back().count;
          else
            pass.instanced.push_back(
                {e.mesh, material, static_cast<uint32_t>(pass.instances.size()), 1});
          runMesh = e.meshObject;
          pass.instances.push_back(item);
        }
        if (e.outline != nullptr)
          pass.outlines.push_back({e.mesh, e.model, e.outline->color, e.outline->width,
                                   baked ? material : nullptr, baked ? e.block : nullptr});
      }
      // Opaque and baked: grouped by material and mesh to save state changes, as the entries
      // are. Transparent: far to near.
      std::stable_sort(
          pass.transparent.begin(), pass.transparent.end(),
          [](const DrawItem& a, const DrawItem& b) { return a.viewDepth > b.viewDepth; });
    }
    // The renderers hear of it only when it changes.
    for (RenderEntry& e : m.entries)
      if (e.drawn != e.visible) {
        e.visible = e.drawn;
        e.renderer->SetVisible(e.drawn);
      }
    RecordCanvases(m);
  }

 private:
  // Brings every entry up to date with its renderer, its mesh and its transform, and clears what
  // the last frame marked (drawn, outline). Transforms are looked at only when they report a
  // change.
  static void Refresh(RenderModule& m) {
    Transform::TakeWatchedChanges(m.moved);
    for (Transform* t : m.moved)
      for (const auto& c : t->GetGameObject()->Components())
        if (auto* r = dynamic_cast<MeshRenderer*>(c.get());
            r != nullptr && r->entry_ >= 0 && static_cast<size_t>(r->entry_) < m.entries.size() &&
            m.entries[static_cast<size_t>(r->entry_)].renderer == r)
          m.entries[static_cast<size_t>(r->entry_)].moved = true;
    const uint64_t layers = GameObject::LayerChangeCount();
    const bool layersChanged = layers != m.layerChanges;
    m.layerChanges = layers;
    m.drawLayers.resize(m.entries.size());
    for (size_t i = 0; i < m.entries.size(); ++i) {
      RenderEntry& e = m.entries[i];
      e.drawn = false;
      e.outline = nullptr;
      const bool stale = e.stale;
      bool place = stale || e.moved;
      e.moved = false;
      if (stale) {
        const MeshRenderer* r = e.renderer;
        e.stale = false;
        e.material = !r->materials_.empty() ? r->materials_[0].get() : nullptr;
        e.block = r->block_.IsEmpty() ? nullptr : &r->block_;
        e.mesh = r->MeshSlot();
        e.meshObject = e.mesh != nullptr ? e.mesh->get() : nullptr;
        e.meshVersion = 0;  // Read the mesh again below.
        if (e.material != e.sortedMaterial || e.meshObject != e.sortedMesh) m.unsorted = true;
      }
      if (stale || layersChanged || e.layerBit == 0) {
        const int layer = e.renderer->GetGameObject()->GetLayer();
        e.layerBit = layer >= 0 && layer < 32 ? 1u << layer : 0u;
      }
      const Mesh* mesh = e.meshObject;
      if (mesh != nullptr &&
          (mesh->Version() != e.meshVersion || !SameBounds(mesh->GetBounds(), e.localBounds))) {
        e.meshVersion = mesh->Version();
        e.localBounds = mesh->GetBounds();
        place = true;
      }
      e.drawable = e.material != nullptr && mesh != nullptr && !mesh->triangles.empty();
      m.drawLayers[i] = DrawLayer(e);
      if (place) {
        // Also for an entry not drawn now: reading the matrix lets the transform report its next
        // change.
        e.model = e.transform->LocalToWorldMatrix();
        e.bounds = TransformBounds(e.localBounds, e.model);
      }
    }
    if (m.unsorted) {
      Sort(m);
      for (size_t i = 0; i < m.entries.size(); ++i)
        m.drawLayers[i] = DrawLayer(m.entries[i]);
    }
  }

  static uint32_t DrawLayer(const RenderEntry& e) { return e.drawable ? e.layerBit : 0u; }

  // Puts the entries in material, then mesh, then their old order.
  static void Sort(RenderModule& m) {
    std::vector<RenderEntry>& entries = m.entries;
    std::vector<uint32_t>& order = m.sortOrder;
    order.resize(entries.size());
    for (size_t i = 0; i < order.size(); ++i) {
      RenderEntry& e = entries[i];
      e.sortedMaterial = e.material;
      e.sortedMesh = e.meshObject;
      order[i] = static_cast<uint32_t>(i);
    }
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
      const RenderEntry &x = entries[a], &y = entries[b];
      return x.sortedMaterial != y.sortedMaterial ? x.sortedMaterial < y.sortedMaterial
                                                  : x.sortedMesh < y.sortedMesh;
    });
    std::vector<RenderEntry> sorted;
    sorted.reserve(entries.size());
    for (uint32_t i : order) {
      sorted.push_back(entries[i]);
      sorted.back().renderer->entry_ = static_cast<int>(sorted.size() - 1);
    }
    entries.swap(sorted);
    m.unsorted = false;
  }

  // Exactly the same (the vectors' own == allows a tolerance).
  static bool SameBounds(const Bounds& a, const Bounds& b) {
    return a.center.x == b.center.x && a.center.y == b.center.y && a.center.z == b.center.z &&
           a.extents.x == b.extents.x && a.extents.y == b.extents.y && a.extents.z == b.extents.z;
  }
};

// ---------------------------------------------------------------------------------------------
// Frames.

int RenderFrame::DrawCalls() const {
  int calls = static_cast<int>(uiBatches.size());
  for (const CameraPass& p : passes)
    calls += static_cast<int>(p.opaque.size() + p.instanced.size() + p.transparent.size() +
                              2 * p.outlines.size());
  return calls;
}

void RenderFrame::Clear() {
  passes.clear();
  uiVertices.clear();
  uiIndices.clear();
  uiBatches.clear();
  uiElements = 0;
}

// ---------------------------------------------------------------------------------------------
// The module.

void RenderModule::Add(MeshRenderer* r) {
  r->entry_ = static_cast<int>(entries.size());
  RenderEntry& e = entries.emplace_back();
  e.renderer = r;
  e.transform = r->GetTransform();
  e.transform->Watch(true);
  unsorted = true;
}

void RenderModule::Remove(MeshRenderer* r) {
  const auto at = static_cast<size_t>(r->entry_);
  entries[at].transform->Watch(false);
  if (at + 1 != entries.size()) {
    entries[at] = entries.back();
    entries[at].renderer->entry_ = static_cast<int>(at);
    unsorted = true;
  }
  entries.pop_back();
  r->entry_ = -1;
}

RenderModule::RenderModule() {
  World::Get().AddSystem(FramePhase::Render, [this] { RenderNow(); });
}

void RenderModule::RenderNow() {
  RenderRecorder::Record(*this);
  backend->Draw(frame);
  if (screenshots.empty()) return;
  auto pending = std::move(screenshots);
  screenshots.clear();
  Texture2D pixels(1, 1);
  const bool read = backend->ReadPixels(pixels);
  for (auto& [path, done] : pending) {
    std::string error;
    bool ok = false;
    if (!read)
      error = std::string("the ") + backend->Name() + " renderer has no pixels to save";
    else
      ok = pixels.SavePNG(path, &error);
    if (ok)
      Log::Info("Screenshot: " + path);
    else
      Log::Error("Cannot save the screenshot '" + path + "': " + error);
    if (done) done(ok, error);
  }
}

void Renderer::SetBackend(std::unique_ptr<IRenderBackend> backend) {
  RenderModule::Get().backend =
      backend ? std::move(backend) : std::make_unique<HeadlessRenderBackend>();
}

IRenderBackend& Renderer::Backend() {
  return *RenderModule::Get().backend;
}

const RenderFrame& Renderer::Record() {
  RenderModule& m = RenderModule::Get();
  RenderRecorder::Record(m);
  return m.frame;
}

const RenderFrame& Renderer::LastFrame() {
  return RenderModule::Get().frame;
}

void Renderer::RequestScreenshot(std::string path, ScreenshotDone done) {
  RenderModule::Get().screenshots.emplace_back(std::move(path), std::move(done));
}

}  // namespace Engine
