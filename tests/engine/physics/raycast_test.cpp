// Ray casts against each collider shape, with masks, distances, triggers and mesh coordinates.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/physics/physics.hpp"
#include "tests/support/world_fixture.hpp"

using namespace Engine;

namespace {

void ExpectVec(const Vector3& a, const Vector3& b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

using RaycastTest = TestSupport::WorldTest;

// Each shape is built to present a surface at z = 4 towards a ray along +z from the origin, and
// to extend one unit either side of the z axis (x from -1 to 1) at that depth.
struct Shape {
  const char* name;
  std::function<Collider*(GameObject*)> make;
};

const Shape kShapes[] = {
    {"box",
     [](GameObject* go) {
       go->GetTransform()->SetPosition({0, 0, 5});
       auto* c = go->AddComponent<BoxCollider>();
       c->SetSize({2, 2, 2});
       return static_cast<Collider*>(c);
     }},
    {"scaled box",
     [](GameObject* go) {
       go->GetTransform()->SetPosition({0, 0, 5});
       go->GetTransform()->SetLocalScale({4, 4, 2});
       auto* c = go->AddComponent<BoxCollider>();
       c->SetSize({0.5f, 0.5f, 1});
       return static_cast<Collider*>(c);
     }},
    {"sphere",
     [](GameObject* go) {
       go->GetTransform()->SetPosition({0, 0, 5});
       auto* c = go->AddComponent<SphereCollider>();
       c->SetRadius(1);
       return static_cast<Collider*>(c);
     }},
    {"capsule across the ray",
     [](GameObject* go) {
       go->GetTransform()->SetPosition({0, 0, 5});
       auto* c = go->AddComponent<CapsuleCollider>();
       c->SetRadius(1);
       c->SetHeight(6);
       return static_cast<Collider*>(c);
     }},
    {"capsule along the ray",
     [](GameObject* go) {
       go->GetTransform()->SetPosition({0, 0, 6});
       auto* c = go->AddComponent<CapsuleCollider>();
       c->SetRadius(1);
       c->SetHeight(4);
       c->SetDirection(2);
       return static_cast<Collider*>(c);
     }},
    {"mesh cube",
     [](GameObject* go) {
       go->GetTransform()->SetPosition({0, 0, 5});
       go->GetTransform()->SetLocalScale({2, 2, 2});
       auto* c = go->AddComponent<MeshCollider>();
       c->SetSharedMesh(Mesh::CreateCube(1));
       return static_cast<Collider*>(c);
     }},
};

TEST_F(RaycastTest, EachShapeHitsMissesAndIgnoresRaysFromInside) {
  struct Case {
    const char* what;
    Vector3 origin, direction;
    float maxDistance;
    int mask;
    bool hit;
    float distance;
  };
  const Case cases[] = {
      {"straight hit", {0, 0, 0}, {0, 0, 1}, 100, Physics::kDefaultRaycastLayers, true, 4},
      {"pointing away", {0, 0, 0}, {0, 0, -1}, 100, Physics::kDefaultRaycastLayers, false, 0},
      {"passing beside", {1.05f, 0, 0}, {0, 0, 1}, 100, Physics::kDefaultRaycastLayers, false, 0},
      {"too short", {0, 0, 0}, {0, 0, 1}, 3.9f, Physics::kDefaultRaycastLayers, false, 0},
      {"just long enough", {0, 0, 0}, {0, 0, 1}, 4.001f, Physics::kDefaultRaycastLayers, true, 4},
      {"masked out", {0, 0, 0}, {0, 0, 1}, 100, ~LayerMask::Of(9), false, 0},
      {"from inside", {0, 0, 5}, {0, 0, 1}, 100, Physics::kDefaultRaycastLayers, false, 0},
  };
  for (const Shape& shape : kShapes) {
    GameObject* go = GameObject::Create(shape.name);
    go->SetLayer(9);
    Collider* collider = shape.make(go);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(shape.name) + ": " + c.what);
      RaycastHit hit;
      bool got = Physics::Raycast(Ray(c.origin, c.direction), hit, c.maxDistance, c.mask);
      ASSERT_EQ(got, c.hit);
      if (!got) continue;
      EXPECT_EQ(hit.collider, collider);
      EXPECT_EQ(hit.GetGameObject(), go);
      EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
      ExpectVec(hit.point, {0, 0, 4});
      ExpectVec(hit.normal, {0, 0, -1});
    }
    Object::Destroy(go);
    Frames(1);
  }
}

