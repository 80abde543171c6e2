// The collapsible list, the safe-area fitter and the cover-fit sizer.
#include "framework/ui/layouts.hpp"

#include <algorithm>
#include <functional>

#include "engine/core/application.hpp"
#include "engine/core/game_object.hpp"
#include "engine/tween/tween.hpp"
#include "engine/ui/canvas.hpp"

namespace Quillmoor::UI::Layouts {

namespace {

bool Same(const Engine::Rect& a, const Engine::Rect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

int64_t TweenId(const std::string& prefix, const std::string& id) {
  return static_cast<int64_t>(std::hash<std::string>{}(prefix + id));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// VerticalLayoutItem

void VerticalLayoutItem::Setup(int index) {
  Index = index;
  rt = dynamic_cast<Engine::RectTransform*>(GetTransform());
  if (Engine::RectTransform* r = rt.Get()) {
    targetY = r->GetAnchoredPosition().y;
    Height = r->GetSize().y + extraHeight;
  }
  Showing = true;
}

VerticalLayoutGroupCustom* VerticalLayoutItem::Group() {
  if (!group) group = GetComponentInParent<VerticalLayoutGroupCustom>(true);
  if (VerticalLayoutGroupCustom* g = group.Get()) g->Initialize();
  return group.Get();
}

void VerticalLayoutItem::Show(bool animated, bool groupAnimated,
                              std::function<void()> onCompleted) {
  if (Showing) return;
  Showing = true;
  ScaleTo(1.0f, animated, std::move(onCompleted));
  if (VerticalLayoutGroupCustom* g = Group()) g->OnItemChanged(*this, true, groupAnimated);
}

void VerticalLayoutItem::Hide(bool animated, bool groupAnimated,
                              std::function<void()> onCompleted) {
  if (!Showing) return;
  Showing = false;
  ScaleTo(0.0f, animated, std::move(onCompleted));
  if (VerticalLayoutGroupCustom* g = Group()) g->OnItemChanged(*this, false, groupAnimated);
}

void VerticalLayoutItem::Toggle(bool show, bool animated, bool groupAnimated,
                                std::function<void()> onCompleted) {
  if (show)
    Show(animated, groupAnimated, std::move(onCompleted));
  else
    Hide(animated, groupAnimated, std::move(onCompleted));
}

void VerticalLayoutItem::ScaleTo(float s, bool animated, std::function<void()> onCompleted) {
  Engine::Tweens::KillById(TweenId("TweenIdScale", tweenId));
  Engine::Transform* t = GetTransform();
  if (!animated) {
    t->SetLocalScale(Engine::Vector3(s, s, s));
    if (onCompleted) onCompleted();
    return;
  }
  Engine::TweenShortcuts::Scale(t, Engine::Vector3(s, s, s), kSeconds)
      .SetId(TweenId("TweenIdScale", tweenId))
      .OnComplete(std::move(onCompleted));
}

void VerticalLayoutItem::MoveBy(float d, bool animated) {
  targetY += d;
  Engine::Tweens::KillById(TweenId("TweenIdY", tweenId));
  Engine::RectTransform* r = rt.Get();
  if (r == nullptr) return;
  if (!animated) {
    r->SetAnchoredPosition({r->GetAnchoredPosition().x, targetY});
    return;
  }
  Engine::Ref<Engine::RectTransform> target = r;
  Engine::Tweens::To([target] { return target ? target->GetAnchoredPosition().y : 0.0f; },
                     [target](float y) {
                       if (target)
                         target->SetAnchoredPosition({target->GetAnchoredPosition().x, y});
                     },
                     targetY, kSeconds)
      .SetId(TweenId("TweenIdY", tweenId))
      .SetTarget(r);
}

// ---------------------------------------------------------------------------------------------
// VerticalLayoutGroupCustom

void VerticalLayoutGroupCustom::Initialize() {
  if (initialized) return;
  initialized = true;
  items.clear();
  for (Engine::Transform* child : GetTransform()->Children()) {
    if (!child->GetGameObject()->ActiveSelf()) continue;
    if (auto* item = child->GetGameObject()->GetComponent<VerticalLayoutItem>())
      items.emplace_back(item);
  }
  if (!upDown) std::reverse(items.begin(), items.end());
  for (size_t i = 0; i < items.size(); ++i) {
    items[i]->group = this;
    items[i]->Setup(static_cast<int>(i));
  }
}

void VerticalLayoutGroupCustom::OnItemChanged(const VerticalLayoutItem& item, bool showing,
                                              bool animated) {
  const float amount = spacing + item.Height;
  // Growing downwards, a shown item pushes the later ones down (negative y).
  const float d = (upDown ? -amount : amount) * (showing ? 1.0f : -1.0f);
  for (const Engine::Ref<VerticalLayoutItem>& other : items)
    if (VerticalLayoutItem* o = other.Get(); o != nullptr && o->Index > item.Index)
      o->MoveBy(d, animated);
}

// ---------------------------------------------------------------------------------------------
// SafeArea

void SafeArea::Initialize() {
  initialized_ = true;
  if (!rect) rect = dynamic_cast<Engine::RectTransform*>(GetTransform());
  Refresh();
}

void SafeArea::DoEnable() {
  if (!initialized_) Initialize();
}

void SafeArea::Refresh() {
  Engine::RectTransform* r = rect.Get();
  const float w = static_cast<float>(Engine::Screen::Width());
  const float h = static_cast<float>(Engine::Screen::Height());
  if (r == nullptr || w <= 0.0f || h <= 0.0f) return;
  const Engine::Rect area = Engine::Screen::SafeArea();
  const Engine::Vector2 screen(w, h);
  if (Same(area, lastSafeArea) && screen == lastScreen_) return;
  lastSafeArea = area;
  lastScreen_ = screen;
  r->SetAnchors({area.x / w, area.y / h}, {(area.x + area.width) / w, (area.y + area.height) / h});
}

// ---------------------------------------------------------------------------------------------
// FitScreenRectTransform

Engine::Vector2 FitScreenRectTransform::CoverSize(const Engine::Vector2& refSize,
                                                  const Engine::Vector2& canvas) {
  if (refSize.y <= 0.0f || canvas.y <= 0.0f) return canvas;
  const float r = refSize.x / refSize.y;
  if (r >= canvas.x / canvas.y) return {canvas.y * r, canvas.y};
  return {canvas.x, canvas.x / r};
}

void FitScreenRectTransform::Start() {
  auto* r = dynamic_cast<Engine::RectTransform*>(GetTransform());
  Engine::Canvas* canvas = GetComponentInParent<Engine::Canvas>();
  if (r == nullptr || canvas == nullptr) return;
  Engine::Canvas* root = canvas->GetRootCanvas();
  Engine::Canvas::ForceUpdateCanvases();
  const Engine::Vector2 size = CoverSize(refSize, root->GetRectTransform()->GetSize());
  r->SetSizeDelta(size);
}

}  // namespace Quillmoor::UI::Layouts
