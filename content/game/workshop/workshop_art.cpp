// The workshop's procedural textures, swatches and tool models.
#include "content/game/workshop/workshop_art.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "content/game/level_art.hpp"

namespace Content::Workshop::Art {

using namespace Engine;
using Level::Art::Piece;

namespace {

float Clamp01(float v) {
  return std::min(1.0f, std::max(0.0f, v));
}

// A repeatable pseudo-random value in 0..1 for integer coordinates.
float Hash(int x, int y, int seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
               static_cast<uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xffff) / 65535.0f;
}

// Smooth value noise in 0..1.
float Noise(float x, float y, int seed) {
  const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
  const float fx = x - ix, fy = y - iy;
  const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const float a = Hash(ix, iy, seed), b = Hash(ix + 1, iy, seed);
  const float c = Hash(ix, iy + 1, seed), d = Hash(ix + 1, iy + 1, seed);
  return a + (b - a) * sx + (c - a) * sy + (a - b - c + d) * sx * sy;
}

float Fractal(float x, float y, int seed) {
  return 0.55f * Noise(x, y, seed) + 0.3f * Noise(x * 2.1f, y * 2.1f, seed + 7) +
         0.15f * Noise(x * 4.3f, y * 4.3f, seed + 13);
}

const std::shared_ptr<Mesh>& Tube() {
  static auto m = Mesh::CreateCylinder(0.5f, 2.0f, 20);
  return m;
}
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
    const Color c = paint.colors[static_cast<size_t>(y) * n / 64];
    for (int x = 0; x < 8; ++x)
      t->SetPixel(x, y, Color32(c));
  }
  t->Apply();
  return t;
}

}  // namespace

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
    const float a = 6.2831853f * (Hash(i, 1, seed) + i / 3.0f);
    const float off = 0.18f + 0.2f * Hash(i, 2, seed);
    blobs[i] = {std::cos(a) * off, std::sin(a) * off};
    radii[i] = 0.42f + 0.16f * Hash(i, 3, seed);
  }
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const Vector2 p((x + 0.5f) / n * 2.0f - 1.0f, (y + 0.5f) / n * 2.0f - 1.0f);
      float inside = 0.0f;
      for (int i = 0; i < 3; ++i)
        inside = std::max(inside, 1.0f - Vector2::Distance(p, blobs[i]) / radii[i]);
      const float fray = Fractal(x * 0.11f, y * 0.11f, seed) - 0.5f;
      const float cover = Clamp01((inside + fray * 0.5f) * 4.0f);
      if (cover <= 0.0f) continue;
      const float tone = Fractal(x * 0.06f, y * 0.06f, seed + 3);
      Color c = Color::Lerp(dust, mud, Clamp01(tone * 1.8f - 0.3f));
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

