// The workshop's procedural textures, swatches and tool models.
#include "content/game/workshop/workshop_art.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "content/game/level_art.hpp"
#include "content/game/sdf_painter.hpp"

namespace Content::Workshop::Art {

using namespace Engine;
using Level::Art::Piece;

namespace {

float Clamp01(float v) {
  return std::min(1.0f, std::max(0.0f, v));
}

// A repeatable pseudo-random value in 0..1 for integer coordinates.
float Hash(int x, int y, int seed) {
  // Casting to unsigned accepts negative coordinates and lets the products wrap, which is defined
  // for unsigned integers but not for signed ones.
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
               static_cast<uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  // Only the low 16 bits are kept, and dividing by 65535 rather than 65536 lets both ends, 0 and
  // 1, come out.
  return static_cast<float>((h ^ (h >> 16)) & 0xffff) / 65535.0f;
}

// Smooth value noise in 0..1.
float Noise(float x, float y, int seed) {
  // Floor, not truncation, so that cells stay continuous across zero: x = -0.25 gives ix = -1 and
  // fx = 0.75. Truncating would give a negative fx.
  const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
  const float fx = x - ix, fy = y - iy;
  // The smoothstep weights have zero slope at 0 and 1, so neighbouring cells meet without a
  // visible crease.
  const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const float a = Hash(ix, iy, seed), b = Hash(ix + 1, iy, seed);
  const float c = Hash(ix, iy + 1, seed), d = Hash(ix + 1, iy + 1, seed);
  // Bilinear blend of the four corners in expanded form. With sx = 1 and sy = 0 it gives b; with
  // both 1 the terms cancel down to d.
  return a + (b - a) * sx + (c - a) * sy + (a - b - c + d) * sx * sy;
}

float Fractal(float x, float y, int seed) {
  return 0.55f * Noise(x, y, seed) + 0.3f * Noise(x * 2.1f, y * 2.1f, seed + 7) +
         0.15f * Noise(x * 4.3f, y * 4.3f, seed + 13);
}

// One mesh shared by every tube piece. It is 1 across and 2 tall, so a piece's x and z scale are
// its diameter while its y scale is half its height.
const std::shared_ptr<Mesh>& Tube() {
  static auto m = Mesh::CreateCylinder(0.5f, 2.0f, 20);
  return m;
}
// One across in every direction, so a ball's scale is its full size on all three axes, unlike the
// y scale of a tube.
const std::shared_ptr<Mesh>& Ball() {
  static auto m = Mesh::CreateSphere(0.5f, 20, 12);
  return m;
}
const std::shared_ptr<Mesh>& Box() {
  static auto m = Mesh::CreateCube();
  return m;
}

// A body texture in bands of the paint's colours, for a can of a cycling paint.
std::shared_ptr<Texture2D> Bands(const PaintType& paint) {
  auto t = Texture2D::Create(8, 64);
  const size_t n = paint.colors.size();
  for (int y = 0; y < 64; ++y) {
    // Integer division splits the 64 rows evenly: three colours take rows 0-21, 22-42 and 43-63.
    // The list must not be empty, since even row 0 reads an entry.
    const Color c = paint.colors[static_cast<size_t>(y) * n / 64];
    for (int x = 0; x < 8; ++x)
      t->SetPixel(x, y, Color32(c));
  }
  t->Apply();
  return t;
}

}  // namespace

// Painted on the first request and kept for the whole run, so callers share one texture per slot,
// and changing its pixels would change every mark that shows it.
std::shared_ptr<Texture2D> Grime(int variant) {
  static std::shared_ptr<Texture2D> cache[kGrimeVariants];
  auto& slot = cache[std::clamp(variant, 0, kGrimeVariants - 1)];
  if (slot) return slot;
  constexpr int n = 96;
  auto t = Texture2D::Create(n, n, Color32(0, 0, 0, 0));
  const Color mud = Color::FromHex(0x4e3a26), soot = Color::FromHex(0x231d19),
              dust = Color::FromHex(0x8a7860);
  const int seed = 11 + variant * 31;
  // A smudge: three overlapping soft blobs, a smear between them, frayed by noise.
  Vector2 blobs[3];
  float radii[3];
  for (int i = 0; i < 3; ++i) {
    // The thirds of a turn spread the blobs round the middle and the hash adds to each its own
    // offset, so they may still land close together. All of it comes from the seed, so a variant
    // looks the same on every run.
    const float a = 6.2831853f * (Hash(i, 1, seed) + i / 3.0f);
    const float off = 0.18f + 0.2f * Hash(i, 2, seed);
    blobs[i] = {std::cos(a) * off, std::sin(a) * off};
    radii[i] = 0.42f + 0.16f * Hash(i, 3, seed);
  }
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // Pixel centres mapped to -1..1 on both axes, the space the blob centres and radii are given
      // in.
      const Vector2 p((x + 0.5f) / n * 2.0f - 1.0f, (y + 0.5f) / n * 2.0f - 1.0f);
      // Ends as the depth in the nearest blob relative to its size: 1 at a blob's centre, 0 at its
      // radius. Starting from 0 means that points outside every blob count as 0, never negative.
      float inside = 0.0f;
      for (int i = 0; i < 3; ++i)
        inside = std::max(inside, 1.0f - Vector2::Distance(p, blobs[i]) / radii[i]);
      // Centred on zero, so the noise both eats into the edge and pushes it outwards; halved
      // below, it shifts the edge by at most 0.25.
      const float fray = Fractal(x * 0.11f, y * 0.11f, seed) - 0.5f;
      // The factor 4 makes a short soft edge: with no fray, a depth of 0.1 gives 0.4 cover and
      // anything from 0.25 up is solid.
      const float cover = Clamp01((inside + fray * 0.5f) * 4.0f);
      if (cover <= 0.0f) continue;
      const float tone = Fractal(x * 0.06f, y * 0.06f, seed + 3);
      // Stretching the tone gives areas of plain colour: below about 0.17 it is all dust, above
      // about 0.72 all mud, with a blend between.
      Color c = Color::Lerp(dust, mud, Clamp01(tone * 1.8f - 0.3f));
      // Soot gathers towards the blob centres: none below a depth of about 0.14, and at most 55
      // percent at the centre.
      c = Color::Lerp(c, soot, Clamp01(inside * 1.4f - 0.2f) * 0.55f);
      // Darker specks, and pale dried edges.
      if (Hash(x / 2, y / 2, seed + 5) > 0.9f) c = Color::Lerp(c, soot, 0.7f);
      if (inside < 0.12f) c = Color::Lerp(c, dust, 0.5f);
      t->SetPixel(x, y, Color32(c.WithAlpha(cover * (0.82f + 0.18f * tone))));
    }
  t->Apply();
  t->name = "Grime " + std::to_string(variant);
  slot = t;
  return slot;
}

