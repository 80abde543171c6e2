// Screen building blocks. The pictograms are drawn with signed distances (negative inside), so
// their edges stay smooth at any size the canvas gives them.
#include "content/game/screens/screen_kit.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "engine/tween/tween.hpp"
#include "framework/ui/buttons.hpp"
#include "game/screens/transitions.hpp"

namespace Content::Game::Screens {

using namespace Engine;

namespace {

// Draws the game's icons, coin, dial and switch pictures in code and assembles the cards, buttons,
// labels and hints that use them. A picture starts as a distance function in pixel units; Shape or
// Layers samples it at pixel centres into a texture, and function-local statics keep the finished
// sprites for reuse. The builders place objects under a parent Transform and return the part a
// caller goes on to use. Cards carry small behaviours that animate them in real time. A card and
// its shadow are siblings tied only by name, so Card, ShadowOf, DelayEntrance and ShrinkWhenHidden
// must agree on that naming.
constexpr float kPi = 3.14159265f;

float Clamp01(float v) {
  return std::min(1.0f, std::max(0.0f, v));
}
// The distance functions combine by plain arithmetic: min joins two shapes, max keeps their
// overlap, max with a negated distance cuts one out of the other, and subtracting a constant grows
// a shape by that many pixels.
float Circle(Vector2 p, Vector2 c, float r) {
  return (p - c).Magnitude() - r;
}
// Distance to the segment from a to b, less the radius, which gives a stroke with round ends. The
// two ends must differ, since the projection divides by the squared length of the segment.
float Capsule(Vector2 p, Vector2 a, Vector2 b, float r) {
  const Vector2 pa = p - a, ba = b - a;
  // The projection is clamped to the segment, so points beyond an end measure to that end and the
  // cap comes out round.
  const float h = Clamp01(Vector2::Dot(pa, ba) / Vector2::Dot(ba, ba));
  return (pa - ba * h).Magnitude() - r;
}
// A box centred at `c` with half size `h` and corners rounded by `r`.
float Box(Vector2 p, Vector2 c, Vector2 h, float r = 0.0f) {
  // Folding by abs reduces the four corners to one. The half size is shrunk by the radius here and
  // the radius is subtracted at the end, so the rounded box still measures exactly `h` from centre
  // to side; the radius must not exceed either half size.
  const float qx = std::abs(p.x - c.x) - (h.x - r);
  const float qy = std::abs(p.y - c.y) - (h.y - r);
  // Outside, the first term is the distance to the nearest side or corner. Inside it is zero, and
  // the second term gives the negative depth to the nearest side.
  return Vector2(std::max(qx, 0.0f), std::max(qy, 0.0f)).Magnitude() +
         std::min(std::max(qx, qy), 0.0f) - r;
}
// The inside of the triangle a, b, c (counter-clockwise), by its three edges.
float Triangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
  // Signed distance to the endless line through an edge, positive on the outer side. If the
  // corners ran clockwise every sign would flip, no point would be inside all three edges and the
  // triangle would vanish.
  auto edge = [&p](Vector2 from, Vector2 to) {
    Vector2 d = to - from;
    Vector2 n(d.y, -d.x);  // Outward for counter-clockwise corners.
    n = n / n.Magnitude();
    return Vector2::Dot(p - from, n);
  };
  // The largest edge distance decides, so a point is inside only when it is behind all three.
  // Beyond a corner this is less than the true distance, so a triangle grown by a constant keeps
  // sharp corners.
  return std::max(edge(a, b), std::max(edge(b, c), edge(c, a)));
}
// A five-pointed star of outer radius `r` centred at `c`; `inner` is the inner radius ratio.
float Star(Vector2 p, Vector2 c, float r, float inner) {
  // The cosine and sine of 36 degrees, used as mirror normals. Together with the abs on x, the two
  // mirrors fold the whole star onto half of one point, leaving a single edge to measure.
  const Vector2 k1(0.809016994f, -0.587785252f);
  const Vector2 k2(-k1.x, k1.y);
  p = p - c;
  p.x = std::abs(p.x);
  // Reflects only points on the positive side of the mirror; max with zero leaves the others where
  // they are.
  p = p - k1 * (2.0f * std::max(Vector2::Dot(k1, p), 0.0f));
  p = p - k2 * (2.0f * std::max(Vector2::Dot(k2, p), 0.0f));
  p.x = std::abs(p.x);
  // Moves the origin to the star's tip, so the edge starts at zero and runs along `ba` to the
  // inner corner.
  p.y -= r;
  // The edge for a star of radius 1, which is why `h` below runs up to `r` and not 1. With r 58
  // and inner 0.45 the inner corners lie 26.1 from the centre.
  const Vector2 ba = Vector2(-k1.y, k1.x) * inner - Vector2(0, 1);
  const float h = std::clamp(Vector2::Dot(p, ba) / Vector2::Dot(ba, ba), 0.0f, r);
  // The side of the edge the point lies on gives the sign. At the star's centre p is (0, -r), so s
  // is -r * ba.x, which is negative and therefore inside.
  const float s = p.y * ba.x - p.x * ba.y;
  return (p - ba * h).Magnitude() * (s > 0 ? 1.0f : -1.0f);
}
float Ring(Vector2 p, Vector2 c, float r, float width) {
  // `width` is the full width of the band, half on each side of `r`: radius 52 and width 10 cover
  // 47 to 57.
  return std::abs((p - c).Magnitude() - r) - width * 0.5f;
}

using Field = std::function<float(Vector2)>;

// A white texture whose alpha is the coverage of `field`.
std::shared_ptr<Sprite> Shape(const std::string& name, int w, int h, const Field& field) {
  auto tex = Texture2D::Create(w, h, Color32(255, 255, 255, 0));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Turns distance into a one-pixel ramp: -0.5 or less is opaque, 0 gives half alpha, 0.5 or
      // more is clear. This holds only while the field is measured in pixels; a steeper field
      // gives a harder edge. The half-pixel offset samples the pixel's centre.
      const float a = Clamp01(0.5f - field({x + 0.5f, y + 0.5f}));
      // The colour stays white even where alpha is zero, so texture filtering does not pull in a
      // dark fringe and the image's tint alone sets the colour.
      tex->SetPixel(x, y, Color32(255, 255, 255, static_cast<uint8_t>(std::lround(a * 255))));
    }
  tex->Apply();
  tex->name = name;
  return Sprite::Create(tex);
}

