// The renderer's recorded frame on the headless backend: culling and the visible flag, camera
// order and layers, transparent ordering, outlines, materials and value blocks, screenshots.
#include "engine/render/renderer.hpp"

#include <gtest/gtest.h>

#include "engine/core/layers.hpp"
#include "tests/support/world_fixture.hpp"

using namespace Engine;

namespace {

class RendererTest : public TestSupport::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    Screen::SetSize(1080, 1920);
    mainCamera = MakeCamera("Main Camera", 0.0f, ~LayerMask::Of(LayerMask::kHand),
                            CameraClearFlags::SolidColor);
    mainCamera->GetGameObject()->SetTag(Camera::kMainCameraTag);
    cube = Mesh::CreateCube();
    red = Material::Create("Red", Color::Red());
  }
  Camera* MakeCamera(const char* name, float depth, int mask, CameraClearFlags clear) {
    auto* cam = GameObject::Create(name)->AddComponent<Camera>();
    cam->SetDepth(depth);
    cam->SetCullingMask(mask);
    cam->SetClearFlags(clear);
    return cam;
  }
  MeshRenderer* MakeCube(const char* name, const Vector3& at,
                         std::shared_ptr<Material> material = nullptr) {
    GameObject* go = GameObject::Create(name);
    go->GetTransform()->SetPosition(at);
    go->AddComponent<MeshFilter>()->SetMesh(cube);
    auto* r = go->AddComponent<MeshRenderer>();
    r->SetSharedMaterial(material ? material : red);
    return r;
  }

  Camera* mainCamera = nullptr;
  std::shared_ptr<Mesh> cube;
  std::shared_ptr<Material> red;
};

TEST_F(RendererTest, OnlyRenderersInsideAViewThatDrawsTheirLayerAreVisible) {
  MeshRenderer* ahead = MakeCube("Ahead", {0, 0, 5});
  MeshRenderer* behind = MakeCube("Behind", {0, 0, -5});
  MeshRenderer* wide = MakeCube("Wide", {40, 0, 5});
  MeshRenderer* edge = MakeCube("Edge", {2.0f, 0, 5});  // Its centre is outside, a corner inside.
  MeshRenderer* hand = MakeCube("Hand", {0, 0, 3});
  hand->GetGameObject()->SetLayer(LayerMask::kHand);
  MeshRenderer* off = MakeCube("Off", {0, 0, 6});
  off->SetEnabled(false);
  Frames(1);
  EXPECT_TRUE(ahead->IsVisible());
  EXPECT_TRUE(edge->IsVisible());
  EXPECT_FALSE(behind->IsVisible());
  EXPECT_FALSE(wide->IsVisible());
  EXPECT_FALSE(hand->IsVisible()) << "the main camera does not draw the Hand layer";
  EXPECT_FALSE(off->IsVisible());
  ASSERT_EQ(Renderer::LastFrame().passes.size(), 1u);
  EXPECT_EQ(Renderer::LastFrame().passes[0].opaque.size(), 2u);

  // A mirrored flag takes the visibility at once and follows it, out of view and when disabled.
  bool mirror = false;
  ahead->MirrorVisibility(&mirror);
  EXPECT_TRUE(mirror);
  ahead->GetTransform()->SetPosition({0, 0, -20});
  Frames(1);
  EXPECT_FALSE(ahead->IsVisible()) << "the flag follows the last frame drawn";
  EXPECT_FALSE(mirror);
  ahead->GetTransform()->SetPosition({0, 0, 5});
  Frames(1);
  EXPECT_TRUE(mirror);
  ahead->SetEnabled(false);
  EXPECT_FALSE(mirror);
  ahead->MirrorVisibility(nullptr);
  ahead->SetEnabled(true);
  Frames(1);
  EXPECT_TRUE(ahead->IsVisible());
  EXPECT_FALSE(mirror) << "no longer written once let go";
}

