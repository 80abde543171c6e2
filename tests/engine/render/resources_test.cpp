// Meshes and textures: primitive winding and bounds, PNG round trips and refused images.
#include <gtest/gtest.h>

#include "engine/render/mesh.hpp"
#include "engine/render/texture.hpp"

using namespace Engine;

namespace {

// Every triangle of a closed convex primitive faces away from its centre.
void ExpectOutwardFacing(const Mesh& m) {
  ASSERT_TRUE(m.Validate());
  Vector3 c = m.GetBounds().center;
  int wrong = 0;
  for (size_t i = 0; i + 2 < m.triangles.size(); i += 3) {
    const Vector3& a = m.vertices[m.triangles[i]];
    const Vector3& b = m.vertices[m.triangles[i + 1]];
    const Vector3& d = m.vertices[m.triangles[i + 2]];
    Vector3 n = Vector3::Cross(b - a, d - a);
    if (n.SqrMagnitude() < 1e-12f) continue;  // Degenerate pole triangles.
    Vector3 mid = (a + b + d) / 3.0f;
    if (Vector3::Dot(n, mid - c) <= 0.0f) ++wrong;
  }
  EXPECT_EQ(wrong, 0) << m.name;
}

TEST(Mesh, ClosedPrimitivesFaceOutwardWithTheExpectedSizes) {
  auto cube = Mesh::CreateCube();
  auto sphere = Mesh::CreateSphere();
  auto capsule = Mesh::CreateCapsule();
  auto cylinder = Mesh::CreateCylinder();
  for (auto* m : {cube.get(), sphere.get(), capsule.get(), cylinder.get()})
    ExpectOutwardFacing(*m);
  EXPECT_NEAR(cube->GetBounds().Size().x, 1.0f, 1e-5f);
  EXPECT_NEAR(sphere->GetBounds().extents.y, 0.5f, 1e-5f);
  EXPECT_NEAR(capsule->GetBounds().Size().y, 2.0f, 1e-5f);
  EXPECT_NEAR(capsule->GetBounds().extents.x, 0.5f, 1e-3f);
}

TEST(Mesh, PlaneFacesUpAndQuadFacesTheCamera) {
  auto plane = Mesh::CreatePlane(10, 2);
  auto quad = Mesh::CreateQuad();
  auto facing = [](const Mesh& m) {
    const Vector3& a = m.vertices[m.triangles[0]];
    return Vector3::Cross(m.vertices[m.triangles[1]] - a, m.vertices[m.triangles[2]] - a)
        .Normalized();
  };
  EXPECT_TRUE(facing(*plane) == Vector3::Up());
  EXPECT_TRUE(facing(*quad) == Vector3::Back());
  EXPECT_NEAR(plane->GetBounds().Size().x, 10.0f, 1e-4f);
}

TEST(Mesh, ValidateNamesWhatIsWrong) {
  Mesh m;
  m.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  m.triangles = {0, 1, 3};
  std::string error;
  EXPECT_FALSE(m.Validate(&error));
  EXPECT_NE(error.find("out of range"), std::string::npos);
}

TEST(Bounds, RayHitsMissesAndInside) {
  Bounds b({0, 0, 0}, {2, 2, 2});
  float d = -1;
  EXPECT_TRUE(b.IntersectRay(Ray({0, 0, -5}, {0, 0, 1}), &d));
  EXPECT_NEAR(d, 4.0f, 1e-5f);
  EXPECT_FALSE(b.IntersectRay(Ray({0, 3, -5}, {0, 0, 1})));
  EXPECT_TRUE(b.IntersectRay(Ray({0, 0, 0}, {1, 0, 0}), &d));
  EXPECT_FLOAT_EQ(d, 0.0f);
  EXPECT_FALSE(b.IntersectRay(Ray({0, 0, 5}, {0, 0, 1})));
}

TEST(Texture, PngRoundTripKeepsPixelsAndTheBottomRow) {
  Texture2D t(3, 2, Color32(0, 0, 0, 255));
  t.SetPixel(0, 0, Color32(255, 0, 0, 255));  // Bottom left.
  t.SetPixel(2, 1, Color32(0, 255, 0, 128));  // Top right.
  std::string png = t.EncodePNG();
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  auto back = Texture2D::Decode(png);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Width(), 3);
  EXPECT_EQ(back->Height(), 2);
  EXPECT_EQ(back->GetPixel(0, 0), Color32(255, 0, 0, 255));
  EXPECT_EQ(back->GetPixel(2, 1), Color32(0, 255, 0, 128));
}

TEST(Texture, RefusesGarbageAndImagesOverTheLimitBeforeDecoding) {
  std::string error;
  EXPECT_EQ(Texture2D::Decode("not an image", &error), nullptr);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(Texture2D::Decode("", &error), nullptr);
  std::string png = Texture2D(64, 64).EncodePNG();
  EXPECT_EQ(Texture2D::Decode(png, &error, 32), nullptr);
  EXPECT_NE(error.find("over the limit"), std::string::npos);
  // A truncated file fails cleanly.
  EXPECT_EQ(Texture2D::Decode(png.substr(0, png.size() / 2), &error), nullptr);
}

TEST(Texture, ApplyMovesTheVersionAndBilinearSamplesBlend) {
  Texture2D t(2, 1, Color32(0, 0, 0, 255));
  t.SetPixel(1, 0, Color32(255, 255, 255, 255));
  uint64_t v = t.Version();
  t.Apply();
  EXPECT_GT(t.Version(), v);
  EXPECT_NEAR(t.GetPixelBilinear(0.5f, 0.5f).r, 0.5f, 0.01f);
}

}  // namespace