// One coat of paint: `field` says where it lies and `color` what it looks like at a point, so a
// layer can vary its colour across its area as the dial does.
struct Layer {
  Field field;
  std::function<Color(Vector2)> color;
};
// Layers painted over each other, each by its coverage.
std::shared_ptr<Sprite> Layers(const std::string& name, int w, int h,
                               const std::vector<Layer>& layers) {
  auto tex = Texture2D::Create(w, h, Color32(255, 255, 255, 0));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Vector2 p(x + 0.5f, y + 0.5f);
      // Starts clear. The first layer that touches the pixel keeps its own colour, because the old
      // alpha of zero removes the starting white from the mix.
      Color out(1, 1, 1, 0);
      for (const Layer& l : layers) {
        const float a = Clamp01(0.5f - l.field(p));
        // The colour function is asked only where the layer has coverage, so it need not give a
        // useful answer elsewhere.
        if (a <= 0.0f) continue;
        Color c = l.color(p);
        c.a *= a;
        // Standard "over" blending with colours not premultiplied by alpha. A white layer of alpha
        // 0.55 over an opaque pixel gives alpha 0.55 + 0.45 = 1 and keeps 0.45 of the colour
        // below.
        const float outA = c.a + out.a * (1.0f - c.a);
        // The colours are divided by the new alpha to undo the weighting; a fully transparent
        // layer over a clear pixel would otherwise divide zero by zero.
        if (outA > 0.0f) {
          out.r = (c.r * c.a + out.r * out.a * (1.0f - c.a)) / outA;
          out.g = (c.g * c.a + out.g * out.a * (1.0f - c.a)) / outA;
          out.b = (c.b * c.a + out.b * out.a * (1.0f - c.a)) / outA;
        }
        out.a = outA;
      }
      tex->SetPixel(x, y, Color32(out));
    }
  tex->Apply();
  tex->name = name;
  return Sprite::Create(tex);
}

std::function<Color(Vector2)> Flat(const Color& c) {
  // Captures the colour by value, since the returned function outlives the reference passed in.
  return [c](Vector2) { return c; };
}

