// The render-to-texture demo drawn by the GL ES 3 renderer under a virtual display: the studio
// camera's picture shows on the UI picture (with the page's frame through its see-through
// background) and on the monitor in the scene, checked pixel by pixel where the layout puts them.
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

struct Counts {
  int red = 0, yellow = 0, frame = 0;
};

// Red, yellow and the frame's purple among the pixels of a screen rectangle.
Counts CountIn(const Texture2D& shot, const Vector3& lo, const Vector3& hi) {
  Counts n;
  for (int y = static_cast<int>(lo.y); y < static_cast<int>(hi.y); y += 3)
    for (int x = static_cast<int>(lo.x); x < static_cast<int>(hi.x); x += 3) {
      const Color c = shot.GetPixel(x, y).ToColor();
      n.red += c.r > 0.6f && c.g < 0.25f && c.b < 0.25f;
      n.yellow += c.r > 0.6f && c.g > 0.5f && c.b < 0.3f;
      n.frame += std::abs(c.r - 0x3b / 255.0f) < 0.05f && std::abs(c.b - 0x70 / 255.0f) < 0.05f;
    }
  return n;
}

class PreviewDemoLayout : public TestSupport::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    Screen::SetSize(kWidth, kHeight);
    Content::Demo::StartPreview();
    Frames(2);
  }
};

TEST_F(PreviewDemoLayout, TheStudiosPictureShowsOnThePictureAndOnTheMonitor) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "xvfb-run is not installed";
  const std::string script = dir_.File("shot.jsonl");
  std::ofstream(script) << "{\"wait\": 0.5}\n{\"screenshot\": \"preview.png\"}\n{\"quit\": true}\n";
  const TestSupport::GameRun run =
      TestSupport::RunGame({"--demo=preview", "--size", "1080x1920", "--data-dir", dir_.Path(),
                            "--screenshot-dir", dir_.Path(), "--script", script},
                           TestSupport::kVirtualDisplay);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  std::string error;
  const auto shot = Texture2D::Decode(*Files::ReadAll(dir_.File("preview.png")), &error);
  ASSERT_TRUE(shot) << error;

  Canvas::ForceUpdateCanvases();
  Vector3 corners[4];
  static_cast<RectTransform*>(GameObject::Find("img_Preview")->GetTransform())
      ->GetWorldCorners(corners);
  const Counts picture = CountIn(*shot, corners[0], corners[2]);
  EXPECT_GT(picture.red, 500) << "the box, drawn by the studio's camera";
  EXPECT_GT(picture.yellow, 500) << "the ball";
  EXPECT_GT(picture.frame, picture.red) << "the frame through the picture's empty parts";

  // The monitor: a quad of size 1.1 around its object, seen by the main camera.
  Camera* camera = Camera::GetMain();
  const Vector3 centre = GameObject::Find("Monitor")->GetTransform()->GetPosition();
  const Vector3 lo = camera->WorldToScreenPoint(centre - Vector3(0.5f, 0.5f, 0));
  const Vector3 hi = camera->WorldToScreenPoint(centre + Vector3(0.5f, 0.5f, 0));
  const Counts monitor = CountIn(*shot, lo, hi);
  EXPECT_GT(monitor.red, 200);
  EXPECT_GT(monitor.yellow, 200);
}

}  // namespace