TEST_F(RendererTest, WhatARendererDrawsFollowsItsFilterMeshMaterialBlockLayerAndPlace) {
  GameObject* go = GameObject::Create("Piece");
  go->GetTransform()->SetPosition({0, 0, 5});
  auto* r = go->AddComponent<MeshRenderer>();
  r->SetSharedMaterial(red);
  const auto opaque = [] { return Renderer::Record().passes.at(0).opaque; };
  EXPECT_TRUE(opaque().empty()) << "no filter, no mesh";

  auto* filter = go->AddComponent<MeshFilter>();
  filter->SetMesh(cube);
  ASSERT_EQ(opaque().size(), 1u) << "a filter added after the renderer is drawn";
  auto ball = Mesh::CreateSphere();
  filter->SetMesh(ball);
  EXPECT_EQ(opaque().at(0).mesh->get(), ball.get());

  auto blue = Material::Create("Blue", Color::Blue());
  r->SetSharedMaterial(blue);
  EXPECT_EQ(opaque().at(0).material, blue.get());
  EXPECT_EQ(opaque().at(0).block, nullptr);
  MaterialPropertyBlock block;
  block.SetColor("_Color", Color::Green());
  r->SetPropertyBlock(block);
  ASSERT_NE(opaque().at(0).block, nullptr);
  r->MutablePropertyBlock().SetFloat("_Glow", 1.0f);
  EXPECT_NE(opaque().at(0).block->FindFloat("_Glow"), nullptr);

  go->GetTransform()->SetPosition({0, 1, 6});
  EXPECT_NEAR(opaque().at(0).model(1, 3), 1.0f, 1e-6f) << "moved";
  go->GetTransform()->SetPosition({0, 0, -6});
  EXPECT_TRUE(opaque().empty()) << "moved out of view";
  go->GetTransform()->SetPosition({0, 0, 6});
  ball->triangles.clear();
  EXPECT_TRUE(opaque().empty()) << "a mesh without triangles";
  filter->SetMesh(cube);
  ASSERT_EQ(opaque().size(), 1u);
  go->SetLayer(LayerMask::kHand);
  EXPECT_TRUE(opaque().empty()) << "the main camera does not draw the Hand layer";
  go->SetLayer(0);
  ASSERT_EQ(opaque().size(), 1u);

  Object::Destroy(filter);
  EXPECT_TRUE(opaque().empty()) << "a destroyed filter gives no mesh at once";
  Frames(1);  // The filter is gone for good.
  EXPECT_TRUE(opaque().empty());
  r->SetMesh(cube);
  EXPECT_EQ(opaque().size(), 1u) << "the renderer's own mesh";
}

TEST_F(RendererTest, OpaqueRenderersAreGroupedByMaterialAndMeshAsTheyJoinLeaveAndChange) {
  auto blue = Material::Create("Blue", Color::Blue());
  std::vector<MeshRenderer*> cubes;
  for (int i = 0; i < 6; ++i)
    cubes.push_back(MakeCube("Cube", {static_cast<float>(i % 3) - 1.0f, 0, 6}, i % 2 ? blue : red));
  const auto groupedRuns = [] {
    const auto& items = Renderer::Record().passes.at(0).opaque;
    int runs = 0;
    for (size_t i = 0; i < items.size(); ++i)
      if (i == 0 || items[i].material != items[i - 1].material) ++runs;
    return std::make_pair(items.size(), runs);
  };
  EXPECT_EQ(groupedRuns(), std::make_pair(size_t{6}, 2));
  cubes[0]->SetSharedMaterial(blue);
  cubes[1]->GetMaterial()->SetColor(Color::White());  // Its own copy: a third material.
  EXPECT_EQ(groupedRuns(), std::make_pair(size_t{6}, 3));
  cubes[2]->SetEnabled(false);
  Object::Destroy(cubes[3]->GetGameObject());
  Frames(1);
  EXPECT_EQ(groupedRuns(), std::make_pair(size_t{4}, 3));
  MakeCube("Late", {0, 0, 7}, red);
  cubes[2]->SetEnabled(true);
  EXPECT_EQ(groupedRuns(), std::make_pair(size_t{6}, 3));
  EXPECT_TRUE(cubes[2]->IsVisible());
}

