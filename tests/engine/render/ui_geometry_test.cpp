// UI geometry: the parts of a rectangle fills show, batches by texture, and text placement.
#include "engine/render/ui_geometry.hpp"

#include <gtest/gtest.h>

#include "engine/render/glyph_atlas.hpp"
#include "engine/text/font.hpp"

using namespace Engine;

namespace {

float Area(const std::vector<Vector2>& p) {
  float a = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const Vector2 &u = p[i], &v = p[(i + 1) % p.size()];
    a += u.x * v.y - v.x * u.y;
  }
  return std::fabs(a) * 0.5f;
}

// Inside one of the fan's triangles.
bool Covers(const std::vector<Vector2>& p, Vector2 q) {
  auto side = [](Vector2 a, Vector2 b, Vector2 c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  };
  for (size_t i = 1; i + 1 < p.size(); ++i) {
    const float d1 = side(p[0], p[i], q), d2 = side(p[i], p[i + 1], q),
                d3 = side(p[i + 1], p[0], q);
    if ((d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0)) return true;
  }
  return false;
}

TEST(UIFillTest, EachFillShowsTheRightShareOnTheRightSide) {
  using M = UIFill::Method;
  struct Case {
    UIFill fill;
    float area;
    Vector2 shown, hidden;
  } cases[] = {
      {{M::Horizontal, 0, 0.3f, true}, 0.3f, {0.1f, 0.5f}, {0.5f, 0.5f}},
      {{M::Horizontal, 1, 0.3f, true}, 0.3f, {0.9f, 0.5f}, {0.5f, 0.5f}},
      {{M::Vertical, 0, 0.6f, true}, 0.6f, {0.5f, 0.5f}, {0.5f, 0.7f}},
      {{M::Vertical, 1, 0.6f, true}, 0.6f, {0.5f, 0.7f}, {0.5f, 0.3f}},
      {{M::Radial360, 0, 0.25f, true}, 0.25f, {0.25f, 0.25f}, {0.75f, 0.25f}},
      {{M::Radial360, 0, 0.25f, false}, 0.25f, {0.75f, 0.25f}, {0.25f, 0.25f}},
      {{M::Radial360, 2, 0.125f, true}, 0.125f, {0.6f, 0.9f}, {0.4f, 0.9f}},
      {{M::Radial360, 0, 0.75f, true}, 0.75f, {0.75f, 0.75f}, {0.75f, 0.25f}},
      {{M::Radial360, 0, 1.0f, true}, 1.0f, {0.9f, 0.1f}, {-1, -1}},
      {{M::Radial180, 0, 0.5f, true}, 0.5f, {0.25f, 0.5f}, {0.75f, 0.5f}},
      {{M::Radial90, 0, 0.5f, true}, 0.5f, {0.2f, 0.7f}, {0.7f, 0.2f}},
      {{M::Radial90, 0, 0.5f, false}, 0.5f, {0.7f, 0.2f}, {0.2f, 0.7f}},
      {{M::Radial90, 2, 1.0f, true}, 1.0f, {0.05f, 0.05f}, {-1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "method " << static_cast<int>(c.fill.method) << " origin " << c.fill.origin
                 << " amount " << c.fill.amount << " clockwise " << c.fill.clockwise);
    const std::vector<Vector2> poly = FillPolygon(c.fill);
    EXPECT_NEAR(Area(poly), c.area, 1e-4f);
    EXPECT_TRUE(Covers(poly, c.shown));
    if (c.hidden.x >= 0) {
      EXPECT_FALSE(Covers(poly, c.hidden));
    }
  }
  EXPECT_TRUE(FillPolygon({M::Radial360, 0, 0.0f, true}).empty());
}

TEST(UIBatcherTest, ConsecutiveTrianglesOnOneTextureShareABatch) {
  RenderFrame frame;
  UIBatcher batcher(frame);
  auto a = Texture2D::Create(2, 2), b = Texture2D::Create(2, 2);
  const UICorners quad = {Vector2(0, 0), Vector2(0, 10), Vector2(10, 10), Vector2(10, 0)};
  batcher.Begin(&a);
  AddImage(batcher, quad, Rect(0, 0, 1, 1), Color32());
  AddImage(batcher, quad, Rect(0, 0, 1, 1), Color32());
  batcher.Begin(&b);
  AddImage(batcher, quad, Rect(0, 0, 1, 1), Color32());
  batcher.Begin(&a);
  UIFill fill{UIFill::Method::Radial360, 0, 0.6f, true};
  AddImage(batcher, quad, Rect(0, 0, 1, 1), Color32(), &fill);
  ASSERT_EQ(frame.uiBatches.size(), 3u);
  EXPECT_EQ(frame.uiBatches[0].indexCount, 12u);
  EXPECT_EQ(frame.uiBatches[1].firstIndex, 12u);
  EXPECT_EQ(frame.uiBatches[2].texture->get(), a.get());
  EXPECT_EQ(frame.uiIndices.size(), frame.uiBatches[2].firstIndex + frame.uiBatches[2].indexCount);
  const UIVertex& centre = frame.uiVertices[frame.uiIndices[frame.uiBatches[2].firstIndex]];
  EXPECT_FLOAT_EQ(centre.x, 5.0f) << "a radial fill fans around the centre";
  EXPECT_FLOAT_EQ(centre.u, 0.5f);
}

TEST(UITextTest, GlyphsAreAlignedInsideTheRectAndWrapToItsWidth) {
  auto font = Font::Default();
  if (!font) GTEST_SKIP() << "no font installed";
  GlyphAtlas atlas;
  const Rect rect(100, 100, 400, 200);
  auto bounds = [](const RenderFrame& f) {
    Rect r(1e9f, 1e9f, 0, 0);
    float maxX = -1e9f, maxY = -1e9f;
    for (const UIVertex& v : f.uiVertices) {
      r.x = std::min(r.x, v.x), r.y = std::min(r.y, v.y);
      maxX = std::max(maxX, v.x), maxY = std::max(maxY, v.y);
    }
    return Rect(r.x, r.y, maxX - r.x, maxY - r.y);
  };

  RenderFrame left;
  UIBatcher lb(left);
  EXPECT_EQ(AddText(lb, atlas, *font, "Play sound", rect, {40, -1, 1, true, 1, Color32()}), 9)
      << "no quad for the space";
  const Rect l = bounds(left);
  EXPECT_NEAR(l.x, 100, 5);
  EXPECT_LE(l.YMax(), 300.5f);
  EXPECT_GT(l.YMax(), 260);

  RenderFrame centred;
  UIBatcher cb(centred);
  AddText(cb, atlas, *font, "Play sound", rect, {40, 0, 0, true, 1, Color32()});
  const Rect c = bounds(centred);
  EXPECT_NEAR(c.x - 100, 500 - c.XMax(), 6) << "as much room left as right";
  EXPECT_NEAR(c.y - 100, 300 - c.YMax(), 12) << "and above as below";
  ASSERT_EQ(centred.uiBatches.size(), 1u);
  EXPECT_EQ(centred.uiBatches[0].texture->get(), atlas.Texture().get());

  RenderFrame wrapped;
  UIBatcher wb(wrapped);
  AddText(wb, atlas, *font, "Play sound", Rect(100, 100, 120, 200),
          {40, -1, 1, true, 1, Color32()});
  EXPECT_GT(bounds(wrapped).height, font->LineHeight(40)) << "two lines";
}

}  // namespace
