// The glyph atlas: a shelf packer over one RGBA texture (white, coverage in alpha), grown by
// doubling into new free regions, with a 4 x 4 white block in its top left corner.
#include "engine/render/glyph_atlas.hpp"

#include <algorithm>
#include <cstring>

#include "engine/text/font.hpp"

namespace Engine {

namespace {
constexpr int kPadding = 1;  // Between glyphs, so bilinear sampling does not bleed.
constexpr int kWhite = 4;
}  // namespace

GlyphAtlas::GlyphAtlas(int size) {
  Reset(std::clamp(size, 64, kMaxSize));
}

void GlyphAtlas::Reset(int size) {
  size_ = size;
  texture_ = Texture2D::Create(size, size, Color32(255, 255, 255, 0));
  texture_->name = "Glyph Atlas";
  glyphs_.clear();
  for (int y = 0; y < kWhite; ++y)
    for (int x = 0; x < kWhite; ++x)
      texture_->SetPixel(x, size - 1 - y, Color32(255, 255, 255, 255));
  texture_->Apply();
  regions_.clear();
  regions_.push_back(Region{0, 0, size, size, kWhite + kPadding, 0, kWhite});
  full_ = false;
  ++generation_;
}

Vector2 GlyphAtlas::WhiteUv() const {
  const float s = static_cast<float>(size_);
  return {(kWhite * 0.5f) / s, 1.0f - (kWhite * 0.5f) / s};
}

bool GlyphAtlas::Place(int w, int h, int* x, int* y) {
  // Shelves fill each free region left to right, top to bottom; the first region with room
  // takes the glyph.
  for (Region& r : regions_) {
    if (w + kPadding > r.x1 - r.x0 || h + kPadding > r.y1 - r.y0) continue;
    int shelfX = r.shelfX, shelfY = r.shelfY, shelfHeight = r.shelfHeight;
    if (shelfX + w + kPadding > r.x1) {  // Next shelf.
      shelfY += shelfHeight + kPadding;
      shelfX = r.x0;
      shelfHeight = 0;
    }
    if (shelfY + h + kPadding > r.y1) continue;
    *x = shelfX;
    *y = shelfY;
    r.shelfX = shelfX + w + kPadding;
    r.shelfY = shelfY;
    r.shelfHeight = std::max(shelfHeight, h);
    return true;
  }
  return false;
}

// Doubles the texture, keeping every glyph where it is (in pixels from the top left).
bool GlyphAtlas::Grow() {
  if (size_ >= kMaxSize) return false;
  const int old = size_;
  const int grown = size_ * 2;
  auto bigger = Texture2D::Create(grown, grown, Color32(255, 255, 255, 0));
  bigger->name = texture_->name;
  for (int y = 0; y < old; ++y)
    std::memcpy(&bigger->MutablePixels()[static_cast<size_t>(grown - old + y) * grown],
                &texture_->Pixels()[static_cast<size_t>(y) * old], sizeof(Color32) * old);
  const float k = static_cast<float>(old) / static_cast<float>(grown);
  for (auto& [key, g] : glyphs_) {
    // v is measured from the bottom, and the old image now sits at the top.
    g.uv = Rect(g.uv.x * k, 1.0f - k + g.uv.y * k, g.uv.width * k, g.uv.height * k);
  }
  texture_ = std::move(bigger);
  texture_->Apply();
  ++generation_;
  // The old image keeps its shelves; the new space beside it and below it are two more regions
  // (continuing the old shelves across the whole width would leave the space above them empty).
  regions_.push_back(Region{old, 0, grown, old, old, 0, 0});
  regions_.push_back(Region{0, old, grown, grown, 0, old, 0});
  size_ = grown;
  return true;
}

const GlyphAtlas::Glyph& GlyphAtlas::Get(const Font& font, uint32_t codepoint, int pixelSize) {
  pixelSize = std::max(1, pixelSize);
  const Key key{&font, codepoint, pixelSize};
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;

  Font::GlyphBitmap bitmap = font.Rasterize(codepoint, static_cast<float>(pixelSize));
  Glyph g;
  g.width = bitmap.width;
  g.height = bitmap.height;
  g.xOffset = bitmap.xOffset;
  g.yOffset = bitmap.yOffset;
  g.advance = bitmap.advance;
  if (g.width > 0 && g.height > 0) {
    int x = 0, y = 0;
    while (!Place(g.width, g.height, &x, &y)) {
      if (!Grow()) {
        // Full at the largest size: this glyph is not drawn now; the atlas starts over later.
        full_ = true;
        g.width = g.height = 0;
        return glyphs_.emplace(key, g).first->second;
      }
    }
    for (int row = 0; row < g.height; ++row)
      for (int col = 0; col < g.width; ++col) {
        const uint8_t a = bitmap.alpha[static_cast<size_t>(row) * g.width + col];
        texture_->SetPixel(x + col, size_ - 1 - (y + row), Color32(255, 255, 255, a));
      }
    texture_->Apply();
    const float s = static_cast<float>(size_);
    g.uv = Rect(x / s, 1.0f - (y + g.height) / s, g.width / s, g.height / s);
  }
  return glyphs_.emplace(key, g).first->second;
}

bool GlyphAtlas::ClearIfFull() {
  if (!full_) return false;
  Reset(size_);
  return true;
}

}  // namespace Engine