// Returns the distance function of an icon on a 128 by 128 canvas with y pointing up. Coordinates
// are in those pixels, so a change of canvas size in IconSprite would need every shape here
// redrawn.
Field IconField(Icon icon) {
  const Vector2 c(64, 64);
  switch (icon) {
    case Icon::Gear:
      return [c](Vector2 p) {
        float d = Circle(p, c, 36);
        // Eight teeth, 45 degrees apart. Each is a stroke ending 50 from the centre with radius 9,
        // so the gear reaches 59 of the 64 pixels available.
        for (int i = 0; i < 8; ++i) {
          const float a = i * kPi / 4;
          const Vector2 dir(std::cos(a), std::sin(a));
          d = std::min(d, Capsule(p, c + dir * 30, c + dir * 50, 9));
        }
        return std::max(d, -Circle(p, c, 15));
      };
    case Icon::Home:
      return [](Vector2 p) {
        float roof = Triangle(p, {14, 64}, {114, 64}, {64, 112});
        roof = std::min(roof, Capsule(p, {20, 62}, {64, 106}, 7));
        roof = std::min(roof, Capsule(p, {108, 62}, {64, 106}, 7));
        float body = Box(p, {64, 42}, {36, 30}, 4);
        // The doorway runs from y 11 to 45 while the wall starts at y 12, so the cut goes through
        // the bottom edge and leaves no sill.
        body = std::max(body, -Box(p, {64, 28}, {11, 17}, 3));
        return std::min(roof, body);
      };
    case Icon::Play:
      return [](Vector2 p) { return Triangle(p, {38, 22}, {106, 64}, {38, 106}) - 2; };
    case Icon::Bulb:
      return [](Vector2 p) {
        float d = Circle(p, {64, 76}, 34);
        d = std::min(d, Box(p, {64, 40}, {17, 12}, 3));
        d = std::min(d, Capsule(p, {50, 22}, {78, 22}, 5));
        d = std::min(d, Capsule(p, {56, 12}, {72, 12}, 4));
        return d;
      };
    case Icon::Video:
      return [](Vector2 p) {
        return std::min(Box(p, {52, 64}, {38, 28}, 10),
                        Triangle(p, {84, 64}, {118, 34}, {118, 94}));
      };
    case Icon::Speaker:
      return [](Vector2 p) {
        float d =
            std::min(Box(p, {30, 64}, {14, 18}, 3), Triangle(p, {34, 64}, {66, 28}, {66, 100}));
        // Max with 70 - p.x keeps only the part of the ring right of x 70, which turns a circle
        // into a sound wave.
        d = std::min(d, std::max(Ring(p, {66, 64}, 24, 9), 70 - p.x));
        d = std::min(d, std::max(Ring(p, {66, 64}, 44, 9), 74 - p.x));
        return d;
      };
    case Icon::Music:
      return [](Vector2 p) {
        float d = std::min(Circle(p, {40, 32}, 16), Circle(p, {92, 44}, 16));
        d = std::min(d, Box(p, {53, 70}, {5, 40}));
        d = std::min(d, Box(p, {105, 82}, {5, 40}));
        // The slanted beam has four corners, so it is made of two triangles sharing a diagonal.
        // Growing each by 2 makes them overlap there; without that, the seam would show as a
        // half-transparent line.
        d = std::min(d, Triangle(p, {48, 98}, {110, 110}, {110, 124}) - 2);
        d = std::min(d, Triangle(p, {48, 98}, {110, 124}, {48, 112}) - 2);
        return d;
      };
    case Icon::Vibrate:
      return [](Vector2 p) {
        float d = std::max(Box(p, {64, 64}, {24, 44}, 8), -Box(p, {64, 66}, {15, 32}, 3));
        d = std::min(d, Capsule(p, {24, 44}, {24, 84}, 5));
        d = std::min(d, Capsule(p, {104, 44}, {104, 84}, 5));
        d = std::min(d, Capsule(p, {10, 54}, {10, 74}, 5));
        d = std::min(d, Capsule(p, {118, 54}, {118, 74}, 5));
        return d;
      };
    case Icon::Check:
      // Both strokes share the point (52, 36) and the same radius, so their round ends merge into
      // a smooth elbow.
      return [](Vector2 p) {
        return std::min(Capsule(p, {24, 66}, {52, 36}, 11), Capsule(p, {52, 36}, {104, 94}, 11));
      };
    case Icon::Cross:
      return [](Vector2 p) {
        return std::min(Capsule(p, {30, 30}, {98, 98}, 11), Capsule(p, {30, 98}, {98, 30}, 11));
      };
    case Icon::PointingHand:
      return [](Vector2 p) {
        float d = Capsule(p, {58, 60}, {58, 118}, 12);        // The pointing finger.
        d = std::min(d, Box(p, {70, 40}, {30, 28}, 14));      // The palm and curled fingers.
        d = std::min(d, Capsule(p, {78, 64}, {80, 70}, 10));  // Knuckles.
        d = std::min(d, Capsule(p, {94, 60}, {96, 66}, 9));
        d = std::min(d, Capsule(p, {42, 44}, {30, 60}, 9));  // The thumb.
        return d;
      };
    case Icon::Ring:
      return [c](Vector2 p) { return Ring(p, c, 52, 10); };
    case Icon::Star:
      // Adding 1 shrinks the star by a pixel, where subtracting would grow it.
      return [](Vector2 p) { return Star(p, {64, 60}, 58, 0.45f) + 1; };
    case Icon::StarOutline:
      return [](Vector2 p) { return std::abs(Star(p, {64, 60}, 54, 0.45f)) - 4; };
    case Icon::Scope:
      return [c](Vector2 p) {
        float d = Ring(p, c, 40, 9);
        d = std::min(d, Capsule(p, {64, 6}, {64, 34}, 5));
        d = std::min(d, Capsule(p, {64, 94}, {64, 122}, 5));
        d = std::min(d, Capsule(p, {6, 64}, {34, 64}, 5));
        d = std::min(d, Capsule(p, {94, 64}, {122, 64}, 5));
        return std::min(d, Circle(p, c, 7));
      };
    case Icon::Grab:
      return [](Vector2 p) {
        float d = Capsule(p, {64, 124}, {64, 88}, 6);  // The cable.
        d = std::min(d, Circle(p, {64, 76}, 18));
        d = std::min(d, Capsule(p, {52, 66}, {30, 40}, 9));
        d = std::min(d, Capsule(p, {30, 40}, {44, 16}, 8));
        d = std::min(d, Capsule(p, {76, 66}, {98, 40}, 9));
        d = std::min(d, Capsule(p, {98, 40}, {84, 16}, 8));
        return d;
      };
    case Icon::Shop:
      return [](Vector2 p) {
        // The basket, as two counter-clockwise triangles.
        float d = Triangle(p, {22, 88}, {94, 44}, {106, 88}) - 4;
        d = std::min(d, Triangle(p, {22, 88}, {34, 44}, {94, 44}) - 4);
        d = std::min(d, Capsule(p, {6, 104}, {22, 104}, 5));
        d = std::min(d, Capsule(p, {22, 104}, {30, 88}, 5));
        d = std::min(d, Circle(p, {42, 24}, 10));
        d = std::min(d, Circle(p, {88, 24}, 10));
        return d;
      };
    case Icon::Bag:
      return [](Vector2 p) {
        // The cut spans the bag's full width from y 59 to 65 and splits it into flap and body; the
        // clasp added two steps later bridges the gap in the middle.
        float d = std::max(Box(p, {64, 52}, {50, 36}, 10), -Box(p, {64, 62}, {50, 3}));
        d = std::min(d, std::max(Ring(p, {64, 88}, 18, 8), 86 - p.y));
        d = std::min(d, Box(p, {64, 62}, {9, 9}, 2));
        return d;
      };
    case Icon::Sticker:
      return [](Vector2 p) {
        // Slices off the disc's upper right along the line x + y = 168.
        float d = std::max(Circle(p, {64, 64}, 52), p.x + p.y - 168);
        // The folded corner fills the other side of the same line. Both pieces measure zero on it,
        // so the pixels there get half alpha and read as a crease.
        d = std::min(d,
                     std::max(Triangle(p, {84, 84}, {116, 52}, {116, 84}) - 2, -(p.x + p.y - 168)));
        // The star is cut last, after the pieces are joined, so the hole goes through whatever
        // lies under it.
        return std::max(d, -Star(p, {58, 58}, 26, 0.45f));
      };
    case Icon::Lock:
      return [](Vector2 p) {
        float d = Box(p, {64, 44}, {38, 30}, 8);
        // Only the ring above y 70 is kept. The body's top is at y 74, so the shackle overlaps it
        // by 4 and no gap shows.
        d = std::min(d, std::max(Ring(p, {64, 76}, 24, 10), 70 - p.y));
        return std::max(d, -Box(p, {64, 42}, {6, 12}, 3));
      };
    case Icon::Pencil:
      return [](Vector2 p) {
        // A shaft up to the top right, cut square above its point, a line where the cap
        // begins, and the point at the bottom left.
        float d = Capsule(p, {46, 46}, {100, 100}, 14);
        // Removes the shaft's round lower end with a diagonal plane through (46, 46). The factor
        // 0.7071 scales x + y back to pixels, so this edge is as soft as the others.
        d = std::max(d, -((p.x - 46) + (p.y - 46)) * 0.7071f);
        d = std::max(d, -Capsule(p, {76, 100}, {100, 76}, 3));
        return std::min(d, Triangle(p, {18, 18}, {56, 36}, {36, 56}) - 1);
      };
    case Icon::Arrow:
      return [](Vector2 p) {
        return std::min(Capsule(p, {24, 64}, {84, 64}, 11),
                        Triangle(p, {70, 26}, {112, 64}, {70, 102}) - 2);
      };
    case Icon::Copy:
      return [](Vector2 p) {
        const float back = std::abs(Box(p, {52, 76}, {30, 34}, 8)) - 6;
        const float front = Box(p, {78, 50}, {30, 34}, 8);
        // The back sheet's outline is kept only where it lies outside the front sheet's line,
        // which ends 6 beyond the front box. The front therefore hides the back although its own
        // middle is transparent.
        return std::min(std::max(back, -front + 6), std::abs(front) - 6);
      };
  }
  // Reached for a value that no case handles. A distance of 1 everywhere means zero coverage, so
  // the icon comes out fully transparent.
  return [](Vector2) { return 1.0f; };
}

}  // namespace

