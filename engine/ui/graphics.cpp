// Graphics: images, raw images and texts; state changes mark the UI for a new layout and list,
// and texts measure and lay out their lines with the font.
#include "engine/ui/graphics.hpp"

#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/render/texture.hpp"
#include "engine/text/font.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_internal.hpp"

namespace Engine {

// ---------------------------------------------------------------------------------------------
// Graphic.

void Graphic::Changed() {
  detail::MarkUiDirty();
}

void Graphic::SetColor(const Color& color) {
  if (color == color_) return;
  color_ = color;
  Changed();
}

void Graphic::SetRaycastTarget(bool target) {
  raycastTarget_ = target;
  Changed();
}

void Graphic::SetMaterial(std::shared_ptr<Material> material) {
  material_ = std::move(material);
  Changed();
}

void Graphic::SetTint(const Color& tint) {
  if (tint == tint_) return;
  tint_ = tint;
  Changed();
}

RectTransform* Graphic::GetRectTransform() const {
  if (!rectLooked_) {  // An object keeps its transform for life.
    rect_ = dynamic_cast<RectTransform*>(GetTransform());
    rectLooked_ = true;
  }
  return rect_;
}

Canvas* Graphic::GetCanvas() const {
  for (Transform* t = GetTransform(); t != nullptr; t = t->GetParent())
    for (const auto& c : t->GetGameObject()->Components())
      if (auto* canvas = dynamic_cast<Canvas*>(c.get()); canvas != nullptr && canvas->IsEnabled())
        return canvas;
  return nullptr;
}

// The module is made here, so a scene with UI always has its layout and pointer hook.
void Graphic::OnEnable() {
  detail::UiState().Mark(GetGameObject(), &detail::UiModule::Marks::graphics, 1);
}
void Graphic::OnDisable() {
  if (detail::UiModule* m = detail::FindUiModule())
    m->Mark(GetGameObject(), &detail::UiModule::Marks::graphics, -1);
}

// ---------------------------------------------------------------------------------------------
// Image.

void Image::SetSprite(std::shared_ptr<Sprite> sprite) {
  sprite_ = std::move(sprite);
  Changed();
}

void Image::SetType(Type type) {
  type_ = type;
  Changed();
}

void Image::SetFillMethod(FillMethod method) {
  fillMethod_ = method;
  Changed();
}

void Image::SetFillAmount(float amount) {
  float clamped = std::isnan(amount) ? 0.0f : Mathf::Clamp01(amount);
  if (clamped == fillAmount_) return;
  fillAmount_ = clamped;
  Changed();
}

void Image::SetFillOrigin(int origin) {
  fillOrigin_ = Mathf::Clamp(origin, 0, 3);
  Changed();
}

void Image::SetFillClockwise(bool clockwise) {
  fillClockwise_ = clockwise;
  Changed();
}

void Image::SetPreserveAspect(bool preserve) {
  preserveAspect_ = preserve;
  Changed();
}

Vector2 Image::GetPreferredSize() const {
  return sprite_ ? sprite_->Size() : Vector2();
}

void Image::SetNativeSize() {
  RectTransform* rt = GetRectTransform();
  if (rt == nullptr || !sprite_) return;
  Vector2 size = sprite_->Size();
  rt->SetSizeWithCurrentAnchors(RectAxis::Horizontal, size.x);
  rt->SetSizeWithCurrentAnchors(RectAxis::Vertical, size.y);
}

// ---------------------------------------------------------------------------------------------
// RawImage.

void RawImage::SetTexture(std::shared_ptr<Texture2D> texture) {
  texture_ = std::move(texture);
  Changed();
}

void RawImage::SetUvRect(const Rect& rect) {
  uvRect_ = rect;
  Changed();
}

Vector2 RawImage::GetPreferredSize() const {
  if (!texture_) return {};
  return {static_cast<float>(texture_->Width()) * std::fabs(uvRect_.width),
          static_cast<float>(texture_->Height()) * std::fabs(uvRect_.height)};
}

// ---------------------------------------------------------------------------------------------
// Text.

void Text::SetText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  Relayout();
}

