// Painting on meshes: activation, world-space brushes across islands and pieces, decals, the
// pointer ray, saving and loading through the preference store, and laying islands apart.
#include "engine/paint/paint.hpp"

#include <gtest/gtest.h>

#include "engine/camera/camera.hpp"
#include "engine/core/base64.hpp"
#include "engine/core/log.hpp"
#include "engine/core/prefs.hpp"
#include "engine/input/input.hpp"
#include "engine/render/render.hpp"
#include "tests/support/world_fixture.hpp"

using namespace Engine;

namespace {

const Color32 kRed(255, 0, 0, 255);

class PaintTest : public TestSupport::WorldTest {
 protected:
  // A piece at `position` with its own material of `color`, the mesh also its collider.
  PaintableTexture* Piece(const std::string& name, std::shared_ptr<Mesh> mesh,
                          const Vector3& position, int size = 64,
                          const Color& color = Color::White(), const Vector3& scale = {1, 1, 1}) {
    GameObject* go = GameObject::Create(name);
    go->GetTransform()->SetPosition(position);
    go->GetTransform()->SetLocalScale(scale);
    go->AddComponent<MeshFilter>()->SetMesh(mesh);
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(Material::Create(name, color));
    go->AddComponent<MeshCollider>()->SetSharedMesh(mesh);
    auto* p = go->AddComponent<PaintableTexture>();
    p->width = p->height = size;
    return p;
  }
  // A main camera at the origin looking along +z.
  Camera* MainCamera() {
    Screen::SetSize(1080, 1920);
    GameObject* go = GameObject::Create("Main Camera");
    go->SetTag(Camera::kMainCameraTag);
    return go->AddComponent<Camera>();
  }
  static Color32 Texel(PaintableTexture* p, int x, int y) {
    return p->PaintTexture()->GetPixel(x, y);
  }
};

TEST_F(PaintTest, ActivatingBakesTheMaterialColourIntoItsOwnTextureAndAnotherTextureDeactivates) {
  auto source = Texture2D::Create(4, 4, Color32(128, 255, 255, 255));
  PaintableTexture* p = Piece("Quad", Mesh::CreateQuad(), {0, 0, 5}, 8, Color(1, 0.5f, 1, 1));
  p->SetMainTexture(source);
  EXPECT_FALSE(p->IsActivated());
  ASSERT_TRUE(p->Activate());
  EXPECT_TRUE(p->IsActivated());
  EXPECT_EQ(p->GetMainTexture(), p->PaintTexture());
  EXPECT_EQ(p->PaintTexture()->Width(), 8);
  EXPECT_EQ(Texel(p, 3, 3), Color32(128, 128, 255, 255)) << "the source times the colour";
  auto* material = p->GetComponent<MeshRenderer>()->GetSharedMaterial().get();
  EXPECT_EQ(material->GetColor(), Color::White()) << "the texture alone holds the look";

  p->SetMainTexture(nullptr);
  EXPECT_FALSE(p->IsActivated());
  EXPECT_EQ(material->GetColor(), Color(1, 0.5f, 1, 1)) << "its own colour shows again";
  ASSERT_TRUE(p->Activate());
  EXPECT_EQ(Texel(p, 3, 3), Color32(255, 128, 255, 255))
      << "with no main texture it starts from white, still in the colour it was made with";
}

TEST_F(PaintTest, ASphereBrushPaintsTheTexelsWithinItsRadiusOnlyAndMarksJustTheirRows) {
  // The quad lies on z = 5 facing the camera; texture coordinates run with x and y.
  PaintableTexture* p = Piece("Quad", Mesh::CreateQuad(1.0f), {0, 0, 5});
  ASSERT_TRUE(p->Activate());
  const uint64_t before = p->PaintTexture()->Version();
  // uv (0.25, 0.75) is local (-0.25, 0.25).
  ASSERT_TRUE(p->PaintSphere({-0.25f, 0.25f, 5}, 0.1f, Color::Red(), 0.9f));
  EXPECT_EQ(Texel(p, 16, 48), kRed);
  EXPECT_EQ(Texel(p, 48, 48), Color32(255, 255, 255, 255)) << "outside the radius";
  EXPECT_EQ(Texel(p, 16, 16), Color32(255, 255, 255, 255));
  int first = 0, last = 0;
  ASSERT_TRUE(p->PaintTexture()->ChangedRowsSince(before, &first, &last));
  EXPECT_GE(first, 48 - 7);
  EXPECT_LE(last, 48 + 7) << "only the brush's rows go up again";
  EXPECT_FALSE(p->PaintSphere({3, 3, 5}, 0.1f, Color::Red())) << "nothing in reach";
}

TEST_F(PaintTest, OneBrushPaintsAcrossTheSeamOfTwoPiecesAndAcrossAScaledPiece) {
  PaintableTexture* left = Piece("Left", Mesh::CreateQuad(1.0f), {-0.5f, 0, 5});
  PaintableTexture* right = Piece("Right", Mesh::CreateQuad(1.0f), {0.5f, 0, 5});
  GameObject* brushObject = GameObject::Create("Brush");
  auto* brush = brushObject->AddComponent<SpherePainter>();
  brush->radius = 0.1f;
  brush->hardness = 0.9f;
  brush->color = Color::Red();
  RaycastHit hit;
  hit.point = {0, 0, 5};
  ASSERT_TRUE(brush->PaintAt(hit, Ray({0, 0, 0}, {0, 0, 1})));
  EXPECT_EQ(Texel(left, 62, 32), kRed) << "the left piece's right edge";
  EXPECT_EQ(Texel(right, 1, 32), kRed) << "the right piece's left edge";

  // A quad stretched four times along x: the brush is still a sphere in world space.
  PaintableTexture* wide =
      Piece("Wide", Mesh::CreateQuad(1.0f), {0, 3, 5}, 64, Color::White(), {4, 1, 1});
  ASSERT_TRUE(wide->PaintSphere({0, 3, 5}, 0.2f, Color::Red(), 0.9f));
  EXPECT_EQ(Texel(wide, 32 + 2, 32), kRed) << "0.16 world units right";
  EXPECT_EQ(Texel(wide, 32 + 5, 32), Color32(255, 255, 255, 255)) << "0.34 world units right";
  EXPECT_EQ(Texel(wide, 32, 32 + 10), kRed) << "0.16 world units up";
}

TEST_F(PaintTest, IslandsLaidApartGiveEachCubeFaceItsOwnTexelsSoOneFacePaintsAlone) {
  auto cube = Mesh::CreateCube(1.0f);
  auto apart = MakePaintableMesh(*cube, Vector3::One(), 64);
  ASSERT_EQ(apart->vertices.size(), cube->vertices.size());
  EXPECT_EQ(apart->uv2, cube->uv) << "the old layout stays in the second set";
  for (const Vector2& uv : apart->uv) {
    EXPECT_GE(uv.x, 0.0f);
    EXPECT_LE(uv.x, 1.0f);
    EXPECT_GE(uv.y, 0.0f);
    EXPECT_LE(uv.y, 1.0f);
  }
  PaintableTexture* p = Piece("Cube", apart, {0, 0, 5}, 64);
  // The middle of the front face (-z), the cube's first four vertices.
  ASSERT_TRUE(p->PaintSphere({0, 0, 4.5f}, 0.2f, Color::Red(), 1.0f));
  for (int face = 0; face < 6; ++face) {
    Vector2 middle;
    for (int k = 0; k < 4; ++k)
      middle += apart->uv[static_cast<size_t>(face * 4 + k)] * 0.25f;
    const Color32 c = Texel(p, static_cast<int>(middle.x * 64), static_cast<int>(middle.y * 64));
    EXPECT_EQ(c == kRed, face == 0) << "face " << face;
  }
}

TEST_F(PaintTest, ADecalPaintsOnlyTheFacesTurnedToItWhileTheSphereReachesThroughAThinPiece) {
  auto slab = MakePaintableMesh(*Mesh::CreateCube(1.0f), {1, 1, 0.05f}, 64);
  PaintableTexture* viaDecal = Piece("Decal", slab, {0, 0, 5}, 64, Color::White(), {1, 1, 0.05f});
  PaintableTexture* viaSphere = Piece("Sphere", slab, {3, 0, 5}, 64, Color::White(), {1, 1, 0.05f});
  auto dot = Texture2D::Create(8, 8, Color32(255, 255, 255, 255));
  ASSERT_TRUE(viaDecal->PaintDecal({0, 0, 4.975f}, {0, 0, 1}, {0, 1, 0}, 0.2f, *dot, Color::Red()));
  ASSERT_TRUE(viaSphere->PaintSphere({3, 0, 4.975f}, 0.2f, Color::Red(), 1.0f));
  auto redTexels = [](PaintableTexture* p) {
    int n = 0;
    for (const Color32& c : p->PaintTexture()->Pixels())
      n += c.g < 128;
    return n;
  };
  // The back face is 0.05 behind the front: inside the sphere, turned away from the decal.
  EXPECT_GT(redTexels(viaSphere), redTexels(viaDecal) * 3 / 2);
}

TEST_F(PaintTest, ADecalStampsItsImageWhereItsAlphaCovers) {
  PaintableTexture* p = Piece("Quad", Mesh::CreateQuad(1.0f), {0, 0, 5});
  // Opaque on the image's left half, clear on its right.
  auto half = Texture2D::Create(16, 16, Color32(255, 255, 255, 0));
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x)
      half->SetPixel(x, y, Color32(0, 0, 255, 255));
  ASSERT_TRUE(p->PaintDecal({0, 0, 5}, {0, 0, 1}, {0, 1, 0}, 0.25f, *half, Color::White()));
  EXPECT_EQ(Texel(p, 32 - 8, 32), Color32(0, 0, 255, 255));
  EXPECT_EQ(Texel(p, 32 + 8, 32), Color32(255, 255, 255, 255));
}

