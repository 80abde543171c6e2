// The shader's baked poses against the CPU's skinned ones: the bake tool draws poses of the
// committed bake both ways in a window on a virtual display, and the two pictures must agree
// but for a thin rim (the texture keeps positions to 1/255 of the model's size).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/files.hpp"
#include "engine/render/texture.hpp"
#include "tests/e2e/game_process.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using namespace Engine;

struct Difference {
  int figure = 0;  // Pixels either picture draws the model on.
  int apart = 0;   // Of those, pixels whose colour the other picture has nowhere near them.
};

bool Close(Color32 p, Color32 q) {
  return std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)}) <= 40;
}

// A pixel agrees when the other picture has its colour within `reach` pixels: the baked
// positions may stand a pixel or two off the skinned ones at this distance.
bool Near(const Texture2D& other, int x, int y, Color32 c, int reach) {
  for (int dy = -reach; dy <= reach; ++dy)
    for (int dx = -reach; dx <= reach; ++dx)
      if (Close(other.GetPixel(x + dx, y + dy), c)) return true;
  return false;
}

Difference Compare(const Texture2D& a, const Texture2D& b, int reach) {
  Difference d;
  auto background = [](Color32 c) { return c.r > 250 && c.g > 250 && c.b > 250; };
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) {
      const Color32 p = a.GetPixel(x, y), q = b.GetPixel(x, y);
      if (background(p) && background(q)) continue;
      ++d.figure;
      if (!Near(b, x, y, p, reach) || !Near(a, x, y, q, reach)) ++d.apart;
    }
  return d;
}

TEST(BakedPoseRender, TheShaderDrawsEveryClipsPoseWhereTheSkinnedMeshIs) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "xvfb-run is not installed";
  TestSupport::TempDir dir;
  const std::string cmd = std::string("env ALSOFT_DRIVERS=null ") + TestSupport::kVirtualDisplay +
                          " " + TestSupport::ShellQuote(HG_BAKE_PATH) +
                          " --size 540x960 --only Rainbow --only Toilet --compare " +
                          TestSupport::ShellQuote(dir.Path()) + " >/dev/null 2>&1 </dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  int pairs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
    const std::string name = entry.path().filename().string();
    const size_t at = name.rfind("_skinned.png");
    if (at == std::string::npos) continue;
    const std::string stem = name.substr(0, at);
    std::string error;
    auto skinned = Texture2D::Decode(*Files::ReadAll(dir.File(name)), &error);
    auto baked = Texture2D::Decode(*Files::ReadAll(dir.File(stem + "_baked.png")), &error);
    ASSERT_TRUE(skinned && baked) << stem << ": " << error;
    const Difference d = Compare(*skinned, *baked, 2);
    EXPECT_GT(d.figure, 20000) << stem << ": the model is drawn";
    // What is left is where two parts meet at a grazing angle (a hand in its sleeve), where a
    // shift below a pixel changes which of them is in front.
    EXPECT_LT(d.apart, d.figure / 100)
        << stem << ": " << d.apart << " of " << d.figure << " pixels have no match within 2 pixels";
    ++pairs;
  }
  EXPECT_EQ(pairs, 2 * 6 * 3) << "two models, six clips, three rows each";
}

}  // namespace
