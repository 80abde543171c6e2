// Input: fingers built once per frame from injected events (mouse as finger 0, touches by id,
// scripted events), plus the mouse view of the first finger and the keyboard.
//
// Feeding: the window backend, the script driver and tests call the Inject functions; events
// queue in order and are applied at the start of the next frame (the Input phase). Screen
// points are pixels, origin at the bottom left, y up. A backend feeds either the mouse or
// touches: the mouse is finger 0, which a touch with id 0 would share.
//
// Reading: after the Input phase, GetFingers() holds the fingers touching now and those lifted
// this frame (gone the frame after), in the order they went down. With multi-touch off
// (Screen::SetMultiTouchEnabled(false)) a touch that starts while another is down is ignored
// until it ends. Main thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/math/math.hpp"

namespace Engine {

class Camera;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

enum class KeyCode {
  None,
  Backspace,
  Tab,
  Return,
  Escape,
  Space,
  Delete,
  LeftArrow,
  RightArrow,
  UpArrow,
  DownArrow,
  Home,
  End,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Alpha0,
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Count
};

struct Finger {
  int id = 0;
  Vector2 screenPosition;
  Vector2 startScreenPosition;  // Where it went down.
  Vector2 lastScreenPosition;   // Where it was at the end of the previous frame.
  Vector2 screenDelta;          // Movement this frame.
  bool down = false;            // Went down this frame.
  bool up = false;              // Went up this frame.
  bool tap = false;             // Went up this frame as a tap (short and nearly still).
  bool touching = false;        // Still on the screen.
  bool canceled = false;        // Ended by the system rather than lifted.
  bool startedOverUI = false;   // Went down over a UI element that takes the pointer.
  int tapCount = 0;             // Taps in a quick series, counted on the tapping frame.
  float age = 0.0f;             // Seconds of real time since it went down.

  TouchPhase GetPhase() const;
  // The finger's screen point at `distance` in front of the camera (the main camera when
  // null); the zero vector without a camera.
  Vector3 GetWorldPosition(float distance, const Camera* camera = nullptr) const;
};

class Input {
 public:
  static constexpr int kMouseFingerId = 0;

  // Feeding. Button 0 is the left button (finger 0); other buttons only keep their state.
  static void InjectMouseButton(int button, bool down, Vector2 position);
  static void InjectMouseMove(Vector2 position);
  static void InjectTouch(int touchId, TouchPhase phase, Vector2 position);
  // Typed characters (UTF-8); a backspace is '\b', Return '\n'.
  static void InjectText(std::string_view utf8);
  // A key going down or up; Backspace and Return going down also type '\b' and '\n'.
  static void InjectKey(KeyCode key, bool down);

  // Fingers. The list and pointers are valid until the next frame's Input phase.
  static const std::vector<Finger>& GetFingers();
  // Fingers touching now (lifted ones not counted).
  static int GetTouchCount();
  // GetFingers()[index], or null.
  static const Finger* GetFinger(int index);
  static const Finger* FindFinger(int id);

  // The mouse, or the first finger standing in for it on a touch screen.
  static Vector3 GetMousePosition();
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);

  // Keyboard.
  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  // Characters typed this frame, in order (with '\b' and '\n').
  static const std::string& GetInputString();

  // A tap lasts at most this long (0.25 s by default) and moves at most this far (30 pixels).
  // Taps within half a second and twice that distance of the last one count up `tapCount`.
  static float GetTapSeconds();
  static void SetTapSeconds(float seconds);
  static float GetTapPixels();
  static void SetTapPixels(float pixels);

  // Ends every finger as canceled at the next frame (so what they pressed is released without a
  // click), drops queued events and releases the keys: the app lost focus.
  static void Reset();
};

}  // namespace Engine
