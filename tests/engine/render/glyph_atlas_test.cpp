// The glyph atlas: glyphs rasterised once where their coverage lands, a white block for solid
// quads, and coordinates that stay right when the atlas grows.
#include "engine/render/glyph_atlas.hpp"

#include <gtest/gtest.h>

#include "engine/text/font.hpp"

using namespace Engine;

namespace {

// The coverage the atlas holds under a glyph's rectangle, summed.
int CoverageUnder(const GlyphAtlas& atlas, const GlyphAtlas::Glyph& g) {
  const auto& t = *atlas.Texture();
  const int x0 = static_cast<int>(g.uv.x * t.Width() + 0.5f),
            y0 = static_cast<int>(g.uv.y * t.Height() + 0.5f);
  int sum = 0;
  for (int y = y0; y < y0 + g.height; ++y)
    for (int x = x0; x < x0 + g.width; ++x)
      sum += t.GetPixel(x, y).a;
  return sum;
}

TEST(GlyphAtlasTest, RasterisesEachGlyphOnceBesideAWhiteBlock) {
  auto font = Font::Default();
  if (!font) GTEST_SKIP() << "no font installed";
  GlyphAtlas atlas(128);
  const GlyphAtlas::Glyph& a = atlas.Get(*font, 'A', 32);
  EXPECT_GT(a.width, 10);
  EXPECT_GT(a.height, 10);
  EXPECT_GT(a.advance, 10.0f);
  EXPECT_GT(CoverageUnder(atlas, a), 255 * 20)
      << "the glyph's coverage is where its coordinates say";
  EXPECT_EQ(&atlas.Get(*font, 'A', 32), &a) << "kept, not rasterised again";
  EXPECT_EQ(atlas.GlyphCount(), 1);
  EXPECT_EQ(atlas.Get(*font, ' ', 32).width, 0) << "a space takes no room";

  const Vector2 white = atlas.WhiteUv();
  const Texture2D& t = *atlas.Texture();
  EXPECT_EQ(
      t.GetPixel(static_cast<int>(white.x * t.Width()), static_cast<int>(white.y * t.Height())).a,
      255);
}

TEST(GlyphAtlasTest, GrowingKeepsEveryGlyphUnderItsCoordinates) {
  auto font = Font::Default();
  if (!font) GTEST_SKIP() << "no font installed";
  GlyphAtlas atlas(64);
  const uint64_t generation = atlas.Generation();
  const int firstCoverage = CoverageUnder(atlas, atlas.Get(*font, 'W', 40));
  for (uint32_t c = 'a'; c <= 'z'; ++c)
    atlas.Get(*font, c, 40);
  EXPECT_GT(atlas.Texture()->Width(), 64);
  EXPECT_NE(atlas.Generation(), generation);
  EXPECT_EQ(CoverageUnder(atlas, atlas.Get(*font, 'W', 40)), firstCoverage);
  const Vector2 white = atlas.WhiteUv();
  const Texture2D& t = *atlas.Texture();
  EXPECT_EQ(
      t.GetPixel(static_cast<int>(white.x * t.Width()), static_cast<int>(white.y * t.Height())).a,
      255);
  EXPECT_FALSE(atlas.ClearIfFull());
}

}  // namespace
