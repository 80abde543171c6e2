// The window backend chosen at build time (GLFW on the desktop, the page's canvas in the browser)
// and what both report back: settings to open with and the callbacks events arrive through.
// Points are framebuffer pixels with the origin at the bottom left and y up.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/input/input.hpp"

namespace Engine::Platform {

struct WindowSettings {
  int width = 540;  // Window size in screen coordinates (scaled on high-DPI monitors).
  int height = 960;
  std::string title = "Hand Grab";
  bool vsync = true;
  bool resizable = true;
  int samples = 4;  // Multisampling; tried without when the driver refuses.
};

struct WindowCallbacks {
  // The mouse as one pointer: button 0 pressed or released at a point, and moves.
  std::function<void(bool down, float x, float y)> pointerButton;
  std::function<void(float x, float y)> pointerMove;
  // A finger on a touch screen; ids are small, start at 1 and are reused once a finger lifts.
  std::function<void(int id, TouchPhase phase, float x, float y)> touch;
  std::function<void(uint32_t codepoint)> character;
  std::function<void(KeyCode key, bool down)> key;  // Keys the engine knows; others are left out.
  std::function<void(bool focused)> focus;
  std::function<void(bool iconified)> iconify;  // In the browser: the page hidden or shown.
  std::function<void(int width, int height)> framebufferResized;
};

#ifdef __EMSCRIPTEN__
class WebWindow;
using Window = WebWindow;
#else
class GlfwWindow;
using Window = GlfwWindow;
#endif

}  // namespace Engine::Platform
