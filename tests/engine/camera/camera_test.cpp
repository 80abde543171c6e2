// Cameras: projections and their round trips, the renderer's matrices, the main camera, order.
#include "engine/camera/camera.hpp"

#include <gtest/gtest.h>

#include "tests/support/world_fixture.hpp"

using namespace Engine;

namespace {

void ExpectVec(const Vector3& a, const Vector3& b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class CameraTest : public TestSupport::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    Screen::SetSize(1080, 1920);
  }
  Camera* MakeCamera(const Vector3& pos, const Vector3& euler, const char* tag = "MainCamera") {
    GameObject* go = GameObject::Create("Camera");
    go->SetTag(tag);
    go->GetTransform()->SetPosition(pos);
    go->GetTransform()->SetEulerAngles(euler);
    return go->AddComponent<Camera>();
  }
};

TEST_F(CameraTest, PerspectiveMapsTheViewEdgesToTheScreenEdges) {
  Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
  cam->SetFieldOfView(90);
  EXPECT_NEAR(cam->GetAspect(), 1080.0f / 1920.0f, 1e-6f);
  ExpectVec(cam->WorldToScreenPoint({0, 0, 10}), {540, 960, 10});
  // With a 90 degree vertical view, a point 45 degrees up sits on the top edge.
  ExpectVec(cam->WorldToScreenPoint({0, 10, 10}), {540, 1920, 10});
  float halfWidth = 10 * cam->GetAspect();
  ExpectVec(cam->WorldToScreenPoint({-halfWidth, 0, 10}), {0, 960, 10});
  // Behind the camera the depth is negative.
  EXPECT_LT(cam->WorldToScreenPoint({0, 0, -5}).z, 0.0f);
}

TEST_F(CameraTest, WorldToScreenToRayRoundTripsForTurnedCameras) {
  struct Case {
    Vector3 pos, euler;
    bool ortho;
  };
  const Case cases[] = {{{0, 1, -10}, {0, 0, 0}, false},
                        {{3, 5, -2}, {25, -40, 0}, false},
                        {{-1, 2, 4}, {-60, 170, 10}, false},
                        {{2, 8, 0}, {90, 0, 0}, true},
                        {{0, 0, -5}, {10, 30, 0}, true}};
  const Vector3 targets[] = {{0, 0, 0}, {1.5f, -0.5f, 3}, {-2, 1, 1}};
  for (const Case& c : cases) {
    Camera* cam = MakeCamera(c.pos, c.euler);
    cam->SetOrthographic(c.ortho);
    cam->SetOrthographicSize(6);
    for (Vector3 target : targets) {
      Vector3 s = cam->WorldToScreenPoint(target);
      if (s.z <= cam->GetNearClipPlane()) continue;
      ExpectVec(cam->ScreenToWorldPoint(s), target);
      Ray ray = cam->ScreenPointToRay(s);
      // The ray starts on the near plane and passes through the target.
      Vector3 toTarget = target - ray.origin;
      Vector3 along = ray.direction * Vector3::Dot(toTarget, ray.direction);
      ExpectVec(along, toTarget);
      EXPECT_NEAR(cam->WorldToScreenPoint(ray.origin).z, cam->GetNearClipPlane(), 1e-3f);
    }
    Object::Destroy(cam->GetGameObject());
    Frames(1);
  }
}

TEST_F(CameraTest, TheMatricesAgreeWithTheConversions) {
  for (bool ortho : {false, true}) {
    Camera* cam = MakeCamera({1, 2, -6}, {15, 20, 0});
    cam->SetOrthographic(ortho);
    Vector3 p{0.5f, 1.0f, 2.0f};
    Vector4 clip = cam->GetViewProjectionMatrix() * Vector4(p, 1.0f);
    Vector3 ndc{clip.x / clip.w, clip.y / clip.w, clip.z / clip.w};
    Vector3 viewport = cam->WorldToViewportPoint(p);
    EXPECT_NEAR(ndc.x, viewport.x * 2 - 1, 1e-4f);
    EXPECT_NEAR(ndc.y, viewport.y * 2 - 1, 1e-4f);
    EXPECT_GT(ndc.z, -1.0f);
    EXPECT_LT(ndc.z, 1.0f);
    // The near plane lands at depth -1, the far plane at +1.
    Vector3 fwd = cam->GetTransform()->Forward();
    Vector3 origin = cam->GetTransform()->GetPosition();
    Vector4 n = cam->GetViewProjectionMatrix() * Vector4(origin + fwd * cam->GetNearClipPlane(), 1);
    Vector4 f = cam->GetViewProjectionMatrix() * Vector4(origin + fwd * cam->GetFarClipPlane(), 1);
    EXPECT_NEAR(n.z / n.w, -1.0f, 1e-3f);
    EXPECT_NEAR(f.z / f.w, 1.0f, 1e-3f);
    Object::Destroy(cam->GetGameObject());
    Frames(1);
  }
}

