// Glyphs of the UI's texts rasterised once into one texture, beside a block of white texels, so
// text and untextured images share a texture and draw in the same batch.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/math/math.hpp"
#include "engine/render/texture.hpp"

namespace Engine {

class Font;

class GlyphAtlas {
 public:
  struct Glyph {
    Rect uv;                       // In the atlas; y up (v of the bitmap's bottom row first).
    int width = 0, height = 0;     // Pixels; 0 for a glyph with nothing to draw (a space).
    int xOffset = 0, yOffset = 0;  // From the pen to the bitmap's top left, y down.
    float advance = 0.0f;
  };

  // `size` pixels square to start with; the atlas doubles up to kMaxSize when it fills.
  explicit GlyphAtlas(int size = 512);
  static constexpr int kMaxSize = 4096;

  // The glyph of `codepoint` in `font` at `pixelSize` (at least 1), rasterised on first use.
  // The reference is valid until the atlas is cleared.
  const Glyph& Get(const Font& font, uint32_t codepoint, int pixelSize);
  // A texture coordinate inside the white block.
  Vector2 WhiteUv() const;
  // White pixels with the glyphs' coverage as alpha; row 0 at the bottom.
  const std::shared_ptr<Texture2D>& Texture() const { return texture_; }
  int GlyphCount() const { return static_cast<int>(glyphs_.size()); }
  // Moves whenever texture coordinates handed out before become wrong (the atlas grew or was
  // cleared): geometry made with them must be made again.
  uint64_t Generation() const { return generation_; }
  // Clears a full atlas at its largest size, so a later frame rasterises what it needs again.
  // Call between frames; true when it cleared.
  bool ClearIfFull();

 private:
  struct Key {
    const Font* font;
    uint32_t codepoint;
    int size;
    bool operator==(const Key& o) const {
      return font == o.font && codepoint == o.codepoint && size == o.size;
    }
  };
  struct KeyHash {
    size_t operator()(const Key& k) const {
      return std::hash<const void*>()(k.font) ^
             (std::hash<uint64_t>()((uint64_t(k.codepoint) << 16) ^ uint64_t(k.size)) * 31);
    }
  };
  void Reset(int size);
  // A free place for a w x h block (pixels from the top left of the atlas); false when full.
  bool Place(int w, int h, int* x, int* y);
  bool Grow();

  // A free rectangle (pixels from the top left, end exclusive) filled by shelves.
  struct Region {
    int x0, y0, x1, y1;
    int shelfX, shelfY, shelfHeight;
  };

  std::shared_ptr<Texture2D> texture_;
  std::unordered_map<Key, Glyph, KeyHash> glyphs_;
  int size_ = 0;
  std::vector<Region> regions_;
  bool full_ = false;
  uint64_t generation_ = 0;
};

}  // namespace Engine
