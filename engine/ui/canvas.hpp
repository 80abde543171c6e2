// Canvases: the roots of screen-space UI, with sorting orders and a scaler to a reference
// resolution; canvas groups that fade and block whole subtrees; rectangle masks; and the
// queries the pointer routing and the renderer use.
//
// A root canvas (no enabled canvas above it) covers the screen: its rectangle is the screen
// size divided by its scale factor and its world space is screen pixels. A nested canvas is
// laid out like any element; with overrideSorting it draws and takes the pointer by its own
// sorting order, else as part of the canvas above it. Canvases draw by sorting order, ties by
// hierarchy order; elements within one canvas in hierarchy order (later on top).
//
// Layout (canvas sizes, layout groups, size fitters) and the element list are brought up to
// date lazily: before the pointer routing, before the renderer draws, and on any query.
#pragma once

#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/math/math.hpp"

namespace Engine {

class Graphic;
class GameObject;
class RectTransform;

class Canvas : public Behaviour {
 public:
  int GetSortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order);
  bool GetOverrideSorting() const { return overrideSorting_; }
  void SetOverrideSorting(bool override);
  // No enabled canvas above it.
  bool IsRootCanvas() const;
  Canvas* GetRootCanvas();
  // The sorting order it draws by: its own when root or overriding, else its parent canvas's.
  int GetEffectiveSortingOrder() const;
  // Screen pixels per canvas unit (the root's scaler decides).
  float GetScaleFactor() const;
  RectTransform* GetRectTransform() const;

  // Brings every canvas's layout and the element list up to date now.
  static void ForceUpdateCanvases();

  void OnEnable() override;
  void OnDisable() override;

 private:
  int sortingOrder_ = 0;
  bool overrideSorting_ = false;
};

// Sizes a root canvas: in ScaleWithScreenSize mode the scale factor blends the screen's width
// and height ratios to the reference resolution in log space (match 0: width, 1: height), or,
// with Expand, takes the smaller ratio, so the whole reference area fits on any screen shape and
// the canvas grows past it in one direction.
class CanvasScaler : public Behaviour {
 public:
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
  enum class ScreenMatchMode { MatchWidthOrHeight, Expand };

  ScaleMode GetScaleMode() const { return mode_; }
  void SetScaleMode(ScaleMode mode);
  const Vector2& GetReferenceResolution() const { return reference_; }
  void SetReferenceResolution(const Vector2& size);
  float GetMatchWidthOrHeight() const { return match_; }
  void SetMatchWidthOrHeight(float match);
  ScreenMatchMode GetScreenMatchMode() const { return matchMode_; }
  void SetScreenMatchMode(ScreenMatchMode mode);
  // The factor in ConstantPixelSize mode.
  float GetScaleFactor() const { return constantFactor_; }
  void SetScaleFactor(float factor);
  float ComputeScaleFactor(float screenWidth, float screenHeight) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  ScaleMode mode_ = ScaleMode::ScaleWithScreenSize;
  Vector2 reference_{1080.0f, 1920.0f};
  float match_ = 0.0f;
  ScreenMatchMode matchMode_ = ScreenMatchMode::MatchWidthOrHeight;
  float constantFactor_ = 1.0f;
};

// Fades and gates a subtree. Elements under a group with alpha 0 or not blocking raycasts do not
// take the pointer; under a non-interactable group they still take it (and so block what lies
// below), but its controls ignore it.
class CanvasGroup : public Behaviour {
 public:
  float GetAlpha() const { return alpha_; }
  void SetAlpha(float alpha);
  bool GetInteractable() const { return interactable_; }
  void SetInteractable(bool interactable);
  bool GetBlocksRaycasts() const { return blocksRaycasts_; }
  void SetBlocksRaycasts(bool blocks);
  // Groups above this one are not taken into account.
  bool GetIgnoreParentGroups() const { return ignoreParentGroups_; }
  void SetIgnoreParentGroups(bool ignore);

  void OnEnable() override;
  void OnDisable() override;

 private:
  float alpha_ = 1.0f;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
  bool ignoreParentGroups_ = false;
};

// Clips the elements below it (not its own) to its rectangle, for drawing and the pointer.
class RectMask2D : public Behaviour {
 public:
  void OnEnable() override;
  void OnDisable() override;
};

// One element as the renderer draws it. Valid until the UI next changes; read it in the
// render phase.
struct UiDrawItem {
  const Graphic* graphic = nullptr;
  const Canvas* canvas = nullptr;  // The canvas it sorts with.
  int sortingOrder = 0;
  Vector3 corners[4];       // Screen pixels: bottom left, top left, top right, bottom right.
  Matrix4x4 localToScreen;  // The element's local space (its rectangle) to screen pixels.
  Rect rect;                // The element's rectangle in its local space.
  Color color;              // Its colour times its control tint and the canvas groups' alpha.
  bool clipped = false;     // Drawn only inside clipRect (screen pixels).
  Rect clipRect;
};

class UI {
 public:
  // The visible elements in drawing order (first is drawn first).
  static const std::vector<UiDrawItem>& GetDrawList();
  // The topmost element under a screen point that takes the pointer, or null.
  static GameObject* Raycast(Vector2 screenPoint);
  // Every such element under the point, topmost first.
  static std::vector<GameObject*> RaycastAll(Vector2 screenPoint);
  // Enabled canvases on active objects that sort on their own, in drawing order.
  static std::vector<Canvas*> GetSortedCanvases();
};

}  // namespace Engine
