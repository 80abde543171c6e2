// Skinned mesh renderers: bind poses, CPU skinning and the per-world pass that skins what is
// about to be drawn.
#include "engine/skin/skinned_mesh.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"

namespace Engine {

namespace {

// a * w added into acc, over the 3x4 part that moves points.
void AddWeighted(Matrix4x4& acc, const Matrix4x4& a, float w) {
  for (int i = 0; i < 16; ++i)
    acc.m[i] += a.m[i] * w;
}

}  // namespace

// The enabled skinned renderers of a world and the pass that skins them before the renderer
// records the frame (after the UI layout at -100, before the recording at 0).
struct SkinModule : WorldModule {
  std::vector<SkinnedMeshRenderer*> renderers;
  SkinModule() {
    World::Get().AddSystem(
        FramePhase::Render,
        [this] {
          for (SkinnedMeshRenderer* r : renderers)
            if (r->GetGameObject()->ActiveInHierarchy()) r->SkinForDrawing();
        },
        -50);
  }
};

SkinnedMeshRenderer::~SkinnedMeshRenderer() {
  if (!skinRegistered_) return;
  if (World* w = World::TryGet())
    if (auto* m = w->FindModule<SkinModule>()) std::erase(m->renderers, this);
}

void SkinnedMeshRenderer::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
  sharedMesh_ = std::move(mesh);
  skinnedMeshVersion_ = 0;
}

void SkinnedMeshRenderer::SetBones(const std::vector<Transform*>& bones) {
  bones_.assign(bones.begin(), bones.end());
  skinnedMeshVersion_ = 0;
}

std::vector<Transform*> SkinnedMeshRenderer::GetBones() const {
  std::vector<Transform*> out;
  out.reserve(bones_.size());
  for (const Ref<Transform>& b : bones_)
    out.push_back(b.Get());
  return out;
}

void SkinnedMeshRenderer::BindPose() {
  if (!sharedMesh_) return;
  const Matrix4x4& toWorld = GetTransform()->LocalToWorldMatrix();
  sharedMesh_->bindposes.clear();
  for (const Ref<Transform>& b : bones_) {
    const Transform* bone = b.Get();
    sharedMesh_->bindposes.push_back(bone != nullptr ? bone->WorldToLocalMatrix() * toWorld
                                                     : Matrix4x4::Identity());
  }
  sharedMesh_->MarkChanged();
}

void SkinnedMeshRenderer::BakeMesh(Mesh& into) const {
  if (!sharedMesh_) {
    into.vertices.clear();
    into.normals.clear();
    into.triangles.clear();
    into.MarkChanged();
    return;
  }
  const Mesh& rest = *sharedMesh_;
  // Per bone: rest mesh space -> bone space at rest -> world now -> this renderer's space now.
  const Matrix4x4 toLocal = GetTransform()->WorldToLocalMatrix();
  std::vector<Matrix4x4> skin(bones_.size());
  for (size_t i = 0; i < bones_.size(); ++i) {
    const Transform* bone = bones_[i].Get();
    if (bone != nullptr && i < rest.bindposes.size())
      skin[i] = toLocal * bone->LocalToWorldMatrix() * rest.bindposes[i];
  }
  into.name = rest.name;
  into.uv = rest.uv;
  into.uv2 = rest.uv2;
  into.colors = rest.colors;
  into.triangles = rest.triangles;
  into.boneWeights.clear();
  into.bindposes.clear();
  const size_t n = rest.vertices.size();
  into.vertices.resize(n);
  into.normals.resize(rest.normals.size() == n ? n : 0);
  for (size_t v = 0; v < n; ++v) {
    Matrix4x4 m = Matrix4x4::Zero();
    float total = 0.0f;
    if (v < rest.boneWeights.size()) {
      const BoneWeight& w = rest.boneWeights[v];
      for (int k = 0; k < 4; ++k) {
        const int bone = w.boneIndex[k];
        if (w.weight[k] <= 0.0f || bone < 0 || static_cast<size_t>(bone) >= skin.size()) continue;
        AddWeighted(m, skin[static_cast<size_t>(bone)], w.weight[k]);
        total += w.weight[k];
      }
    }
    if (total <= 0.0f) {
      m = Matrix4x4::Identity();  // No bone holds it: it stays where it was modelled.
    } else if (total != 1.0f) {
      for (float& f : m.m)
        f /= total;
    }
    into.vertices[v] = m.MultiplyPoint3x4(rest.vertices[v]);
    if (!into.normals.empty()) into.normals[v] = m.MultiplyVector(rest.normals[v]).Normalized();
  }
  into.MarkChanged();
}

void SkinnedMeshRenderer::SkinForDrawing() {
  if (!sharedMesh_) return;
  const uint64_t change = Transform::ChangeCount();
  if (skinned_ && change == skinnedAtChange_ && sharedMesh_->Version() == skinnedMeshVersion_)
    return;
  if (!skinned_) skinned_ = std::make_shared<Mesh>();
  BakeMesh(*skinned_);
  skinnedAtChange_ = change;
  skinnedMeshVersion_ = sharedMesh_->Version();
  SetMesh(skinned_);
}

void SkinnedMeshRenderer::OnEnable() {
  MeshRenderer::OnEnable();
  if (!skinRegistered_) World::Get().GetModule<SkinModule>().renderers.push_back(this);
  skinRegistered_ = true;
}

void SkinnedMeshRenderer::OnDisable() {
  MeshRenderer::OnDisable();
  if (skinRegistered_) std::erase(World::Get().GetModule<SkinModule>().renderers, this);
  skinRegistered_ = false;
}

}  // namespace Engine
