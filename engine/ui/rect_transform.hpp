// Rectangle transforms: a transform with anchors, a pivot, an anchored position and a size,
// laid out inside the parent's rectangle.
//
// The anchors are fractions of the parent's rectangle; the size is the anchors' span plus
// `sizeDelta`; `anchoredPosition` places the pivot relative to the anchors' reference point.
// A change of anchors, pivot, size or the parent's rectangle moves the local position at once;
// setting the local position (a tween, SetPosition) changes the anchored position to match.
// Under a screen-space canvas, world space is screen pixels (origin bottom left, y up).
// Create objects with one through GameObject::CreateWith<RectTransform>(name, parent).
#pragma once

#include "engine/core/transform.hpp"
#include "engine/math/math.hpp"

namespace Engine {

enum class RectAxis { Horizontal, Vertical };
enum class RectEdge { Left, Right, Top, Bottom };

class RectTransform : public Transform {
 public:
  const Vector2& GetAnchorMin() const { return anchorMin_; }
  void SetAnchorMin(const Vector2& v);
  const Vector2& GetAnchorMax() const { return anchorMax_; }
  void SetAnchorMax(const Vector2& v);
  void SetAnchors(const Vector2& min, const Vector2& max);
  const Vector2& GetPivot() const { return pivot_; }
  void SetPivot(const Vector2& v);
  const Vector2& GetAnchoredPosition() const { return anchoredPosition_; }
  void SetAnchoredPosition(const Vector2& v);
  const Vector2& GetSizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(const Vector2& v);
  // The lower-left and upper-right corners' distances from their anchors.
  Vector2 GetOffsetMin() const;
  void SetOffsetMin(const Vector2& v);
  Vector2 GetOffsetMax() const;
  void SetOffsetMax(const Vector2& v);

  // In local space, relative to the pivot.
  const Rect& GetRect() const { return rect_; }
  Vector2 GetSize() const { return rect_.Size(); }
  void SetSizeWithCurrentAnchors(RectAxis axis, float size);
  // Anchors to one edge of the parent, `inset` from it, `size` long along that axis.
  void SetInsetAndSizeFromParentEdge(RectEdge edge, float inset, float size);
  // Fills the parent: anchors at its corners, no offsets.
  void Stretch();

  // Bottom left, top left, top right, bottom right.
  void GetLocalCorners(Vector3 out[4]) const;
  void GetWorldCorners(Vector3 out[4]) const;
  // Whether a world point (a screen pixel under a screen-space canvas) lies inside the
  // rectangle as placed, rotation and scale included.
  bool ContainsWorldPoint(const Vector2& point) const;

 protected:
  void OnAttached() override;
  void OnParentChanged() override;
  void OnChildrenChanged() override;
  void OnLocalPoseChanged() override;

 private:
  Rect ParentRect() const;
  Vector2 AnchorReference(const Rect& parent) const;
  // Recomputes the rectangle and local position from the parent, then the children's.
  void Recalculate();

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 anchoredPosition_;
  Vector2 sizeDelta_{100.0f, 100.0f};
  Rect rect_{-50.0f, -50.0f, 100.0f, 100.0f};
  bool applying_ = false;
};

}  // namespace Engine
