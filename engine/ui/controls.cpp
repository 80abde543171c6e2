// Controls: press state and tints, clicks, toggles, slider dragging, typed text and scrolling.
#include "engine/ui/controls.hpp"

#include <cctype>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/input/input.hpp"
#include "engine/text/font.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphics.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_internal.hpp"

namespace Engine {

namespace {

// Length in bytes of the UTF-8 sequence that starts with `lead`.
size_t SequenceLength(unsigned char lead) {
  // The high bits of the lead byte give the length: 0xC3 >> 5 is 0x6, so two bytes; 0xE2 >> 4 is
  // 0xE, so three; 0xF0 >> 3 is 0x1E, so four.
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 0x6) return 2;
  if ((lead >> 4) == 0xE) return 3;
  if ((lead >> 3) == 0x1E) return 4;
  return 1;  // A stray continuation byte counts alone.
}

// Splits UTF-8 text into characters (each as its bytes).
std::vector<std::string> Characters(const std::string& text) {
  std::vector<std::string> out;
  for (size_t i = 0; i < text.size();) {
    // A sequence cut off by the end of the text is shortened to the bytes left. The length is at
    // least 1, so the loop moves on even over malformed bytes.
    size_t n = std::min(SequenceLength(static_cast<unsigned char>(text[i])), text.size() - i);
    out.push_back(text.substr(i, n));
    i += n;
  }
  return out;
}

// Eases toward the target like a critically damped spring, with `velocity` carried by the caller
// from one frame to the next. From 0 to 100 at rest, with smoothTime 0.1 and dt 0.02: omega is 20,
// x is 0.4, e about 0.67, and the result about 6.2 with velocity about 536.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * dt;
  float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float goal = target;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  // True when the step passed the target, or when it started there and has not moved above it.
  // Landing exactly on the goal with zero velocity keeps the motion from swinging back and forth.
  if ((goal - current > 0.0f) == (out > goal)) {
    out = goal;
    velocity = dt > 0.0f ? (out - goal) / dt : 0.0f;
  }
  return out;
}

