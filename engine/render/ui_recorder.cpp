// The UI part of a recorded frame: every element of every canvas in drawing order as screen
// triangles. Plain rectangles and texts share the glyph atlas's texture, so runs of them make
// one batch; a sprite or raw image of its own texture starts another.
#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/render/glyph_atlas.hpp"
#include "engine/render/render_module.hpp"
#include "engine/render/ui_geometry.hpp"
#include "engine/text/font.hpp"
#include "engine/ui/ui.hpp"

namespace Engine {

namespace {

Vector2 Xy(const Vector3& v) {
  return {v.x, v.y};
}

UICorners CornersOf(const UiDrawItem& item) {
  return {Xy(item.corners[0]), Xy(item.corners[1]), Xy(item.corners[2]), Xy(item.corners[3])};
}

// The corners of a sub-rectangle given in 0..1 of the element's rectangle.
UICorners Sub(const UICorners& c, float s0, float t0, float s1, float t1) {
  return {PointIn(c, {s0, t0}), PointIn(c, {s0, t1}), PointIn(c, {s1, t1}), PointIn(c, {s1, t0})};
}

// Shrinks the corners to the sprite's aspect, centred, as "preserve aspect" asks.
UICorners FitAspect(const UICorners& c, const Rect& rect, Vector2 spriteSize) {
  if (spriteSize.x <= 0 || spriteSize.y <= 0 || rect.width <= 0 || rect.height <= 0) return c;
  const float want = spriteSize.x / spriteSize.y, have = rect.width / rect.height;
  if (want > have) {
    const float h = have / want;
    return Sub(c, 0.0f, 0.5f - h * 0.5f, 1.0f, 0.5f + h * 0.5f);
  }
  const float w = want / have;
  return Sub(c, 0.5f - w * 0.5f, 0.0f, 0.5f + w * 0.5f, 1.0f);
}

// Nine slices: the border (sprite pixels, taken as local units) keeps its size; the middle
// stretches. Borders wider than the element shrink to fit.
void AddSliced(UIBatcher& b, const UICorners& c, const Rect& rect, const Sprite& sprite,
               Color32 color) {
  const Rect uv = sprite.UvRect();
  const Vector4 border = sprite.border;  // Left, bottom, right, top.
  const float sx = border.x + border.z > rect.width && rect.width > 0
                       ? rect.width / (border.x + border.z)
                       : 1.0f;
  const float sy = border.y + border.w > rect.height && rect.height > 0
                       ? rect.height / (border.y + border.w)
                       : 1.0f;
  const float s[4] = {0, rect.width > 0 ? border.x * sx / rect.width : 0,
                      rect.width > 0 ? 1 - border.z * sx / rect.width : 1, 1};
  const float t[4] = {0, rect.height > 0 ? border.y * sy / rect.height : 0,
                      rect.height > 0 ? 1 - border.w * sy / rect.height : 1, 1};
  const float w = sprite.rect.width, h = sprite.rect.height;
  const float u[4] = {uv.x, uv.x + (w > 0 ? border.x / w : 0) * uv.width,
                      uv.x + (w > 0 ? 1 - border.z / w : 1) * uv.width, uv.x + uv.width};
  const float v[4] = {uv.y, uv.y + (h > 0 ? border.y / h : 0) * uv.height,
                      uv.y + (h > 0 ? 1 - border.w / h : 1) * uv.height, uv.y + uv.height};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) {
      if (s[x + 1] <= s[x] || t[y + 1] <= t[y]) continue;
      b.Quad(Sub(c, s[x], t[y], s[x + 1], t[y + 1]),
             Rect(u[x], v[y], u[x + 1] - u[x], v[y + 1] - v[y]), color);
    }
}

UIFill FillOf(const Image& image) {
  UIFill f;
  f.method = static_cast<UIFill::Method>(static_cast<int>(image.GetFillMethod()));
  f.origin = image.GetFillOrigin();
  f.amount = image.GetFillAmount();
  f.clockwise = image.GetFillClockwise();
  return f;
}

// Returns true when the element produced geometry.
bool RecordItem(UIBatcher& b, GlyphAtlas& atlas, const UiDrawItem& item) {
  Color color = item.color;
  float grey = 0.0f;
  if (const auto& material = item.graphic->GetMaterial()) {
    color = color * material->GetColor();
    grey = material->GetFloat(kGrayscaleProperty);
  }
  if (color.a <= 0.0f) return false;
  const Color32 c32(color);
  b.SetClip(item.clipped ? &item.clipRect : nullptr);
  const UICorners corners = CornersOf(item);
  const Vector2 white = atlas.WhiteUv();
  const Rect whiteUv(white.x, white.y, 0.0f, 0.0f);

  switch (item.graphic->GetKind()) {
    case Graphic::Kind::Image: {
      const auto& image = static_cast<const Image&>(*item.graphic);
      const std::shared_ptr<Sprite>& sprite = image.GetSprite();
      const bool textured = sprite && sprite->texture;
      b.Begin(textured ? &sprite->texture : &atlas.Texture(), grey);
      const Rect uv = textured ? sprite->UvRect() : whiteUv;
      const UICorners shown = textured && image.GetPreserveAspect()
                                  ? FitAspect(corners, item.rect, sprite->Size())
                                  : corners;
      if (image.GetType() == Image::Type::Filled) {
        const UIFill fill = FillOf(image);
        AddImage(b, shown, uv, c32, &fill);
      } else if (image.GetType() == Image::Type::Sliced && textured) {
        AddSliced(b, shown, item.rect, *sprite, c32);
      } else {
        AddImage(b, shown, uv, c32);
      }
      return true;
    }
    case Graphic::Kind::RawImage: {
      const auto& raw = static_cast<const RawImage&>(*item.graphic);
      const bool textured = static_cast<bool>(raw.GetTexture());
      b.Begin(textured ? &raw.GetTexture() : &atlas.Texture(), grey);
      AddImage(b, corners, textured ? raw.GetUvRect() : whiteUv, c32);
      return true;
    }
    case Graphic::Kind::Text: {
      const auto& text = static_cast<const Text&>(*item.graphic);
      const std::shared_ptr<Font> font = text.GetFont();
      if (!font || text.GetText().empty()) return false;
      b.Begin(&atlas.Texture(), grey);
      int drawn = 0;
      for (const Text::Line& line : text.LayoutLines())
        drawn += AddTextLine(b, atlas, *font, line.text, text.GetFontSize(), item.localToScreen,
                             {line.x, line.baseline}, c32);
      return drawn > 0;
    }
  }
  return false;
}

void ClearUi(RenderFrame& f) {
  f.uiVertices.clear();
  f.uiIndices.clear();
  f.uiBatches.clear();
  f.uiElements = 0;
}

}  // namespace

void RecordCanvases(RenderModule& m) {
  RenderFrame& f = m.frame;
  if (m.atlas.ClearIfFull()) Log::Warning("Renderer: the glyph atlas was full and starts over");
  // Growing the atlas moves the glyphs already placed: the UI is then recorded once more.
  for (int attempt = 0; attempt < 2; ++attempt) {
    ClearUi(f);
    const uint64_t generation = m.atlas.Generation();
    UIBatcher batcher(f);
    std::vector<UIPiece>& pieces = m.pieces;
    pieces.clear();
    const Canvas* canvas = nullptr;
    int run = -1;
    for (const UiDrawItem& item : UI::GetDrawList()) {
      if (item.graphic == nullptr) continue;
      if (item.canvas != canvas || run < 0) ++run, canvas = item.canvas;
      const auto first = static_cast<uint32_t>(f.uiIndices.size());
      if (!RecordItem(batcher, m.atlas, item)) continue;
      ++f.uiElements;
      const auto count = static_cast<uint32_t>(f.uiIndices.size()) - first;
      if (count > 0) pieces.push_back({batcher.Texture(), first, count, run});
    }
    if (m.atlas.Generation() != generation) continue;
    BatchPieces(f, pieces);
    break;
  }
}

}  // namespace Engine