// The initialiser runs once, on the first call; later calls return the same texture. It is white,
// so a tint can give it any colour.
std::shared_ptr<Texture2D> SprayDot() {
  static std::shared_ptr<Texture2D> dot = [] {
    constexpr int n = 64;
    auto t = Texture2D::Create(n, n, Color32(255, 255, 255, 0));
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        const float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
        const float d2 = dx * dx + dy * dy;
        if (d2 >= 1.0f) continue;
        // Squaring makes the cloud fade gently to nothing at the rim. Alpha peaks at 153 in the
        // middle (255 * 0.6), so one stamp stays translucent; where d2 is 0.5 it is at most 38.
        const float falloff = (1.0f - d2) * (1.0f - d2);
        const float speck = 0.75f + 0.25f * Hash(x, y, 3);
        t->SetPixel(x, y,
                    Color32(255, 255, 255, static_cast<uint8_t>(255 * 0.6f * falloff * speck)));
      }
    t->Apply();
    t->name = "Spray Dot";
    return t;
  }();
  return dot;
}

std::shared_ptr<Texture2D> Sparkle() {
  static std::shared_ptr<Texture2D> star = [] {
    constexpr int n = 64;
    auto t = Texture2D::Create(n, n, Color32(255, 255, 255, 0));
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        const float dx = std::fabs((x + 0.5f) / n * 2 - 1), dy = std::fabs((y + 0.5f) / n * 2 - 1);
        // Four thin rays and a glow in the middle.
        const float rays = std::max(Clamp01(1.0f - dx * 9.0f) * Clamp01(1.0f - dy),
                                    Clamp01(1.0f - dy * 9.0f) * Clamp01(1.0f - dx));
        // The glow reaches about 0.45 of the way to the edge and is squared below, which keeps it
        // tight round the centre.
        const float glow = Clamp01(1.0f - std::sqrt(dx * dx + dy * dy) * 2.2f);
        const float a = Clamp01(rays + glow * glow);
        t->SetPixel(x, y, Color32(255, 255, 255, static_cast<uint8_t>(a * 255)));
      }
    t->Apply();
    t->name = "Sparkle";
    return t;
  }();
  return star;
}

