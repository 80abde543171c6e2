// Layout groups that place their active children in sibling order (horizontal, vertical, grid),
// per-element size settings, and a fitter that sizes an element to its content.
//
// The layout runs width first, then height: sizes are gathered from the deepest elements up,
// then set from the top down, so a fitted text's height follows the width its group gave it.
// A group places children by anchoring them to its top-left corner. Children it does not
// control keep their size; with force-expand the spare room is shared between them.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/math/math.hpp"
#include "engine/ui/graphics.hpp"

namespace Engine {

class RectTransform;

struct RectOffset {
  float left = 0, right = 0, top = 0, bottom = 0;
  float Horizontal() const { return left + right; }
  float Vertical() const { return top + bottom; }
};

// Overrides the sizes a layout reads from an element; negative values mean "not set".
class LayoutElement : public Behaviour {
 public:
  bool ignoreLayout = false;
  float minWidth = -1, minHeight = -1;
  float preferredWidth = -1, preferredHeight = -1;
  float flexibleWidth = -1, flexibleHeight = -1;

  // Call after changing the fields, so the layout runs again.
  void Changed();
  void OnEnable() override;
  void OnDisable() override;
};

class LayoutGroup : public Behaviour {
 public:
  const RectOffset& GetPadding() const { return padding_; }
  void SetPadding(const RectOffset& padding);
  TextAnchor GetChildAlignment() const { return alignment_; }
  void SetChildAlignment(TextAnchor alignment);

  // The children it places: active, with a rectangle, not ignoring layout.
  std::vector<RectTransform*> LayoutChildren() const;
  // Sizes along an axis (0 width, 1 height), valid after the gathering pass.
  float GetMinSize(int axis) const { return min_[axis]; }
  float GetPreferredSize(int axis) const { return preferred_[axis]; }

  // The layout passes, per axis: gather sizes, then place the children.
  virtual void CalculateLayout(int axis) = 0;
  virtual void SetLayout(int axis) = 0;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  LayoutGroup() = default;
  void Changed();
  RectTransform* Self() const;
  // Where a block of `required` size (padding excluded) starts along an axis.
  float StartOffset(int axis, float required) const;
  float AlignmentOnAxis(int axis) const;
  static void SetChildAlongAxis(RectTransform* child, int axis, float pos, float size);
  static void SetChildAlongAxis(RectTransform* child, int axis, float pos);
  float min_[2] = {0, 0};
  float preferred_[2] = {0, 0};

 private:
  RectOffset padding_;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float GetSpacing() const { return spacing_; }
  void SetSpacing(float spacing);
  // Whether the group sets its children's width / height (to their preferred sizes).
  bool GetChildControlWidth() const { return control_[0]; }
  void SetChildControlWidth(bool on);
  bool GetChildControlHeight() const { return control_[1]; }
  void SetChildControlHeight(bool on);
  // Whether spare room goes to the children.
  bool GetChildForceExpandWidth() const { return expand_[0]; }
  void SetChildForceExpandWidth(bool on);
  bool GetChildForceExpandHeight() const { return expand_[1]; }
  void SetChildForceExpandHeight(bool on);
  bool GetReverseArrangement() const { return reverse_; }
  void SetReverseArrangement(bool on);

  void CalculateLayout(int axis) override;
  void SetLayout(int axis) override;

 protected:
  explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

 private:
  void ChildSizes(RectTransform* child, int axis, float& min, float& preferred,
                  float& flexible) const;
  bool vertical_;
  float spacing_ = 0.0f;
  bool control_[2] = {false, false};
  bool expand_[2] = {true, true};
  bool reverse_ = false;
  float totalFlexible_[2] = {0, 0};
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

class GridLayoutGroup : public LayoutGroup {
 public:
  enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
  enum class Axis { Horizontal, Vertical };
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

  const Vector2& GetCellSize() const { return cellSize_; }
  void SetCellSize(const Vector2& size);
  const Vector2& GetSpacing() const { return spacing_; }
  void SetSpacing(const Vector2& spacing);
  Corner GetStartCorner() const { return corner_; }
  void SetStartCorner(Corner corner);
  Axis GetStartAxis() const { return axis_; }
  void SetStartAxis(Axis axis);
  Constraint GetConstraint() const { return constraint_; }
  void SetConstraint(Constraint constraint);
  int GetConstraintCount() const { return constraintCount_; }
  void SetConstraintCount(int count);

  void CalculateLayout(int axis) override;
  void SetLayout(int axis) override;

 private:
  Vector2 cellSize_{100, 100};
  Vector2 spacing_{0, 0};
  Corner corner_ = Corner::UpperLeft;
  Axis axis_ = Axis::Horizontal;
  Constraint constraint_ = Constraint::Flexible;
  int constraintCount_ = 2;
};

// Sizes its element to its content's minimum or preferred size along each axis it fits (a text's
// extent, a layout group's total). The element should not stretch along a fitted axis.
class ContentSizeFitter : public Behaviour {
 public:
  enum class FitMode { Unconstrained, MinSize, PreferredSize };

  FitMode GetHorizontalFit() const { return fit_[0]; }
  void SetHorizontalFit(FitMode mode);
  FitMode GetVerticalFit() const { return fit_[1]; }
  void SetVerticalFit(FitMode mode);

  // Sets the element's size along an axis; the layout calls it.
  void SetLayout(int axis);

  void OnEnable() override;
  void OnDisable() override;

 private:
  FitMode fit_[2] = {FitMode::Unconstrained, FitMode::Unconstrained};
};

namespace LayoutUtility {
// What an element asks of a layout along an axis (0 width, 1 height).
float GetMinSize(RectTransform* rect, int axis);
float GetPreferredSize(RectTransform* rect, int axis);
float GetFlexibleSize(RectTransform* rect, int axis);
}  // namespace LayoutUtility

}  // namespace Engine
