// Controls: buttons, toggles, sliders, text-entry fields and scroll views. Each is a behaviour on
// an element; the pointer routing calls their handlers. A control is interactable when its own
// flag is set and no canvas group above it says otherwise; a control that is not ignores the
// pointer and shows its disabled tint.
#pragma once

#include <functional>
#include <string>

#include "engine/core/behaviour.hpp"
#include "engine/core/object.hpp"
#include "engine/input/event_system.hpp"
#include "engine/math/math.hpp"
#include "engine/ui/event_list.hpp"

namespace Engine {

class Graphic;
class RectTransform;
class Text;

struct ColorBlock {
  Color normalColor{1, 1, 1, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1.0f;
};

class Selectable : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
 public:
  enum class Transition { None, ColorTint };

  bool GetInteractable() const { return interactable_; }
  void SetInteractable(bool interactable);
  // Its own flag and every canvas group above it.
  bool IsInteractable() const;
  bool IsPressed() const { return pressed_; }
  // The graphic that shows the state; the one on the same object unless set.
  Graphic* GetTargetGraphic() const { return target_.Get(); }
  void SetTargetGraphic(Graphic* graphic);
  Transition GetTransition() const { return transition_; }
  void SetTransition(Transition transition);
  const ColorBlock& GetColors() const { return colors_; }
  void SetColors(const ColorBlock& colors);
  // Applies the tint for the current state (the UI refreshes it after group changes).
  void RefreshState();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnPointerDown(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;

 protected:
  Selectable() = default;

 private:
  bool interactable_ = true;
  bool pressed_ = false;
  bool targetSet_ = false;
  Ref<Graphic> target_;
  Transition transition_ = Transition::ColorTint;
  ColorBlock colors_;
};

class Button : public Selectable, public IPointerClickHandler {
 public:
  // Runs when the button is clicked while interactable.
  EventList<> onClick;

  // A click from code (scripts, keyboard); does nothing while not interactable.
  void Press();
  void OnPointerClick(PointerEventData& data) override;
};

class Toggle : public Selectable, public IPointerClickHandler {
 public:
  EventList<bool> onValueChanged;

  bool GetIsOn() const { return isOn_; }
  // Notifies the listeners when the value changes.
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  // Shown (enabled) while on: a check mark.
  Graphic* GetGraphic() const { return graphic_.Get(); }
  void SetGraphic(Graphic* graphic);

  void OnEnable() override;
  void OnPointerClick(PointerEventData& data) override;

 private:
  void Show();
  bool isOn_ = true;
  Ref<Graphic> graphic_;
};

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  EventList<float> onValueChanged;

  float GetMinValue() const { return min_; }
  void SetMinValue(float v);
  float GetMaxValue() const { return max_; }
  void SetMaxValue(float v);
  bool GetWholeNumbers() const { return wholeNumbers_; }
  void SetWholeNumbers(bool whole);
  float GetValue() const { return value_; }
  // Clamped to the range (and rounded for whole numbers); notifies when it changes.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float GetNormalizedValue() const;
  void SetNormalizedValue(float t);
  Direction GetDirection() const { return direction_; }
  void SetDirection(Direction d);
  // The filled part (its anchors follow the value) and the handle (placed at the value). The
  // handle's parent, else the fill's parent, else the slider itself is the track.
  void SetFillRect(RectTransform* rect);
  void SetHandleRect(RectTransform* rect);
  RectTransform* GetFillRect() const { return fill_.Get(); }
  RectTransform* GetHandleRect() const { return handle_.Get(); }

  void OnEnable() override;
  void OnPointerDown(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnInitializePotentialDrag(PointerEventData& data) override;

 private:
  void Set(float v, bool notify);
  void UpdateVisuals();
  void UpdateDrag(const Vector2& screenPoint);
  float min_ = 0.0f;
  float max_ = 1.0f;
  float value_ = 0.0f;
  bool wholeNumbers_ = false;
  Direction direction_ = Direction::LeftToRight;
  Ref<RectTransform> fill_, handle_;
};

// A one-line (or multi-line) text entry. Pressing it focuses it; while focused it takes the
// characters typed each frame (backspace removes the last, Return ends a one-line edit), up to
// the character limit. Pressing elsewhere ends the edit.
class InputField : public Selectable,
                   public IPointerClickHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
 public:
  enum class LineType { SingleLine, MultiLine };
  enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric };

  EventList<const std::string&> onValueChanged;
  EventList<const std::string&> onEndEdit;

