// The demo scene drawn by the GL ES 3 renderer under a virtual display, checked pixel by pixel
// where the scene's layout says things are (no golden image).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "content/demo/demo.hpp"
#include "engine/camera/camera.hpp"
#include "engine/render/texture.hpp"
#include "engine/ui/ui.hpp"
#include "tests/e2e/game_process.hpp"
#include "tests/support/world_fixture.hpp"

using namespace Engine;

namespace {

constexpr int kWidth = 1080, kHeight = 1920;

// Where the demo's objects land on a 1080 x 1920 screen, from the scene itself (run headless).
class DemoLayout : public TestSupport::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    Screen::SetSize(kWidth, kHeight);
    Content::Demo::Start();
    Frames(2);
  }
  Vector3 ScreenPointOf(const char* name) {
    GameObject* go = GameObject::Find(name);
    EXPECT_NE(go, nullptr) << name;
    return go != nullptr ? Camera::GetMain()->WorldToScreenPoint(go->GetTransform()->GetPosition())
                         : Vector3();
  }
};

struct Shot {
  std::shared_ptr<Texture2D> image;
  // Screen points have y up from the bottom, as the texture's rows do.
  Color At(const Vector3& p) const {
    return image->GetPixel(static_cast<int>(p.x), static_cast<int>(p.y)).ToColor();
  }
};

TEST_F(DemoLayout, TheDemoSceneIsDrawnWithTheOverlayOverTheSceneUnderAVirtualDisplay) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "xvfb-run is not installed";
  const std::string script = dir_.File("shot.jsonl");
  std::ofstream(script) << "{\"wait\": 0.5}\n{\"screenshot\": \"demo.png\"}\n{\"quit\": true}\n";
  TestSupport::GameRun run =
      TestSupport::RunGame({"--demo", "--size", "1080x1920", "--data-dir", dir_.Path(),
                            "--screenshot-dir", dir_.Path(), "--script", script},
                           TestSupport::kVirtualDisplay);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  std::string error;
  Shot shot{Texture2D::Decode(*Files::ReadAll(dir_.File("demo.png")), &error)};
  ASSERT_TRUE(shot.image) << error;
  ASSERT_EQ(shot.image->Width(), kWidth);
  ASSERT_EQ(shot.image->Height(), kHeight);

  const Color cube = shot.At(ScreenPointOf("Cube"));
  EXPECT_GT(cube.r, 0.45f) << "the lit red cube at the centre";
  EXPECT_LT(cube.g, cube.r * 0.6f);
  EXPECT_LT(cube.b, cube.r * 0.6f);

  // The gripper stands behind the sphere, on the layer only the overlay camera draws.
  const Vector3 sphere = ScreenPointOf("Sphere");
  const Vector3 hand = ScreenPointOf("Hand");
  EXPECT_NEAR(hand.x, sphere.x, 30.0f);
  EXPECT_GT(hand.z, sphere.z) << "farther from the camera than the sphere";
  const Color overlay = shot.At(hand);
  EXPECT_GT(overlay.g, overlay.b + 0.2f) << "green gripper over the blue sphere";
  EXPECT_GT(overlay.g, overlay.r + 0.2f);
  const Color sphereSide = shot.At(sphere + Vector3(0, -90, 0));
  EXPECT_GT(sphereSide.b, sphereSide.r + 0.2f) << "the sphere around the gripper";

  // The card whose corners come from a baked position texture: row 1 puts it right of its
  // object, row 0 would put it left; its mesh alone draws nothing.
  GameObject* baked = GameObject::Find("Baked");
  ASSERT_NE(baked, nullptr);
  Camera* camera = Camera::GetMain();
  const Color right =
      shot.At(camera->WorldToScreenPoint(baked->GetTransform()->TransformPoint({1, 0, 0})));
  const Color left =
      shot.At(camera->WorldToScreenPoint(baked->GetTransform()->TransformPoint({-1, 0, 0})));
  EXPECT_GT(right.r, 0.7f) << "magenta where row 1 places it";
  EXPECT_GT(right.b, 0.65f);
  EXPECT_LT(right.g, 0.35f);
  EXPECT_GT(left.b, left.r + 0.2f) << "sky where row 0 would";

  // The white title over the blue sky: text pixels inside its rectangle, sky between them.
  Canvas::ForceUpdateCanvases();
  Vector3 corners[4];
  static_cast<RectTransform*>(GameObject::Find("txt_Title")->GetTransform())
      ->GetWorldCorners(corners);
  int white = 0, sky = 0;
  for (int y = static_cast<int>(corners[0].y); y < static_cast<int>(corners[2].y); y += 2)
    for (int x = static_cast<int>(corners[0].x); x < static_cast<int>(corners[2].x); x += 2) {
      const Color c = shot.At({static_cast<float>(x), static_cast<float>(y), 0});
      white += c.r > 0.9f && c.g > 0.9f && c.b > 0.9f;
      sky += c.b > c.r + 0.2f;
    }
  EXPECT_GT(white, 400) << "the label's glyphs";
  EXPECT_GT(sky, white) << "with the sky around them";
}

}  // namespace