// Turns the distance pulled past an edge into the smaller distance shown, keeping its sign. The
// result nears viewSize but does not reach it: a pull of 100 in a view of 200 gives (1 - 1 /
// 1.275) * 200, about 43.
float RubberDelta(float over, float viewSize) {
  if (viewSize <= 0.0f) return 0.0f;
  return (1.0f - 1.0f / (std::fabs(over) * 0.55f / viewSize + 1.0f)) * viewSize *
         (over < 0 ? -1.0f : 1.0f);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Selectable.

void Selectable::SetInteractable(bool interactable) {
  interactable_ = interactable;
  // A press in progress is dropped here, so making the control interactable again does not bring
  // back the pressed tint.
  if (!interactable) pressed_ = false;
  RefreshState();
}

bool Selectable::IsInteractable() const {
  if (!interactable_) return false;
  // The walk starts at the control's own object. A group's own flag is tested before its
  // ignore-parents flag, so a blocked group still blocks, while an open one that ignores its
  // parents ends the search.
  for (Transform* t = GetTransform(); t != nullptr; t = t->GetParent())
    if (auto* g = detail::MarkedComponent<CanvasGroup>(t->GetGameObject(),
                                                       &detail::UiModule::Marks::groups)) {
      if (!g->GetInteractable()) return false;
      if (g->GetIgnoreParentGroups()) return true;
    }
  return true;
}

void Selectable::SetTargetGraphic(Graphic* graphic) {
  // The tint lives on the graphic, so the one being replaced is set back to white or it would keep
  // the last state's colour.
  if (Graphic* old = target_.Get(); old != nullptr && old != graphic) old->SetTint(Color::White());
  target_ = graphic;
  // Set even when `graphic` is null, so a deliberate choice of no target survives Awake, which
  // otherwise picks the graphic on the same object.
  targetSet_ = true;
  RefreshState();
}

void Selectable::SetTransition(Transition transition) {
  transition_ = transition;
  // RefreshState returns early for any transition but ColorTint, so the old tint has to be cleared
  // here.
  if (transition == Transition::None)
    if (Graphic* g = target_.Get()) g->SetTint(Color::White());
  RefreshState();
}

void Selectable::SetColors(const ColorBlock& colors) {
  colors_ = colors;
  RefreshState();
}

void Selectable::RefreshState() {
  Graphic* g = target_.Get();
  if (g == nullptr || transition_ != Transition::ColorTint) return;
  // Disabled wins over pressed: a press held while a parent group turns off shows the disabled
  // colour.
  const Color& c = !IsInteractable() ? colors_.disabledColor
                                     : (pressed_ ? colors_.pressedColor : colors_.normalColor);
  g->SetTint(c * colors_.colorMultiplier);
}

void Selectable::Awake() {
  if (!targetSet_) target_ = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
  detail::AddOnce(detail::UiState().selectables, this);
  RefreshState();
}

void Selectable::OnDisable() {
  // The press ends with the control, since a release may not reach it while disabled. The graphic
  // is left in its normal colour, whatever the interactable flag says.
  pressed_ = false;
  if (detail::UiModule* m = detail::FindUiModule()) detail::RemoveFrom(m->selectables, this);
  if (Graphic* g = target_.Get(); g != nullptr && transition_ == Transition::ColorTint)
    g->SetTint(colors_.normalColor * colors_.colorMultiplier);
}

void Selectable::OnPointerDown(PointerEventData&) {
  if (!IsInteractable()) return;
  pressed_ = true;
  RefreshState();
}

void Selectable::OnPointerUp(PointerEventData&) {
  // No interactable check here: a control that was disabled during the press must still let go of
  // it.
  pressed_ = false;
  RefreshState();
}

// ---------------------------------------------------------------------------------------------
// Button and toggle.

void Button::Press() {
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData&) {
  Press();
}

void Toggle::SetIsOn(bool on) {
  if (on == isOn_) return;
  isOn_ = on;
  // The check graphic is updated before the listeners run, so they see the toggle in its new
  // state.
  Show();
  onValueChanged.Invoke(isOn_);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  isOn_ = on;
  Show();
}

void Toggle::SetGraphic(Graphic* graphic) {
  graphic_ = graphic;
  Show();
}

void Toggle::Show() {
  if (Graphic* g = graphic_.Get()) g->SetEnabled(isOn_);
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  Show();
}

void Toggle::OnPointerClick(PointerEventData&) {
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  SetIsOn(!isOn_);
}

// ---------------------------------------------------------------------------------------------
// Slider.

void Slider::SetMinValue(float v) {
  min_ = v;
  // The current value is put through Set again, so a narrower range can move it and notify the
  // listeners.
  Set(value_, true);
}

void Slider::SetMaxValue(float v) {
  max_ = v;
  Set(value_, true);
}

void Slider::SetWholeNumbers(bool whole) {
  wholeNumbers_ = whole;
  Set(value_, true);
}

void Slider::SetValue(float v) {
  Set(v, true);
}
void Slider::SetValueWithoutNotify(float v) {
  Set(v, false);
}

float Slider::GetNormalizedValue() const {
  // An empty range has no meaningful fraction, so it reads as 0 and the fill and handle stay at
  // the start.
  if (max_ == min_) return 0.0f;
  return Mathf::InverseLerp(min_, max_, value_);
}

void Slider::SetNormalizedValue(float t) {
  Set(min_ + (max_ - min_) * Mathf::Clamp01(t), true);
}

void Slider::SetDirection(Direction d) {
  direction_ = d;
  UpdateVisuals();
}

void Slider::SetFillRect(RectTransform* rect) {
  fill_ = rect;
  UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* rect) {
  handle_ = rect;
  UpdateVisuals();
}

void Slider::Set(float v, bool notify) {
  // NaN compares unequal to everything, itself included, so it would count as a change on each
  // call and spread into the anchors.
  if (std::isnan(v)) v = min_;
  // Ordering the bounds lets min_ be greater than max_, as it can be for a moment while the two
  // are set one after the other.
  float lo = std::min(min_, max_), hi = std::max(min_, max_);
  v = Mathf::Clamp(v, lo, hi);
  if (wholeNumbers_) v = std::round(v);
  bool changed = v != value_;
  value_ = v;
  // Runs even when the value is the same, because a new range moves the fill and handle under an
  // unchanged value. Listeners come last and see the finished state.
  UpdateVisuals();
  if (changed && notify) onValueChanged.Invoke(value_);
}

void Slider::UpdateVisuals() {
  float t = GetNormalizedValue();
  bool vertical = direction_ == Direction::BottomToTop || direction_ == Direction::TopToBottom;
  bool reversed = direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom;
  int axis = vertical ? 1 : 0;
  if (RectTransform* fill = fill_.Get()) {
    Vector2 lo{0, 0}, hi{1, 1};
    // The fill stretches between its anchors. At t = 0.3 it covers 0 to 0.3 of its parent, or 0.7
    // to 1 when reversed; the other axis spans the whole parent.
    if (reversed)
      lo[axis] = 1.0f - t;
    else
      hi[axis] = t;
    fill->SetAnchors(lo, hi);
  }
  if (RectTransform* handle = handle_.Get()) {
    Vector2 lo{0, 0}, hi{1, 1};
    // Both anchors meet on the sliding axis, so the handle keeps its own size there and only its
    // place follows the value.
    lo[axis] = hi[axis] = reversed ? 1.0f - t : t;
    handle->SetAnchors(lo, hi);
  }
}

void Slider::UpdateDrag(const Vector2& screen) {
  RectTransform* track = nullptr;
  if (RectTransform* h = handle_.Get()) track = dynamic_cast<RectTransform*>(h->GetParent());
  if (track == nullptr)
    if (RectTransform* f = fill_.Get()) track = dynamic_cast<RectTransform*>(f->GetParent());
  if (track == nullptr) track = dynamic_cast<RectTransform*>(GetTransform());
  if (track == nullptr) return;
  Vector3 local = track->InverseTransformPoint({screen.x, screen.y, 0.0f});
  const Rect& r = track->GetRect();
  bool vertical = direction_ == Direction::BottomToTop || direction_ == Direction::TopToBottom;
  bool reversed = direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom;
  float size = vertical ? r.height : r.width;
  if (size <= 0.0f) return;
  // Measured from the rectangle's low edge, as local coordinates are relative to the pivot. With
  // r.x = -50, width 100 and local.x = 25, t is 0.75, or 0.25 when reversed. Points beyond the
  // track are clamped by SetNormalizedValue.
  float t = ((vertical ? local.y - r.y : local.x - r.x)) / size;
  SetNormalizedValue(reversed ? 1.0f - t : t);
}

void Slider::OnEnable() {
  Selectable::OnEnable();
  UpdateVisuals();
}

void Slider::OnPointerDown(PointerEventData& data) {
  Selectable::OnPointerDown(data);
  if (IsInteractable()) UpdateDrag(data.position);
}

void Slider::OnDrag(PointerEventData& data) {
  if (IsActiveAndEnabled() && IsInteractable()) UpdateDrag(data.position);
}

void Slider::OnInitializePotentialDrag(PointerEventData& data) {
  // Without the threshold the handle follows the pointer from its first movement, in line with the
  // press that already moved it.
  data.useDragThreshold = false;
}

// ---------------------------------------------------------------------------------------------
// Input field.

std::string InputField::Filter(const std::string& text) const {
  std::string out;
  int count = 0;
  bool dot = false;
  for (const std::string& ch : Characters(text)) {
    // Only accepted characters count toward the limit: "12a34" as an integer with a limit of 3
    // gives "123".
    if (characterLimit_ > 0 && count >= characterLimit_) break;
    unsigned char c = static_cast<unsigned char>(ch[0]);
    bool ok = true;
    // Control characters are dropped under every content type, with the line feed allowed through
    // only for multi-line fields.
    if (ch.size() == 1 && c < 0x20) ok = c == '\n' && lineType_ == LineType::MultiLine;
    switch (contentType_) {
      case ContentType::Standard:
        break;
      case ContentType::IntegerNumber:
        // The size test keeps multi-byte characters away from isdigit, which would see just their
        // lead byte. A minus is taken only while nothing has been kept yet.
        ok = ok && ch.size() == 1 && (std::isdigit(c) || (c == '-' && out.empty()));
        break;
      case ContentType::DecimalNumber:
        ok = ok && ch.size() == 1 &&
             (std::isdigit(c) || (c == '-' && out.empty()) || (c == '.' && !dot));
        dot = dot || (ok && c == '.');
        break;
      case ContentType::Alphanumeric:
        ok = ok && ch.size() == 1 && std::isalnum(c);
        break;
    }
    if (ok && accepts_) {
      const std::vector<uint32_t> cp = DecodeUtf8(ch);
      ok = cp.size() == 1 && accepts_(cp[0]);
    }
    if (!ok) continue;
    out += ch;
    ++count;
  }
  return out;
}

void InputField::Apply(const std::string& text, bool notify) {
  // `text` may be text_ itself, as when a setter refilters the current text, so the result is
  // built apart and `text` is not read after the move.
  std::string filtered = Filter(text);
  bool changed = filtered != text_;
  text_ = std::move(filtered);
  UpdateLabel();
  if (changed && notify) onValueChanged.Invoke(text_);
}

void InputField::SetText(const std::string& text) {
  Apply(text, true);
}
void InputField::SetTextWithoutNotify(const std::string& text) {
  Apply(text, false);
}

void InputField::SetCharacterFilter(std::function<bool(uint32_t)> accepts) {
  accepts_ = std::move(accepts);
  Apply(text_, true);
}

void InputField::SetCharacterLimit(int limit) {
  // Negative limits become 0, which Filter treats as no limit.
  characterLimit_ = std::max(0, limit);
  Apply(text_, true);
}

void InputField::SetContentType(ContentType type) {
  contentType_ = type;
  Apply(text_, true);
}

void InputField::SetTextComponent(Text* text) {
  textComponent_ = text;
  UpdateLabel();
}

void InputField::SetPlaceholder(Graphic* placeholder) {
  placeholder_ = placeholder;
  UpdateLabel();
}

void InputField::UpdateLabel() {
  if (Text* t = textComponent_.Get()) t->SetText(text_);
  if (Graphic* p = placeholder_.Get()) p->SetEnabled(text_.empty());
}

void InputField::ActivateInputField() {
  if (focused_ || !IsActiveAndEnabled() || !IsInteractable()) return;
  // Set before the selection changes, so an OnSelect that results from it finds the field focused
  // and returns at once.
  focused_ = true;
  if (EventSystem::GetSelected() != GetGameObject()) EventSystem::SetSelected(GetGameObject());
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before the listeners run, so each focus ends with one onEndEdit even if a listener or
  // a deselect calls this again.
  focused_ = false;
  onEndEdit.Invoke(text_);
}

void InputField::Update() {
  if (!focused_ || readOnly_) return;
  const std::string& typed = Input::GetInputString();
  if (typed.empty()) return;
  std::vector<std::string> chars = Characters(text_);
  bool submit = false;
  for (const std::string& ch : Characters(typed)) {
    if (ch == "\b") {
      // Removes a whole character, not a byte, so the text stays valid UTF-8 after a backspace
      // over an accented letter.
      if (!chars.empty()) chars.pop_back();
    } else if (ch == "\n" || ch == "\r") {
      if (lineType_ == LineType::SingleLine) {
        // Anything typed after Return in the same frame is discarded.
        submit = true;
        break;
      }
      chars.push_back("\n");
    } else {
      chars.push_back(ch);
    }
  }
  std::string next;
  for (const std::string& ch : chars)
    next += ch;
  // Applied before the edit ends so onEndEdit carries the final text. With "ab" and typed "\bc\r",
  // listeners get onValueChanged with "ac" and then onEndEdit with "ac".
  Apply(next, true);
  if (submit) DeactivateInputField();
}

void InputField::OnDisable() {
  DeactivateInputField();
  Selectable::OnDisable();
}

void InputField::OnPointerClick(PointerEventData&) {
  ActivateInputField();
}
void InputField::OnSelect() {
  ActivateInputField();
}
void InputField::OnDeselect() {
  DeactivateInputField();
}

// ---------------------------------------------------------------------------------------------
// Scroll view.

RectTransform* ScrollRect::GetViewport() const {
  if (RectTransform* v = viewport_.Get()) return v;
  return dynamic_cast<RectTransform*>(GetTransform());
}

bool ScrollRect::ScreenToViewport(const Vector2& screen, Vector2& local) const {
  RectTransform* view = GetViewport();
  if (view == nullptr) return false;
  Vector3 p = view->InverseTransformPoint({screen.x, screen.y, 0.0f});
  local = {p.x, p.y};
  return true;
}

void ScrollRect::Bounds(Rect& content, Rect& view) const {
  RectTransform* vp = GetViewport();
  RectTransform* c = content_.Get();
  view = vp != nullptr ? vp->GetRect() : Rect();
  if (c == nullptr || vp == nullptr) {
    // With no content the two boxes are equal, so nothing counts as hidden and no edge offset
    // arises.
    content = view;
    return;
  }
  Vector3 corners[4];
  c->GetWorldCorners(corners);
  Matrix4x4 toView = vp->WorldToLocalMatrix();
  // Starts inverted so the first corner sets both ends. Taking all four corners gives an upright
  // box even if the content is scaled or rotated relative to the viewport.
  Vector2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
  for (const Vector3& w : corners) {
    Vector3 p = toView.MultiplyPoint3x4(w);
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  // Content smaller than the view counts as the view's size, grown about its pivot.
  Vector2 pivot = c->GetPivot();
  for (int a = 0; a < 2; ++a) {
    float size = hi[a] - lo[a];
    float viewSize = a == 0 ? view.width : view.height;
    if (size < viewSize) {
      // With size 100, view 300 and a vertical pivot of 1, all 200 of excess goes below, so a
      // short list rests against the top of the view.
      float excess = viewSize - size;
      lo[a] -= excess * pivot[a];
      hi[a] += excess * (1.0f - pivot[a]);
    }
  }
  content = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Vector2 ScrollRect::EdgeOffset(const Vector2& delta) const {
  Vector2 offset;
  if (movement_ == MovementType::Unrestricted) return offset;
  Rect content, view;
  Bounds(content, view);
  // Bounds makes the content at least as large as the view, so a gap can open on one side per axis
  // only. Content from -50 to 250 in a view from 0 to 200, moved by 80, starts at 30 and needs an
  // offset of -30.
  Vector2 lo = content.Min() + delta, hi = content.Max() + delta;
  if (horizontal_) {
    if (lo.x > view.XMin())
      offset.x = view.XMin() - lo.x;
    else if (hi.x < view.XMax())
      offset.x = view.XMax() - hi.x;
  }
  if (vertical_) {
    if (hi.y < view.YMax())
      offset.y = view.YMax() - hi.y;
    else if (lo.y > view.YMin())
      offset.y = view.YMin() - lo.y;
  }
  return offset;
}

void ScrollRect::SetContentPosition(const Vector2& anchored) {
  RectTransform* c = content_.Get();
  if (c == nullptr) return;
  Vector2 now = c->GetAnchoredPosition();
  // An axis with scrolling turned off keeps its present coordinate.
  Vector2 next{horizontal_ ? anchored.x : now.x, vertical_ ? anchored.y : now.y};
  if (next == now) return;
  c->SetAnchoredPosition(next);
  onValueChanged.Invoke(GetNormalizedPosition());
}

Vector2 ScrollRect::GetNormalizedPosition() const {
  Rect content, view;
  Bounds(content, view);
  Vector2 out;
  for (int a = 0; a < 2; ++a) {
    float hidden = (a == 0 ? content.width - view.width : content.height - view.height);
    float cmin = a == 0 ? content.x : content.y, vmin = a == 0 ? view.x : view.y;
    // Avoids dividing by almost nothing when the content fits the view. Otherwise the result is
    // not clamped: content at -150 with 300 hidden gives 0.5, and pulling past an edge gives
    // values outside 0 to 1.
    if (hidden <= 1e-3f)
      out[a] = vmin > cmin ? 1.0f : 0.0f;
    else
      out[a] = (vmin - cmin) / hidden;
  }
  return out;
}

void ScrollRect::SetNormalized(float value, int axis) {
  RectTransform* c = content_.Get();
  if (c == nullptr) return;
  // Pending canvas updates run first, so Bounds measures the content as it is now laid out.
  Canvas::ForceUpdateCanvases();
  Rect content, view;
  Bounds(content, view);
  float hidden = axis == 0 ? content.width - view.width : content.height - view.height;
  float vmin = axis == 0 ? view.x : view.y, cmin = axis == 0 ? content.x : content.y;
  float target = vmin - value * hidden;
  Vector2 pos = c->GetAnchoredPosition();
  // Shifts the anchored position by the gap between the wanted and present low edges. With 300
  // hidden, value 0.25 and the view starting at 0, the target is -75; content now at -150 moves by
  // +75.
  float next = pos[axis] + target - cmin;
  if (std::fabs(pos[axis] - next) <= 0.01f) return;
  pos[axis] = next;
  c->SetAnchoredPosition(pos);
  // Leftover speed would carry the content away from the place just asked for.
  velocity_[axis] = 0.0f;
  onValueChanged.Invoke(GetNormalizedPosition());
}

void ScrollRect::SetNormalizedPosition(const Vector2& position) {
  SetNormalized(position.x, 0);
  SetNormalized(position.y, 1);
}

void ScrollRect::SetHorizontalNormalizedPosition(float value) {
  SetNormalized(value, 0);
}
void ScrollRect::SetVerticalNormalizedPosition(float value) {
  SetNormalized(value, 1);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {
  // Pressing the view stops a coasting scroll even if no drag follows.
  velocity_ = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& data) {
  if (!IsActiveAndEnabled() || content_.Get() == nullptr) return;
  if (!ScreenToViewport(data.position, pointerStart_)) return;
  contentStart_ = content_->GetAnchoredPosition();
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& data) {
  if (!dragging_ || !IsActiveAndEnabled() || content_.Get() == nullptr) return;
  Vector2 local;
  if (!ScreenToViewport(data.position, local)) return;
  // Measured from where the drag began, not added up per event, so rounding does not build up and
  // the content stays under the pointer.
  Vector2 position = contentStart_ + (local - pointerStart_);
  Vector2 offset = EdgeOffset(position - content_->GetAnchoredPosition());
  // This puts the content exactly at its edge; the elastic case then lets part of the pull back
  // out. An offset of -100 in a view 200 wide leaves it about 43 past the edge.
  position += offset;
  if (movement_ == MovementType::Elastic) {
    Rect content, view;
    Bounds(content, view);
    if (offset.x != 0.0f) position.x -= RubberDelta(offset.x, view.width);
    if (offset.y != 0.0f) position.y -= RubberDelta(offset.y, view.height);
  }
  SetContentPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData&) {
  dragging_ = false;
}

void ScrollRect::OnDisable() {
  dragging_ = false;
  velocity_ = {};
}

void ScrollRect::LateUpdate() {
  RectTransform* c = content_.Get();
  if (c == nullptr) return;
  float dt = Time::UnscaledDeltaTime();
  if (dt <= 0.0f) return;
  Vector2 offset = EdgeOffset({});
  if (!dragging_ && (offset != Vector2() || velocity_ != Vector2())) {
    Vector2 position = c->GetAnchoredPosition();
    for (int a = 0; a < 2; ++a) {
      if (movement_ == MovementType::Elastic && offset[a] != 0.0f) {
        float speed = velocity_[a];
        // The edge is the target, and the axis velocity is passed in and kept, so a fast scroll
        // runs past the edge a little before it is drawn back.
        position[a] = SmoothDamp(position[a], position[a] + offset[a], speed, elasticity_, dt);
        if (std::fabs(speed) < 1.0f) speed = 0.0f;
        velocity_[a] = speed;
      } else if (inertia_) {
        // Raising the rate to dt makes the slowdown independent of frame rate: at 0.135, a speed
        // of 1000 falls to about 135 after one second, however many frames that takes.
        velocity_[a] *= std::pow(deceleration_, dt);
        if (std::fabs(velocity_[a]) < 1.0f) velocity_[a] = 0.0f;
        position[a] += velocity_[a] * dt;
      } else {
        velocity_[a] = 0.0f;
      }
    }
    // Clamped views correct the new position before it is applied, so inertia cannot show a gap at
    // the edge.
    if (movement_ == MovementType::Clamped)
      position += EdgeOffset(position - c->GetAnchoredPosition());
    SetContentPosition(position);
  }
  if (dragging_ && inertia_) {
    Vector2 fresh = (c->GetAnchoredPosition() - previousPosition_) / dt;
    // Blends in the measured speed, 20% at dt = 0.02, which smooths jitter. Holding still before
    // release lets the velocity fade, so the content does not fly off.
    velocity_ = Vector2::Lerp(velocity_, fresh, dt * 10.0f);
  }
  // Recorded whether or not a drag is on, so the first frame of the next drag measures only that
  // frame's movement.
  previousPosition_ = c->GetAnchoredPosition();
}

}  // namespace Engine
