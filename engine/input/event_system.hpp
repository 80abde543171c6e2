// Pointer routing: each frame (the Pointer phase, after the fixed steps) every finger that went
// down is given to the topmost UI element under it that takes the pointer, or else to the
// nearest collider under the main camera's ray through it. What took the press then gets drag
// each frame while the finger stays down, and the release.
//
// UI elements: handlers are looked for on the element hit and up its parents; the first object
// with a pointer-down handler (else a click handler) takes the press, the first with a drag
// handler takes drags. A drag starts once the finger has moved past the drag threshold (or at
// once for a handler that turns the threshold off); a drag taken by another object than the one
// pressed releases the press without a click. A click is a press and a release over the same
// element. Pressing selects the first select handler up from the element hit (or nothing).
//
// Colliders: the press, each later frame's drag and the release go to the enabled behaviours
// implementing IColliderPointerHandler on the collider's object (and its attached body's
// object). The ray uses the main camera's culling mask.
#pragma once

#include <functional>

#include "engine/core/object.hpp"
#include "engine/math/math.hpp"
#include "engine/physics/physics.hpp"

namespace Engine {

class GameObject;

struct PointerEventData {
  int pointerId = 0;
  Vector2 position;                       // Now.
  Vector2 delta;                          // Movement this frame.
  Vector2 pressPosition;                  // Where the finger went down.
  GameObject* pointerPress = nullptr;     // The object that took the press (null once released).
  GameObject* rawPointerPress = nullptr;  // The element hit by the press.
  GameObject* pointerDrag = nullptr;      // The object taking drags.
  GameObject* pointerCurrent = nullptr;   // The UI element under the pointer now.
  Collider* collider = nullptr;           // The collider that took the press.
  RaycastHit colliderHit;                 // Where the press hit it.
  bool dragging = false;
  bool eligibleForClick = false;
  bool useDragThreshold = true;  // A potential-drag handler may turn it off.
  int clickCount = 0;
};

// UI element handlers. The event data is valid during the call only.
class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& data) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& data) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& data) = 0;
};
class IInitializePotentialDragHandler {
 public:
  virtual ~IInitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(PointerEventData& data) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& data) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& data) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& data) = 0;
};
class ISelectHandler {
 public:
  virtual ~ISelectHandler() = default;
  virtual void OnSelect() = 0;
};
class IDeselectHandler {
 public:
  virtual ~IDeselectHandler() = default;
  virtual void OnDeselect() = 0;
};

// Collider handlers.
class IColliderPointerHandler {
 public:
  virtual ~IColliderPointerHandler() = default;
  virtual void OnColliderPress(const PointerEventData& /*data*/) {}
  virtual void OnColliderDrag(const PointerEventData& /*data*/) {}
  virtual void OnColliderRelease(const PointerEventData& /*data*/) {}
};

class EventSystem {
 public:
  // Whether any finger touching now (or the mouse) is over a UI element that takes the pointer.
  static bool IsPointerOverUI();
  // The same for one finger by id.
  static bool IsPointerOverUI(int pointerId);
  static bool IsPointOverUI(Vector2 screenPoint);
  // The UI element that takes the pointer at a point, or null.
  static GameObject* RaycastUI(Vector2 screenPoint);

  static GameObject* GetSelected();
  // Deselects the current object (its deselect handlers run), then selects `go` (null: none).
  static void SetSelected(GameObject* go);

  // Pixels a finger moves before a drag starts; 10 by default.
  static float GetDragThreshold();
  static void SetDragThreshold(float pixels);

  // Finds the UI element under a screen point; the UI toolkit installs it.
  using UiRaycaster = std::function<GameObject*(Vector2)>;
  static void SetUiRaycaster(UiRaycaster raycaster);
};

}  // namespace Engine