TEST_F(PaintTest, APainterFollowsTheFingerRaisedByItsOffsetAndStopsWhenItLifts) {
  MainCamera();
  PaintableTexture* p = Piece("Quad", Mesh::CreateQuad(2.0f), {0, 0, 5});
  GameObject* tool = GameObject::Create("Spray");
  auto* brush = tool->AddComponent<SpherePainter>();
  brush->radius = 0.05f;
  brush->hardness = 0.9f;
  brush->color = Color::Red();
  brush->pointerOffset = 250.0f;
  // The finger below the middle of the screen: the paint lands 250 pixels higher.
  const Vector2 finger(540, 960 - 250);
  Input::InjectMouseButton(0, true, finger);
  Frames(1);
  ASSERT_TRUE(p->IsActivated());
  EXPECT_EQ(Texel(p, 32, 32), kRed) << "the middle of the quad";
  EXPECT_NE(Texel(p, 32, 32 - 10), kRed);

  Input::InjectMouseButton(0, false, finger);
  Frames(1);
  const uint64_t lifted = p->PaintTexture()->Version();
  Input::InjectMouseMove({700, 960});
  Frames(2);
  EXPECT_EQ(p->PaintTexture()->Version(), lifted) << "no finger, no paint";
}

TEST_F(PaintTest, APaintedTexelReadsBackTheSameAfterASaveAndALoadInANewRun) {
  PaintableTexture* p =
      Piece("Quad", Mesh::CreateQuad(1.0f), {0, 0, 5}, 64, Color(0.2f, 0.4f, 0.6f));
  p->SetSaveName("Hand3_0_1");
  ASSERT_TRUE(p->Activate());
  p->PaintSphere({-0.25f, 0.25f, 5}, 0.1f, Color(0.1f, 0.8f, 0.3f), 0.5f);
  const Color32 painted = Texel(p, 16, 48);
  const Color32 untouched = Texel(p, 48, 16);
  ASSERT_TRUE(p->Save());
  std::string png;
  ASSERT_TRUE(Base64::Decode(Prefs::GetString("Hand3_0_1"), png));
  EXPECT_EQ(png.substr(1, 3), "PNG");

  Prefs::Reload();  // As after a restart: the value comes from the file.
  PaintableTexture* again = Piece("Again", Mesh::CreateQuad(1.0f), {0, 0, 5}, 64, Color::Black());
  again->SetSaveName("Hand3_0_1");
  ASSERT_TRUE(again->Load());
  EXPECT_TRUE(again->IsActivated());
  EXPECT_EQ(Texel(again, 16, 48), painted);
  EXPECT_EQ(Texel(again, 48, 16), untouched);

  again->ClearSave();
  Prefs::Reload();
  EXPECT_FALSE(Prefs::HasKey("Hand3_0_1")) << "cleared on disk too";
  EXPECT_FALSE(again->HasSave());
}