// Paints each icon on its first request and hands out the same sprite afterwards. Callers share
// it, so they should tint their Image and not alter the texture.
std::shared_ptr<Sprite> IconSprite(Icon icon) {
  static std::map<Icon, std::shared_ptr<Sprite>> made;
  auto it = made.find(icon);
  if (it != made.end()) return it->second;
  auto sprite = Shape("Icon " + std::to_string(static_cast<int>(icon)), 128, 128, IconField(icon));
  made[icon] = sprite;
  return sprite;
}

std::shared_ptr<Sprite> Rounded(int radius) {
  static std::map<int, std::shared_ptr<Sprite>> made;
  // Indexing inserts an empty entry for a new radius, and the reference lets the next line fill
  // that entry in place.
  std::shared_ptr<Sprite>& sprite = made[radius];
  if (!sprite) sprite = Ui::Rounded(radius);
  return sprite;
}

std::shared_ptr<Sprite> CoinSprite() {
  // The gold face sits 3 pixels above the rim's centre, so the dark rim shows 8 pixels at the
  // bottom but only 2 at the top, which gives the coin its thickness.
  static const std::shared_ptr<Sprite> sprite = [] {
    const Vector2 c(64, 64);
    return Layers("Coin", 128, 128,
                  {
                      {[c](Vector2 p) { return Circle(p, c, 62); }, Flat(Color::FromHex(0xc98a00))},
                      {[c](Vector2 p) { return Circle(p, c + Vector2(0, 3), 57); },
                       Flat(Color::FromHex(0xffc21a))},
                      {[c](Vector2 p) { return Ring(p, c + Vector2(0, 3), 44, 5); },
                       Flat(Color::FromHex(0xe39a00))},
                      {[c](Vector2 p) { return Star(p, c + Vector2(0, 1), 30, 0.45f); },
                       Flat(Color::FromHex(0xfff1a8))},
                      {[c](Vector2 p) {
                         // A crescent of light: only the part of the small circle more than 40
                         // from the coin's centre is kept. Its own centre is about 31.6 out, so it
                         // reaches about 47.6.
                         return std::max(Circle(p, c + Vector2(-18, 26), 16), -Circle(p, c, 40));
                       },
                       Flat(Color(1, 1, 1, 0.55f))},
                  });
  }();
  return sprite;
}

