// Drawing into textures with signed distances (negative inside a shape, in pixels), so edges
// stay smooth at any size: the painter blends a colour over every pixel by how much of it the
// shape covers. Shared by the level art and the workshop's stickers and stencils.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/math/math.hpp"
#include "engine/render/texture.hpp"

namespace Content::Sdf {

using Distance = std::function<float(Engine::Vector2)>;

inline float Clamp01(float v) {
  return std::min(1.0f, std::max(0.0f, v));
}

// A shape with the box (pixels) outside which it covers nothing, so a fill visits only the pixels
// it can reach. `F` is the distance as a plain value, so a fill calls it inline per pixel; a shape
// converts to a Distance wherever one is asked for.
template <class F>
struct Shape {
  F distance;
  Engine::Vector2 lo, hi;
  float operator()(Engine::Vector2 p) const { return distance(p); }
};
// The box around `a` to `b` grown by `reach` and a pixel for the rounding of edges.
template <class F>
Shape<F> Bounded(F d, Engine::Vector2 a, Engine::Vector2 b, float reach) {
  const float r = reach + 1.5f;
  return {std::move(d),
          {std::min(a.x, b.x) - r, std::min(a.y, b.y) - r},
          {std::max(a.x, b.x) + r, std::max(a.y, b.y) + r}};
}

template <class T>
struct IsShape : std::false_type {};
template <class F>
struct IsShape<Shape<F>> : std::true_type {};

class Painter {
 public:
  Painter(int w, int h) : tex_(Engine::Texture2D::Create(w, h, Engine::Color32(0, 0, 0, 0))) {}
  int W() const { return tex_->Width(); }
  int H() const { return tex_->Height(); }
  // Blends `c` over every pixel by the coverage of the shape `distance`: a Shape within its box,
  // any other distance over the whole texture.
  template <class F>
  void Fill(const F& distance, const Engine::Color& c) {
    if constexpr (IsShape<F>::value)
      FillIn(distance.distance, c, distance.lo, distance.hi);
    else
      FillIn(distance, c, {0, 0}, {static_cast<float>(W()), static_cast<float>(H())});
  }
  // The same for a shape that lies within the box from `lo` to `hi` (pixels).
  template <class F>
  void FillIn(const F& distance, const Engine::Color& c, Engine::Vector2 lo, Engine::Vector2 hi) {
    const int x0 = std::max(0, static_cast<int>(std::floor(lo.x)) - 1);
    const int y0 = std::max(0, static_cast<int>(std::floor(lo.y)) - 1);
    const int x1 = std::min(W(), static_cast<int>(std::ceil(hi.x)) + 1);
    const int y1 = std::min(H(), static_cast<int>(std::ceil(hi.y)) + 1);
    // An opaque colour wholly covering a pixel replaces it, as the blend would.
    const Engine::Color32 solid(Engine::Color(c.r, c.g, c.b, 1.0f));
    Engine::Color32* pixels = tex_->MutablePixels().data();
    const size_t w = static_cast<size_t>(W());
    for (int y = y0; y < y1; ++y) {
      Engine::Color32* row = pixels + static_cast<size_t>(y) * w;
      int rx0 = x0, rx1 = x1;
      // A shape that knows where a row meets it (a slanted stroke) is visited only there.
      if constexpr (requires { distance.RowSpan(0.0f); }) {
        const auto [spanLo, spanHi] = distance.RowSpan(y + 0.5f);
        if (spanLo > spanHi) continue;
        rx0 = std::max(x0, static_cast<int>(std::floor(spanLo)) - 1);
        rx1 = std::min(x1, static_cast<int>(std::ceil(spanHi)) + 1);
      }
      for (int x = rx0; x < rx1; ++x) {
        const float cover = Clamp01(0.5f - distance(Engine::Vector2(x + 0.5f, y + 0.5f)));
        if (cover <= 0.0f) continue;
        if (cover >= 1.0f && c.a == 1.0f)
          row[x] = solid;
        else
          BlendInto(row[x], c, cover * c.a);
      }
    }
  }
  std::shared_ptr<Engine::Texture2D> Done() {
    tex_->Apply();
    return tex_;
  }

 private:
  static void BlendInto(Engine::Color32& pixel, const Engine::Color& c, float a) {
    const Engine::Color under = pixel.ToColor();
    const float outA = a + under.a * (1.0f - a);
    if (outA <= 0.0f) return;
    const auto mix = [&](float top, float bottom) {
      return (top * a + bottom * under.a * (1.0f - a)) / outA;
    };
    pixel = Engine::Color32(
        Engine::Color(mix(c.r, under.r), mix(c.g, under.g), mix(c.b, under.b), outA));
  }

