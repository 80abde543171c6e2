// TrueType fonts: metrics, measuring, wrapping and glyph rasterising for UI texts.
// Sizes are the em size in pixels. Text is UTF-8; characters a font lacks draw as its box glyph.
// A font remembers the metrics it has looked up; use it from the main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

std::vector<uint32_t> DecodeUtf8(std::string_view text);
// Appends one code point; values past U+10FFFF append nothing.
void AppendUtf8(uint32_t codepoint, std::string& out);

class Font {
 public:
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  static std::shared_ptr<Font> Load(const std::string& path, std::string* error = nullptr);
  static std::shared_ptr<Font> FromMemory(std::string data, std::string* error = nullptr);
  // The regular and bold game fonts (DejaVu Sans); loaded once, null if no font file is found
  // (an error is logged once). The environment variable HG_FONT_DIR can point to another folder.
  static std::shared_ptr<Font> Default();
  static std::shared_ptr<Font> DefaultBold();

  float Ascent(float size) const;   // Above the baseline, positive.
  float Descent(float size) const;  // Below the baseline, negative.
  float LineHeight(float size) const;
  float Advance(uint32_t codepoint, float size) const;
  float Kerning(uint32_t left, uint32_t right, float size) const;
  float MeasureWidth(std::string_view text, float size) const;
  // Whether the font draws the character itself rather than its box glyph.
  bool HasGlyph(uint32_t codepoint) const;
  // Lines of at most `maxWidth` pixels: breaks at spaces, splits words longer than a line,
  // keeps explicit line breaks. A `maxWidth` of 0 or less only splits at line breaks.
  std::vector<std::string> WrapLines(std::string_view text, float size, float maxWidth) const;

  struct PlacedGlyph {
    uint32_t codepoint;
    float x;        // Pen position of the glyph's origin from the line start.
    float advance;  // Including kerning with the next glyph.
  };
  std::vector<PlacedGlyph> LayoutLine(std::string_view text, float size) const;

  struct GlyphBitmap {
    int width = 0, height = 0;
    int xOffset = 0, yOffset = 0;  // From the pen position to the bitmap's top left; y down.
    float advance = 0.0f;
    std::vector<uint8_t> alpha;  // Rows top to bottom.
  };
  GlyphBitmap Rasterize(uint32_t codepoint, float size) const;

  const std::string& Name() const { return name_; }

 private:
  Font() = default;
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string name_;
};

}  // namespace Engine
