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

// Sorts the baked renderers and cuts them into runs of one mesh and one material.
template <class Less>
void GroupInstances(CameraPass& pass, const Less& less) {
  std::stable_sort(pass.instances.begin(), pass.instances.end(), less);
  for (uint32_t i = 0; i < pass.instances.size(); ++i) {
    const DrawItem& item = pass.instances[i];
    if (!pass.instanced.empty()) {
      InstancedDraw& run = pass.instanced.back();
      if (run.material == item.material && run.mesh->get() == item.mesh->get()) {
        ++run.count;
        continue;
      }
    }
    pass.instanced.push_back({item.mesh, item.material, i, 1});
  }
}

}  // namespace

// Friend of MeshRenderer: reads its mesh and materials, writes its visible flag.
class RenderRecorder {
 public:
  static void Record(RenderModule& m) {
    RenderFrame& f = m.frame;
    f.Clear();
    f.width = Screen::Width();
    f.height = Screen::Height();
    for (MeshRenderer* r : m.renderers) {
      r->visible_ = false;
      r->outlinedBy_ = nullptr;
    }
    for (Outline* o : m.outlines)
      if (o->IsActiveAndEnabled())
        for (MeshRenderer* r : o->GetGameObject()->GetComponentsInChildren<MeshRenderer>())
          r->outlinedBy_ = o;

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
    for (Camera* cam : cameras) {
      CameraPass& pass = f.passes.emplace_back();
      pass.view = cam->GetWorldToCameraMatrix();
      pass.projection = cam->GetProjectionMatrix();
      pass.viewport = cam->GetPixelRect();
      if (cam->GetTargetTexture()) pass.target = &cam->GetTargetTexture();
      pass.clear = cam->GetClearFlags();
      pass.background = cam->GetBackgroundColor();
      const Transform* ct = cam->GetTransform();
      pass.cameraPosition = ct->GetPosition();
      const Vector3 forward = ct->Forward();
      pass.ambient = m.ambient;
      if (light != nullptr) {
        pass.hasLight = true;
        pass.lightDirection = light->GetTransform()->Forward();
        pass.lightColor = light->color * light->intensity;
      }
      Plane planes[6];
      FrustumPlanes(pass.projection * pass.view, planes);

      for (MeshRenderer* r : m.renderers) {
        const GameObject* go = r->GetGameObject();
        if (!cam->DrawsLayer(go->GetLayer()) || !go->ActiveInHierarchy() || !r->IsEnabled())
          continue;
        if (r->materials_.empty() || !r->materials_[0]) continue;
        const std::shared_ptr<Mesh>* mesh = r->MeshSlot();
        if (mesh == nullptr || (*mesh)->triangles.empty()) continue;
        const Matrix4x4& model = r->GetTransform()->LocalToWorldMatrix();
        const Bounds bounds = TransformBounds((*mesh)->GetBounds(), model);
        if (!Inside(planes, bounds)) continue;
        r->visible_ = true;
        const Material* material = r->materials_[0].get();
        const MaterialPropertyBlock* block = r->block_.IsEmpty() ? nullptr : &r->block_;
        const DrawItem item{mesh, material, block, model,
                            Vector3::Dot(bounds.center - pass.cameraPosition, forward)};
        const bool baked = material->GetVertexMode() == VertexMode::BakedPositions;
        (material->IsTransparent() ? pass.transparent : (baked ? pass.instances : pass.opaque))
            .push_back(item);
        if (r->outlinedBy_ != nullptr)
          pass.outlines.push_back({mesh, model, r->outlinedBy_->color, r->outlinedBy_->width,
                                   baked ? material : nullptr, baked ? block : nullptr});
      }
      // Opaque: grouped by material and mesh to save state changes. Transparent: far to near.
      const auto byMaterialAndMesh = [](const DrawItem& a, const DrawItem& b) {
        return a.material != b.material ? a.material < b.material : a.mesh->get() < b.mesh->get();
      };
      std::sort(pass.opaque.begin(), pass.opaque.end(), byMaterialAndMesh);
      GroupInstances(pass, byMaterialAndMesh);
      std::stable_sort(
          pass.transparent.begin(), pass.transparent.end(),
          [](const DrawItem& a, const DrawItem& b) { return a.viewDepth > b.viewDepth; });
    }
    RecordCanvases(m);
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