  std::shared_ptr<Engine::Texture2D> tex_;
};

struct CircleDistance {
  Engine::Vector2 c;
  float r;
  float operator()(Engine::Vector2 p) const { return Engine::Vector2::Distance(p, c) - r; }
};
struct EllipseDistance {
  Engine::Vector2 c, r;
  float operator()(Engine::Vector2 p) const {
    const Engine::Vector2 q((p.x - c.x) / r.x, (p.y - c.y) / r.y);
    return (q.Magnitude() - 1.0f) * std::min(r.x, r.y);
  }
};
struct BoxDistance {
  Engine::Vector2 c, half;
  float round;
  float operator()(Engine::Vector2 p) const {
    const Engine::Vector2 d(std::fabs(p.x - c.x) - half.x + round,
                            std::fabs(p.y - c.y) - half.y + round);
    const Engine::Vector2 o(std::max(d.x, 0.0f), std::max(d.y, 0.0f));
    return o.Magnitude() + std::min(std::max(d.x, d.y), 0.0f) - round;
  }
};
struct SegmentDistance {
  Engine::Vector2 a, b;
  float r;
  float operator()(Engine::Vector2 p) const {
    const Engine::Vector2 pa = p - a, ba = b - a;
    const float h = Clamp01(Engine::Vector2::Dot(pa, ba) / Engine::Vector2::Dot(ba, ba));
    return (pa - ba * h).Magnitude() - r;
  }
  // The x range of pixel centres on the row through `y` that the stroke may cover (lo > hi:
  // none): the part of the segment within reach of the row, grown by the reach.
  std::pair<float, float> RowSpan(float y) const {
    const float reach = r + 1.5f;
    float t0 = 0.0f, t1 = 1.0f;
    if (const float dy = b.y - a.y; dy != 0.0f) {
      float ta = (y - reach - a.y) / dy, tb = (y + reach - a.y) / dy;
      if (ta > tb) std::swap(ta, tb);
      t0 = std::max(t0, ta);
      t1 = std::min(t1, tb);
      if (t0 > t1) return {1.0f, 0.0f};
    } else if (std::fabs(y - a.y) > reach) {
      return {1.0f, 0.0f};
    }
    const float xa = a.x + (b.x - a.x) * t0, xb = a.x + (b.x - a.x) * t1;
    return {std::min(xa, xb) - reach, std::max(xa, xb) + reach};
  }
};

inline Shape<CircleDistance> Circle(Engine::Vector2 c, float r) {
  return Bounded(CircleDistance{c, r}, c, c, r);
}
inline Shape<EllipseDistance> Ellipse(Engine::Vector2 c, Engine::Vector2 r) {
  // Scaled by the shorter radius, the distance reaches 0.5 only r * (1 + 0.5 / shorter) out.
  const float shorter = std::min(r.x, r.y);
  const Engine::Vector2 reach = r * (1.0f + 0.5f / shorter);
  return Bounded(EllipseDistance{c, r}, c - reach, c + reach, 0.0f);
}
inline Shape<BoxDistance> Box(Engine::Vector2 c, Engine::Vector2 half, float round = 0.0f) {
  return Bounded(BoxDistance{c, half, round}, c - half, c + half, 0.0f);
}
inline Shape<SegmentDistance> Segment(Engine::Vector2 a, Engine::Vector2 b, float r) {
  return Bounded(SegmentDistance{a, b, r}, a, b, r);
}

// A closed polygon through `points` (either winding).
inline Distance Polygon(std::vector<Engine::Vector2> points) {
  return [points](Engine::Vector2 p) {
    float d = 1e30f;
    bool inside = false;
    for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
      const Engine::Vector2 a = points[j], b = points[i];
      const Engine::Vector2 pa = p - a, ba = b - a;
      const float h = Clamp01(Engine::Vector2::Dot(pa, ba) / Engine::Vector2::Dot(ba, ba));
      d = std::min(d, (pa - ba * h).Magnitude());
      if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
        inside = !inside;
    }
    return inside ? -d : d;
  };
}
// Shapes put together, and a shape grown by `by` pixels (an outline's outer edge).
inline Distance Union(std::vector<Distance> parts) {
  return [parts](Engine::Vector2 p) {
    float d = 1e30f;
    for (const Distance& part : parts)
      d = std::min(d, part(p));
    return d;
  };
}
inline Distance Grown(Distance shape, float by) {
  return [shape, by](Engine::Vector2 p) { return shape(p) - by; };
}
// The shape without `cut`.
inline Distance Minus(Distance shape, Distance cut) {
  return [shape, cut](Engine::Vector2 p) { return std::max(shape(p), -cut(p)); };
}

}  // namespace Content::Sdf