std::shared_ptr<Texture2D> SprayDot() {
  static std::shared_ptr<Texture2D> dot = [] {
    constexpr int n = 64;
    auto t = Texture2D::Create(n, n, Color32(255, 255, 255, 0));
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        const float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
        const float d2 = dx * dx + dy * dy;
        if (d2 >= 1.0f) continue;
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

std::shared_ptr<Sprite> Swatch(const PaintType& paint) {
  static std::map<int, std::shared_ptr<Sprite>> cache;
  auto& slot = cache[paint.Id];
  if (slot) return slot;
  constexpr int n = 128;
  auto t = Texture2D::Create(n, n, Color32(255, 255, 255, 0));
  const float c = n * 0.5f;
  const size_t count = std::max<size_t>(1, paint.colors.size());
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const float dx = x + 0.5f - c, dy = y + 0.5f - c;
      const float r = std::sqrt(dx * dx + dy * dy);
      const float cover = Clamp01(c - 2.0f - r);
      if (cover <= 0.0f) continue;
      // Slices from the top, clockwise.
      float turn = std::atan2(dx, dy) / (2.0f * 3.14159265f);
      if (turn < 0) turn += 1.0f;
      const size_t k = std::min(count - 1, static_cast<size_t>(turn * count));
      Color col = paint.colors.empty() ? Color::White() : paint.colors[k];
      // Shaded towards the rim, with a soft highlight at the top left.
      col = Color::Lerp(col, Color::Black(), Clamp01((r / c - 0.6f) * 0.5f));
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

Gradient GradientOf(const PaintType& paint) {
  std::vector<GradientColorKey> keys;
  const size_t n = paint.colors.size();
  for (size_t i = 0; i < n; ++i)
    keys.push_back({paint.colors[i], n > 1 ? static_cast<float>(i) / (n - 1) : 0.0f});
  return Gradient(std::move(keys));
}

std::shared_ptr<Material> Decal(const std::string& name, std::shared_ptr<Texture2D> texture,
                                const Color& tint) {
  auto m = Material::Create(name, tint, false);
  m->SetMainTexture(std::move(texture));
  m->SetTransparent(true);
  return m;
}

GameObject* SprayCan(Transform* parent, const PaintType& paint, float h) {
  GameObject* root = GameObject::Create("Can Model", parent);
  Transform* t = root->GetTransform();
  const float r = h * 0.2f;
  const Color silver = Color::FromHex(0xd7dce6), dark = Color::FromHex(0x2d3142);
  const Color main = paint.colors.empty() ? Color::White() : paint.colors.front();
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
    Piece("Stripe", t, Tube(), main, {0, h * 0.38f, 0}, {r * 2.05f, h * 0.025f, r * 2.05f});
  }
  Piece("Foot", t, Tube(), silver, {0, h * 0.03f, 0}, {r * 2.06f, h * 0.03f, r * 2.06f});
  Piece("Shoulder", t, Ball(), silver, {0, h * 0.74f, 0}, {r * 2.0f, h * 0.2f, r * 2.0f});
  Piece("Neck", t, Tube(), silver, {0, h * 0.83f, 0}, {r * 0.9f, h * 0.03f, r * 0.9f});
  Piece("Cap", t, Tube(), Color::White(), {0, h * 0.89f, 0}, {r * 0.8f, h * 0.05f, r * 0.8f});
  Piece("CapTop", t, Ball(), main, {0, h * 0.94f, 0}, {r * 0.8f, h * 0.05f, r * 0.8f});
  Piece("Jet", t, Tube(), dark, {0, h * 0.9f, r * 0.42f}, {r * 0.2f, r * 0.1f, r * 0.2f},
        {90, 0, 0});
  GameObject* nozzle = GameObject::Create("Nozzle", t);
  nozzle->GetTransform()->SetLocalPosition({0, h * 0.9f, r * 0.55f});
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
  Piece("Drop", t, Ball(), plastic, {0, h * 0.3f, -r * 1.0f}, {r * 0.5f, r * 0.7f, r * 0.12f});
  Piece("Shoulder", t, Ball(), plastic, {0, h * 0.62f, 0}, {r * 2.0f, h * 0.16f, r * 2.0f});
  Piece("Neck", t, Tube(), Color::White(), {0, h * 0.72f, 0}, {r * 0.9f, h * 0.05f, r * 0.9f});
  Piece("Head", t, Box(), head, {0, h * 0.84f, r * 0.35f}, {r * 1.25f, h * 0.14f, r * 2.1f});
  Piece("Trigger", t, Box(), head, {0, h * 0.7f, r * 1.05f}, {r * 0.5f, h * 0.2f, r * 0.3f},
        {-18, 0, 0});
  Piece("Jet", t, Tube(), dark, {0, h * 0.86f, r * 1.45f}, {r * 0.32f, r * 0.12f, r * 0.32f},
        {90, 0, 0});
  GameObject* nozzle = GameObject::Create("Nozzle", t);
  nozzle->GetTransform()->SetLocalPosition({0, h * 0.86f, r * 1.6f});
  return nozzle;
}

}  // namespace Content::Workshop::Art
