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
  // `texture` must stay valid while the frame is drawn; null draws white. `grey` (0..1) turns
  // what follows to grey.
  void Begin(const std::shared_ptr<Texture2D>* texture, float grey = 0.0f);
  // What follows is cut to this screen rectangle (a mask); null for no cut.
  void SetClip(const Rect* clip);
  const std::shared_ptr<Texture2D>* Texture() const { return texture_; }
  // A polygon given as a fan around its first point; `uv` per point.
  void Fan(const Vector2* points, const Vector2* uv, int count, Color32 color);
  void Quad(const UICorners& corners, const Rect& uvRect, Color32 color);

 private:
  void Emit(const Vector2* points, const Vector2* uv, int count, Color32 color);

  RenderFrame& frame_;
  const std::shared_ptr<Texture2D>* texture_ = nullptr;
  float grey_ = 0.0f;
  bool clipped_ = false;
  Rect clip_;
};

// One element's triangles in a frame, for regrouping by texture.
struct UIPiece {
  const std::shared_ptr<Texture2D>* texture;
  uint32_t firstIndex, indexCount;
  int run;  // Pieces of one run may change places; runs keep their order (one canvas each).
};

// Rewrites the frame's indices and batches so that pieces with the same texture draw together
// where nothing of another texture overlapping them has to come between: a piece goes after
// every earlier piece of its run it overlaps, and after those of other textures in a later
// layer. What the screen shows does not change; the batches get fewer.
void BatchPieces(RenderFrame& frame, const std::vector<UIPiece>& pieces);

// The part of a rectangle a fill shows, as a polygon in the rectangle's own 0..1 coordinates
// (a fan around its first point); empty when nothing shows.
std::vector<Vector2> FillPolygon(const UIFill& fill);

// Maps 0..1 rectangle coordinates onto the corners.
Vector2 PointIn(const UICorners& corners, Vector2 st);

// An image: its texture's `uvRect` stretched over the corners, or the filled part of it.
void AddImage(UIBatcher& batcher, const UICorners& corners, const Rect& uvRect, Color32 color,
              const UIFill* fill = nullptr);

// The pixel size glyphs are rasterised at for text shown `shownSize` pixels high: exact up to 64,
// then to the nearest 4 up to 128 and the nearest 8 above.
int GlyphPixelSize(float shownSize);

// Glyph quads of one laid-out line of text. `origin` is the line's left end on its baseline and
// `fontSize` the em size, both in the element's local space, which `localToScreen` maps to
// pixels; glyphs are rasterised at the size they show at. Returns the glyphs drawn.
int AddTextLine(UIBatcher& batcher, GlyphAtlas& atlas, const Font& font, std::string_view line,
                float fontSize, const Matrix4x4& localToScreen, Vector2 origin, Color32 color);

}  // namespace Engine