std::shared_ptr<Font> Text::GetFont() const {
  if (font_) return font_;
  return style_ == Style::Bold ? Font::DefaultBold() : Font::Default();
}

void Text::SetFont(std::shared_ptr<Font> font) {
  font_ = std::move(font);
  Relayout();
}

void Text::SetFontSize(float size) {
  fontSize_ = size > 0.0f ? size : 0.0f;
  Relayout();
}

void Text::SetFontStyle(Style style) {
  style_ = style;
  Relayout();
}

void Text::SetAlignment(TextAnchor alignment) {
  alignment_ = alignment;
  Relayout();
}

void Text::SetHorizontalOverflow(HorizontalOverflow mode) {
  horizontal_ = mode;
  Relayout();
}

void Text::SetVerticalOverflow(VerticalOverflow mode) {
  vertical_ = mode;
  Relayout();
}

void Text::SetLineSpacing(float spacing) {
  lineSpacing_ = spacing;
  Relayout();
}

float Text::GetLineHeight() const {
  auto font = GetFont();
  return (font ? font->LineHeight(fontSize_) : fontSize_) * lineSpacing_;
}

std::vector<std::string> Text::Lines(float width) const {
  auto font = GetFont();
  if (!font || text_.empty() || fontSize_ <= 0.0f) return {};
  bool wrap = horizontal_ == HorizontalOverflow::Wrap && width > 0.0f;
  return font->WrapLines(text_, fontSize_, wrap ? width : 0.0f);
}

float Text::GetPreferredWidth() const {
  auto font = GetFont();
  if (!font || text_.empty()) return 0.0f;
  float widest = 0.0f;
  for (const std::string& line : font->WrapLines(text_, fontSize_, 0.0f))
    widest = std::max(widest, font->MeasureWidth(line, fontSize_));
  return widest;
}

float Text::GetPreferredHeight() const {
  RectTransform* rt = GetRectTransform();
  float width = rt != nullptr ? rt->GetRect().width : 0.0f;
  return static_cast<float>(Lines(width).size()) * GetLineHeight();
}

Vector2 Text::GetPreferredSize() const {
  return {GetPreferredWidth(), GetPreferredHeight()};
}

void Text::Relayout() {
  layout_.valid = false;
  Changed();
}

const std::vector<Text::Line>& Text::LayoutLines() const {
  RectTransform* rt = GetRectTransform();
  auto font = GetFont();
  LayoutCache& cache = layout_;
  const Rect r = rt != nullptr ? rt->GetRect() : Rect();
  if (cache.valid && cache.font == font.get() && cache.rect.x == r.x && cache.rect.y == r.y &&
      cache.rect.width == r.width && cache.rect.height == r.height)
    return cache.lines;
  cache.valid = true;
  cache.font = font.get();
  cache.rect = r;
  std::vector<Line>& out = cache.lines;
  out.clear();
  if (rt == nullptr || !font) return out;
  std::vector<std::string> lines = Lines(r.width);
  float lh = GetLineHeight();
  if (vertical_ == VerticalOverflow::Truncate && lh > 0.0f) {
    size_t fit = static_cast<size_t>(std::floor((r.height + 1e-3f) / lh));
    if (lines.size() > fit) lines.resize(fit);
  }
  float total = static_cast<float>(lines.size()) * lh;
  int row = static_cast<int>(alignment_) / 3, col = static_cast<int>(alignment_) % 3;
  float top = row == 0 ? r.YMax() : (row == 1 ? r.y + r.height * 0.5f + total * 0.5f : r.y + total);
  float ascent = font->Ascent(fontSize_), descent = font->Descent(fontSize_);
  float lead = (lh - (ascent - descent)) * 0.5f;
  for (size_t i = 0; i < lines.size(); ++i) {
    Line line;
    line.text = lines[i];
    line.width = font->MeasureWidth(line.text, fontSize_);
    line.x =
        col == 0 ? r.x : (col == 1 ? r.x + (r.width - line.width) * 0.5f : r.XMax() - line.width);
    line.baseline = top - static_cast<float>(i) * lh - lead - ascent;
    out.push_back(std::move(line));
  }
  return out;
}

}  // namespace Engine