TEST_F(RendererTest, AnOverlayCameraDrawsTheHandLayerAfterTheScene) {
  MakeCamera("Hand Camera", 1.0f, LayerMask::Of(LayerMask::kHand), CameraClearFlags::Depth);
  MakeCube("Human", {0, 0, 6});
  MeshRenderer* hand = MakeCube("Hand", {0, 0, 3});
  hand->GetGameObject()->SetLayer(LayerMask::kHand);
  const RenderFrame& f = Renderer::Record();
  ASSERT_EQ(f.passes.size(), 2u);
  EXPECT_EQ(f.passes[0].clear, CameraClearFlags::SolidColor);
  ASSERT_EQ(f.passes[0].opaque.size(), 1u);
  EXPECT_EQ(f.passes[1].clear, CameraClearFlags::Depth) << "the overlay keeps the scene's colours";
  ASSERT_EQ(f.passes[1].opaque.size(), 1u);
  EXPECT_EQ(f.passes[1].opaque[0].mesh->get(), cube.get());
  EXPECT_TRUE(hand->IsVisible());
}

TEST_F(RendererTest, TransparentRenderersFollowTheOpaqueOnesFarToNear) {
  auto glass = Material::Create("Glass", Color(1, 1, 1, 0.5f));
  MakeCube("Near", {0, 0, 4}, glass);
  MakeCube("Far", {0, 0, 9}, glass);
  MakeCube("Middle", {0, 0, 6}, glass);
  MakeCube("Solid", {0, 0, 7});
  const CameraPass& pass = Renderer::Record().passes.at(0);
  ASSERT_EQ(pass.transparent.size(), 3u);
  EXPECT_EQ(pass.opaque.size(), 1u);
  EXPECT_NEAR(pass.transparent[0].viewDepth, 9, 1e-4f);
  EXPECT_NEAR(pass.transparent[1].viewDepth, 6, 1e-4f);
  EXPECT_NEAR(pass.transparent[2].viewDepth, 4, 1e-4f);
}

TEST_F(RendererTest, AnOutlineCoversTheRenderersUnderItWhileEnabled) {
  GameObject* human = GameObject::Create("Human");
  human->GetTransform()->SetPosition({0, 0, 8});
  MeshRenderer* body = MakeCube("Body", {0, 0, 8});
  MeshRenderer* head = MakeCube("Head", {0, 1, 8});
  body->GetTransform()->SetParent(human->GetTransform());
  head->GetTransform()->SetParent(human->GetTransform());
  MakeCube("Bystander", {2, 0, 8});
  auto* outline = human->AddComponent<Outline>();
  outline->color = Color::Green();
  const RenderFrame& f = Renderer::Record();
  ASSERT_EQ(f.passes[0].outlines.size(), 2u);
  EXPECT_EQ(f.passes[0].outlines[0].color, Color::Green());
  EXPECT_EQ(f.DrawCalls(), 3 + 2 * 2);
  outline->SetEnabled(false);
  EXPECT_TRUE(Renderer::Record().passes[0].outlines.empty());
}

TEST_F(RendererTest, ARenderersOwnMaterialAndValueBlockLeaveTheSharedMaterialAlone) {
  MeshRenderer* a = MakeCube("A", {0, 0, 5});
  MeshRenderer* b = MakeCube("B", {1, 0, 5});
  a->GetMaterial()->SetColor(Color::Blue());
  EXPECT_EQ(a->GetMaterial()->GetColor(), Color::Blue());
  EXPECT_EQ(b->GetSharedMaterial()->GetColor(), Color::Red());
  EXPECT_EQ(a->GetMaterial(), a->GetMaterial()) << "made once, then kept";

  auto texture = Texture2D::Create(2, 2);
  red->SetMainTexture(texture);
  EXPECT_EQ(red->GetTexture(kMainTexProperty), texture);
  EXPECT_EQ(red->GetColor(kColorProperty), Color::Red());

  MaterialPropertyBlock block;
  b->GetPropertyBlock(block);
  block.SetFloat("_OffsetY1", 0.25f);
  b->SetPropertyBlock(block);
  const RenderFrame& f = Renderer::Record();
  int withBlock = 0;
  for (const DrawItem& item : f.passes[0].opaque)
    if (item.block != nullptr) {
      ++withBlock;
      EXPECT_FLOAT_EQ(*item.block->FindFloat("_OffsetY1"), 0.25f);
    }
  EXPECT_EQ(withBlock, 1);
}

