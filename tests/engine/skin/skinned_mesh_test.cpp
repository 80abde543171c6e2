// Skinned meshes: vertices follow their bones by weight from the bind pose, a vertex no bone
// holds stays put, the drawn mesh is skinned before each frame (and only when something moved),
// and a bad weight is caught by the mesh's check.
#include "engine/skin/skinned_mesh.hpp"

#include <gtest/gtest.h>

#include "engine/camera/camera.hpp"
#include "engine/render/renderer.hpp"
#include "tests/support/world_fixture.hpp"

using namespace Engine;

namespace {

class SkinnedMeshTest : public TestSupport::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    Screen::SetSize(200, 200);
    GameObject* eye = GameObject::Create("Camera");
    eye->GetTransform()->SetPosition({0, 1, -6});
    eye->AddComponent<Camera>();
    root = GameObject::Create("Arm");
    shoulder = GameObject::Create("Shoulder", root->GetTransform())->GetTransform();
    elbow = GameObject::Create("Elbow", shoulder)->GetTransform();
    elbow->SetLocalPosition({0, 1, 0});
    skin = GameObject::Create("Skin", root->GetTransform())->AddComponent<SkinnedMeshRenderer>();
    skin->SetSharedMaterial(Material::Create("Skin", Color::White()));
    // Three vertices up the arm: on the shoulder, half way between, on the elbow; and one no bone
    // holds.
    mesh = std::make_shared<Mesh>();
    mesh->vertices = {{0, 0.5f, 0}, {0, 1, 0}, {0, 1.5f, 0}, {1, 0, 0}};
    mesh->normals = {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}};
    mesh->triangles = {0, 1, 2, 1, 2, 3};
    BoneWeight onShoulder, between, onElbow, none;
    onElbow.boneIndex[0] = 1;
    between.boneIndex[1] = 1;
    between.weight[0] = between.weight[1] = 0.5f;
    none.weight[0] = 0.0f;
    mesh->boneWeights = {onShoulder, between, onElbow, none};
    skin->SetBones({shoulder, elbow});
    skin->SetSharedMesh(mesh);
    skin->BindPose();
  }
  GameObject* root = nullptr;
  Transform* shoulder = nullptr;
  Transform* elbow = nullptr;
  SkinnedMeshRenderer* skin = nullptr;
  std::shared_ptr<Mesh> mesh;
};

::testing::AssertionResult Near(const Vector3& a, const Vector3& b) {
  if (Vector3::Distance(a, b) < 1e-5f) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << ToString(a) << " is not " << ToString(b);
}

TEST_F(SkinnedMeshTest, VerticesFollowTheirBonesByWeightFromTheBindPose) {
  Mesh pose;
  skin->BakeMesh(pose);
  ASSERT_EQ(pose.VertexCount(), 4);
  EXPECT_TRUE(Near(pose.vertices[2], {0, 1.5f, 0})) << "the rest pose is the modelled one";

  elbow->SetLocalEulerAngles({0, 0, 90});  // The forearm swings towards -x.
  skin->BakeMesh(pose);
  EXPECT_TRUE(Near(pose.vertices[0], {0, 0.5f, 0}));
  EXPECT_TRUE(Near(pose.vertices[2], {-0.5f, 1, 0}));
  EXPECT_TRUE(Near(pose.vertices[1], {0, 1, 0})) << "on the joint both bones agree";
  EXPECT_TRUE(Near(pose.normals[2], {0, 1, 0}));
  EXPECT_TRUE(Near(pose.vertices[3], {1, 0, 0})) << "no bone holds it";
  EXPECT_TRUE(pose.boneWeights.empty());
  EXPECT_EQ(pose.triangles, mesh->triangles);

  shoulder->SetLocalPosition({0, 2, 0});
  root->GetTransform()->SetPosition({5, 0, 0});  // The renderer's own move changes nothing.
  skin->BakeMesh(pose);
  EXPECT_TRUE(Near(pose.vertices[0], {0, 2.5f, 0}));
}

TEST_F(SkinnedMeshTest, TheDrawnMeshIsSkinnedBeforeEachFrameOnlyWhenSomethingMoved) {
  Frames(1);
  const std::shared_ptr<Mesh> drawn = skin->GetMesh();
  ASSERT_TRUE(drawn);
  EXPECT_NE(drawn, mesh) << "its own mesh, the shared one untouched";
  const uint64_t version = drawn->Version();
  Frames(3);
  EXPECT_EQ(drawn->Version(), version) << "nothing moved";
  elbow->SetLocalEulerAngles({0, 0, 90});
  Frames(1);
  EXPECT_GT(drawn->Version(), version);
  EXPECT_TRUE(Near(drawn->vertices[2], {-0.5f, 1, 0}));
  EXPECT_EQ(mesh->vertices[2], Vector3(0, 1.5f, 0));
  EXPECT_TRUE(skin->IsVisible()) << "drawn like any renderer";
}

TEST_F(SkinnedMeshTest, AWeightOnABoneWithoutABindPoseFailsTheMeshCheck) {
  std::string error;
  EXPECT_TRUE(mesh->Validate(&error)) << error;
  mesh->boneWeights[0].boneIndex[0] = 7;
  EXPECT_FALSE(mesh->Validate(&error));
  EXPECT_NE(error.find("bind pose"), std::string::npos) << error;
  mesh->boneWeights.pop_back();
  EXPECT_FALSE(mesh->Validate(&error));
}

}  // namespace
