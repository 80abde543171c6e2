// Pointer routing in the Pointer phase: presses to UI elements or colliders, then drags and
// releases to whatever took the press.
#include "engine/input/event_system.hpp"

#include <exception>
#include <string>
#include <vector>

#include "engine/camera/camera.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/input/input_internal.hpp"

namespace Engine {

namespace detail {

namespace {

template <class Handler>
bool HasHandler(const GameObject* go) {
  for (const auto& c : go->Components())
    if (auto* b = dynamic_cast<Behaviour*>(c.get()))
      if (dynamic_cast<Handler*>(b) != nullptr && b->IsActiveAndEnabled() && !b->IsDestroyed())
        return true;
  return false;
}

// The object itself or its nearest ancestor with an enabled handler, else null.
template <class Handler>
GameObject* HandlerUp(GameObject* go) {
  for (; go != nullptr; go = go->GetTransform()->GetParent() != nullptr
                                 ? go->GetTransform()->GetParent()->GetGameObject()
                                 : nullptr)
    if (HasHandler<Handler>(go)) return go;
  return nullptr;
}

// Calls every enabled handler on the object; handlers may change the scene as they run.
template <class Handler, class Call>
void Execute(GameObject* go, Call&& call) {
  if (go == nullptr || go->IsDestroyed()) return;
  std::vector<Ref<Behaviour>> receivers;
  for (const auto& c : go->Components())
    if (auto* b = dynamic_cast<Behaviour*>(c.get());
        b != nullptr && dynamic_cast<Handler*>(b) != nullptr)
      receivers.emplace_back(b);
  for (const Ref<Behaviour>& r : receivers) {
    Behaviour* b = r.Get();
    if (b == nullptr || !b->IsActiveAndEnabled()) continue;
    try {
      call(*dynamic_cast<Handler*>(b));
    } catch (const std::exception& e) {
      Log::Error("Exception in a pointer handler of '" + b->GetName() + "': " + e.what());
    }
  }
}

// The collider's object, then its attached body's object when that is another one.
template <class Call>
void ExecuteOnCollider(Collider* c, Call&& call) {
  if (c == nullptr) return;
  GameObject* own = c->GetGameObject();
  Rigidbody* body = c->GetAttachedRigidbody();
  GameObject* bodyObject =
      body != nullptr && body->GetGameObject() != own ? body->GetGameObject() : nullptr;
  Ref<GameObject> second(bodyObject);
  Execute<IColliderPointerHandler>(own, call);
  if (GameObject* go = second.Get()) Execute<IColliderPointerHandler>(go, call);
}

}  // namespace

void InputModule::RoutePointers() {
  // A press or release changes selection and targets; walk a copy of this frame's fingers.
  std::vector<Finger> now = fingers;
  auto release = [&](Pointer& p, Vector2 at, bool canceled) {
    PointerEventData& d = p.data;
    d.position = at;
    d.pointerPress = p.press.Get();
    d.pointerDrag = p.drag.Get();
    d.collider = p.collider.Get();
    if (d.pointerPress != nullptr) {
      GameObject* pressed = d.pointerPress;
      Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
      GameObject* under = uiRaycaster ? uiRaycaster(at) : nullptr;
      d.pointerCurrent = under;
      GameObject* clickTarget = HandlerUp<IPointerClickHandler>(under);
      if (!canceled && d.eligibleForClick && clickTarget == pressed && p.press.Get() != nullptr) {
        ++d.clickCount;
        Execute<IPointerClickHandler>(pressed,
                                      [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
      }
    }
    if (d.dragging && (d.pointerDrag = p.drag.Get()) != nullptr)
      Execute<IEndDragHandler>(d.pointerDrag, [&](IEndDragHandler& h) { h.OnEndDrag(d); });
    if ((d.collider = p.collider.Get()) != nullptr)
      ExecuteOnCollider(d.collider, [&](IColliderPointerHandler& h) { h.OnColliderRelease(d); });
    d.pointerPress = nullptr;
    d.dragging = false;
  };

  for (const Finger& f : now) {
    if (f.down) {
      auto old = pointers.find(f.id);
      if (old != pointers.end()) {
        // Lifted and down again within one frame: the old press ends first.
        Pointer ended = old->second;
        pointers.erase(old);
        release(ended, f.startScreenPosition, false);
      }
      Pointer p;
      PointerEventData& d = p.data;
      d.pointerId = f.id;
      d.position = d.pressPosition = f.startScreenPosition;
      d.eligibleForClick = true;
      GameObject* hit = uiRaycaster ? uiRaycaster(f.startScreenPosition) : nullptr;
      if (hit != nullptr) {
        d.rawPointerPress = hit;
        d.pointerCurrent = hit;
        GameObject* press = HandlerUp<IPointerDownHandler>(hit);
        if (press == nullptr) press = HandlerUp<IPointerClickHandler>(hit);
        GameObject* drag = HandlerUp<IDragHandler>(hit);
        p.rawPress = hit;
        p.press = press;
        p.drag = drag;
        EventSystem::SetSelected(HandlerUp<ISelectHandler>(hit));
        d.pointerPress = press;
        d.pointerDrag = drag;
        if (drag != nullptr)
          Execute<IInitializePotentialDragHandler>(
              drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(d); });
        if (press != nullptr)
          Execute<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
      } else {
        EventSystem::SetSelected(nullptr);
        if (Camera* cam = Camera::GetMain()) {
          Ray ray = cam->ScreenPointToRay(Vector3(f.startScreenPosition));
          RaycastHit rh;
          if (Physics::Raycast(ray, rh, cam->GetFarClipPlane() - cam->GetNearClipPlane(),
                               cam->GetCullingMask() & Physics::kDefaultRaycastLayers)) {
            p.collider = rh.collider;
            d.collider = rh.collider;
            d.colliderHit = rh;
            ExecuteOnCollider(rh.collider,
                              [&](IColliderPointerHandler& h) { h.OnColliderPress(d); });
          }
        }
      }
      pointers[f.id] = p;
    }

    auto it = pointers.find(f.id);
    if (it == pointers.end()) continue;
    Pointer& p = it->second;
    PointerEventData& d = p.data;
    d.position = f.screenPosition;
    d.delta = f.screenDelta;

    if (!f.down && f.touching) {
      // Drags on every frame after the press while the finger stays down.
      if (GameObject* drag = p.drag.Get()) {
        d.pointerDrag = drag;
        d.pointerPress = p.press.Get();
        float moved = Vector2::Distance(d.pressPosition, f.screenPosition);
        if (!d.dragging && (!d.useDragThreshold || moved >= dragThreshold)) {
          d.dragging = true;
          Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
          GameObject* press = p.press.Get();
          if (press != nullptr && press != drag) {
            Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
            d.eligibleForClick = false;
            p.press.Reset();
          }
        }
        if (d.dragging && (drag = p.drag.Get()) != nullptr) {
          d.pointerDrag = drag;
          d.pointerPress = p.press.Get();
          Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(d); });
        }
      }
      if (Collider* c = p.collider.Get()) {
        d.collider = c;
        ExecuteOnCollider(c, [&](IColliderPointerHandler& h) { h.OnColliderDrag(d); });
      }
    }

    if (f.up) {
      Pointer ended = p;
      pointers.erase(it);
      release(ended, f.screenPosition, f.canceled);
    }
  }
  // Pointers whose finger vanished without a release (input was reset) are dropped.
  for (auto it = pointers.begin(); it != pointers.end();) {
    bool present = false;
    for (const Finger& f : fingers)
      present = present || f.id == it->first;
    it = present ? std::next(it) : pointers.erase(it);
  }
}

}  // namespace detail

