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

TEST(UITextTest, AGlyphLineIsPlacedThroughTheElementsMatrixAtTheSizeItShowsAt) {
  auto font = Font::Default();
  if (!font) GTEST_SKIP() << "no font installed";
  GlyphAtlas atlas;
  auto bounds = [](const RenderFrame& f) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const UIVertex& v : f.uiVertices)
      x0 = std::min(x0, v.x), y0 = std::min(y0, v.y), x1 = std::max(x1, v.x),
      y1 = std::max(y1, v.y);
    return Rect(x0, y0, x1 - x0, y1 - y0);
  };
  RenderFrame once, twice;
  UIBatcher b1(once), b2(twice);
  b1.Begin(&atlas.Texture());
  b2.Begin(&atlas.Texture());
  // The same line in a local space drawn at 1 and at 2 screen pixels per unit, moved to (300, 500).
  EXPECT_EQ(AddTextLine(b1, atlas, *font, "Play sound", 20, Matrix4x4::Translate({300, 500, 0}),
                        {0, 0}, Color32()),
            9)
      << "no quad for the space";
  AddTextLine(b2, atlas, *font, "Play sound", 20,
              Matrix4x4::TRS({300, 500, 0}, Quaternion(), {2, 2, 1}), {0, 0}, Color32());
  const Rect r1 = bounds(once), r2 = bounds(twice);
  EXPECT_NEAR(r1.x, 300, 4) << "the line starts at its origin";
  EXPECT_LT(r1.y, 500) << "descenders go below the baseline";
  EXPECT_GT(r1.YMax(), 510);
  EXPECT_NEAR(r2.width, 2 * r1.width, 4) << "twice the size on screen";
  EXPECT_NEAR(r2.height, 2 * r1.height, 3);
  EXPECT_NE(&atlas.Get(*font, 'P', 40), &atlas.Get(*font, 'P', 20))
      << "rasterised at the size shown";
  EXPECT_FLOAT_EQ(once.uiVertices[0].x, std::round(once.uiVertices[0].x)) << "on whole pixels";
  ASSERT_EQ(twice.uiBatches.size(), 1u);
  EXPECT_EQ(
      AddTextLine(b1, atlas, *font, "Gone", 20, Matrix4x4::Scale({0, 0, 1}), {0, 0}, Color32()), 0)
      << "a text scaled to nothing draws nothing";
}

TEST(UITextTest, LargeTextIsRasterisedInStepsSoAGrowingPopupAddsFewSizes) {
  struct Case {
    float shown;
    int pixels;
  } cases[] = {{0.4f, 0},     {20.4f, 20},   {63.6f, 64},   {65.0f, 64},  {66.0f, 68},
               {127.0f, 128}, {131.0f, 128}, {133.0f, 136}, {240.0f, 240}};
  for (const Case& c : cases)
    EXPECT_EQ(GlyphPixelSize(c.shown), c.pixels) << c.shown;

  auto font = Font::Default();
  if (!font) GTEST_SKIP() << "no font installed";
  GlyphAtlas atlas;
  RenderFrame frame;
  UIBatcher b(frame);
  b.Begin(&atlas.Texture());
  // A 120-unit title scaled from 0.6 to 1.2 over a second of frames.
  for (int f = 0; f <= 60; ++f) {
    const float k = 0.6f + 0.01f * static_cast<float>(f);
    AddTextLine(b, atlas, *font, "W", 120, Matrix4x4::Scale({k, k, 1}), {0, 0}, Color32());
  }
  EXPECT_LE(atlas.GlyphCount(), 22) << "72 to 144 pixels in steps of 4 and 8, not 73 sizes";
  const Rect shown = [&] {
    float x0 = 1e9f, x1 = -1e9f;
    for (const UIVertex& v : frame.uiVertices)
      x0 = std::min(x0, v.x), x1 = std::max(x1, v.x);
    return Rect(x0, 0, x1 - x0, 0);
  }();
  EXPECT_GT(shown.width, 100) << "still drawn at the size it shows";
}

