// Screen-space UI geometry for the renderer: quads of images (whole or filled), glyph quads of
// texts, and the batcher that joins consecutive triangles sharing a texture into one draw.
// Points are pixels from the bottom left. A rectangle is given by its four corners (bottom left,
// top left, top right, bottom right), so rotated and scaled elements come out right.
#pragma once

#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/math/math.hpp"
#include "engine/render/renderer.hpp"

namespace Engine {

class Font;
class GlyphAtlas;

using UICorners = std::array<Vector2, 4>;  // Bottom left, top left, top right, bottom right.

// How much of an image a filled image shows.
struct UIFill {
  enum class Method { Horizontal, Vertical, Radial90, Radial180, Radial360 };
  Method method = Method::Horizontal;
  // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial90: the corner 0 bottom left,
  // 1 top left, 2 top right, 3 bottom right. Radial180 and Radial360: the edge 0 bottom,
  // 1 left, 2 top, 3 right.
  int origin = 0;
  float amount = 1.0f;  // 0..1
  bool clockwise = true;
};

// Gathers UI triangles in drawing order into a frame, opening a new batch when the texture
// changes.
class UIBatcher {
 public:
  explicit UIBatcher(RenderFrame& frame) : frame_(frame) {}
  // `texture` must stay valid while the frame is drawn; null draws white.
  void Begin(const std::shared_ptr<Texture2D>* texture);
  // A polygon given as a fan around its first point; `uv` per point.
  void Fan(const Vector2* points, const Vector2* uv, int count, Color32 color);
  void Quad(const UICorners& corners, const Rect& uvRect, Color32 color);

 private:
  RenderFrame& frame_;
  const std::shared_ptr<Texture2D>* texture_ = nullptr;
};

// The part of a rectangle a fill shows, as a polygon in the rectangle's own 0..1 coordinates
// (a fan around its first point); empty when nothing shows.
std::vector<Vector2> FillPolygon(const UIFill& fill);

// Maps 0..1 rectangle coordinates onto the corners.
Vector2 PointIn(const UICorners& corners, Vector2 st);

// An image: its texture's `uvRect` stretched over the corners, or the filled part of it.
void AddImage(UIBatcher& batcher, const UICorners& corners, const Rect& uvRect, Color32 color,
              const UIFill* fill = nullptr);

struct UITextStyle {
  float size = 32.0f;  // Pixels.
  // Horizontal: -1 left, 0 centre, 1 right. Vertical: 1 top, 0 middle, -1 bottom.
  int horizontal = -1;
  int vertical = 1;
  bool wrap = true;
  float lineSpacing = 1.0f;
  Color32 color;
};

// Glyph quads of `text` laid out inside the axis-aligned `rect` (pixels); lines wrap at the
// rect's width when asked and may run past its height. Returns the glyphs drawn.
int AddText(UIBatcher& batcher, GlyphAtlas& atlas, const Font& font, std::string_view text,
            const Rect& rect, const UITextStyle& style);

}  // namespace Engine