using detail::InputState;

bool EventSystem::IsPointerOverUI() {
  detail::InputModule& s = InputState();
  bool anyTouch = false;
  for (const Finger& f : s.fingers) {
    if (!f.touching) continue;
    anyTouch = true;
    if (s.OverUI(f.screenPosition)) return true;
  }
  return !anyTouch && s.OverUI(s.mousePosition);
}

bool EventSystem::IsPointerOverUI(int pointerId) {
  detail::InputModule& s = InputState();
  Finger* f = s.Find(pointerId);
  return f != nullptr && s.OverUI(f->screenPosition);
}

bool EventSystem::IsPointOverUI(Vector2 screenPoint) {
  return InputState().OverUI(screenPoint);
}

GameObject* EventSystem::RaycastUI(Vector2 screenPoint) {
  detail::InputModule& s = InputState();
  return s.uiRaycaster ? s.uiRaycaster(screenPoint) : nullptr;
}

GameObject* EventSystem::GetSelected() {
  return InputState().selected.Get();
}

void EventSystem::SetSelected(GameObject* go) {
  detail::InputModule& s = InputState();
  GameObject* old = s.selected.Get();
  if (old == go) return;
  s.selected = go;
  if (old != nullptr)
    detail::Execute<IDeselectHandler>(old, [](IDeselectHandler& h) { h.OnDeselect(); });
  // A deselect handler may have selected something else meanwhile; the latest choice stands.
  if (go != nullptr && s.selected.Get() == go)
    detail::Execute<ISelectHandler>(go, [](ISelectHandler& h) { h.OnSelect(); });
}

float EventSystem::GetDragThreshold() {
  return InputState().dragThreshold;
}
void EventSystem::SetDragThreshold(float pixels) {
  InputState().dragThreshold = pixels < 0.0f ? 0.0f : pixels;
}

void EventSystem::SetUiRaycaster(UiRaycaster raycaster) {
  InputState().uiRaycaster = std::move(raycaster);
}

}  // namespace Engine
