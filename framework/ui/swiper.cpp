// The swiper's pages, the page under the scroll position and the ease onto it.
#include "framework/ui/swiper.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"

namespace Quillmoor::UI::SwipeUI {

void BaseSwiper::Initialize() {
  labels.clear();
  pages.clear();
  for (BasePageLabel* l : GetComponentsInChildren<BasePageLabel>())
    labels.emplace_back(l);
  for (BasePage* p : GetComponentsInChildren<BasePage>())
    pages.emplace_back(p);
  step = pages.size() < 2 ? 0.0f : 1.0f / static_cast<float>(pages.size() - 1);
  for (size_t i = 0; i < pages.size(); ++i) {
    const float at = step * static_cast<float>(i);
    pages[i]->Position = GetHorizontal() ? Engine::Vector2(at, 0) : Engine::Vector2(0, at);
  }
  targetNormalizedPosition = Engine::Vector2(0, 0);
  SetCurrentIndex(0);
}

void BaseSwiper::SetCurrentIndex(int k) {
  if (k == currentIndex) return;
  currentIndex = k;
  const size_t count = std::max(labels.size(), pages.size());
  for (size_t i = 0; i < count; ++i) {
    const bool shown = static_cast<int>(i) == k;
    if (i < labels.size())
      if (BasePageLabel* l = labels[i].Get()) shown ? l->OnBeginShow() : l->OnBeginDismiss();
    if (i < pages.size())
      if (BasePage* p = pages[i].Get()) shown ? p->OnBeginShow() : p->OnBeginDismiss();
  }
}

int BaseSwiper::IndexAt(float p) const {
  if (step <= 0.0f) return 0;
  const float index = std::nearbyint(p / step);  // The default rounding: halves to even.
  const int last = static_cast<int>(pages.size()) - 1;
  return std::clamp(static_cast<int>(index), 0, std::max(last, 0));
}

BasePage* BaseSwiper::CurrentPage() const {
  if (currentIndex < 0 || currentIndex >= static_cast<int>(pages.size())) return nullptr;
  return pages[static_cast<size_t>(currentIndex)].Get();
}

void BaseSwiper::SelectUnderPosition() {
  SetCurrentIndex(IndexAt(Axis(GetNormalizedPosition())));
}

void BaseSwiper::ScrollTo(int page) {
  if (page < 0 || page >= static_cast<int>(pages.size())) return;
  SetCurrentIndex(page);
  targetNormalizedPosition = pages[static_cast<size_t>(page)]->Position;
  StopMovement();
}

void BaseSwiper::OnDrag(Engine::PointerEventData& data) {
  ScrollRect::OnDrag(data);
  SelectUnderPosition();
  targetNormalizedPosition = GetNormalizedPosition();
}

void BaseSwiper::OnEndDrag(Engine::PointerEventData& data) {
  ScrollRect::OnEndDrag(data);
  StopMovement();  // The ease onto the page replaces the view's inertia.
  SelectUnderPosition();
  if (BasePage* page = CurrentPage()) targetNormalizedPosition = page->Position;
}

void BaseSwiper::LateUpdate() {
  // Only the scrolling axis is eased; the other stays where the view keeps it.
  const float now = Axis(GetNormalizedPosition());
  const float toTarget = Axis(targetNormalizedPosition) - now;
  if (pages.size() < 2 || IsDragging() || toTarget * toTarget < 1e-10f) {
    ScrollRect::LateUpdate();
    return;
  }
  SelectUnderPosition();
  const float f = std::min(10.0f * Engine::Time::UnscaledDeltaTime(), 1.0f);
  if (GetHorizontal())
    SetHorizontalNormalizedPosition(now + toTarget * f);
  else
    SetVerticalNormalizedPosition(now + toTarget * f);
}

}  // namespace Quillmoor::UI::SwipeUI
