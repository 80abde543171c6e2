// A paged swiper: a scroll view whose content holds pages, which snaps to the nearest page when
// released and tells the pages and their labels (dots, titles) which one is current.
#pragma once

#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/ui/controls.hpp"
#include "engine/ui/rect_transform.hpp"

namespace Quillmoor::UI::SwipeUI {

class BasePage : public Engine::Behaviour {
 public:
  // The normalised scroll position at which this page is in view.
  Engine::Vector2 Position;

  virtual void OnBeginShow() {}
  virtual void OnBeginDismiss() {}
};

class BasePageLabel : public Engine::Behaviour {
 public:
  virtual void OnBeginShow() {}
  virtual void OnBeginDismiss() {}
};

class BaseSwiper : public Engine::ScrollRect {
 public:
  // Before Initialize no page is current, so the first selection reaches every page.
  int currentIndex = -1;
  std::vector<Engine::Ref<BasePageLabel>> labels;
  std::vector<Engine::Ref<BasePage>> pages;
  float step = 0.0f;
  Engine::Vector2 targetNormalizedPosition;

  // Collects the labels and pages among its active descendants, spaces the pages `step` apart
  // along the scrolling axis and selects page 0.
  void Initialize();
  int CurrentIndex() const { return currentIndex; }
  // Page k and its label get OnBeginShow, every other OnBeginDismiss; nothing when k is current.
  void SetCurrentIndex(int k);
  // The page under normalised position p along the axis: p / step to the nearest whole number
  // (halves to the even one), within the pages.
  int IndexAt(float p) const;
  // Null before Initialize.
  BasePage* CurrentPage() const;
  // Eases towards a page as if released there.
  void ScrollTo(int page);

  void OnDrag(Engine::PointerEventData& data) override;
  void OnEndDrag(Engine::PointerEventData& data) override;
  // After the frame's updates: the view's own step, or the ease onto the target page.
  void LateUpdate() override;

 private:
  float Axis(const Engine::Vector2& v) const { return GetHorizontal() ? v.x : v.y; }
  void SelectUnderPosition();
};

}  // namespace Quillmoor::UI::SwipeUI
