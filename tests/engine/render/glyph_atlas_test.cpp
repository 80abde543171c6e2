// The glyph atlas: glyphs rasterised once where their coverage lands, a white block for solid
// quads, and coordinates that stay right when the atlas grows.
#include "engine/render/glyph_atlas.hpp"

#include <gtest/gtest.h>

#include <vector>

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

TEST(GlyphAtlasTest, TheSpaceAGrowthAddsBesideTheOldImageIsFilledBeforeTheNextGrowth) {
  auto font = Font::Default();
  if (!font) GTEST_SKIP() << "no font installed";
  GlyphAtlas atlas(64);
  long area = 0;
  int size = 64;
  std::vector<double> filled;  // The share of the old atlas the glyphs covered at each growth.
  for (int px = 6; px <= 60; px += 3)
    for (uint32_t c = 'a'; c <= 'z'; ++c) {
      const GlyphAtlas::Glyph& g = atlas.Get(*font, c, px);
      if (atlas.Texture()->Width() != size) {
        filled.push_back(static_cast<double>(area) / (static_cast<double>(size) * size));
        size = atlas.Texture()->Width();
      }
      area += static_cast<long>(g.width) * g.height;
    }
  ASSERT_GE(filled.size(), 3u);
  // Shelves that only ran on below the old image left the space beside it empty: about 40%.
  for (size_t i = 1; i < filled.size(); ++i)
    EXPECT_GT(filled[i], 0.5) << "growth " << i;
  for (uint32_t c = 'a'; c <= 'z'; ++c)
    EXPECT_GT(CoverageUnder(atlas, atlas.Get(*font, c, 60)), 0) << "still where it says";
}

}  // namespace
