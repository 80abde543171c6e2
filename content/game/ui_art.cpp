// Canvas building helpers and the procedural sprites, drawn with signed distances so that their
// edges are smooth at any scale the canvas gives them.
#include "content/game/ui_art.hpp"

#include <algorithm>
#include <cmath>

#include "content/game/shared_assets.hpp"
#include "engine/core/game_object.hpp"
#include "framework/core/ticker.hpp"
#include "framework/ui/layouts.hpp"

namespace Content::Game::Ui {

using namespace Engine;

namespace {

float Clamp01(float v) {
  return std::min(1.0f, std::max(0.0f, v));
}

// Distance from p to the segment a-b, less `radius`: a capsule.
float Capsule(Vector2 p, Vector2 a, Vector2 b, float radius) {
  const Vector2 pa = p - a, ba = b - a;
  const float h = Clamp01(Vector2::Dot(pa, ba) / Vector2::Dot(ba, ba));
  return (pa - ba * h).Magnitude() - radius;
}

// A white texture whose alpha is the coverage of the shape `distance` (negative inside), called
// inline per pixel.
template <class F>
std::shared_ptr<Texture2D> Shape(int width, int height, const F& distance) {
  auto tex = Texture2D::Create(width, height, Color32(255, 255, 255, 0));
  Color32* pixels = tex->MutablePixels().data();
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const float d = distance(Vector2(x + 0.5f, y + 0.5f));
      const auto a = static_cast<uint8_t>(std::lround(Clamp01(0.5f - d) * 255.0f));
      pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
          Color32(255, 255, 255, a);
    }
  tex->Apply();
  return tex;
}

}  // namespace

RectTransform* RectOf(GameObject* go) {
  return static_cast<RectTransform*>(go->GetTransform());
}

GameObject* Node(const std::string& name, Transform* parent) {
  return GameObject::CreateWith<RectTransform>(name, parent);
}

GameObject* CanvasRoot(const std::string& name, int sortingOrder, Transform* parent) {
  GameObject* go = Node(name, parent);
  auto* canvas = go->AddComponent<Canvas>();
  canvas->SetSortingOrder(sortingOrder);
  if (parent != nullptr) canvas->SetOverrideSorting(true);
  auto* scaler = go->AddComponent<CanvasScaler>();
  scaler->SetReferenceResolution({kReferenceWidth, kReferenceHeight});
  // The whole 1080 x 1920 layout fits on every phone shape; taller or wider screens give room
  // at the edges, where the corner-anchored controls go.
  scaler->SetScreenMatchMode(CanvasScaler::ScreenMatchMode::Expand);
  SafeNode(kSafeAreaName, go->GetTransform());
  return go;
}

Transform* SafeNode(const std::string& name, Transform* parent) {
  GameObject* safe = Stretched(name, parent);
  safe->SetActive(false);
  auto* area = safe->AddComponent<Quillmoor::UI::Layouts::SafeArea>();
  area->ticker = Shared<Quillmoor::Core::Ticker>(kTickerAsset);
  area->tick = true;
  safe->SetActive(true);
  return safe->GetTransform();
}

Transform* SafeArea(GameObject* canvas) {
  Transform* safe = canvas->GetTransform()->Find(kSafeAreaName);
  return safe != nullptr ? safe : canvas->GetTransform();
}

GameObject* Stretched(const std::string& name, Transform* parent) {
  GameObject* go = Node(name, parent);
  RectOf(go)->Stretch();
  return go;
}

GameObject* Placed(const std::string& name, Transform* parent, Vector2 position, Vector2 size) {
  GameObject* go = Node(name, parent);
  RectOf(go)->SetSizeDelta(size);
  RectOf(go)->SetAnchoredPosition(position);
  return go;
}

Image* AddImage(GameObject* go, const Color& color, std::shared_ptr<Sprite> sprite) {
  auto* image = go->AddComponent<Image>();
  image->SetColor(color);
  if (sprite) {
    const bool sliced = sprite->border.x > 0.0f;
    image->SetSprite(std::move(sprite));
    if (sliced) image->SetType(Image::Type::Sliced);
  }
  image->SetRaycastTarget(false);
  return image;
}

Text* AddLabel(GameObject* go, const std::string& text, float fontSize, const Color& color,
               bool bold, TextAnchor alignment) {
  auto* label = go->AddComponent<Text>();
  label->SetText(text);
  label->SetFontSize(fontSize);
  label->SetColor(color);
  label->SetFontStyle(bold ? Text::Style::Bold : Text::Style::Normal);
  label->SetAlignment(alignment);
  label->SetRaycastTarget(false);
  return label;
}

