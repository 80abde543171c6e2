// Skinned meshes: a mesh whose vertices follow a list of bone transforms, up to four weights a
// vertex, with the bind poses kept in the mesh (Mesh::boneWeights, Mesh::bindposes). The renderer
// skins on the CPU once a frame, just before the frame is recorded, into a mesh of its own that
// it draws like any mesh renderer; BakeMesh gives the same pose on request, which is how the
// animation baking tool samples poses.
//
//   auto* skin = body->AddComponent<SkinnedMeshRenderer>();
//   skin->SetBones({hips, spine, head});   // bone i moves the vertices weighted to index i
//   skin->SetSharedMesh(mesh);             // boneWeights filled in
//   skin->BindPose();                      // the mesh was modelled in the bones' current pose
//
// Skinning is for tools, previews and a few models: a crowd plays baked animation instead.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/render.hpp"

namespace Engine {

class SkinnedMeshRenderer : public MeshRenderer {
 public:
  ~SkinnedMeshRenderer() override;

  // The rest mesh with its weights and bind poses (shared, never changed by the renderer).
  const std::shared_ptr<Mesh>& GetSharedMesh() const { return sharedMesh_; }
  void SetSharedMesh(std::shared_ptr<Mesh> mesh);
  // Bone i moves the vertices weighted to index i. A bone that is gone stays in its bind pose.
  void SetBones(const std::vector<Transform*>& bones);
  // The bones in index order; null for a bone that is gone.
  std::vector<Transform*> GetBones() const;

  // Sets the shared mesh's bind poses from where the bones stand now, relative to this
  // renderer: the mesh's vertices are taken as modelled in this pose.
  void BindPose();
  // The current pose in this renderer's local space: positions and normals skinned, texture
  // coordinates, colours and triangles copied; no weights. `into` is replaced and marked changed.
  void BakeMesh(Mesh& into) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend struct SkinModule;
  // Skins into the drawn mesh when a bone or the shared mesh changed since the last time.
  void SkinForDrawing();

  std::shared_ptr<Mesh> sharedMesh_;
  std::vector<Ref<Transform>> bones_;
  std::shared_ptr<Mesh> skinned_;
  uint64_t skinnedAtChange_ = 0;
  uint64_t skinnedMeshVersion_ = 0;
  bool skinRegistered_ = false;
};

}  // namespace Engine