// Cached by the paint's Id alone: a paint that reuses an Id gets the first one's picture, even if
// its colours differ.
std::shared_ptr<Sprite> Swatch(const PaintType& paint) {
  static std::map<int, std::shared_ptr<Sprite>> cache;
  auto& slot = cache[paint.Id];
  if (slot) return slot;
  constexpr int n = 128;
  auto t = Texture2D::Create(n, n, Color32(255, 255, 255, 0));
  const float c = n * 0.5f;
  // At least one slice, so that count - 1 below cannot wrap round when the paint has no colours;
  // such a paint is drawn white.
  const size_t count = std::max<size_t>(1, paint.colors.size());
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const float dx = x + 0.5f - c, dy = y + 0.5f - c;
      const float r = std::sqrt(dx * dx + dy * dy);
      // One pixel of antialiasing at the rim: full cover up to a radius of 61, none from 62. The
      // margin keeps the disc off the texture's border.
      const float cover = Clamp01(c - 2.0f - r);
      if (cover <= 0.0f) continue;
      // Slices from the top, clockwise.
      float turn = std::atan2(dx, dy) / (2.0f * 3.14159265f);
      // Passing dx first to atan2 measures from straight up, growing to the right. The left half
      // comes out negative and is moved up by one turn: due left is -0.25, so 0.75.
      if (turn < 0) turn += 1.0f;
      // With four colours a turn of 0.75 picks slice 3. The min guards against a tiny negative
      // angle that rounds to exactly 1 after the addition, which would index past the end.
      const size_t k = std::min(count - 1, static_cast<size_t>(turn * count));
      Color col = paint.colors.empty() ? Color::White() : paint.colors[k];
      // Shaded towards the rim, with a soft highlight at the top left.
      col = Color::Lerp(col, Color::Black(), Clamp01((r / c - 0.6f) * 0.5f));
      // Offset from the highlight's centre, 0.28 of the radius to the left and 0.3 up. The unequal
      // factors below flatten it into an ellipse wider than it is tall.
      const float hx = dx + c * 0.28f, hy = dy - c * 0.3f;
      const float shine = Clamp01(1.0f - std::sqrt(hx * hx * 1.6f + hy * hy * 3.5f) / (c * 0.45f));
      col = Color::Lerp(col, Color::White(), shine * 0.55f);
      t->SetPixel(x, y, Color32(col.WithAlpha(cover)));
    }
  t->Apply();
  slot = Sprite::Create(t);
  slot->name = "Swatch " + paint.name;
  return slot;
}

