// Fonts: measuring, wrapping and rasterising with the game's default font.
#include <gtest/gtest.h>

#include "engine/text/font.hpp"

using namespace Engine;

namespace {

TEST(Font, DefaultFontMeasuresAndRasterises) {
  auto font = Font::Default();
  ASSERT_NE(font, nullptr) << "fonts-dejavu-core must be installed";
  EXPECT_GT(font->LineHeight(40), 40.0f);
  EXPECT_GT(font->Ascent(40), 0.0f);
  EXPECT_LT(font->Descent(40), 0.0f);
  float one = font->MeasureWidth("Level", 40), two = font->MeasureWidth("Level Level", 40);
  EXPECT_GT(two, 2 * one);
  EXPECT_NEAR(font->MeasureWidth("Level", 80), 2 * one, 1.0f);
  auto g = font->Rasterize('A', 40);
  EXPECT_GT(g.width, 10);
  EXPECT_GT(g.height, 10);
  int inked = 0;
  for (uint8_t a : g.alpha)
    inked += a > 128;
  EXPECT_GT(inked, 20);
}

TEST(Font, WrapsAtSpacesSplitsLongWordsAndKeepsLineBreaks) {
  auto font = Font::Default();
  ASSERT_NE(font, nullptr);
  float w = font->MeasureWidth("Tap to", 30) + 1.0f;
  auto lines = font->WrapLines("Tap to grab the human", 30, w);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Tap to");
  for (const auto& l : lines)
    EXPECT_LE(font->MeasureWidth(l, 30), w);
  auto broken = font->WrapLines("a\n\nb", 30, 1000);
  EXPECT_EQ(broken, (std::vector<std::string>{"a", "", "b"}));
  auto split = font->WrapLines("Supercalifragilistic", 30, font->MeasureWidth("Super", 30));
  EXPECT_GE(split.size(), 3u);
}

TEST(Font, Utf8DecodesMultiByteCharactersAndGarbage) {
  EXPECT_EQ(DecodeUtf8("h\xc3\xa9"), (std::vector<uint32_t>{'h', 0xE9}));
  EXPECT_EQ(DecodeUtf8("\xff"), (std::vector<uint32_t>{0xFFFD}));
  EXPECT_EQ(DecodeUtf8("\xe2\x82"), (std::vector<uint32_t>{0xFFFD, 0xFFFD}));
}

TEST(Font, Utf8EncodesEveryLengthBackToTheSameCodePoints) {
  const std::vector<uint32_t> cps = {'a', 0xE9, 0x20AC, 0x1F600};
  std::string text;
  for (uint32_t c : cps)
    AppendUtf8(c, text);
  EXPECT_EQ(text, "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80");
  EXPECT_EQ(DecodeUtf8(text), cps);
  AppendUtf8(0x110000, text);
  EXPECT_EQ(text.size(), 10u) << "past the last code point nothing is written";
}

TEST(Font, GarbageIsNotAFont) {
  std::string error;
  EXPECT_EQ(Font::FromMemory("definitely not a font", &error), nullptr);
  EXPECT_FALSE(error.empty());
}

}  // namespace