std::shared_ptr<Sprite> SkyGradient() {
  static const std::shared_ptr<Sprite> sprite = [] {
    constexpr int kHeight = 256;
    auto tex = Texture2D::Create(2, kHeight);
    for (int y = 0; y < kHeight; ++y) {
      const float t = static_cast<float>(y) / (kHeight - 1);  // 0 at the bottom.
      const Color c = Color::Lerp(Palette::SkyBottom, Palette::SkyTop, t);
      for (int x = 0; x < 2; ++x)
        tex->SetPixel(x, y, Color32(c));
    }
    tex->Apply();
    tex->name = "Sky Gradient";
    return Sprite::Create(tex);
  }();
  return sprite;
}

std::shared_ptr<Sprite> Rounded(int radius) {
  const int size = radius * 2 + 4;
  const float r = static_cast<float>(radius);
  auto tex = Shape(size, size, [size, r](Vector2 p) {
    // Distance to a rounded square filling the texture.
    const float half = size * 0.5f;
    const float qx = std::abs(p.x - half) - (half - r);
    const float qy = std::abs(p.y - half) - (half - r);
    const float outside = Vector2(std::max(qx, 0.0f), std::max(qy, 0.0f)).Magnitude();
    return outside + std::min(std::max(qx, qy), 0.0f) - r;
  });
  tex->name = "Rounded " + std::to_string(radius);
  const float border = static_cast<float>(radius + 2);
  return Sprite::Create(tex, Vector4(border, border, border, border));
}

std::shared_ptr<Sprite> Circle() {
  static const std::shared_ptr<Sprite> sprite = [] {
    constexpr int kSize = 128;
    auto tex = Shape(kSize, kSize, [](Vector2 p) {
      return (p - Vector2(kSize * 0.5f, kSize * 0.5f)).Magnitude() - (kSize * 0.5f - 1.0f);
    });
    tex->name = "Circle";
    return Sprite::Create(tex);
  }();
  return sprite;
}

std::shared_ptr<Sprite> SpinnerArc() {
  static const std::shared_ptr<Sprite> sprite = [] {
    constexpr int kSize = 256;
    const Vector2 c(kSize * 0.5f, kSize * 0.5f);
    const float radius = kSize * 0.5f - 14.0f;
    auto tex = Shape(kSize, kSize, [c, radius](Vector2 p) {
      const Vector2 d = p - c;
      const float ring = std::abs(d.Magnitude() - radius) - 10.0f;
      // The gap: the quarter from 12 to 3 o'clock, with round ends.
      if (d.x > 0 && d.y > 0) {
        const float end = std::min((p - (c + Vector2(0, radius))).Magnitude(),
                                   (p - (c + Vector2(radius, 0))).Magnitude());
        return end - 10.0f;
      }
      return ring;
    });
    tex->name = "Spinner Arc";
    return Sprite::Create(tex);
  }();
  return sprite;
}

std::shared_ptr<Sprite> Pill(int width, int height) {
  const float r = height * 0.5f;
  auto tex = Shape(width, height, [width, r](Vector2 p) {
    return Capsule(p, {r, r}, {width - r, r}, r - 0.5f);
  });
  tex->name = "Pill";
  return Sprite::Create(tex);
}

std::shared_ptr<Sprite> ClawLogo() {
  static const std::shared_ptr<Sprite> sprite = [] {
    constexpr int kSize = 256;
    // Coordinates with y up, as the texture's rows are.
    auto tex = Shape(kSize, kSize, [](Vector2 p) {
      float d = Capsule(p, {128, 262}, {128, 176}, 7);            // The cable.
      d = std::min(d, Capsule(p, {104, 176}, {152, 176}, 12));    // The clamp.
      d = std::min(d, (p - Vector2(128, 136)).Magnitude() - 40);  // The hub.
      const float ring = std::abs((p - Vector2(128, 136)).Magnitude() - 22) - 6;
      d = std::max(d, -ring);                                     // Its ring cut out.
      d = std::min(d, (p - Vector2(128, 136)).Magnitude() - 10);  // The axle.
      // Three fingers, each a knuckle and a tip bent inwards.
      d = std::min(d, Capsule(p, {100, 112}, {58, 62}, 13));
      d = std::min(d, Capsule(p, {58, 62}, {86, 22}, 11));
      d = std::min(d, Capsule(p, {156, 112}, {198, 62}, 13));
      d = std::min(d, Capsule(p, {198, 62}, {170, 22}, 11));
      d = std::min(d, Capsule(p, {128, 98}, {128, 46}, 12));
      d = std::min(d, Capsule(p, {128, 46}, {140, 18}, 10));
      return d;
    });
    tex->name = "Claw Logo";
    return Sprite::Create(tex);
  }();
  return sprite;
}

}  // namespace Content::Game::Ui
