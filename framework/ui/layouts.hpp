// Layout helpers: a vertical list whose items collapse and push the items after them, a
// rectangle that follows the screen's safe area, and a cover-fit sizer.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/math/math.hpp"
#include "engine/ui/rect_transform.hpp"
#include "framework/core/base_mono.hpp"

namespace Quillmoor::UI::Layouts {

class VerticalLayoutGroupCustom;

// One row of a collapsible list. Show and Hide scale it (0.75 s when animated) and move every
// later item by its height plus the group's spacing; a second Show or Hide changes nothing.
class VerticalLayoutItem : public Engine::Behaviour {
 public:
  static constexpr float kSeconds = 0.75f;

  std::string tweenId;
  float extraHeight = 0.0f;
  int Index = 0;
  float Height = 0.0f;
  bool Showing = true;
  Engine::Ref<VerticalLayoutGroupCustom> group;
  Engine::Ref<Engine::RectTransform> rt;
  float targetY = 0.0f;

  // Takes the current place and height; the group calls it.
  void Setup(int index);
  void Show(bool animated, bool groupAnimated, std::function<void()> onCompleted = {});
  void Hide(bool animated, bool groupAnimated, std::function<void()> onCompleted = {});
  void Toggle(bool show, bool animated, bool groupAnimated, std::function<void()> onCompleted = {});
  void Show() { Show(true, true); }
  void Hide() { Hide(true, true); }
  // Adds `d` to targetY and moves there (animated or at once).
  void MoveBy(float d, bool animated);

 private:
  VerticalLayoutGroupCustom* Group();
  void ScaleTo(float s, bool animated, std::function<void()> onCompleted);
};

class VerticalLayoutGroupCustom : public Engine::Behaviour {
 public:
  // True: the list grows downwards (a hidden item pulls the later ones up).
  bool upDown = true;
  float spacing = 0.0f;
  std::vector<Engine::Ref<VerticalLayoutItem>> items;
  bool initialized = false;

  void Awake() override { Initialize(); }
  // Once: the items among its active children, in hierarchy order (reversed when !upDown).
  void Initialize();
  // Moves every item after `item` for it showing (or hiding).
  void OnItemChanged(const VerticalLayoutItem& item, bool showing, bool animated);
};

// Keeps its rectangle's anchors on the screen's safe area (notches, rounded corners, the home
// indicator), checked every tick.
class SafeArea : public Core::BaseMono {
 public:
  Engine::Ref<Engine::RectTransform> rect;
  // Empty until the first refresh.
  Engine::Rect lastSafeArea{0, 0, 0, 0};

  // Takes its rectangle and refreshes; also at its first enable when nothing called it before.
  void Initialize() override;
  void DoEnable() override;
  void Tick() override { Refresh(); }
  // Anchors from the safe area when it (or the screen's size) changed.
  void Refresh();

 private:
  bool initialized_ = false;
  Engine::Vector2 lastScreen_;
};

// Sizes its rectangle, when it first starts, to cover its canvas while keeping refSize's aspect.
class FitScreenRectTransform : public Engine::Behaviour {
 public:
  Engine::Vector2 refSize{1080, 1920};

  void Start() override;
  // The covering size for a canvas of `canvas` units.
  static Engine::Vector2 CoverSize(const Engine::Vector2& refSize, const Engine::Vector2& canvas);
};

}  // namespace Quillmoor::UI::Layouts
