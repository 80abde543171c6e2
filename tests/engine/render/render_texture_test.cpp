// Render to texture on the headless backend: a camera with a target texture is recorded before
// the screen's cameras with the texture's pixels as its viewport and screen, what shows the
// texture batches it like any other, and a camera being destroyed draws no more. (The drawing
// itself is checked by the demo's screenshot under a virtual display.)
#include "engine/render/render_texture.hpp"

#include <gtest/gtest.h>

#include "engine/camera/camera.hpp"
#include "engine/render/renderer.hpp"
#include "engine/ui/ui.hpp"
#include "tests/support/world_fixture.hpp"

using namespace Engine;

namespace {

class RenderTextureTest : public TestSupport::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    Screen::SetSize(1080, 1920);
    screen = GameObject::Create("Main Camera")->AddComponent<Camera>();
    screen->SetDepth(-5.0f);  // Lower than the texture's camera: the order is not by depth.
    texture = RenderTexture::Create(256, 128, "Preview");
    studio = GameObject::Create("Studio")->AddComponent<Camera>();
    studio->SetDepth(3.0f);
    studio->SetTargetTexture(texture);
    GameObject* box = GameObject::Create("Box");
    box->GetTransform()->SetPosition({0, 0, 5});
    box->AddComponent<MeshFilter>()->SetMesh(Mesh::CreateCube());
    box->AddComponent<MeshRenderer>()->SetSharedMaterial(Material::Create("Red", Color::Red()));
  }
  Camera* screen = nullptr;
  Camera* studio = nullptr;
  std::shared_ptr<Texture2D> texture;
};

TEST(RenderTextureCreate, ATextureForACameraIsTransparentUntilDrawnAndAtLeastOnePixel) {
  const auto t = RenderTexture::Create(64, 32, "Target");
  EXPECT_EQ(t->Width(), 64);
  EXPECT_EQ(t->Height(), 32);
  EXPECT_EQ(t->GetPixel(10, 10).a, 0);
  EXPECT_EQ(t->name, "Target");
  const auto tiny = RenderTexture::Create(0, -3, "Tiny");
  EXPECT_EQ(tiny->Width(), 1);
  EXPECT_EQ(tiny->Height(), 1);
}

TEST_F(RenderTextureTest, TheTexturesCameraComesFirstWithTheTexturesPixelsAsItsView) {
  const RenderFrame& frame = Renderer::Record();
  ASSERT_EQ(frame.passes.size(), 2u);
  const CameraPass& first = frame.passes[0];
  ASSERT_NE(first.target, nullptr);
  EXPECT_EQ(first.target->get(), texture.get());
  EXPECT_EQ(first.viewport.width, 256.0f);
  EXPECT_EQ(first.viewport.height, 128.0f);
  EXPECT_EQ(first.opaque.size(), 1u) << "it sees the box";
  EXPECT_EQ(frame.passes[1].target, nullptr);
  EXPECT_EQ(frame.passes[1].viewport.height, 1920.0f);

  // Its aspect and screen points are the texture's.
  EXPECT_FLOAT_EQ(studio->GetAspect(), 2.0f);
  const Vector3 centre = studio->WorldToScreenPoint({0, 0, 5});
  EXPECT_FLOAT_EQ(centre.x, 128.0f);
  EXPECT_FLOAT_EQ(centre.y, 64.0f);
  studio->SetTargetTexture(nullptr);
  EXPECT_FLOAT_EQ(studio->WorldToScreenPoint({0, 0, 5}).x, 540.0f) << "back on the screen";
}

TEST_F(RenderTextureTest, APictureOfTheTextureIsBatchedWithIt) {
  GameObject* canvas = GameObject::CreateWith<RectTransform>("Canvas");
  canvas->AddComponent<Canvas>();
  GameObject* go = GameObject::CreateWith<RectTransform>("Picture", canvas->GetTransform());
  static_cast<RectTransform*>(go->GetTransform())->SetSizeDelta({200, 100});
  go->AddComponent<RawImage>()->SetTexture(texture);
  const RenderFrame& frame = Renderer::Record();
  bool shown = false;
  for (const UIBatch& b : frame.uiBatches)
    shown = shown || (b.texture != nullptr && b.texture->get() == texture.get());
  EXPECT_TRUE(shown);
}

TEST_F(RenderTextureTest, ACameraBeingDestroyedDrawsNoMoreSoItsTextureKeepsItsLastPicture) {
  Frames(1);
  Object::Destroy(studio->GetGameObject());
  const RenderFrame& frame = Renderer::Record();
  ASSERT_EQ(frame.passes.size(), 1u) << "destroyed this frame: not drawn, not cleared";
  EXPECT_EQ(frame.passes[0].target, nullptr);
  studio = nullptr;
  Frames(1);
  EXPECT_EQ(Renderer::LastFrame().passes.size(), 1u);
}

}  // namespace