namespace {

using Sdf::Distance;
using V = Vector2;

// The strokes of a digit in a box from `lo` to `hi`, as a seven-segment racing number leaning
// forward.
Distance Digit(char digit, V lo, V hi, float width) {
  const V s = hi - lo;
  // Maps 0..1 in the box to canvas points and shears them about mid-height: in a box 48 tall the
  // top moves about 4.3 to the right and the bottom as far to the left, so strokes lean past the
  // box's sides.
  const auto at = [&](float x, float y) {
    return V(lo.x + s.x * x + (y - 0.5f) * s.y * 0.18f, lo.y + s.y * y);
  };
  // Segments a (top) to g (middle), clockwise from the top.
  const std::pair<V, V> segments[7] = {{at(0, 1), at(1, 1)},      {at(1, 1), at(1, 0.5f)},
                                       {at(1, 0.5f), at(1, 0)},   {at(0, 0), at(1, 0)},
                                       {at(0, 0.5f), at(0, 0)},   {at(0, 1), at(0, 0.5f)},
                                       {at(0, 0.5f), at(1, 0.5f)}};
  // The lit segments of each digit, as letters that index the table above: '1' is "bc", the two
  // strokes on the right.
  static const char* const kLit[10] = {"abcdef", "bc",     "abdeg", "abcdg",   "bcfg",
                                       "acdfg",  "acdefg", "abc",   "abcdefg", "abcdfg"};
  std::vector<Distance> parts;
  // Any character that is not a digit is drawn as an 8, with every segment lit.
  const int d = digit >= '0' && digit <= '9' ? digit - '0' : 8;
  for (const char* c = kLit[d]; *c != 0; ++c) {
    const auto& [a, b] = segments[*c - 'a'];
    parts.push_back(Sdf::Segment(a, b, width));
  }
  return Sdf::Union(parts);
}

// A tongue of flame rising from `base`, `height` tall and `width` wide at its foot.
Distance Tongue(V base, float height, float width, float lean) {
  std::vector<Distance> parts;
  // Fifteen overlapping circles stacked from foot to tip. `width` is the radius of the lowest one,
  // and the sine bends the stack most about halfway up and brings it nearly back at the tip.
  for (int k = 0; k <= 14; ++k) {
    const float t = k / 14.0f;
    parts.push_back(Sdf::Circle({base.x + lean * std::sin(t * 3.0f), base.y + t * height},
                                std::max(1.0f, width * std::pow(1.0f - t, 0.7f))));
  }
  return Sdf::Union(parts);
}

// The sticker's silhouette (what its border goes round) and its details, drawn on `p`.
Distance DrawSticker(Sdf::Painter& p, const StickerType& t, bool draw) {
  const Color face = t.face, detail = t.detail;
  // With `draw` false nothing is painted and only the silhouette is returned, so every detail must
  // go through this helper rather than straight to the painter.
  const auto fill = [&](const Distance& d, const Color& c) {
    if (draw) p.Fill(d, c);
  };
  if (t.shape == "heart") {
    const Distance heart = Sdf::Union({Sdf::Circle({44, 80}, 24), Sdf::Circle({84, 80}, 24),
                                       Sdf::Polygon({{22, 72}, {106, 72}, {64, 16}})});
    fill(heart, face);
    fill(Sdf::Ellipse({42, 88}, {9, 6}), detail);
    return heart;
  }
  if (t.shape == "smile") {
    const Distance head = Sdf::Circle({64, 64}, 50);
    fill(head, face);
    fill(Sdf::Ellipse({47, 78}, {7, 11}), detail);
    fill(Sdf::Ellipse({81, 78}, {7, 11}), detail);
    std::vector<Distance> mouth;
    // Twelve short strokes approximate an arc from 3.6 to 5.88 radians. That is the lower part of
    // the circle, as y points up here, so the mouth curves into a smile.
    for (int k = 0; k < 12; ++k) {
      const float a0 = 3.6f + k * 0.19f, a1 = a0 + 0.19f;
      mouth.push_back(Sdf::Segment({64 + 28 * std::cos(a0), 60 + 28 * std::sin(a0)},
                                   {64 + 28 * std::cos(a1), 60 + 28 * std::sin(a1)}, 4.5f));
    }
    fill(Sdf::Union(mouth), detail);
    return head;
  }
  if (t.shape == "bolt") {
    const Distance bolt =
        Sdf::Polygon({{76, 122}, {30, 60}, {58, 60}, {46, 6}, {100, 74}, {70, 74}, {90, 122}});
    // The outline is the same bolt grown by 4, painted first so the face covers its middle. The
    // grown shape is also what is returned, so the white border goes round the outline.
    fill(Sdf::Grown(bolt, 4), detail);
    fill(bolt, face);
    return Sdf::Grown(bolt, 4);
  }
  if (t.shape == "skull") {
    const Distance skull = Sdf::Union({Sdf::Circle({64, 76}, 42), Sdf::Box({64, 36}, {26, 20}, 8)});
    fill(skull, face);
    fill(Sdf::Circle({47, 74}, 12), detail);
    fill(Sdf::Circle({81, 74}, 12), detail);
    fill(Sdf::Polygon({{64, 62}, {57, 48}, {71, 48}}), detail);
    for (int i = -1; i <= 1; ++i)
      fill(Sdf::Segment({64.0f + 11 * i, 22}, {64.0f + 11 * i, 38}, 2.2f), detail);
    return skull;
  }
  if (t.shape == "flame") {
    const Distance outer = Sdf::Union(
        {Tongue({64, 14}, 104, 40, 10), Tongue({40, 18}, 62, 20, -8), Tongue({90, 18}, 70, 20, 8)});
    fill(outer, face);
    fill(Tongue({64, 14}, 62, 22, 6), detail);
    return outer;
  }
  if (t.shape == "crown") {
    const Distance crown = Sdf::Union(
        {Sdf::Polygon({{22, 28}, {22, 88}, {44, 62}, {64, 100}, {84, 62}, {106, 88}, {106, 28}}),
         Sdf::Circle({22, 92}, 7), Sdf::Circle({64, 104}, 7), Sdf::Circle({106, 92}, 7)});
    fill(crown, face);
    for (int i = -1; i <= 1; ++i)
      fill(Sdf::Circle({64.0f + 22 * i, 44}, 8), detail);
    return crown;
  }
  if (t.shape == "paw") {
    const Distance paw = Sdf::Union({Sdf::Ellipse({64, 46}, {30, 26}), Sdf::Circle({32, 82}, 13),
                                     Sdf::Circle({53, 102}, 13), Sdf::Circle({77, 102}, 13),
                                     Sdf::Circle({98, 82}, 13)});
    fill(paw, face);
    fill(Sdf::Ellipse({64, 44}, {16, 12}), detail);
    return paw;
  }
  if (t.shape == "gem") {
    const Distance gem = Sdf::Polygon({{36, 90}, {92, 90}, {114, 66}, {64, 12}, {14, 66}});
    fill(gem, face);
    const std::pair<V, V> facets[] = {
        {{14, 66}, {114, 66}}, {{36, 90}, {50, 66}}, {{50, 66}, {64, 12}}, {{92, 90}, {78, 66}},
        {{78, 66}, {64, 12}},  {{50, 66}, {64, 90}}, {{64, 90}, {78, 66}}};
    for (const auto& [a, b] : facets)
      fill(Sdf::Segment(a, b, 1.8f), detail);
    return gem;
  }
  if (t.shape == "number") {
    const Distance disc = Sdf::Circle({64, 64}, 50);
    fill(disc, face);
    // Distance to a circle of radius 42, made into a band 5 wide: negative, thus inside, between
    // radii 39.5 and 44.5.
    const Distance ring = [](V q) { return std::fabs(V::Distance(q, {64, 64}) - 42.0f) - 2.5f; };
    fill(ring, detail);
    // Empty text counts as one character, and the loop below then draws an 8 for it.
    const size_t n = std::max<size_t>(1, t.text.size());
    const float w = n == 1 ? 30.0f : 22.0f, gap = 12.0f;
    // The row is centred on x = 64: two digits take 22 + 12 + 22 = 56, so the first starts at 36
    // and the second at 70.
    const float total = w * n + gap * (n - 1);
    for (size_t i = 0; i < n; ++i) {
      const float x = 64 - total * 0.5f + i * (w + gap);
      fill(Digit(i < t.text.size() ? t.text[i] : '8', {x, 40}, {x + w, 88}, 6.0f), detail);
    }
    return disc;
  }
  // A star, one point up.
  std::vector<V> points;
  // Outer and inner corners alternate every 36 degrees, starting straight up at (64, 116). Any
  // shape name not matched above ends up here.
  for (int k = 0; k < 10; ++k) {
    const float a = 1.5707963f + k * 0.6283185f;
    const float r = k % 2 == 0 ? 54.0f : 23.0f;
    points.push_back({64 + r * std::cos(a), 62 + r * std::sin(a)});
  }
  const Distance star = Sdf::Polygon(points);
  fill(star, face);
  // Two lighter facets that give the star some relief. Their corners are typed in to follow the
  // points computed above, so they have to change along with the radii or the centre.
  fill(Sdf::Polygon({{64, 62}, {64, 116}, {51, 79}}), Color::Lerp(face, Color::White(), 0.35f));
  fill(Sdf::Polygon({{64, 62}, {115, 79}, {80, 79}}), Color::Lerp(face, Color::White(), 0.2f));
  return star;
}

}  // namespace

