// UI geometry: batching, fills as polygons (linear clips and radial sweeps around a centre on the
// rectangle), and text laid out line by line from the glyph atlas.
#include "engine/render/ui_geometry.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/glyph_atlas.hpp"
#include "engine/text/font.hpp"

namespace Engine {

namespace {

constexpr float kTau = 6.28318530718f;

// Where the ray from `c` at angle `a` (radians, 0 along +x, counter-clockwise) leaves the unit
// square (c is inside or on it).
Vector2 Exit(Vector2 c, float a) {
  const float dx = std::cos(a), dy = std::sin(a);
  float t = 1e9f;
  if (dx > 1e-6f) t = std::min(t, (1.0f - c.x) / dx);
  if (dx < -1e-6f) t = std::min(t, -c.x / dx);
  if (dy > 1e-6f) t = std::min(t, (1.0f - c.y) / dy);
  if (dy < -1e-6f) t = std::min(t, -c.y / dy);
  return {c.x + dx * t, c.y + dy * t};
}

// A sweep of `sweep` radians (negative: clockwise) from angle `start` around `c`.
std::vector<Vector2> Sweep(Vector2 c, float start, float sweep) {
  std::vector<Vector2> poly = {c, Exit(c, start)};
  // The square's corners passed on the way, in sweep order.
  const Vector2 corners[4] = {{1, 1}, {0, 1}, {0, 0}, {1, 0}};
  struct Passed {
    float along;
    Vector2 p;
  };
  std::vector<Passed> passed;
  for (const Vector2& k : corners) {
    const Vector2 d = k - c;
    if (d.SqrMagnitude() < 1e-10f) continue;  // The centre is this corner.
    float rel = std::atan2(d.y, d.x) - start;
    if (sweep < 0) rel = -rel;
    rel = std::fmod(rel, kTau);
    if (rel < 0) rel += kTau;
    if (rel > 1e-5f && rel < std::fabs(sweep) - 1e-5f) passed.push_back({rel, k});
  }
  std::sort(passed.begin(), passed.end(),
            [](const Passed& a, const Passed& b) { return a.along < b.along; });
  for (const Passed& p : passed)
    poly.push_back(p.p);
  poly.push_back(Exit(c, start + sweep));
  return poly;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Batching.

void UIBatcher::Begin(const std::shared_ptr<Texture2D>* texture) {
  texture_ = texture;
}

void UIBatcher::Fan(const Vector2* points, const Vector2* uv, int count, Color32 color) {
  if (count < 3) return;
  const auto base = static_cast<uint32_t>(frame_.uiVertices.size());
  for (int i = 0; i < count; ++i)
    frame_.uiVertices.push_back({points[i].x, points[i].y, uv[i].x, uv[i].y, color});
  const auto first = static_cast<uint32_t>(frame_.uiIndices.size());
  for (int i = 1; i + 1 < count; ++i) {
    frame_.uiIndices.push_back(base);
    frame_.uiIndices.push_back(base + static_cast<uint32_t>(i));
    frame_.uiIndices.push_back(base + static_cast<uint32_t>(i + 1));
  }
  const auto added = static_cast<uint32_t>(frame_.uiIndices.size()) - first;
  auto& batches = frame_.uiBatches;
  const auto same = [&](const std::shared_ptr<Texture2D>* a, const std::shared_ptr<Texture2D>* b) {
    const Texture2D* ta = a != nullptr ? a->get() : nullptr;
    const Texture2D* tb = b != nullptr ? b->get() : nullptr;
    return ta == tb;
  };
  if (!batches.empty() && same(batches.back().texture, texture_))
    batches.back().indexCount += added;
  else
    batches.push_back({texture_, first, added});
}

void UIBatcher::Quad(const UICorners& c, const Rect& r, Color32 color) {
  const Vector2 uv[4] = {
      {r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
  Fan(c.data(), uv, 4, color);
}

// ---------------------------------------------------------------------------------------------
// Images and fills.

Vector2 PointIn(const UICorners& c, Vector2 st) {
  // Bilinear over bottom left (0), top left (1), top right (2), bottom right (3).
  const Vector2 bottom = c[0] + (c[3] - c[0]) * st.x;
  const Vector2 top = c[1] + (c[2] - c[1]) * st.x;
  return bottom + (top - bottom) * st.y;
}

std::vector<Vector2> FillPolygon(const UIFill& fill) {
  const float amount = std::clamp(fill.amount, 0.0f, 1.0f);
  if (amount <= 0.0f) return {};
  using M = UIFill::Method;
  if (fill.method == M::Horizontal || fill.method == M::Vertical) {
    const bool fromFar = fill.origin == 1;
    const float lo = fromFar ? 1.0f - amount : 0.0f, hi = fromFar ? 1.0f : amount;
    if (fill.method == M::Horizontal) return {{lo, 0}, {lo, 1}, {hi, 1}, {hi, 0}};
    return {{0, lo}, {0, hi}, {1, hi}, {1, lo}};
  }
  if (amount >= 1.0f && fill.method == M::Radial360) return {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  const float dir = fill.clockwise ? -1.0f : 1.0f;
  const int o = ((fill.origin % 4) + 4) % 4;
  if (fill.method == M::Radial90) {
    // From the corner, sweeping from one of its edges across the square.
    const Vector2 corner[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    // Clockwise from bottom left starts along the left edge (up) and turns to the bottom edge.
    const float cwStart[4] = {kTau / 4, 0, -kTau / 4, kTau / 2};
    const float start = fill.clockwise ? cwStart[o] : cwStart[o] - kTau / 4;
    return Sweep(corner[o], start, dir * amount * kTau / 4);
  }
  // Radial180 pivots on an edge's midpoint, Radial360 on the centre; both start from the origin
  // edge's side.
  const Vector2 edgeMid[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
  const float outward[4] = {-kTau / 4, kTau / 2, kTau / 4, 0};  // Towards the origin edge.
  if (fill.method == M::Radial180) {
    // Starts along the edge, one way or the other, and sweeps over the half above it.
    const float inward = outward[o] + kTau / 2;
    const float start = fill.clockwise ? inward + kTau / 4 : inward - kTau / 4;
    return Sweep(edgeMid[o], start, dir * amount * kTau / 2);
  }
  return Sweep({0.5f, 0.5f}, outward[o], dir * amount * kTau);
}

void AddImage(UIBatcher& batcher, const UICorners& corners, const Rect& uvRect, Color32 color,
              const UIFill* fill) {
  if (fill == nullptr) {
    batcher.Quad(corners, uvRect, color);
    return;
  }
  const std::vector<Vector2> poly = FillPolygon(*fill);
  if (poly.size() < 3) return;
  std::vector<Vector2> points(poly.size()), uv(poly.size());
  for (size_t i = 0; i < poly.size(); ++i) {
    points[i] = PointIn(corners, poly[i]);
    uv[i] = {uvRect.x + poly[i].x * uvRect.width, uvRect.y + poly[i].y * uvRect.height};
  }
  batcher.Fan(points.data(), uv.data(), static_cast<int>(points.size()), color);
}

// ---------------------------------------------------------------------------------------------
// Text.

int AddText(UIBatcher& batcher, GlyphAtlas& atlas, const Font& font, std::string_view text,
            const Rect& rect, const UITextStyle& style) {
  const int pixelSize = std::max(1, static_cast<int>(std::lround(style.size)));
  const float size = static_cast<float>(pixelSize);
  const std::vector<std::string> lines = font.WrapLines(text, size, style.wrap ? rect.width : 0.0f);
  const float lineHeight = font.LineHeight(size) * style.lineSpacing;
  const float ascent = font.Ascent(size);
  const float block = lineHeight * static_cast<float>(std::max<size_t>(1, lines.size()));
  // The baseline of the first line, from the rect's top, middle or bottom.
  float top = rect.YMax();
  if (style.vertical == 0) top = rect.y + (rect.height + block) * 0.5f;
  if (style.vertical < 0) top = rect.y + block;
  float baseline = top - ascent;

  batcher.Begin(&atlas.Texture());
  int drawn = 0;
  for (const std::string& line : lines) {
    const float width = font.MeasureWidth(line, size);
    float x = rect.x;
    if (style.horizontal == 0) x = rect.x + (rect.width - width) * 0.5f;
    if (style.horizontal > 0) x = rect.XMax() - width;
    x = std::floor(x + 0.5f);  // Whole pixels keep glyphs sharp.
    const float y = std::floor(baseline + 0.5f);
    for (const Font::PlacedGlyph& pg : font.LayoutLine(line, size)) {
      const GlyphAtlas::Glyph& g = atlas.Get(font, pg.codepoint, pixelSize);
      if (g.width == 0 || g.height == 0) continue;
      const float left = x + std::floor(pg.x + 0.5f) + static_cast<float>(g.xOffset);
      const float topY = y - static_cast<float>(g.yOffset);
      const float bottomY = topY - static_cast<float>(g.height);
      const float right = left + static_cast<float>(g.width);
      batcher.Quad({Vector2(left, bottomY), Vector2(left, topY), Vector2(right, topY),
                    Vector2(right, bottomY)},
                   g.uv, style.color);
      ++drawn;
    }
    baseline -= lineHeight;
  }
  return drawn;
}

}  // namespace Engine