TEST_F(CameraTest, ScreenToWorldAtADepthFollowsTheViewportAndAspect) {
  Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
  cam->SetOrthographic(true);
  cam->SetOrthographicSize(5);
  ExpectVec(cam->ScreenToWorldPoint({1080, 1920, 3}), {5 * 1080.0f / 1920.0f, 5, 3});
  cam->SetRect(Rect(0.5f, 0, 0.5f, 1));  // The right half of the screen.
  EXPECT_EQ(cam->GetPixelWidth(), 540);
  ExpectVec(cam->WorldToScreenPoint({0, 0, 3}), {810, 960, 3});
  cam->SetAspect(2.0f);
  ExpectVec(cam->ViewportToWorldPoint({1, 0.5f, 3}), {10, 0, 3});
}

TEST_F(CameraTest, TheMainCameraIsTheFirstEnabledTaggedOne) {
  EXPECT_EQ(Camera::GetMain(), nullptr);
  Camera* untagged = MakeCamera({}, {}, "Untagged");
  Camera* first = MakeCamera({}, {});
  Camera* second = MakeCamera({}, {});
  EXPECT_EQ(Camera::GetMain(), first);
  first->SetEnabled(false);
  EXPECT_EQ(Camera::GetMain(), second);
  second->GetGameObject()->SetActive(false);
  EXPECT_EQ(Camera::GetMain(), nullptr);
  first->SetEnabled(true);
  EXPECT_EQ(Camera::GetMain(), first);
  Object::Destroy(first->GetGameObject());
  Frames(1);
  EXPECT_EQ(Camera::GetMain(), nullptr);
  EXPECT_NE(untagged, nullptr);
}

TEST_F(CameraTest, CamerasDrawByDepthAndCullByLayer) {
  Camera* overlay = MakeCamera({}, {}, "Untagged");
  overlay->SetDepth(1);
  overlay->SetClearFlags(CameraClearFlags::Depth);
  overlay->SetCullingMask(LayerMask::GetMask({"Hand"}));
  Camera* main = MakeCamera({}, {});
  main->SetCullingMask(~LayerMask::GetMask({"Hand"}));
  auto all = Camera::GetAllCameras();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0], main);
  EXPECT_EQ(all[1], overlay);
  EXPECT_TRUE(overlay->DrawsLayer(LayerMask::NameToLayer("Hand")));
  EXPECT_FALSE(overlay->DrawsLayer(LayerMask::kDefault));
  EXPECT_FALSE(main->DrawsLayer(LayerMask::kHand));
  EXPECT_TRUE(main->DrawsLayer(LayerMask::kUI));
}

TEST(LayerMaskTest, NamesAndMasks) {
  EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
  EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
  EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
  EXPECT_EQ(LayerMask::GetMask({"Default", "UI", "Nope"}), 1 | 32);
  LogCapture log;
  EXPECT_TRUE(LayerMask::SetLayerName(20, "Cage"));
  EXPECT_EQ(LayerMask::NameToLayer("Cage"), 20);
  EXPECT_EQ(LayerMask::LayerToName(20), "Cage");
  EXPECT_FALSE(LayerMask::SetLayerName(21, "Cage"));
  EXPECT_FALSE(LayerMask::SetLayerName(32, "Far"));
  EXPECT_EQ(log.Count(LogLevel::Error), 2);
  EXPECT_EQ(LayerMask::Of(40), 0);
}

}  // namespace