TEST_F(PaintTest, MissingOrBrokenSavesLoadNothingAndLeaveTheTextureAsItWas) {
  PaintableTexture* p = Piece("Quad", Mesh::CreateQuad(1.0f), {0, 0, 5}, 16, Color::Red());
  p->SetSaveName("Hand1_0_0");
  struct Case {
    const char* stored;
    const char* logged;
  } cases[] = {
      {nullptr, nullptr},
      {"", nullptr},
      {"not*base64", "not valid Base64"},
      {"aGVsbG8=", "not an image"},
  };
  for (const Case& c : cases) {
    if (c.stored != nullptr) Prefs::SetString("Hand1_0_0", c.stored);
    LogCapture log;
    EXPECT_FALSE(p->Load()) << (c.stored ? c.stored : "(missing)");
    EXPECT_FALSE(p->IsActivated()) << "a failed load does not even activate";
    if (c.logged != nullptr) {
      EXPECT_TRUE(log.Contains(LogLevel::Warning, c.logged));
    }
  }
  auto* material = p->GetComponent<MeshRenderer>()->GetSharedMaterial().get();
  EXPECT_EQ(material->GetColor(), Color::Red());
  EXPECT_EQ(material->GetMainTexture(), nullptr);
}

TEST_F(PaintTest, SavingNeedsANameAndAnActiveTexture) {
  PaintableTexture* p = Piece("Quad", Mesh::CreateQuad(1.0f), {0, 0, 5}, 16);
  LogCapture log;
  EXPECT_FALSE(p->Save());
  p->SetSaveName("Hand2_0_0");
  EXPECT_FALSE(p->Save());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "not active"));
  EXPECT_FALSE(Prefs::HasKey("Hand2_0_0"));
}

TEST(TextureRowsTest, OnlyRecentRowChangesSinceAVersionAreReportedAndAFullChangeForgetsThem) {
  Texture2D t(8, 32);
  const uint64_t start = t.Version();
  t.ApplyRows(4, 6);
  t.ApplyRows(10, 12);
  int first = 0, last = 0;
  ASSERT_TRUE(t.ChangedRowsSince(start, &first, &last));
  EXPECT_EQ(first, 4);
  EXPECT_EQ(last, 12);
  ASSERT_TRUE(t.ChangedRowsSince(start + 1, &first, &last));
  EXPECT_EQ(first, 10);
  EXPECT_FALSE(t.ChangedRowsSince(t.Version(), &first, &last)) << "nothing changed since";
  const uint64_t beforeFull = t.Version();
  t.Apply();
  t.ApplyRows(1, 1);
  EXPECT_FALSE(t.ChangedRowsSince(beforeFull, &first, &last)) << "a full change lies between";
  const uint64_t old = t.Version();
  for (int i = 0; i < Texture2D::kRowHistory + 1; ++i)
    t.ApplyRows(2, 2);
  EXPECT_FALSE(t.ChangedRowsSince(old, &first, &last)) << "too long ago to remember";
}

}  // namespace
