// Rectangle transforms: anchor arithmetic, and keeping local position, rectangle and children
// in step as either side changes.
#include "engine/ui/rect_transform.hpp"

#include "engine/core/game_object.hpp"
#include "engine/ui/ui_internal.hpp"

namespace Engine {

namespace {

bool SameRect(const Rect& a, const Rect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

}  // namespace

Rect RectTransform::ParentRect() const {
  if (auto* p = dynamic_cast<const RectTransform*>(GetParent())) return p->rect_;
  return {};
}

Vector2 RectTransform::AnchorReference(const Rect& parent) const {
  Vector2 amin{parent.x + parent.width * anchorMin_.x, parent.y + parent.height * anchorMin_.y};
  Vector2 amax{parent.x + parent.width * anchorMax_.x, parent.y + parent.height * anchorMax_.y};
  return {amin.x + (amax.x - amin.x) * pivot_.x, amin.y + (amax.y - amin.y) * pivot_.y};
}

void RectTransform::Recalculate() {
  Rect parent = ParentRect();
  Vector2 size{(anchorMax_.x - anchorMin_.x) * parent.width + sizeDelta_.x,
               (anchorMax_.y - anchorMin_.y) * parent.height + sizeDelta_.y};
  Rect rect{-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
  Vector2 ref = AnchorReference(parent);
  Vector3 local = GetLocalPosition();
  Vector3 wanted{ref.x + anchoredPosition_.x, ref.y + anchoredPosition_.y, local.z};
  if (wanted.x != local.x || wanted.y != local.y) {
    applying_ = true;
    SetLocalPosition(wanted);
    applying_ = false;
  }
  bool resized = !SameRect(rect, rect_);
  rect_ = rect;
  detail::MarkUiDirty();
  if (!resized) return;
  for (Transform* child : Children())
    if (auto* rt = dynamic_cast<RectTransform*>(child)) rt->Recalculate();
}

void RectTransform::OnAttached() {
  Transform::OnAttached();
  Recalculate();
}

void RectTransform::OnParentChanged() {
  // The local position the hierarchy change left stands; the anchored position follows it.
  Rect parent = ParentRect();
  Vector2 ref = AnchorReference(parent);
  Vector3 local = GetLocalPosition();
  anchoredPosition_ = {local.x - ref.x, local.y - ref.y};
  detail::MarkGroupsChanged();  // It may have come under (or out from under) a canvas group.
  Recalculate();
}

void RectTransform::OnChildrenChanged() {
  detail::MarkUiDirty();
}

void RectTransform::OnLocalPoseChanged() {
  detail::MarkUiDirty();
  if (applying_) return;
  Vector2 ref = AnchorReference(ParentRect());
  Vector3 local = GetLocalPosition();
  anchoredPosition_ = {local.x - ref.x, local.y - ref.y};
}

void RectTransform::SetAnchorMin(const Vector2& v) {
  anchorMin_ = v;
  Recalculate();
}

void RectTransform::SetAnchorMax(const Vector2& v) {
  anchorMax_ = v;
  Recalculate();
}

void RectTransform::SetAnchors(const Vector2& min, const Vector2& max) {
  anchorMin_ = min;
  anchorMax_ = max;
  Recalculate();
}

void RectTransform::SetPivot(const Vector2& v) {
  pivot_ = v;
  Recalculate();
}

void RectTransform::SetAnchoredPosition(const Vector2& v) {
  anchoredPosition_ = v;
  Recalculate();
}

void RectTransform::SetSizeDelta(const Vector2& v) {
  sizeDelta_ = v;
  Recalculate();
}

Vector2 RectTransform::GetOffsetMin() const {
  return {anchoredPosition_.x - sizeDelta_.x * pivot_.x,
          anchoredPosition_.y - sizeDelta_.y * pivot_.y};
}

Vector2 RectTransform::GetOffsetMax() const {
  return {anchoredPosition_.x + sizeDelta_.x * (1.0f - pivot_.x),
          anchoredPosition_.y + sizeDelta_.y * (1.0f - pivot_.y)};
}

void RectTransform::SetOffsetMin(const Vector2& v) {
  Vector2 offset = v - GetOffsetMin();
  sizeDelta_ -= offset;
  anchoredPosition_ += Vector2(offset.x * (1.0f - pivot_.x), offset.y * (1.0f - pivot_.y));
  Recalculate();
}

void RectTransform::SetOffsetMax(const Vector2& v) {
  Vector2 offset = v - GetOffsetMax();
  sizeDelta_ += offset;
  anchoredPosition_ += Vector2(offset.x * pivot_.x, offset.y * pivot_.y);
  Recalculate();
}

void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float size) {
  int i = axis == RectAxis::Horizontal ? 0 : 1;
  Rect parent = ParentRect();
  float parentSize = i == 0 ? parent.width : parent.height;
  sizeDelta_[i] = size - parentSize * (anchorMax_[i] - anchorMin_[i]);
  Recalculate();
}

void RectTransform::SetInsetAndSizeFromParentEdge(RectEdge edge, float inset, float size) {
  int i = edge == RectEdge::Top || edge == RectEdge::Bottom ? 1 : 0;
  bool fromEnd = edge == RectEdge::Top || edge == RectEdge::Right;
  float anchor = fromEnd ? 1.0f : 0.0f;
  anchorMin_[i] = anchor;
  anchorMax_[i] = anchor;
  sizeDelta_[i] = size;
  anchoredPosition_[i] = fromEnd ? -inset - size * (1.0f - pivot_[i]) : inset + size * pivot_[i];
  Recalculate();
}

void RectTransform::Stretch() {
  anchorMin_ = {0, 0};
  anchorMax_ = {1, 1};
  sizeDelta_ = {0, 0};
  anchoredPosition_ = {0, 0};
  Recalculate();
}

void RectTransform::GetLocalCorners(Vector3 out[4]) const {
  out[0] = {rect_.XMin(), rect_.YMin(), 0};
  out[1] = {rect_.XMin(), rect_.YMax(), 0};
  out[2] = {rect_.XMax(), rect_.YMax(), 0};
  out[3] = {rect_.XMax(), rect_.YMin(), 0};
}

void RectTransform::GetWorldCorners(Vector3 out[4]) const {
  GetLocalCorners(out);
  const Matrix4x4& m = LocalToWorldMatrix();
  for (int i = 0; i < 4; ++i)
    out[i] = m.MultiplyPoint3x4(out[i]);
}

bool RectTransform::ContainsWorldPoint(const Vector2& point) const {
  Vector3 c[4];
  GetWorldCorners(c);
  return detail::QuadContains(c, point);
}

}  // namespace Engine