std::shared_ptr<Sprite> DialSprite() {
  static const std::shared_ptr<Sprite> sprite = [] {
    // The centre is near the bottom edge because only the upper half ring is drawn. The outer
    // radius is 200 + 54 = 254, which just fits the 512 by 272 canvas.
    const Vector2 c(256, 16);
    // Five equal bands mirrored about the middle: blue, green, red, green, blue. Each boundary
    // belongs to the band on its right, so 0.2 is green and 0.8 is blue.
    auto band = [](float v) {
      if (v < 0.2f || v >= 0.8f) return Color::FromHex(0x4aa3ff);
      if (v < 0.4f || v >= 0.6f) return Color::FromHex(0x37cf7c);
      return Color::FromHex(0xff5a36);
    };
    auto value = [c](Vector2 p) {
      const float angle = std::atan2(p.y - c.y, p.x - c.x);  // pi at the left end, 0 at the right.
      // Maps the angle to 0 at the left end and 1 at the right; straight up is pi / 2 and gives
      // 0.5.
      return Clamp01(1.0f - angle / kPi);
    };
    return Layers("Multiplier Dial", 512, 272,
                  {
                      {[c](Vector2 p) { return std::max(Ring(p, c, 200, 108), c.y - p.y); },
                       Flat(Color::FromHex(0x2a2266))},
                      {[c](Vector2 p) { return std::max(Ring(p, c, 200, 92), c.y + 4 - p.y); },
                       [band, value](Vector2 p) { return band(value(p)); }},
                      // Thin separators between the bands.
                      {[c, value](Vector2 p) {
                         // Scaled by 5, the band boundaries fall on whole numbers, so the distance
                         // to the nearest whole number marks a separator. The 200 and the 2 set
                         // its thickness, about 1.3 pixels either side at radius 200; as this
                         // follows the angle, the lines widen outwards.
                         const float v = value(p) * 5.0f;
                         const float edge = std::abs(v - std::round(v)) * 200.0f;
                         return std::max(std::max(Ring(p, c, 200, 92), c.y + 4 - p.y), edge - 2.0f);
                       },
                       Flat(Color(1, 1, 1, 0.9f))},
                  });
  }();
  return sprite;
}

// ---------------------------------------------------------------------------------------------
// Builders

Text* Label(const std::string& name, Transform* parent, Vector2 position, Vector2 size,
            const std::string& text, float fontSize, const Color& color, bool bold) {
  return Ui::AddLabel(Ui::Placed(name, parent, position, size), text, fontSize, color, bold);
}

Image* Picture(const std::string& name, Transform* parent, Vector2 position, Vector2 size,
               std::shared_ptr<Sprite> sprite, const Color& color) {
  Image* image = Ui::AddImage(Ui::Placed(name, parent, position, size), color, std::move(sprite));
  image->SetPreserveAspect(true);
  return image;
}

// The backdrop is the first child, so content added later to the returned root is drawn over it
// and gets its taps first.
GameObject* PopupRoot(const std::string& name, Transform* parent) {
  GameObject* root = Ui::Stretched(name, parent);
  Image* dim = Ui::AddImage(Ui::Stretched("Backdrop", root->GetTransform()), Colors::Dim);
  dim->SetRaycastTarget(true);  // The screen below takes no taps while a popup is up.
  dim->GetGameObject()->AddComponent<FadeInGraphic>();
  return root;
}

namespace {

// A card springs into place each time it is shown; the backdrop behind it already takes every
// tap, so the short animation never lets a tap through.
class PopIn : public Behaviour {
 public:
  // Read only in OnEnable, so a change takes effect the next time the object is enabled.
  float delay = 0.0f;  // Seconds (real time) the card waits, out of sight, before it springs.
  void OnEnable() override {
    Transform* t = GetTransform();
    // Both the wait and the springs carry this component as their target, so this stops a run
    // still in progress before a new one writes the same scale.
    Tweens::Kill(this, false);
    t->SetLocalScale(delay > 0.0f ? Vector3::Zero() : Vector3::One() * 0.86f);
    if (delay > 0.0f) {
      // From small, with more spring: an entrance that has been waited for.
      Ref<PopIn> self = this;
      // The wait can outlast the component, so the callback holds a Ref and checks it before
      // touching the transform. Unscaled time keeps the entrance running while game time is
      // stopped.
      Tweens::Delay(delay, [self] {
        if (!self) return;
        Transform* tt = self->GetTransform();
        tt->SetLocalScale(Vector3::One() * 0.5f);
        TweenShortcuts::Scale(tt, 1.0f, 0.32f)
            .SetEase(Ease::OutBack)
            .SetUnscaled(true)
            .SetTarget(self.Get());
      })
          .SetUnscaled(true)
          .SetTarget(this);
      return;
    }
    TweenShortcuts::Scale(t, 1.0f, 0.22f).SetEase(Ease::OutBack).SetUnscaled(true).SetTarget(this);
  }
  // Stops the animation and restores full size, so a card hidden halfway through is not left small
  // or at zero scale.
  void OnDisable() override {
    Tweens::Kill(this, false);
    GetTransform()->SetLocalScale(Vector3::One());
  }
};

}  // namespace

