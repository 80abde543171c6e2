// UI geometry: batching, fills as polygons (linear clips and radial sweeps around a centre on the
// rectangle), and text laid out line by line from the glyph atlas.
#include "engine/render/ui_geometry.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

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

void UIBatcher::Begin(const std::shared_ptr<Texture2D>* texture, float grey) {
  texture_ = texture;
  grey_ = std::clamp(grey, 0.0f, 1.0f);
}

void UIBatcher::SetClip(const Rect* clip) {
  clipped_ = clip != nullptr;
  if (clip != nullptr) clip_ = *clip;
}

void UIBatcher::Fan(const Vector2* points, const Vector2* uv, int count, Color32 color) {
  if (count < 3) return;
  if (!clipped_) {
    Emit(points, uv, count, color);
    return;
  }
  // Each triangle of the fan cut to the mask's rectangle, texture coordinates carried along.
  struct V {
    Vector2 p, t;
  };
  for (int i = 1; i + 1 < count; ++i) {
    std::vector<V> poly = {{points[0], uv[0]}, {points[i], uv[i]}, {points[i + 1], uv[i + 1]}};
    const float edges[4] = {clip_.x, clip_.XMax(), clip_.y, clip_.YMax()};
    for (int e = 0; e < 4 && !poly.empty(); ++e) {
      const bool xAxis = e < 2, keepAbove = e % 2 == 0;
      auto inside = [&](const V& v) {
        const float c = xAxis ? v.p.x : v.p.y;
        return keepAbove ? c >= edges[e] : c <= edges[e];
      };
      std::vector<V> out;
      for (size_t k = 0; k < poly.size(); ++k) {
        const V& a = poly[k];
        const V& b = poly[(k + 1) % poly.size()];
        if (inside(a)) out.push_back(a);
        if (inside(a) != inside(b)) {
          const float ca = xAxis ? a.p.x : a.p.y, cb = xAxis ? b.p.x : b.p.y;
          const float t = (edges[e] - ca) / (cb - ca);
          out.push_back({a.p + (b.p - a.p) * t, a.t + (b.t - a.t) * t});
        }
      }
      poly = std::move(out);
    }
    if (poly.size() < 3) continue;
    std::vector<Vector2> p(poly.size()), t(poly.size());
    for (size_t k = 0; k < poly.size(); ++k)
      p[k] = poly[k].p, t[k] = poly[k].t;
    Emit(p.data(), t.data(), static_cast<int>(p.size()), color);
  }
}

void UIBatcher::Emit(const Vector2* points, const Vector2* uv, int count, Color32 color) {
  const auto base = static_cast<uint32_t>(frame_.uiVertices.size());
  for (int i = 0; i < count; ++i)
    frame_.uiVertices.push_back({points[i].x, points[i].y, uv[i].x, uv[i].y, color, grey_});
  const auto first = static_cast<uint32_t>(frame_.uiIndices.size());
  for (int i = 1; i + 1 < count; ++i) {
    frame_.uiIndices.push_back(base);
    frame_.uiIndices.push_back(base + static_cast<uint32_t>(i));
    frame_.uiIndices.push_back(base + static_cast<uint32_t>(i + 1));
  }
  const auto added = static_cast<uint32_t>(frame_.uiIndices.size()) - first;
  auto& batches = frame_.uiBatches;
  const Texture2D* texture = texture_ != nullptr ? texture_->get() : nullptr;
  if (!batches.empty() &&
      (batches.back().texture != nullptr ? batches.back().texture->get() : nullptr) == texture)
    batches.back().indexCount += added;
  else
    batches.push_back({texture_, first, added});
}