std::shared_ptr<Texture2D> StickerImage(const StickerType& sticker) {
  static std::map<int, std::shared_ptr<Texture2D>> cache;
  auto& slot = cache[sticker.Id];
  if (slot) return slot;
  Sdf::Painter p(128, 128);
  // The die-cut border first, then the sticker on it.
  p.Fill(Sdf::Grown(DrawSticker(p, sticker, false), 6), Color::White());
  // The second pass paints the colours over the white; the first only asked for the silhouette,
  // which was grown by 6 to make the border. In the other order the white would cover the picture.
  DrawSticker(p, sticker, true);
  slot = p.Done();
  slot->name = "Sticker " + sticker.name;
  return slot;
}

std::shared_ptr<Sprite> StickerSprite(const StickerType& sticker) {
  static std::map<int, std::shared_ptr<Sprite>> cache;
  auto& slot = cache[sticker.Id];
  if (!slot) {
    // Wraps the cached texture instead of painting again, so the decal and the button show the
    // same image.
    slot = Sprite::Create(StickerImage(sticker));
    slot->name = "Sticker " + sticker.name;
  }
  return slot;
}

std::shared_ptr<Texture2D> RoundSwatchOf(const std::shared_ptr<Texture2D>& texture) {
  // Kept with the source, so a texture made later at the same address gets its own.
  static std::map<const Texture2D*, std::pair<std::weak_ptr<Texture2D>, std::shared_ptr<Texture2D>>>
      cache;
  // Checked before the cache is touched, so a null texture leaves no entry behind.
  if (!texture) return nullptr;
  // The reference stays valid while the swatch is built, as a std::map never moves its entries.
  auto& [source, slot] = cache[texture.get()];
  // An address alone does not identify a texture, since it can be reused after the old one is
  // freed. The weak reference then no longer matches, and the swatch is made afresh without the
  // cache having kept the source alive.
  if (slot && source.lock() == texture) return slot;
  source = texture;
  constexpr int n = 128;
  auto t = Texture2D::Create(n, n, Color32(255, 255, 255, 0));
  const float c = n * 0.5f;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const float dx = x + 0.5f - c, dy = y + 0.5f - c;
      const float r = std::sqrt(dx * dx + dy * dy);
      const float cover = Clamp01(c - 2.0f - r);
      if (cover <= 0.0f) continue;
      // Nearest-pixel sampling that fits the whole texture to the swatch: for a source 32 wide, x
      // = 127 reads column 31. The source's own alpha is replaced by the disc's cover below.
      Color col = texture->GetPixel(x * texture->Width() / n, y * texture->Height() / n).ToColor();
      col = Color::Lerp(col, Color::Black(), Clamp01((r / c - 0.6f) * 0.5f));
      const float hx = dx + c * 0.28f, hy = dy - c * 0.3f;
      const float shine = Clamp01(1.0f - std::sqrt(hx * hx * 1.6f + hy * hy * 3.5f) / (c * 0.45f));
      col = Color::Lerp(col, Color::White(), shine * 0.4f);
      t->SetPixel(x, y, Color32(col.WithAlpha(cover)));
    }
  t->Apply();
  t->name = "Round " + texture->name;
  slot = t;
  return slot;
}