GameObject* Card(const std::string& name, Transform* parent, Vector2 position, Vector2 size,
                 const Color& color) {
  // Created before the card so that it is drawn behind it. It is a sibling, so hiding the card
  // alone leaves the shadow visible; hiding their common parent hides both. The name suffix is
  // what ShadowOf searches for.
  GameObject* shadow = Ui::Placed(name + "Shadow", parent, position + Vector2(0, -14), size);
  Ui::AddImage(shadow, Color(0, 0, 0, 0.28f), Rounded(56));
  shadow->AddComponent<PopIn>();
  GameObject* card = Ui::Placed(name, parent, position, size);
  card->AddComponent<PopIn>();
  Image* face = Ui::AddImage(card, color, Rounded(56));
  face->SetRaycastTarget(true);
  return card;
}

namespace {

// Closes a card up from the bottom (its top edge stays) once `watch` has been hidden.
class CloseUp : public Behaviour {
 public:
  // The object whose hiding starts the closing. If it is destroyed instead, LateUpdate returns
  // early and the card keeps its size.
  Ref<GameObject> watch;
  Ref<RectTransform> shadow;
  // The height the card ends at, not the amount taken off.
  float height = 0.0f;
  void LateUpdate() override {
    GameObject* w = watch.Get();
    if (w == nullptr || done_) return;
    // Looks at the object's own active flag, so hiding the whole popup around it does not set off
    // the closing.
    if (w->ActiveSelf()) {
      seen_ = true;
      return;
    }
    // An object that starts hidden does not count; it must have been seen active once. After the
    // first closing `done_` keeps this from running again, even if the object returns.
    if (!seen_) return;
    done_ = true;
    for (RectTransform* rt : {static_cast<RectTransform*>(GetTransform()), shadow.Get()}) {
      if (rt == nullptr) continue;
      Ref<RectTransform> ref = rt;
      const Vector2 size = rt->GetSizeDelta();
      const Vector2 at = rt->GetAnchoredPosition();
      // Card and shadow have the same size, so they shrink by the same amount and stay aligned.
      const float drop = size.y - height;
      Tweens::Value(0.0f, 1.0f, 0.25f,
                    [ref, size, at, drop](float p) {
                      if (!ref) return;
                      ref->SetSizeDelta({size.x, size.y - drop * p});
                      // Moving up by half the lost height keeps the top edge still, given a pivot
                      // at mid height. From 1000 to 800 the drop is 200 and the centre rises 100,
                      // so the top stays 500 above the old centre.
                      ref->SetAnchoredPosition({at.x, at.y + drop * 0.5f * p});
                    })
          .SetEase(Ease::OutQuad)
          .SetUnscaled(true)
          .SetTarget(this);
    }
  }

 private:
  bool seen_ = false;
  bool done_ = false;
};

// Finds the shadow by the name Card gave it, so neither object may be renamed afterwards. Gives
// null without a parent or a match, and both callers allow for that.
Transform* ShadowOf(GameObject* card) {
  Transform* parent = card->GetTransform()->GetParent();
  return parent != nullptr ? parent->Find(card->GetName() + "Shadow") : nullptr;
}

}  // namespace

// Call this on an object made by Card, with the final height in `height`; the shadow follows if it
// is found.
void ShrinkWhenHidden(GameObject* card, GameObject* watch, float height) {
  auto* close = card->AddComponent<CloseUp>();
  close->watch = watch;
  if (Transform* shadow = ShadowOf(card)) close->shadow = static_cast<RectTransform*>(shadow);
  close->height = height;
}

// Sets the same wait on card and shadow, as a shadow springing in early would give the card away.
// It must run before the enable that is meant to wait.
void DelayEntrance(GameObject* card, float seconds) {
  Transform* shadow = ShadowOf(card);
  for (GameObject* go : {card, shadow != nullptr ? shadow->GetGameObject() : nullptr})
    if (go != nullptr)
      if (auto* pop = go->GetComponent<PopIn>()) pop->delay = seconds;
}

Text* Ribbon(Transform* card, float cardHeight, const std::string& title, const Color& color) {
  const float width = static_cast<RectTransform*>(card)->GetSizeDelta().x * 0.86f;
  // Centred on the card's top edge, so 70 of its 140 height stands above the card. The radius of
  // 70 rounds the ends fully.
  GameObject* ribbon = Ui::Placed("Ribbon", card, {0, cardHeight * 0.5f}, {width, 140});
  Ui::AddImage(Ui::Placed("RibbonShadow", card, {0, cardHeight * 0.5f - 10}, {width, 140}),
               Color(0, 0, 0, 0.25f), Rounded(70));
  // The ribbon's shadow was added after the ribbon and would cover it; moving the ribbon to the
  // end puts it back on top.
  ribbon->GetTransform()->SetAsLastSibling();
  Ui::AddImage(ribbon, color, Rounded(70));
  return Ui::AddLabel(Ui::Stretched("Title", ribbon->GetTransform()), title, 70, Color::White(),
                      true);
}

Button* AddButton(GameObject* go, Object* owner, std::function<void()> onClick, Press press) {
  auto* button = go->AddComponent<Button>();
  if (press == Press::Squash) {
    // The squash plays first; the authored action runs as it ends.
    auto* squash = go->AddComponent<Quillmoor::UI::Buttons::ScaleButton>();
    squash->button = button;
    // The action hangs on the squash and not on the button's own onClick. Adding it to both would
    // run it twice for one tap.
    squash->m_OnClick.AddPersistentListener(owner, std::move(onClick));
  } else {
    button->onClick.AddPersistentListener(owner, std::move(onClick));
    // A control the player keeps a finger on (aim, fire): it dips while pressed and acts at once.
    go->AddComponent<Quillmoor::UI::Buttons::RippleButton>()->scale = 0.92f;
  }
  return button;
}