void UIBatcher::Quad(const UICorners& c, const Rect& r, Color32 color) {
  const Vector2 uv[4] = {
      {r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
  Fan(c.data(), uv, 4, color);
}

namespace {

struct Placed {
  Rect bounds;
  const Texture2D* texture;
  int layer;
  size_t order;
};

// Cells over the bounds of a run's pieces, each listing the pieces added so far that reach it.
class OverlapGrid {
 public:
  void Reset(const Placed* pieces, size_t count) {
    pieces_ = pieces;
    for (auto& cell : cells_)
      cell.clear();
    seen_.assign(count, SIZE_MAX);
    if (count == 0) return;
    x0_ = y0_ = 1e30f;
    float x1 = -1e30f, y1 = -1e30f;
    for (size_t i = 0; i < count; ++i) {
      const Rect& b = pieces[i].bounds;
      x0_ = std::min(x0_, b.x), y0_ = std::min(y0_, b.y);
      x1 = std::max(x1, b.XMax()), y1 = std::max(y1, b.YMax());
    }
    // About as many cells as pieces, up to 32 a side.
    const int side = std::clamp(static_cast<int>(std::sqrt(static_cast<float>(count))), 1, kMax);
    cols_ = rows_ = side;
    cellW_ = std::max(1e-3f, (x1 - x0_) / static_cast<float>(cols_));
    cellH_ = std::max(1e-3f, (y1 - y0_) / static_cast<float>(rows_));
    cells_.resize(static_cast<size_t>(cols_ * rows_));
  }
  // Calls `visit` once with each piece added so far that shares a cell with piece `i`.
  template <class Visit>
  void ForEachEarlier(size_t i, const Visit& visit) {
    int c0, r0, c1, r1;
    Span(pieces_[i].bounds, &c0, &r0, &c1, &r1);
    for (int r = r0; r <= r1; ++r)
      for (int c = c0; c <= c1; ++c)
        for (size_t k : cells_[static_cast<size_t>(r * cols_ + c)])
          if (seen_[k] != i) {
            seen_[k] = i;
            visit(k);
          }
  }
  void Add(size_t i) {
    int c0, r0, c1, r1;
    Span(pieces_[i].bounds, &c0, &r0, &c1, &r1);
    for (int r = r0; r <= r1; ++r)
      for (int c = c0; c <= c1; ++c)
        cells_[static_cast<size_t>(r * cols_ + c)].push_back(i);
  }

 private:
  static constexpr int kMax = 32;
  void Span(const Rect& b, int* c0, int* r0, int* c1, int* r1) const {
    const auto cell = [](float t, int count) {
      return t >= 0.0f ? (t < static_cast<float>(count) ? static_cast<int>(t) : count - 1) : 0;
    };
    *c0 = cell((b.x - x0_) / cellW_, cols_), *c1 = cell((b.XMax() - x0_) / cellW_, cols_);
    *r0 = cell((b.y - y0_) / cellH_, rows_), *r1 = cell((b.YMax() - y0_) / cellH_, rows_);
  }

  const Placed* pieces_ = nullptr;
  std::vector<std::vector<size_t>> cells_;
  std::vector<size_t> seen_;
  float x0_ = 0, y0_ = 0, cellW_ = 1, cellH_ = 1;
  int cols_ = 1, rows_ = 1;
};

}  // namespace

void BatchPieces(RenderFrame& frame, const std::vector<UIPiece>& pieces) {
  const size_t n = pieces.size();
  std::vector<Placed> placed(n);
  for (size_t i = 0; i < n; ++i) {
    const UIPiece& p = pieces[i];
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (uint32_t k = 0; k < p.indexCount; ++k) {
      const UIVertex& v = frame.uiVertices[frame.uiIndices[p.firstIndex + k]];
      x0 = std::min(x0, v.x), y0 = std::min(y0, v.y), x1 = std::max(x1, v.x),
      y1 = std::max(y1, v.y);
    }
    placed[i] = {Rect(x0, y0, x1 - x0, y1 - y0), p.texture != nullptr ? p.texture->get() : nullptr,
                 0, i};
  }
  // Layers within a run: after each overlapped earlier piece, one layer later for another texture.
  // Earlier pieces are found through a grid over the pieces' bounds, so a piece is compared only
  // with those that share a cell with it.
  OverlapGrid grid;
  for (size_t begin = 0; begin < n;) {
    size_t end = begin;
    while (end < n && pieces[end].run == pieces[begin].run)
      ++end;
    grid.Reset(placed.data() + begin, end - begin);
    for (size_t i = begin; i < end; ++i) {
      Placed& p = placed[i];
      grid.ForEachEarlier(i - begin, [&](size_t k) {
        const Placed& q = placed[begin + k];
        const Rect &a = p.bounds, &b = q.bounds;
        if (a.x >= b.XMax() || b.x >= a.XMax() || a.y >= b.YMax() || b.y >= a.YMax()) return;
        p.layer = std::max(p.layer, q.layer + (q.texture == p.texture ? 0 : 1));
      });
      grid.Add(i - begin);
    }
    begin = end;
  }
  std::vector<size_t> order(n);
  for (size_t i = 0; i < n; ++i)
    order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    if (pieces[a].run != pieces[b].run) return pieces[a].run < pieces[b].run;
    if (placed[a].layer != placed[b].layer) return placed[a].layer < placed[b].layer;
    if (placed[a].texture != placed[b].texture) return placed[a].texture < placed[b].texture;
    return a < b;
  });
  std::vector<uint32_t> indices;
  indices.reserve(frame.uiIndices.size());
  frame.uiBatches.clear();
  for (size_t i : order) {
    const UIPiece& p = pieces[i];
    const auto first = static_cast<uint32_t>(indices.size());
    indices.insert(indices.end(), frame.uiIndices.begin() + p.firstIndex,
                   frame.uiIndices.begin() + p.firstIndex + p.indexCount);
    auto& batches = frame.uiBatches;
    if (!batches.empty() && (batches.back().texture != nullptr ? batches.back().texture->get()
                                                               : nullptr) == placed[i].texture)
      batches.back().indexCount += p.indexCount;
    else
      batches.push_back({p.texture, first, p.indexCount});
  }
  frame.uiIndices = std::move(indices);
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

int GlyphPixelSize(float shownSize) {
  const int exact = static_cast<int>(std::lround(shownSize));
  // A text whose scale is animated (a popup growing in) would rasterise a new size every frame
  // and fill the atlas with sizes seen once; large sizes come in steps the eye does not see.
  if (exact <= 64) return exact;
  const int step = exact <= 128 ? 4 : 8;
  return (exact + step / 2) / step * step;
}

int AddTextLine(UIBatcher& batcher, GlyphAtlas& atlas, const Font& font, std::string_view line,
                float fontSize, const Matrix4x4& m, Vector2 origin, Color32 color) {
  // Pixels per local unit along x: the glyphs are rasterised at the size they show at.
  const float scale = Vector3(m(0, 0), m(1, 0), m(2, 0)).Magnitude();
  const int pixelSize = GlyphPixelSize(fontSize * scale);
  if (pixelSize < 1 || line.empty()) return 0;
  const float unit = fontSize / static_cast<float>(pixelSize);  // Local units per glyph pixel.
  // Whole pixels keep glyphs sharp: the line's start moves to the nearest one.
  const Vector3 start = m.MultiplyPoint3x4(Vector3(origin.x, origin.y, 0.0f));
  const Vector2 snap(std::round(start.x) - start.x, std::round(start.y) - start.y);
  auto screen = [&](float x, float y) {
    const Vector3 p = m.MultiplyPoint3x4(Vector3(x, y, 0.0f));
    return Vector2(p.x + snap.x, p.y + snap.y);
  };
  int drawn = 0;
  for (const Font::PlacedGlyph& pg : font.LayoutLine(line, static_cast<float>(pixelSize))) {
    const GlyphAtlas::Glyph& g = atlas.Get(font, pg.codepoint, pixelSize);
    if (g.width == 0 || g.height == 0) continue;
    const float left = origin.x + (std::round(pg.x) + static_cast<float>(g.xOffset)) * unit;
    const float top = origin.y - static_cast<float>(g.yOffset) * unit;
    const float right = left + static_cast<float>(g.width) * unit;
    const float bottom = top - static_cast<float>(g.height) * unit;
    batcher.Quad(
        {screen(left, bottom), screen(left, top), screen(right, top), screen(right, bottom)}, g.uv,
        color);
    ++drawn;
  }
  return drawn;
}

}  // namespace Engine
