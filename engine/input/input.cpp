// Fingers, mouse and keys: injected events queue up and become this frame's state in the Input
// phase.
#include "engine/input/input.hpp"

#include <algorithm>

#include "engine/camera/camera.hpp"
#include "engine/core/application.hpp"
#include "engine/core/time.hpp"
#include "engine/input/input_internal.hpp"

namespace Engine {

namespace detail {

InputModule& InputState() {
  return World::Get().GetModule<InputModule>();
}

InputModule::InputModule() {
  World& w = World::Get();
  inputSystem = w.AddSystem(FramePhase::Input, [this] { BuildFingers(); });
  pointerSystem = w.AddSystem(FramePhase::Pointer, [this] { RoutePointers(); });
}

InputModule::~InputModule() {
  if (World* w = World::TryGet()) {
    w->RemoveSystem(inputSystem);
    w->RemoveSystem(pointerSystem);
  }
}

Finger* InputModule::Find(int id) {
  for (Finger& f : fingers)
    if (f.id == id) return &f;
  return nullptr;
}

bool InputModule::OverUI(Vector2 point) const {
  return uiRaycaster && uiRaycaster(point) != nullptr;
}

void InputModule::Apply(const Event& e) {
  auto begin = [&](int id, Vector2 p) {
    if (Finger* f = Find(id); f != nullptr && f->touching) {
      f->screenPosition = p;  // A repeated begin is a move.
      return;
    }
    bool anyDown =
        std::any_of(fingers.begin(), fingers.end(), [](const Finger& f) { return f.touching; });
    if (anyDown && !Screen::MultiTouchEnabled()) {
      ignoredTouches.insert(id);
      return;
    }
    // A finger lifted earlier this frame and down again is a new press: the old record goes.
    fingers.erase(
        std::remove_if(fingers.begin(), fingers.end(), [&](const Finger& f) { return f.id == id; }),
        fingers.end());
    Finger f;
    f.id = id;
    f.screenPosition = f.startScreenPosition = f.lastScreenPosition = p;
    f.down = true;
    f.touching = true;
    f.startedOverUI = OverUI(p);
    fingers.push_back(f);
  };
  auto move = [&](int id, Vector2 p) {
    if (Finger* f = Find(id); f != nullptr && f->touching) f->screenPosition = p;
  };
  auto end = [&](int id, Vector2 p, bool canceled) {
    if (ignoredTouches.erase(id) > 0) return;
    Finger* f = Find(id);
    if (f == nullptr || !f->touching) return;
    f->screenPosition = p;
    f->touching = false;
    f->up = true;
    f->canceled = canceled;
    f->tap = !canceled && f->age <= tapSeconds &&
             Vector2::Distance(f->startScreenPosition, p) <= tapPixels;
    if (f->tap) {
      double now = Time::UnscaledTime();
      bool series = lastTapTime >= 0.0 && now - lastTapTime <= 0.5 &&
                    Vector2::Distance(lastTapPosition, p) <= tapPixels * 2.0f;
      lastTapCount = series ? lastTapCount + 1 : 1;
      lastTapTime = now;
      lastTapPosition = p;
      f->tapCount = lastTapCount;
    }
  };

  switch (e.kind) {
    case Event::Kind::Button: {
      if (e.id < 0 || e.id > 2) return;
      mousePosition = e.position;
      size_t b = static_cast<size_t>(e.id);
      if (e.down && !mouseButtons[b]) mouseDown[b] = true;
      if (!e.down && mouseButtons[b]) mouseUp[b] = true;
      mouseButtons[b] = e.down;
      if (e.id != 0) return;
      if (e.down)
        begin(Input::kMouseFingerId, e.position);
      else
        end(Input::kMouseFingerId, e.position, false);
      return;
    }
    case Event::Kind::Move:
      mousePosition = e.position;
      move(Input::kMouseFingerId, e.position);
      return;
    case Event::Kind::Touch:
      if (ignoredTouches.count(e.id) > 0 && e.phase != TouchPhase::Ended &&
          e.phase != TouchPhase::Canceled)
        return;
      switch (e.phase) {
        case TouchPhase::Began:
          begin(e.id, e.position);
          break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
          move(e.id, e.position);
          break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
          end(e.id, e.position, e.phase == TouchPhase::Canceled);
          break;
      }
      return;
    case Event::Kind::Text:
      typed += e.text;
      return;
    case Event::Kind::Key: {
      if (e.id <= 0 || e.id >= static_cast<int>(KeyCode::Count)) return;
      size_t k = static_cast<size_t>(e.id);
      if (e.down && !keys[k]) keysDown[k] = true;
      if (!e.down && keys[k]) keysUp[k] = true;
      keys[k] = e.down;
      if (e.down && e.id == static_cast<int>(KeyCode::Backspace)) typed += '\b';
      if (e.down && e.id == static_cast<int>(KeyCode::Return)) typed += '\n';
      return;
    }
  }
}

void InputModule::BuildFingers() {
  // Last frame's lifted fingers go; the rest start a new frame.
  fingers.erase(
      std::remove_if(fingers.begin(), fingers.end(), [](const Finger& f) { return !f.touching; }),
      fingers.end());
  float dt = Time::UnscaledDeltaTime();
  for (Finger& f : fingers) {
    f.lastScreenPosition = f.screenPosition;
    f.down = f.up = f.tap = f.canceled = false;
    f.tapCount = 0;
    f.age += dt;
  }
  for (int b = 0; b < 3; ++b)
    mouseDown[b] = mouseUp[b] = false;
  keysDown.fill(false);
  keysUp.fill(false);
  typed.clear();

  std::vector<Event> events;
  events.swap(queue);
  for (const Event& e : events)
    Apply(e);
  for (Finger& f : fingers)
    f.screenDelta = f.screenPosition - f.lastScreenPosition;
}

}  // namespace detail

using detail::InputModule;
using detail::InputState;

TouchPhase Finger::GetPhase() const {
  if (up) return canceled ? TouchPhase::Canceled : TouchPhase::Ended;
  if (down) return TouchPhase::Began;
  return screenDelta.SqrMagnitude() > 0.0f ? TouchPhase::Moved : TouchPhase::Stationary;
}

Vector3 Finger::GetWorldPosition(float distance, const Camera* camera) const {
  if (camera == nullptr) camera = Camera::GetMain();
  if (camera == nullptr) return Vector3();
  return camera->ScreenToWorldPoint({screenPosition.x, screenPosition.y, distance});
}

void Input::InjectMouseButton(int button, bool down, Vector2 position) {
  InputModule::Event e;
  e.kind = InputModule::Event::Kind::Button;
  e.id = button;
  e.down = down;
  e.position = position;
  InputState().queue.push_back(e);
}

void Input::InjectMouseMove(Vector2 position) {
  InputModule::Event e;
  e.kind = InputModule::Event::Kind::Move;
  e.position = position;
  InputState().queue.push_back(e);
}

void Input::InjectTouch(int touchId, TouchPhase phase, Vector2 position) {
  InputModule::Event e;
  e.kind = InputModule::Event::Kind::Touch;
  e.id = touchId;
  e.phase = phase;
  e.position = position;
  InputState().queue.push_back(e);
}

void Input::InjectText(std::string_view utf8) {
  InputModule::Event e;
  e.kind = InputModule::Event::Kind::Text;
  e.text = std::string(utf8);
  InputState().queue.push_back(e);
}

void Input::InjectKey(KeyCode key, bool down) {
  InputModule::Event e;
  e.kind = InputModule::Event::Kind::Key;
  e.id = static_cast<int>(key);
  e.down = down;
  InputState().queue.push_back(e);
}

const std::vector<Finger>& Input::GetFingers() {
  return InputState().fingers;
}

int Input::GetTouchCount() {
  const auto& f = InputState().fingers;
  return static_cast<int>(
      std::count_if(f.begin(), f.end(), [](const Finger& x) { return x.touching; }));
}

const Finger* Input::GetFinger(int index) {
  const auto& f = InputState().fingers;
  return index >= 0 && index < static_cast<int>(f.size()) ? &f[static_cast<size_t>(index)]
                                                          : nullptr;
}

const Finger* Input::FindFinger(int id) {
  return InputState().Find(id);
}

Vector3 Input::GetMousePosition() {
  InputModule& s = InputState();
  if (!s.fingers.empty()) return Vector3(s.fingers.front().screenPosition);
  return Vector3(s.mousePosition);
}

// Button 0 also follows the first finger, so touch screens read as a mouse.
bool Input::GetMouseButton(int button) {
  InputModule& s = InputState();
  if (button < 0 || button > 2) return false;
  if (button == 0 && !s.fingers.empty()) return s.fingers.front().touching;
  return s.mouseButtons[button];
}

bool Input::GetMouseButtonDown(int button) {
  InputModule& s = InputState();
  if (button < 0 || button > 2) return false;
  if (button == 0 && !s.fingers.empty()) return s.fingers.front().down;
  return s.mouseDown[button];
}

bool Input::GetMouseButtonUp(int button) {
  InputModule& s = InputState();
  if (button < 0 || button > 2) return false;
  if (button == 0 && !s.fingers.empty()) return s.fingers.front().up;
  return s.mouseUp[button];
}

bool Input::GetKey(KeyCode key) {
  size_t k = static_cast<size_t>(key);
  return k < InputState().keys.size() && InputState().keys[k];
}
bool Input::GetKeyDown(KeyCode key) {
  size_t k = static_cast<size_t>(key);
  return k < InputState().keysDown.size() && InputState().keysDown[k];
}
bool Input::GetKeyUp(KeyCode key) {
  size_t k = static_cast<size_t>(key);
  return k < InputState().keysUp.size() && InputState().keysUp[k];
}
const std::string& Input::GetInputString() {
  return InputState().typed;
}

float Input::GetTapSeconds() {
  return InputState().tapSeconds;
}
void Input::SetTapSeconds(float seconds) {
  InputState().tapSeconds = std::max(0.0f, seconds);
}
float Input::GetTapPixels() {
  return InputState().tapPixels;
}
void Input::SetTapPixels(float pixels) {
  InputState().tapPixels = std::max(0.0f, pixels);
}

void Input::Reset() {
  InputModule& s = InputState();
  s.queue.clear();
  s.ignoredTouches.clear();
  for (const Finger& f : s.fingers) {
    if (!f.touching) continue;
    InputModule::Event e;
    e.kind = InputModule::Event::Kind::Touch;
    e.id = f.id;
    e.phase = TouchPhase::Canceled;
    e.position = f.screenPosition;
    s.queue.push_back(e);
  }
  for (int b = 0; b < 3; ++b) {
    if (s.mouseButtons[b]) s.mouseUp[b] = true;
    s.mouseButtons[b] = false;
  }
  for (size_t k = 0; k < s.keys.size(); ++k) {
    if (s.keys[k]) s.keysUp[k] = true;
    s.keys[k] = false;
  }
}

}  // namespace Engine