Button* LabelButton(const std::string& name, Transform* parent, Vector2 position, Vector2 size,
                    const Color& color, const std::string& label, Object* owner,
                    std::function<void()> onClick, std::shared_ptr<Sprite> icon, Text** labelOut) {
  // Half the height gives fully round ends, up to a limit of 64: a height of 100 gives 50, a
  // height of 160 gives 64.
  const int radius = static_cast<int>(std::min(size.y * 0.5f, 64.0f));
  // The shadow is the button's own child, so hiding the button hides all of it.
  GameObject* go = Ui::Placed(name, parent, position, size);
  Transform* t = go->GetTransform();
  Ui::AddImage(Ui::Placed("Shadow", t, {0, -10}, size), Color::Lerp(color, Color::Black(), 0.35f),
               Rounded(radius));
  Image* face = Ui::AddImage(Ui::Stretched("Face", t), color, Rounded(radius));
  face->SetRaycastTarget(true);
  const float iconSize = size.y * 0.56f;
  float textOffset = 0.0f;
  if (icon) {
    // An estimate, made without measuring the font: 0.24 of the height for each byte of the label.
    // Four letters on a button 100 high count as 96 wide, which puts the 56-wide icon at x -76 and
    // moves the text 32 to the right.
    const float textWidth = static_cast<float>(label.size()) * size.y * 0.24f;
    const float iconX = -(textWidth + iconSize) * 0.5f;
    Picture("Icon", t, {iconX, 2}, {iconSize, iconSize}, icon, Color::White());
    textOffset = iconSize * 0.5f + 4.0f;
  }
  Text* text = Ui::AddLabel(Ui::Placed("Label", t, {textOffset, 2}, {size.x - 20, size.y}), label,
                            std::min(64.0f, size.y * 0.42f), Color::White(), true);
  if (labelOut != nullptr) *labelOut = text;
  Button* button = AddButton(go, owner, std::move(onClick));
  button->SetTargetGraphic(face);
  return button;
}

Button* IconButton(const std::string& name, Transform* parent, Vector2 position, float size,
                   const Color& color, Icon icon, Object* owner, std::function<void()> onClick,
                   Press press) {
  GameObject* go = Ui::Placed(name, parent, position, {size, size});
  Transform* t = go->GetTransform();
  Ui::AddImage(Ui::Placed("Shadow", t, {0, -8}, {size, size}), Color(0, 0, 0, 0.3f), Ui::Circle());
  Image* face = Ui::AddImage(Ui::Stretched("Face", t), color, Ui::Circle());
  face->SetRaycastTarget(true);
  Picture("Icon", t, {0, 0}, {size * 0.58f, size * 0.58f}, IconSprite(icon));
  Button* button = AddButton(go, owner, std::move(onClick), press);
  button->SetTargetGraphic(face);
  // Not usable yet (the first level's fire and hint): solid and only darker, never see-through
  // over the claw and the scene behind it.
  ColorBlock colors = button->GetColors();
  colors.disabledColor = Color(0.62f, 0.6f, 0.66f, 1.0f);
  button->SetColors(colors);
  return button;
}

Button* CloseButton(const std::string& name, Transform* card, Vector2 cardSize, Object* owner,
                    std::function<void()> onClick) {
  // The centre lies 50 inside the card's top right corner and the radius is 66, so the button
  // sticks out 16 past both edges.
  return IconButton(name, card, {cardSize.x * 0.5f - 50, cardSize.y * 0.5f - 50}, 132, Colors::Lose,
                    Icon::Cross, owner, std::move(onClick));
}

Button* TextButton(const std::string& name, Transform* parent, Vector2 position,
                   const std::string& label, Object* owner, std::function<void()> onClick) {
  GameObject* go = Ui::Placed(name, parent, position, {520, 132});
  Image* hit = Ui::AddImage(go, Color(1, 1, 1, 0));  // Invisible, but a full-size target.
  hit->SetRaycastTarget(true);
  Ui::AddLabel(Ui::Stretched("Label", go->GetTransform()), label, 50, Colors::InkSoft, true);
  return AddButton(go, owner, std::move(onClick));
}

Text* CoinChip(const std::string& name, Transform* parent, Vector2 position,
               const std::string& textName, const Color& chip) {
  GameObject* go = Ui::Placed(name, parent, position, {330, 104});
  Ui::AddImage(go, chip, Rounded(52));
  // The coin spans x -163 to -67 and the number's box starts at -53. The text is left-aligned, so
  // longer amounts grow away from the coin.
  Picture("CoinIcon", go->GetTransform(), {-115, 0}, {96, 96}, CoinSprite());
  return Ui::AddLabel(Ui::Placed(textName, go->GetTransform(), {52, 0}, {210, 96}), "0", 56,
                      Color::White(), true, TextAnchor::MiddleLeft);
}

