// Layout groups, layout elements and size fitters: what each element asks for, and where each
// group puts its children.
#include "engine/ui/layout.hpp"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_internal.hpp"

namespace Engine {

namespace {

template <class T>
T* EnabledOn(const GameObject* go) {
  for (const auto& c : go->Components())
    if (auto* t = dynamic_cast<T*>(c.get()); t != nullptr && t->IsEnabled() && !t->IsDestroyed())
      return t;
  return nullptr;
}

float Pick(const LayoutElement* le, int axis, float LayoutElement::*w, float LayoutElement::*h) {
  return le == nullptr ? -1.0f : (axis == 0 ? le->*w : le->*h);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// What elements ask for.

namespace LayoutUtility {

float GetMinSize(RectTransform* rect, int axis) {
  GameObject* go = rect->GetGameObject();
  float v =
      Pick(EnabledOn<LayoutElement>(go), axis, &LayoutElement::minWidth, &LayoutElement::minHeight);
  if (v >= 0.0f) return v;
  if (LayoutGroup* g = EnabledOn<LayoutGroup>(go)) return g->GetMinSize(axis);
  return 0.0f;
}

float GetPreferredSize(RectTransform* rect, int axis) {
  GameObject* go = rect->GetGameObject();
  float min = GetMinSize(rect, axis);
  float v = Pick(EnabledOn<LayoutElement>(go), axis, &LayoutElement::preferredWidth,
                 &LayoutElement::preferredHeight);
  if (v >= 0.0f) return std::max(min, v);
  float best = 0.0f;
  for (const auto& c : go->Components()) {
    auto* b = dynamic_cast<Behaviour*>(c.get());
    if (b == nullptr || !b->IsEnabled() || b->IsDestroyed()) continue;
    if (auto* text = dynamic_cast<Text*>(b))
      best = std::max(best, axis == 0 ? text->GetPreferredWidth() : text->GetPreferredHeight());
    else if (auto* graphic = dynamic_cast<Graphic*>(b))
      best = std::max(best, graphic->GetPreferredSize()[axis]);
    else if (auto* group = dynamic_cast<LayoutGroup*>(b))
      best = std::max(best, group->GetPreferredSize(axis));
  }
  return std::max(min, best);
}

float GetFlexibleSize(RectTransform* rect, int axis) {
  float v = Pick(EnabledOn<LayoutElement>(rect->GetGameObject()), axis,
                 &LayoutElement::flexibleWidth, &LayoutElement::flexibleHeight);
  return v >= 0.0f ? v : 0.0f;
}

}  // namespace LayoutUtility

void LayoutElement::Changed() {
  detail::MarkUiDirty();
}
void LayoutElement::OnEnable() {
  detail::MarkUiDirty();
}
void LayoutElement::OnDisable() {
  detail::MarkUiDirty();
}

// ---------------------------------------------------------------------------------------------
// Groups.

void LayoutGroup::Changed() {
  detail::MarkUiDirty();
}

void LayoutGroup::SetPadding(const RectOffset& padding) {
  padding_ = padding;
  Changed();
}

void LayoutGroup::SetChildAlignment(TextAnchor alignment) {
  alignment_ = alignment;
  Changed();
}

void LayoutGroup::OnEnable() {
  detail::AddOnce(detail::UiState().groups, this);
  Changed();
}

void LayoutGroup::OnDisable() {
  if (detail::UiModule* m = detail::FindUiModule()) detail::RemoveFrom(m->groups, this);
  Changed();
}

RectTransform* LayoutGroup::Self() const {
  return dynamic_cast<RectTransform*>(GetTransform());
}

std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
  std::vector<RectTransform*> out;
  for (Transform* t : GetTransform()->Children()) {
    auto* rt = dynamic_cast<RectTransform*>(t);
    if (rt == nullptr || !rt->GetGameObject()->ActiveInHierarchy()) continue;
    if (LayoutElement* le = EnabledOn<LayoutElement>(rt->GetGameObject());
        le != nullptr && le->ignoreLayout)
      continue;
    out.push_back(rt);
  }
  return out;
}

float LayoutGroup::AlignmentOnAxis(int axis) const {
  int a = static_cast<int>(alignment_);
  return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

float LayoutGroup::StartOffset(int axis, float required) const {
  RectTransform* self = Self();
  float available = self != nullptr ? self->GetSize()[axis] : 0.0f;
  float pad = axis == 0 ? padding_.Horizontal() : padding_.Vertical();
  float surplus = available - (required + pad);
  return (axis == 0 ? padding_.left : padding_.top) + surplus * AlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, float size) {
  child->SetInsetAndSizeFromParentEdge(axis == 0 ? RectEdge::Left : RectEdge::Top, pos, size);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos) {
  SetChildAlongAxis(child, axis, pos, child->GetSize()[axis]);
}

void HorizontalOrVerticalLayoutGroup::SetSpacing(float spacing) {
  spacing_ = spacing;
  Changed();
}
void HorizontalOrVerticalLayoutGroup::SetChildControlWidth(bool on) {
  control_[0] = on;
  Changed();
}
void HorizontalOrVerticalLayoutGroup::SetChildControlHeight(bool on) {
  control_[1] = on;
  Changed();
}
void HorizontalOrVerticalLayoutGroup::SetChildForceExpandWidth(bool on) {
  expand_[0] = on;
  Changed();
}
void HorizontalOrVerticalLayoutGroup::SetChildForceExpandHeight(bool on) {
  expand_[1] = on;
  Changed();
}
void HorizontalOrVerticalLayoutGroup::SetReverseArrangement(bool on) {
  reverse_ = on;
  Changed();
}

void HorizontalOrVerticalLayoutGroup::ChildSizes(RectTransform* child, int axis, float& min,
                                                 float& preferred, float& flexible) const {
  if (!control_[axis]) {
    min = preferred = child->GetSize()[axis];
    flexible = 0.0f;
  } else {
    min = LayoutUtility::GetMinSize(child, axis);
    preferred = std::max(min, LayoutUtility::GetPreferredSize(child, axis));
    flexible = LayoutUtility::GetFlexibleSize(child, axis);
  }
  if (expand_[axis]) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalculateLayout(int axis) {
  std::vector<RectTransform*> children = LayoutChildren();
  bool along = axis == (vertical_ ? 1 : 0);
  float pad = axis == 0 ? GetPadding().Horizontal() : GetPadding().Vertical();
  float totalMin = pad, totalPreferred = pad, totalFlexible = 0.0f;
  for (RectTransform* child : children) {
    float mn, pref, flex;
    ChildSizes(child, axis, mn, pref, flex);
    if (along) {
      totalMin += mn + spacing_;
      totalPreferred += pref + spacing_;
      totalFlexible += flex;
    } else {
      totalMin = std::max(totalMin, mn + pad);
      totalPreferred = std::max(totalPreferred, pref + pad);
      totalFlexible = std::max(totalFlexible, flex);
    }
  }
  if (along && !children.empty()) {
    totalMin -= spacing_;
    totalPreferred -= spacing_;
  }
  min_[axis] = totalMin;
  preferred_[axis] = std::max(totalMin, totalPreferred);
  totalFlexible_[axis] = totalFlexible;
}

void HorizontalOrVerticalLayoutGroup::SetLayout(int axis) {
  RectTransform* self = Self();
  if (self == nullptr) return;
  std::vector<RectTransform*> children = LayoutChildren();
  if (reverse_) std::reverse(children.begin(), children.end());
  float size = self->GetSize()[axis];
  bool along = axis == (vertical_ ? 1 : 0);
  float alignment = AlignmentOnAxis(axis);
  const RectOffset& padding = GetPadding();
  float pad = axis == 0 ? padding.Horizontal() : padding.Vertical();
  if (!along) {
    float inner = size - pad;
    for (RectTransform* child : children) {
      float mn, pref, flex;
      ChildSizes(child, axis, mn, pref, flex);
      float required = Mathf::Clamp(inner, mn, flex > 0.0f ? size : pref);
      float start = StartOffset(axis, required);
      if (control_[axis])
        SetChildAlongAxis(child, axis, start, required);
      else
        SetChildAlongAxis(child, axis, start + (required - child->GetSize()[axis]) * alignment);
    }
    return;
  }
  float pos = axis == 0 ? padding.left : padding.top;
  float multiplier = 0.0f;
  float surplus = size - preferred_[axis];
  if (surplus > 0.0f) {
    if (totalFlexible_[axis] == 0.0f)
      pos = StartOffset(axis, preferred_[axis] - pad);
    else
      multiplier = surplus / totalFlexible_[axis];
  }
  float lerp = 0.0f;
  if (min_[axis] != preferred_[axis])
    lerp = Mathf::Clamp01((size - min_[axis]) / (preferred_[axis] - min_[axis]));
  for (RectTransform* child : children) {
    float mn, pref, flex;
    ChildSizes(child, axis, mn, pref, flex);
    float childSize = mn + (pref - mn) * lerp + flex * multiplier;
    if (control_[axis])
      SetChildAlongAxis(child, axis, pos, childSize);
    else
      SetChildAlongAxis(child, axis, pos + (childSize - child->GetSize()[axis]) * alignment);
    pos += childSize + spacing_;
  }
}

void GridLayoutGroup::SetCellSize(const Vector2& size) {
  cellSize_ = size;
  Changed();
}
void GridLayoutGroup::SetSpacing(const Vector2& spacing) {
  spacing_ = spacing;
  Changed();
}
void GridLayoutGroup::SetStartCorner(Corner corner) {
  corner_ = corner;
  Changed();
}
void GridLayoutGroup::SetStartAxis(Axis axis) {
  axis_ = axis;
  Changed();
}
void GridLayoutGroup::SetConstraint(Constraint constraint) {
  constraint_ = constraint;
  Changed();
}
void GridLayoutGroup::SetConstraintCount(int count) {
  constraintCount_ = std::max(1, count);
  Changed();
}

void GridLayoutGroup::CalculateLayout(int axis) {
  int n = static_cast<int>(LayoutChildren().size());
  const RectOffset& padding = GetPadding();
  int minCells = 1, prefCells = 1;
  if (axis == 0) {
    if (constraint_ == Constraint::FixedColumnCount) {
      minCells = prefCells = constraintCount_;
    } else if (constraint_ == Constraint::FixedRowCount) {
      minCells = prefCells =
          static_cast<int>(std::ceil(static_cast<float>(n) / constraintCount_ - 0.001f));
    } else {
      minCells = 1;
      prefCells = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
    }
    min_[0] = padding.Horizontal() + (cellSize_.x + spacing_.x) * static_cast<float>(minCells) -
              spacing_.x;
    preferred_[0] = padding.Horizontal() +
                    (cellSize_.x + spacing_.x) * static_cast<float>(prefCells) - spacing_.x;
    return;
  }
  int rows = 1;
  if (constraint_ == Constraint::FixedColumnCount) {
    rows = static_cast<int>(std::ceil(static_cast<float>(n) / constraintCount_ - 0.001f));
  } else if (constraint_ == Constraint::FixedRowCount) {
    rows = constraintCount_;
  } else {
    RectTransform* self = Self();
    float width = self != nullptr ? self->GetSize().x : 0.0f;
    int perRow = std::max(
        1, static_cast<int>(std::floor((width - padding.Horizontal() + spacing_.x + 0.001f) /
                                       (cellSize_.x + spacing_.x))));
    rows = static_cast<int>(std::ceil(static_cast<float>(n) / static_cast<float>(perRow)));
  }
  min_[1] = preferred_[1] =
      padding.Vertical() + (cellSize_.y + spacing_.y) * static_cast<float>(rows) - spacing_.y;
}

void GridLayoutGroup::SetLayout(int axis) {
  RectTransform* self = Self();
  if (self == nullptr) return;
  std::vector<RectTransform*> children = LayoutChildren();
  int n = static_cast<int>(children.size());
  if (axis == 0) {
    for (RectTransform* child : children)
      child->SetSizeWithCurrentAnchors(RectAxis::Horizontal, cellSize_.x);
    return;
  }
  if (n == 0) return;
  Vector2 size = self->GetSize();
  const RectOffset& padding = GetPadding();
  int countX = 1, countY = 1;
  if (constraint_ == Constraint::FixedColumnCount) {
    countX = constraintCount_;
    if (n > countX) countY = n / countX + (n % countX > 0 ? 1 : 0);
  } else if (constraint_ == Constraint::FixedRowCount) {
    countY = constraintCount_;
    if (n > countY) countX = n / countY + (n % countY > 0 ? 1 : 0);
  } else {
    countX = cellSize_.x + spacing_.x <= 0.0f
                 ? INT_MAX
                 : std::max(1, static_cast<int>(std::floor(
                                   (size.x - padding.Horizontal() + spacing_.x + 0.001f) /
                                   (cellSize_.x + spacing_.x))));
    countY = cellSize_.y + spacing_.y <= 0.0f
                 ? INT_MAX
                 : std::max(1, static_cast<int>(
                                   std::floor((size.y - padding.Vertical() + spacing_.y + 0.001f) /
                                              (cellSize_.y + spacing_.y))));
  }
  int cornerX = static_cast<int>(corner_) % 2, cornerY = static_cast<int>(corner_) / 2;
  int perMain, actualX, actualY;
  if (axis_ == Axis::Horizontal) {
    perMain = countX;
    actualX = std::clamp(countX, 1, n);
    actualY = std::clamp(countY, 1, static_cast<int>(std::ceil(static_cast<float>(n) / perMain)));
  } else {
    perMain = countY;
    actualY = std::clamp(countY, 1, n);
    actualX = std::clamp(countX, 1, static_cast<int>(std::ceil(static_cast<float>(n) / perMain)));
  }
  Vector2 required{actualX * cellSize_.x + (actualX - 1) * spacing_.x,
                   actualY * cellSize_.y + (actualY - 1) * spacing_.y};
  Vector2 start{StartOffset(0, required.x), StartOffset(1, required.y)};
  for (int i = 0; i < n; ++i) {
    int px = axis_ == Axis::Horizontal ? i % perMain : i / perMain;
    int py = axis_ == Axis::Horizontal ? i / perMain : i % perMain;
    if (cornerX == 1) px = actualX - 1 - px;
    if (cornerY == 1) py = actualY - 1 - py;
    SetChildAlongAxis(children[static_cast<size_t>(i)], 0,
                      start.x + (cellSize_.x + spacing_.x) * px, cellSize_.x);
    SetChildAlongAxis(children[static_cast<size_t>(i)], 1,
                      start.y + (cellSize_.y + spacing_.y) * py, cellSize_.y);
  }
}

// ---------------------------------------------------------------------------------------------
// Fitter.

void ContentSizeFitter::SetHorizontalFit(FitMode mode) {
  fit_[0] = mode;
  detail::MarkUiDirty();
}

void ContentSizeFitter::SetVerticalFit(FitMode mode) {
  fit_[1] = mode;
  detail::MarkUiDirty();
}

void ContentSizeFitter::SetLayout(int axis) {
  FitMode mode = fit_[axis];
  auto* rt = dynamic_cast<RectTransform*>(GetTransform());
  if (mode == FitMode::Unconstrained || rt == nullptr) return;
  float size = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(rt, axis)
                                        : LayoutUtility::GetPreferredSize(rt, axis);
  rt->SetSizeWithCurrentAnchors(axis == 0 ? RectAxis::Horizontal : RectAxis::Vertical, size);
}

void ContentSizeFitter::OnEnable() {
  detail::AddOnce(detail::UiState().fitters, this);
  detail::MarkUiDirty();
}

void ContentSizeFitter::OnDisable() {
  if (detail::UiModule* m = detail::FindUiModule()) detail::RemoveFrom(m->fitters, this);
  detail::MarkUiDirty();
}

}  // namespace Engine