TEST_F(RaycastTest, GrazingRaysTouchTheSurfaceAndRaysJustOutsideMiss) {
  GameObject* sphere = GameObject::Create("Sphere");
  sphere->GetTransform()->SetPosition({0, 0, 5});
  sphere->AddComponent<SphereCollider>()->SetRadius(1);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Ray({0.999f, 0, 0}, {0, 0, 1}), hit));
  EXPECT_NEAR(hit.point.x, 0.999f, 1e-3f);
  EXPECT_GT(hit.normal.x, 0.9f);  // Nearly sideways at the rim.
  EXPECT_FALSE(Physics::Raycast(Ray({1.001f, 0, 0}, {0, 0, 1})));

  // A ray skimming along a box face counts as touching it.
  Object::Destroy(sphere);
  Frames(1);
  GameObject* box = GameObject::Create("Box");
  box->GetTransform()->SetPosition({0, 0, 5});
  box->AddComponent<BoxCollider>()->SetSize({2, 2, 2});
  ASSERT_TRUE(Physics::Raycast(Ray({0, 1, 0}, {0, 0, 1}), hit));
  EXPECT_NEAR(hit.distance, 4, 1e-3f);
  EXPECT_FALSE(Physics::Raycast(Ray({0, 1.001f, 0}, {0, 0, 1})));
}

TEST_F(RaycastTest, TurnedShapesReportTheirOwnSurfaceAndNormal) {
  // A box turned 45 degrees about y presents an edge to the ray at z = 5 - sqrt(2).
  GameObject* box = GameObject::Create("Box");
  box->GetTransform()->SetPosition({0, 0, 5});
  box->GetTransform()->SetEulerAngles({0, 45, 0});
  box->AddComponent<BoxCollider>()->SetSize({2, 2, 2});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Ray({-0.5f, 0, 0}, {0, 0, 1}), hit));
  EXPECT_NEAR(hit.point.z, 5 - std::sqrt(2.0f) + 0.5f, 1e-3f);
  ExpectVec(hit.normal, Vector3(-1, 0, -1).Normalized());
  // A corner of its bounding box that the box itself does not fill.
  EXPECT_FALSE(Physics::Raycast(Ray({1.2f, 5, 6.2f}, {0, -1, 0})));
  EXPECT_TRUE(Physics::Raycast(Ray({0.2f, 5, 5.2f}, {0, -1, 0})));
}

TEST_F(RaycastTest, TheClosestHitWinsAndRaycastAllListsEveryOneNearestFirst) {
  auto place = [](const char* name, float z, bool trigger) {
    GameObject* go = GameObject::Create(name);
    go->GetTransform()->SetPosition({0, 0, z});
    auto* c = go->AddComponent<SphereCollider>();
    c->SetTrigger(trigger);
    return c;
  };
  place("Far", 20, false);
  Collider* trigger = place("Trigger", 6, true);
  Collider* near = place("Near", 10, false);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
  EXPECT_EQ(hit.collider, trigger);
  ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit, 100, Physics::kDefaultRaycastLayers,
                               QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.collider, near);
  Physics::SetQueriesHitTriggers(false);
  ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
  EXPECT_EQ(hit.collider, near);

  auto all = Physics::RaycastAll(Ray({0, 0, 0}, {0, 0, 1}), 100, Physics::kDefaultRaycastLayers,
                                 QueryTriggerInteraction::Collide);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].GetGameObject()->GetName(), "Trigger");
  EXPECT_EQ(all[1].GetGameObject()->GetName(), "Near");
  EXPECT_EQ(all[2].GetGameObject()->GetName(), "Far");
  EXPECT_EQ(Physics::RaycastAll(Ray({0, 0, 0}, {0, 0, 1}), 12).size(), 1u);
}

TEST_F(RaycastTest, DisabledMovedAndIgnoreRaycastCollidersFollowTheirState) {
  GameObject* go = GameObject::Create("Box");
  go->GetTransform()->SetPosition({0, 0, 5});
  auto* box = go->AddComponent<BoxCollider>();
  ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1})));
  box->SetEnabled(false);
  EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1})));
  box->SetEnabled(true);
  go->GetTransform()->SetPosition({10, 0, 5});  // Moved after the last query.
  EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1})));
  EXPECT_TRUE(Physics::Raycast(Ray({10, 0, 0}, {0, 0, 1})));
  box->SetSize({30, 1, 1});  // Reshaped after the last query.
  EXPECT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1})));
  go->SetLayer(LayerMask::kIgnoreRaycast);
  EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1})));
  EXPECT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), 100, Physics::kAllLayers));
  go->SetActive(false);
  EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), 100, Physics::kAllLayers));
}

TEST_F(RaycastTest, ARayAlongAnEdgeTwoTrianglesShareHitsOneOfThem) {
  // A turned drum whose side's seams face the camera: every ray down the screen's middle column
  // runs along an edge between two of its triangles.
  GameObject* go = GameObject::Create("Drum");
  go->GetTransform()->SetPosition({0, -0.17f, 3.96f});
  go->GetTransform()->SetLocalScale({0.42f, 0.14f, 0.42f});
  go->GetTransform()->SetLocalEulerAngles({164, 0, 0});
  go->AddComponent<MeshCollider>()->SetSharedMesh(Mesh::CreateCylinder(0.5f, 2.0f, 16));
  int missed = 0;
  for (int i = 0; i < 30; ++i) {
    const float y = -0.02f - 0.002f * static_cast<float>(i);
    missed += !Physics::Raycast(Ray({0, -0.0024f, 0.05f}, Vector3(0, y, 1).Normalized()));
  }
  EXPECT_EQ(missed, 0);
}