std::shared_ptr<Sprite> SpriteOfTexture(const std::shared_ptr<Texture2D>& texture) {
  static std::map<const Texture2D*, std::shared_ptr<Sprite>> cache;
  auto& slot = cache[texture.get()];
  // A null texture yields a null sprite; its entry stays empty and is never filled.
  if (!slot && texture) slot = Sprite::Create(texture);
  return slot;
}

Gradient GradientOf(const PaintType& paint) {
  std::vector<GradientColorKey> keys;
  const size_t n = paint.colors.size();
  // Keys are spread evenly from 0 to 1: three colours sit at 0, 0.5 and 1. A single colour goes to
  // 0, which avoids dividing by zero.
  for (size_t i = 0; i < n; ++i)
    keys.push_back({paint.colors[i], n > 1 ? static_cast<float>(i) / (n - 1) : 0.0f});
  return Gradient(std::move(keys));
}

std::shared_ptr<Material> Decal(const std::string& name, std::shared_ptr<Texture2D> texture,
                                const Color& tint) {
  // A new material on each call, so one decal's tint can be changed without touching the others,
  // even when they share a texture.
  auto m = Material::Create(name, tint, false);
  m->SetMainTexture(std::move(texture));
  m->SetTransparent(true);
  return m;
}

GameObject* SprayCan(Transform* parent, const PaintType& paint, float h) {
  GameObject* root = GameObject::Create("Can Model", parent);
  Transform* t = root->GetTransform();
  // Every measure below is a share of the height or of this radius, so the can keeps its
  // proportions at any size.
  const float r = h * 0.2f;
  const Color silver = Color::FromHex(0xd7dce6), dark = Color::FromHex(0x2d3142);
  const Color main = paint.colors.empty() ? Color::White() : paint.colors.front();
  // A cycling can starts white, so that the tint leaves the band texture's colours as they are.
  // The body spans 0.06 to 0.74 of the height, starting where the foot ends.
  GameObject* body = Piece("Body", t, Tube(), paint.Cycles() ? Color::White() : main,
                           {0, h * 0.4f, 0}, {r * 2, h * 0.34f, r * 2});
  if (paint.Cycles()) {
    auto material = Material::Create("Can " + paint.name, Color::White());
    material->SetMainTexture(Bands(paint));
    body->GetComponent<MeshRenderer>()->SetSharedMaterial(material);
  } else {
    // A pale label band round the middle, as paint cans have.
    Piece("Label", t, Tube(), Color::Lerp(main, Color::White(), 0.75f), {0, h * 0.38f, 0},
          {r * 2.03f, h * 0.1f, r * 2.03f});
    // Each layer is slightly wider than the one under it (2, 2.03, then 2.05 radii), so the
    // surfaces do not coincide and flicker.
    Piece("Stripe", t, Tube(), main, {0, h * 0.38f, 0}, {r * 2.05f, h * 0.025f, r * 2.05f});
  }
  Piece("Foot", t, Tube(), silver, {0, h * 0.03f, 0}, {r * 2.06f, h * 0.03f, r * 2.06f});
  // The ball's upper half forms the dome above the body, up to 0.84 of the height; its lower half
  // is hidden inside.
  Piece("Shoulder", t, Ball(), silver, {0, h * 0.74f, 0}, {r * 2.0f, h * 0.2f, r * 2.0f});
  Piece("Neck", t, Tube(), silver, {0, h * 0.83f, 0}, {r * 0.9f, h * 0.03f, r * 0.9f});
  Piece("Cap", t, Tube(), Color::White(), {0, h * 0.89f, 0}, {r * 0.8f, h * 0.05f, r * 0.8f});
  Piece("CapTop", t, Ball(), main, {0, h * 0.94f, 0}, {r * 0.8f, h * 0.05f, r * 0.8f});
  // Turned 90 degrees about x so that the tube's axis lies along z. Its front end is at 0.52 of
  // the radius, and the nozzle object below sits just ahead of it at 0.55.
  Piece("Jet", t, Tube(), dark, {0, h * 0.9f, r * 0.42f}, {r * 0.2f, r * 0.1f, r * 0.2f},
        {90, 0, 0});
  GameObject* nozzle = GameObject::Create("Nozzle", t);
  nozzle->GetTransform()->SetLocalPosition({0, h * 0.9f, r * 0.55f});
  // The caller gets the nozzle, not the model's root, which is the nozzle's parent. Being a child,
  // the nozzle follows the can as it moves and turns.
  return nozzle;
}

