// Drawable UI elements: images (colour, sprite, simple / sliced / filled), raw images (a texture
// with a texture-coordinate rectangle) and texts. Each needs a RectTransform on its object and a
// canvas above it. They hold state and layout only; the renderer draws them from UI::GetDrawList.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/math/math.hpp"

namespace Engine {

class Canvas;
class Font;
class Material;
class RectTransform;
class Texture2D;
struct Sprite;

class Graphic : public Behaviour {
 public:
  enum class Kind { Image, RawImage, Text };
  virtual Kind GetKind() const = 0;

  const Color& GetColor() const { return color_; }
  void SetColor(const Color& color);
  // Takes the pointer (and blocks what is below it).
  bool GetRaycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool target);
  // A material for the renderer (a grey-scale look, for instance); null draws the default.
  const std::shared_ptr<Material>& GetMaterial() const { return material_; }
  void SetMaterial(std::shared_ptr<Material> material);
  // A multiplier set by the control that uses this graphic (pressed and disabled tints).
  const Color& GetTint() const { return tint_; }
  void SetTint(const Color& tint);

  RectTransform* GetRectTransform() const;
  // The nearest enabled canvas on this object or above it.
  Canvas* GetCanvas() const;
  // The size a layout would give it by itself (a sprite's pixels, a text's extent).
  virtual Vector2 GetPreferredSize() const { return {}; }

  void OnEnable() override;
  void OnDisable() override;

 protected:
  Graphic() = default;
  void Changed();

 private:
  Color color_ = Color::White();
  Color tint_ = Color::White();
  bool raycastTarget_ = true;
  std::shared_ptr<Material> material_;
  mutable RectTransform* rect_ = nullptr;
  mutable bool rectLooked_ = false;
};

class Image : public Graphic {
 public:
  enum class Type { Simple, Sliced, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
  // Fill origins: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top; Radial90 0 bottom
  // left, 1 top left, 2 top right, 3 bottom right; Radial180 and Radial360 0 bottom, 1 left,
  // 2 top, 3 right.

  Kind GetKind() const override { return Kind::Image; }
  // Null draws a plain rectangle of the colour.
  const std::shared_ptr<Sprite>& GetSprite() const { return sprite_; }
  void SetSprite(std::shared_ptr<Sprite> sprite);
  Type GetType() const { return type_; }
  void SetType(Type type);
  FillMethod GetFillMethod() const { return fillMethod_; }
  void SetFillMethod(FillMethod method);
  // 0 to 1; values outside are clamped.
  float GetFillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount);
  int GetFillOrigin() const { return fillOrigin_; }
  void SetFillOrigin(int origin);
  bool GetFillClockwise() const { return fillClockwise_; }
  void SetFillClockwise(bool clockwise);
  bool GetPreserveAspect() const { return preserveAspect_; }
  void SetPreserveAspect(bool preserve);
  // Sizes the rectangle to the sprite's pixels.
  void SetNativeSize();
  Vector2 GetPreferredSize() const override;

 private:
  std::shared_ptr<Sprite> sprite_;
  Type type_ = Type::Simple;
  FillMethod fillMethod_ = FillMethod::Radial360;
  float fillAmount_ = 1.0f;
  int fillOrigin_ = 0;
  bool fillClockwise_ = true;
  bool preserveAspect_ = false;
};

class RawImage : public Graphic {
 public:
  Kind GetKind() const override { return Kind::RawImage; }
  const std::shared_ptr<Texture2D>& GetTexture() const { return texture_; }
  void SetTexture(std::shared_ptr<Texture2D> texture);
  // The part of the texture shown, in texture coordinates.
  const Rect& GetUvRect() const { return uvRect_; }
  void SetUvRect(const Rect& rect);
  Vector2 GetPreferredSize() const override;

 private:
  std::shared_ptr<Texture2D> texture_;
  Rect uvRect_{0, 0, 1, 1};
};

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

class Text : public Graphic {
 public:
  enum class Style { Normal, Bold };
  enum class HorizontalOverflow { Wrap, Overflow };
  enum class VerticalOverflow { Truncate, Overflow };

  // One line as laid out in the element's local space (canvas units).
  struct Line {
    std::string text;
    float x = 0.0f;         // Left end of the line.
    float baseline = 0.0f;  // The line's baseline.
    float width = 0.0f;
  };

  Kind GetKind() const override { return Kind::Text; }
  const std::string& GetText() const { return text_; }
  void SetText(std::string text);
  // Null uses the default font of the style.
  std::shared_ptr<Font> GetFont() const;
  void SetFont(std::shared_ptr<Font> font);
  // The em size in canvas units.
  float GetFontSize() const { return fontSize_; }
  void SetFontSize(float size);
  Style GetFontStyle() const { return style_; }
  void SetFontStyle(Style style);
  TextAnchor GetAlignment() const { return alignment_; }
  void SetAlignment(TextAnchor alignment);
  HorizontalOverflow GetHorizontalOverflow() const { return horizontal_; }
  void SetHorizontalOverflow(HorizontalOverflow mode);
  VerticalOverflow GetVerticalOverflow() const { return vertical_; }
  void SetVerticalOverflow(VerticalOverflow mode);
  float GetLineSpacing() const { return lineSpacing_; }
  void SetLineSpacing(float spacing);

  float GetLineHeight() const;
  // The widest line without wrapping, and the height of the lines as wrapped at the current
  // width.
  float GetPreferredWidth() const;
  float GetPreferredHeight() const;
  Vector2 GetPreferredSize() const override;
  // The lines placed in the rectangle by the alignment; truncated lines are left out. Laid out
  // again only after the text, its settings or its rectangle changed; the reference is valid
  // until then.
  const std::vector<Line>& LayoutLines() const;

 private:
  std::vector<std::string> Lines(float width) const;
  // A setting the layout depends on changed.
  void Relayout();

  struct LayoutCache {
    bool valid = false;
    Rect rect;
    const Font* font = nullptr;
    std::vector<Line> lines;
  };
  mutable LayoutCache layout_;

  std::string text_;
  std::shared_ptr<Font> font_;
  float fontSize_ = 36.0f;
  Style style_ = Style::Normal;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  HorizontalOverflow horizontal_ = HorizontalOverflow::Wrap;
  VerticalOverflow vertical_ = VerticalOverflow::Truncate;
  float lineSpacing_ = 1.0f;
};

}  // namespace Engine