Text* CoinAmount(const std::string& name, Transform* parent, Vector2 position, float height,
                 const std::string& textName, float fontSize, const Color& color) {
  GameObject* row = Ui::Placed(name, parent, position, {900, height});
  // The layout group centres coin and number as one unit, so the pair stays centred when the
  // amount changes its length.
  auto* layout = row->AddComponent<HorizontalLayoutGroup>();
  layout->SetSpacing(height * 0.16f);
  layout->SetChildAlignment(TextAnchor::MiddleCenter);
  layout->SetChildControlWidth(true);
  layout->SetChildForceExpandWidth(false);
  layout->SetChildForceExpandHeight(false);
  Image* coin = Picture("Coin", row->GetTransform(), {0, 0}, {height, height}, CoinSprite());
  auto* size = coin->GetGameObject()->AddComponent<LayoutElement>();
  // The layout takes widths from preferred sizes, so this keeps the coin square. The field is
  // written directly, and Changed then reports it to the layout.
  size->preferredWidth = height;
  size->Changed();
  // The width of 10 is only a starting value, since the layout group controls its children's
  // widths.
  return Ui::AddLabel(Ui::Placed(textName, row->GetTransform(), {0, 0}, {10, height}), "0",
                      fontSize, color, true);
}

Toggle* Switch(const std::string& name, Transform* parent, Vector2 position) {
  // Both looks use the same track and differ in its colour and the knob's side, so the off picture
  // covers the on picture exactly. They are painted on the first call and shared by later
  // switches.
  static const std::shared_ptr<Sprite> on = Layers("Switch On", 220, 110,
                                                   {{[](Vector2 p) {
                                                       return Capsule(p, {55, 55}, {165, 55}, 52);
                                                     },
                                                     Flat(Colors::Go)},
                                                    {[](Vector2 p) {
                                                       return Circle(p, {165, 55}, 42);
                                                     },
                                                     Flat(Color::White())}});
  static const std::shared_ptr<Sprite> off = Layers("Switch Off", 220, 110,
                                                    {{[](Vector2 p) {
                                                        return Capsule(p, {55, 55}, {165, 55}, 52);
                                                      },
                                                      Flat(Colors::Quiet)},
                                                     {[](Vector2 p) {
                                                        return Circle(p, {55, 55}, 42);
                                                      },
                                                      Flat(Color::White())}});
  // The target is thumb-sized; the pictures keep their own shape inside it.
  GameObject* go = Ui::Placed(name, parent, position, {240, 132});
  // The off look first: the settings show it as the switch's first child.
  Ui::AddImage(Ui::Stretched("Off", go->GetTransform()), Color::White(), off)
      ->SetPreserveAspect(true);
  // The on look sits on the switch object itself, beneath its Off child. Nothing here links the
  // toggle's value to that child, so the user of the switch must show or hide it.
  Image* face = Ui::AddImage(go, Color::White(), on);
  face->SetPreserveAspect(true);
  face->SetRaycastTarget(true);
  auto* toggle = go->AddComponent<Toggle>();
  toggle->SetTransition(Selectable::Transition::None);
  return toggle;
}

GameObject* Anchored(const std::string& name, Transform* parent, Vector2 anchor, Vector2 position,
                     Vector2 size) {
  GameObject* go = Ui::Node(name, parent);
  RectTransform* rt = Ui::RectOf(go);
  // Equal minimum and maximum anchors pin the object to one point of the parent, so the size below
  // is the real size and the position is an offset from that point.
  rt->SetAnchors(anchor, anchor);
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(position);
  return go;
}

void Bob(Transform* t, Vector2 offset, float seconds) {
  // The start is read once, here, so place the object before calling; the endless loop keeps
  // returning to this position and would override a later move.
  const Vector3 start = t->GetLocalPosition();
  TweenShortcuts::LocalMove(t, start + Vector3(offset.x, offset.y, 0), seconds)
      .SetEase(Ease::InOutSine)
      .SetLoops(-1, LoopType::Yoyo)
      .SetUnscaled(true);
}

// Swings without end between the current scale and `scale`. It should not share an object with
// PopIn, as both write the local scale.
void Pulse(Transform* t, float scale, float seconds) {
  TweenShortcuts::Scale(t, scale, seconds)
      .SetEase(Ease::InOutSine)
      .SetLoops(-1, LoopType::Yoyo)
      .SetUnscaled(true);
}

GameObject* Pointer(const std::string& name, Transform* parent, float size, float angle) {
  GameObject* holder = Ui::Placed(name, parent, {0, 0}, {size, size});
  // With the pivot at the top middle, positioning the holder puts the fingertip side of the
  // unrotated hand on the target.
  Ui::RectOf(holder)->SetPivot({0.5f, 1.0f});
  GameObject* art = Ui::Placed("Hand", holder->GetTransform(), {0, 0}, {size, size});
  art->GetTransform()->SetLocalEulerAngles({0, 0, angle});
  Ui::AddImage(Ui::Placed("Shadow", art->GetTransform(), {6, -6}, {size, size}),
               Color(0, 0, 0, 0.35f), IconSprite(Icon::PointingHand));
  Ui::AddImage(Ui::Stretched("Picture", art->GetTransform()), Color::White(),
               IconSprite(Icon::PointingHand));
  // Only the inner art bobs, so a caller can move the holder freely. The offset is in the holder's
  // axes, so the hand moves 24 down and back whatever its angle.
  Bob(art->GetTransform(), {0, -24}, 0.45f);
  return holder;
}

}  // namespace Content::Game::Screens