TEST_F(RaycastTest, MeshHitsGiveTheTriangleTextureCoordinatesAndOnlyFrontFaces) {
  GameObject* go = GameObject::Create("Ground");
  go->GetTransform()->SetPosition({0, -1, 0});
  auto* mesh = go->AddComponent<MeshCollider>();
  auto plane = Mesh::CreatePlane(10, 10);
  plane->uv2 = plane->uv;
  for (auto& uv : plane->uv2)
    uv = uv * 0.5f;
  plane->MarkChanged();
  mesh->SetSharedMesh(plane);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Ray({2.5f, 5, -1.5f}, {0, -1, 0}), hit));
  EXPECT_EQ(hit.collider, mesh);
  EXPECT_NEAR(hit.distance, 6, 1e-4f);
  ExpectVec(hit.normal, {0, 1, 0});
  EXPECT_NEAR(hit.textureCoord.x, 0.75f, 1e-4f);
  EXPECT_NEAR(hit.textureCoord.y, 0.35f, 1e-4f);
  EXPECT_NEAR(hit.textureCoord2.x, 0.375f, 1e-4f);
  EXPECT_GE(hit.triangleIndex, 0);
  EXPECT_NEAR(
      hit.barycentricCoordinate.x + hit.barycentricCoordinate.y + hit.barycentricCoordinate.z, 1.0f,
      1e-5f);
  // From below the plane shows its back.
  EXPECT_FALSE(Physics::Raycast(Ray({2.5f, -5, -1.5f}, {0, 1, 0})));
  // Mirrored by a negative scale, the facing stays with the surface.
  go->GetTransform()->SetLocalScale({-1, 1, 1});
  ASSERT_TRUE(Physics::Raycast(Ray({2.5f, 5, -1.5f}, {0, -1, 0}), hit));
  ExpectVec(hit.normal, {0, 1, 0});
  EXPECT_NEAR(hit.textureCoord.x, 0.25f, 1e-4f);
  // A mesh edited in place is hit where it now is.
  for (auto& v : plane->vertices)
    v.y += 2;
  plane->MarkChanged();
  ASSERT_TRUE(Physics::Raycast(Ray({2.5f, 5, -1.5f}, {0, -1, 0}), hit, 4.5f));
  EXPECT_NEAR(hit.distance, 4, 1e-4f);
}

TEST_F(RaycastTest, BrokenMeshesAndDegenerateRaysAreRefusedWithoutCrashing) {
  LogCapture log;
  auto broken = std::make_shared<Mesh>();
  broken->name = "Broken";
  broken->vertices = {{0, 0, 0}, {1, 0, 0}};
  broken->triangles = {0, 1, 7};
  broken->MarkChanged();
  GameObject::Create("Bad")->AddComponent<MeshCollider>()->SetSharedMesh(broken);
  GameObject::Create("Empty")->AddComponent<MeshCollider>();
  EXPECT_FALSE(Physics::Raycast(Ray({0.5f, 5, 0}, {0, -1, 0}), 10.0f));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Broken"));
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast(Vector3(0, 5, 0), Vector3(), hit));
  EXPECT_FALSE(Physics::Raycast(Ray({0, 5, 0}, {0, -1, 0}), -1.0f));
}

TEST_F(RaycastTest, OverlapSphereTellsTouchingFromMerelyBoxedShapes) {
  GameObject* box = GameObject::Create("Turned box");
  box->GetTransform()->SetEulerAngles({0, 45, 0});
  box->AddComponent<BoxCollider>()->SetSize({2, 2, 2});
  GameObject* capsule = GameObject::Create("Capsule");
  capsule->GetTransform()->SetPosition({10, 0, 0});
  capsule->AddComponent<CapsuleCollider>();
  GameObject* ground = GameObject::Create("Ground");
  ground->GetTransform()->SetPosition({0, -10, 0});
  ground->AddComponent<MeshCollider>()->SetSharedMesh(Mesh::CreatePlane(10, 2));

  // The corner region of the turned box's bounding box is empty.
  EXPECT_TRUE(Physics::OverlapSphere({1.1f, 0, 1.1f}, 0.3f).empty());
  EXPECT_EQ(Physics::OverlapSphere({1.2f, 0, 0}, 0.3f).size(), 1u);
  EXPECT_EQ(Physics::OverlapSphere({10, 1.1f, 0}, 0.2f).size(), 1u);      // Over the top cap.
  EXPECT_TRUE(Physics::OverlapSphere({10.45f, 0.95f, 0}, 0.1f).empty());  // Beside its rim.
  EXPECT_EQ(Physics::OverlapSphere({3, -9.8f, 3}, 0.25f).size(), 1u);
  EXPECT_TRUE(Physics::OverlapSphere({3, -9.7f, 3}, 0.25f).empty());
}

}  // namespace