TEST(UIBatcherTest, AMaskCutsGeometryAndItsTextureCoordinates) {
  RenderFrame frame;
  UIBatcher batcher(frame);
  const Rect mask(0, 0, 50, 100);
  batcher.SetClip(&mask);
  AddImage(batcher, {Vector2(0, 0), Vector2(0, 100), Vector2(100, 100), Vector2(100, 0)},
           Rect(0, 0, 1, 1), Color32());
  float maxX = 0, maxU = 0;
  for (const UIVertex& v : frame.uiVertices)
    maxX = std::max(maxX, v.x), maxU = std::max(maxU, v.u);
  EXPECT_FLOAT_EQ(maxX, 50.0f);
  EXPECT_FLOAT_EQ(maxU, 0.5f);
  batcher.SetClip(nullptr);
  const Rect outside(500, 500, 10, 10);
  batcher.SetClip(&outside);
  const size_t before = frame.uiIndices.size();
  AddImage(batcher, {Vector2(0, 0), Vector2(0, 100), Vector2(100, 100), Vector2(100, 0)},
           Rect(0, 0, 1, 1), Color32());
  EXPECT_EQ(frame.uiIndices.size(), before) << "wholly outside: nothing";
}

}  // namespace

TEST(UIBatcherTest, RegroupingByTextureNeverSwapsOverlappingPiecesAndFindsEveryOverlap) {
  // Many pieces of four textures in three canvases, some overlapping, some touching.
  std::vector<std::shared_ptr<Texture2D>> textures;
  for (int i = 0; i < 4; ++i)
    textures.push_back(Texture2D::Create(1, 1));
  RenderFrame frame;
  std::vector<UIPiece> pieces;
  std::vector<Rect> rects;
  uint32_t seed = 12345;
  const auto next = [&seed](int range) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>((seed >> 8) % static_cast<uint32_t>(range));
  };
  for (int i = 0; i < 400; ++i) {
    Rect r(next(1000), next(1800), 4 + next(160), 4 + next(90));
    if (i % 50 == 7 && i > 0) r.x = rects.back().XMax();  // Touching the one before.
    rects.push_back(r);
    const auto first = static_cast<uint32_t>(frame.uiIndices.size());
    const auto base = static_cast<uint32_t>(frame.uiVertices.size());
    const Vector2 corners[4] = {{r.x, r.y}, {r.x, r.YMax()}, {r.XMax(), r.YMax()}, {r.XMax(), r.y}};
    for (const Vector2& c : corners)
      frame.uiVertices.push_back({c.x, c.y, 0, 0, Color32(255, 255, 255, 255), 0});
    for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u})
      frame.uiIndices.push_back(base + k);
    pieces.push_back({&textures[static_cast<size_t>(next(4))], first, 6, i * 3 / 400});
  }
  // What the layers must be: after every overlapped earlier piece of the run, one later for
  // another texture.
  const auto overlap = [](const Rect& a, const Rect& b) {
    return !(a.x >= b.XMax() || b.x >= a.XMax() || a.y >= b.YMax() || b.y >= a.YMax());
  };
  std::vector<int> layer(pieces.size(), 0);
  for (size_t i = 0; i < pieces.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      if (pieces[j].run == pieces[i].run && overlap(rects[i], rects[j]))
        layer[i] = std::max(layer[i], layer[j] + (pieces[i].texture == pieces[j].texture ? 0 : 1));
  std::vector<size_t> expected(pieces.size());
  for (size_t i = 0; i < expected.size(); ++i)
    expected[i] = i;
  std::stable_sort(expected.begin(), expected.end(), [&](size_t a, size_t b) {
    if (pieces[a].run != pieces[b].run) return pieces[a].run < pieces[b].run;
    if (layer[a] != layer[b]) return layer[a] < layer[b];
    return pieces[a].texture->get() < pieces[b].texture->get();
  });

  BatchPieces(frame, pieces);

  ASSERT_EQ(frame.uiIndices.size(), pieces.size() * 6);
  std::vector<size_t> drawn;  // Pieces in the order they are now drawn, by their first vertex.
  for (size_t k = 0; k < frame.uiIndices.size(); k += 6)
    drawn.push_back(frame.uiIndices[k] / 4);
  EXPECT_EQ(drawn, expected);
  std::vector<size_t> at(pieces.size());
  for (size_t k = 0; k < drawn.size(); ++k)
    at[drawn[k]] = k;
  for (size_t i = 0; i < pieces.size(); ++i)
    for (size_t j = i + 1; j < pieces.size(); ++j)
      if (pieces[j].run == pieces[i].run && overlap(rects[i], rects[j])) {
        EXPECT_LT(at[i], at[j]) << "piece " << j << " covers " << i;
      }
  EXPECT_LT(frame.uiBatches.size(), pieces.size() / 2) << "same textures drawn together";
}
