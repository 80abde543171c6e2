// Input internals shared by the input source files: the per-world state of fingers, keys and
// the pointer routing.
#pragma once

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/world.hpp"
#include "engine/input/event_system.hpp"
#include "engine/input/input.hpp"

namespace Engine::detail {

struct InputModule : WorldModule {
  struct Event {
    enum class Kind { Button, Move, Touch, Text, Key } kind = Kind::Move;
    int id = 0;  // Button, touch id or key.
    bool down = false;
    TouchPhase phase = TouchPhase::Began;
    Vector2 position;
    std::string text;
  };
  // What one finger's press took, carried from frame to frame.
  struct Pointer {
    PointerEventData data;
    Ref<GameObject> press, rawPress, drag;
    Ref<Collider> collider;
    bool pressFrame = true;
  };

  InputModule();
  ~InputModule() override;

  void BuildFingers();   // Input phase.
  void RoutePointers();  // Pointer phase.
  void Apply(const Event& e);
  Finger* Find(int id);
  bool OverUI(Vector2 point) const;

  std::vector<Event> queue;
  std::vector<Finger> fingers;
  std::set<int> ignoredTouches;  // Touches refused while multi-touch is off.
  bool mouseButtons[3] = {false, false, false};
  bool mouseDown[3] = {false, false, false};
  bool mouseUp[3] = {false, false, false};
  Vector2 mousePosition;
  std::array<bool, static_cast<size_t>(KeyCode::Count)> keys{}, keysDown{}, keysUp{};
  std::string typed;
  float tapSeconds = 0.25f;
  float tapPixels = 30.0f;
  double lastTapTime = -1.0;
  Vector2 lastTapPosition;
  int lastTapCount = 0;

  std::map<int, Pointer> pointers;
  Ref<GameObject> selected;
  float dragThreshold = 10.0f;
  EventSystem::UiRaycaster uiRaycaster;

  int inputSystem = 0;
  int pointerSystem = 0;
};

InputModule& InputState();

}  // namespace Engine::detail