GameObject* SprayBottle(Transform* parent, float h) {
  GameObject* root = GameObject::Create("Bottle Model", parent);
  Transform* t = root->GetTransform();
  const float r = h * 0.2f;
  const Color plastic = Color::FromHex(0x35b6e8), head = Color::FromHex(0xff8a1f),
              dark = Color::FromHex(0x2d3142);
  Piece("Body", t, Tube(), plastic, {0, h * 0.32f, 0}, {r * 2, h * 0.3f, r * 2});
  Piece("Label", t, Tube(), Color::White(), {0, h * 0.3f, 0}, {r * 2.03f, h * 0.11f, r * 2.03f});
  // A flattened ball half sunk into the side away from the nozzle. It stands out to 1.06 radii,
  // past the label's 1.015, so the drop shows on the white.
  Piece("Drop", t, Ball(), plastic, {0, h * 0.3f, -r * 1.0f}, {r * 0.5f, r * 0.7f, r * 0.12f});
  Piece("Shoulder", t, Ball(), plastic, {0, h * 0.62f, 0}, {r * 2.0f, h * 0.16f, r * 2.0f});
  Piece("Neck", t, Tube(), Color::White(), {0, h * 0.72f, 0}, {r * 0.9f, h * 0.05f, r * 0.9f});
  Piece("Head", t, Box(), head, {0, h * 0.84f, r * 0.35f}, {r * 1.25f, h * 0.14f, r * 2.1f});
  Piece("Trigger", t, Box(), head, {0, h * 0.7f, r * 1.05f}, {r * 0.5f, h * 0.2f, r * 0.3f},
        {-18, 0, 0});
  // Pokes out of the front of the head, ending at 1.57 radii; the nozzle object is placed just
  // beyond it at 1.6, at the same height.
  Piece("Jet", t, Tube(), dark, {0, h * 0.86f, r * 1.45f}, {r * 0.32f, r * 0.12f, r * 0.32f},
        {90, 0, 0});
  GameObject* nozzle = GameObject::Create("Nozzle", t);
  nozzle->GetTransform()->SetLocalPosition({0, h * 0.86f, r * 1.6f});
  return nozzle;
}

}  // namespace Content::Workshop::Art