TEST_F(RendererTest, BakedRenderersOfOneMeshAndMaterialAreOneInstancedDraw) {
  auto bakedA = std::make_shared<Material>("Baked A");
  bakedA->SetVertexMode(VertexMode::BakedPositions);
  auto bakedB = std::make_shared<Material>("Baked B");
  bakedB->SetVertexMode(VertexMode::BakedPositions);
  std::vector<MeshRenderer*> crowd;
  for (int i = 0; i < 60; ++i)
    crowd.push_back(MakeCube("Fan", {(i % 10) * 0.2f - 1.0f, (i / 10) * 0.2f, 12},
                             i % 3 == 0 ? bakedB : bakedA));
  MakeCube("Plain", {0, -1, 8});
  MaterialPropertyBlock block;
  block.SetFloat("_OffsetY1", 0.5f);
  crowd[1]->SetPropertyBlock(block);
  crowd[1]->GetGameObject()->AddComponent<Outline>();

  const RenderFrame& f = Renderer::Record();
  const CameraPass& pass = f.passes[0];
  EXPECT_EQ(pass.opaque.size(), 1u) << "the plain cube alone";
  ASSERT_EQ(pass.instanced.size(), 2u) << "one draw per mesh and material";
  EXPECT_EQ(pass.instanced[0].count + pass.instanced[1].count, 60u);
  for (const InstancedDraw& run : pass.instanced)
    for (uint32_t i = run.first; i < run.first + run.count; ++i)
      EXPECT_EQ(pass.instances[i].material, run.material);
  EXPECT_EQ(f.DrawCalls(), 1 + 2 + 2) << "and two for the outlined one";
  // The outline of a baked renderer carries its pose, so it can follow the animation.
  ASSERT_EQ(pass.outlines.size(), 1u);
  EXPECT_EQ(pass.outlines[0].material, bakedA.get());
  ASSERT_NE(pass.outlines[0].block, nullptr);
  EXPECT_FLOAT_EQ(*pass.outlines[0].block->FindFloat("_OffsetY1"), 0.5f);
}

TEST(ShaderPropertyTest, ANameHasOneIdForTheRunAndValuesAreFoundByEither) {
  const int id = ShaderProperty::ID("_TestValue");
  EXPECT_EQ(ShaderProperty::ID("_TestValue"), id);
  EXPECT_NE(ShaderProperty::ID("_OtherTestValue"), id);
  EXPECT_EQ(ShaderProperty::Name(id), "_TestValue");
  EXPECT_TRUE(ShaderProperty::Name(-1).empty());
  ShaderValues values;
  values.SetFloat(id, 2.0f);
  values.SetFloat("_TestValue", 3.0f);
  ASSERT_NE(values.FindFloat(id), nullptr);
  EXPECT_FLOAT_EQ(*values.FindFloat(id), 3.0f) << "one value under both";
  EXPECT_EQ(values.FindColor(id), nullptr);
}

TEST_F(RendererTest, AHeadlessScreenshotReportsThatThereAreNoPixels) {
  LogCapture log;
  bool called = false, ok = true;
  Renderer::RequestScreenshot(dir_.File("shot.png"), [&](bool success, const std::string&) {
    called = true;
    ok = success;
  });
  Frames(1);
  EXPECT_TRUE(called);
  EXPECT_FALSE(ok);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "the headless renderer has no pixels"));
  EXPECT_FALSE(Files::Exists(dir_.File("shot.png")));
}

}  // namespace