  const std::string& GetText() const { return text_; }
  // Cut to the character limit and the content type; notifies when it changes.
  void SetText(const std::string& text);
  void SetTextWithoutNotify(const std::string& text);
  // Characters (not bytes); 0 for no limit. Lowering it cuts the current text.
  int GetCharacterLimit() const { return characterLimit_; }
  void SetCharacterLimit(int limit);
  LineType GetLineType() const { return lineType_; }
  void SetLineType(LineType type) { lineType_ = type; }
  ContentType GetContentType() const { return contentType_; }
  void SetContentType(ContentType type);
  // Only characters (code points) it accepts are taken, besides the content type's rule; none
  // (the default) takes all. A field whose font holds only some characters sets it.
  void SetCharacterFilter(std::function<bool(uint32_t)> accepts);
  bool GetReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
  // The text shown, and the one shown while it is empty.
  Text* GetTextComponent() const { return textComponent_.Get(); }
  void SetTextComponent(Text* text);
  Graphic* GetPlaceholder() const { return placeholder_.Get(); }
  void SetPlaceholder(Graphic* placeholder);

  bool IsFocused() const { return focused_; }
  void ActivateInputField();
  void DeactivateInputField();

  void Update() override;
  void OnDisable() override;
  void OnPointerClick(PointerEventData& data) override;
  void OnSelect() override;
  void OnDeselect() override;

 private:
  std::string Filter(const std::string& text) const;
  void Apply(const std::string& text, bool notify);
  void UpdateLabel();
  std::string text_;
  int characterLimit_ = 0;
  LineType lineType_ = LineType::SingleLine;
  ContentType contentType_ = ContentType::Standard;
  std::function<bool(uint32_t)> accepts_;
  bool readOnly_ = false;
  bool focused_ = false;
  Ref<Text> textComponent_;
  Ref<Graphic> placeholder_;
};

// A view onto a larger content rectangle, dragged by the pointer, with inertia and elastic or
// clamped edges. The normalised position is 0 at the left / bottom edge of the content, 1 at
// the right / top. The drag and update steps are virtual so views like page swipers can extend
// them.
class ScrollRect : public Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };

  EventList<Vector2> onValueChanged;

  RectTransform* GetContent() const { return content_.Get(); }
  void SetContent(RectTransform* content) { content_ = content; }
  // The visible area; the scroll view's own rectangle unless set.
  RectTransform* GetViewport() const;
  void SetViewport(RectTransform* viewport) { viewport_ = viewport; }
  bool GetHorizontal() const { return horizontal_; }
  void SetHorizontal(bool on) { horizontal_ = on; }
  bool GetVertical() const { return vertical_; }
  void SetVertical(bool on) { vertical_ = on; }
  MovementType GetMovementType() const { return movement_; }
  void SetMovementType(MovementType type) { movement_ = type; }
  float GetElasticity() const { return elasticity_; }
  void SetElasticity(float seconds) { elasticity_ = seconds; }
  bool GetInertia() const { return inertia_; }
  void SetInertia(bool on) { inertia_ = on; }
  // Share of the velocity kept after one second.
  float GetDecelerationRate() const { return deceleration_; }
  void SetDecelerationRate(float rate) { deceleration_ = rate; }

  Vector2 GetNormalizedPosition() const;
  void SetNormalizedPosition(const Vector2& position);
  float GetHorizontalNormalizedPosition() const { return GetNormalizedPosition().x; }
  void SetHorizontalNormalizedPosition(float value);
  float GetVerticalNormalizedPosition() const { return GetNormalizedPosition().y; }
  void SetVerticalNormalizedPosition(float value);
  const Vector2& GetVelocity() const { return velocity_; }
  void SetVelocity(const Vector2& v) { velocity_ = v; }
  void StopMovement() { velocity_ = {}; }
  bool IsDragging() const { return dragging_; }

  void OnInitializePotentialDrag(PointerEventData& data) override;
  void OnBeginDrag(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnEndDrag(PointerEventData& data) override;
  // Inertia and the pull back inside the edges, on unscaled time.
  void LateUpdate() override;
  void OnDisable() override;

 protected:
  // The content's box and the view's box in the viewport's local space.
  void Bounds(Rect& content, Rect& view) const;
  // How far the content must move (after moving it by `delta`) to be back inside its edges.
  Vector2 EdgeOffset(const Vector2& delta) const;
  void SetContentPosition(const Vector2& anchored);
  void SetNormalized(float value, int axis);

 private:
  bool ScreenToViewport(const Vector2& screen, Vector2& local) const;
  Ref<RectTransform> content_, viewport_;
  bool horizontal_ = true;
  bool vertical_ = true;
  MovementType movement_ = MovementType::Elastic;
  float elasticity_ = 0.1f;
  bool inertia_ = true;
  float deceleration_ = 0.135f;
  bool dragging_ = false;
  Vector2 velocity_;
  Vector2 pointerStart_;
  Vector2 contentStart_;
  Vector2 previousPosition_;
};

}  // namespace Engine
