// The desktop window: GLFW with an OpenGL ES 3 context through EGL, vsync, high-DPI aware.
// Events come back through callbacks in the engine's screen convention: framebuffer pixels with
// the origin at the bottom left and y up.
#pragma once

#include <memory>
#include <string>

#include "engine/platform/window.hpp"

namespace Engine::Platform {

class GlfwWindow {
 public:
  // Null with `error` set when GLFW, the window or the GL ES 3 context cannot be made (no display).
  static std::unique_ptr<GlfwWindow> Open(const WindowSettings& settings, std::string* error);
  ~GlfwWindow();
  GlfwWindow(const GlfwWindow&) = delete;
  GlfwWindow& operator=(const GlfwWindow&) = delete;

  void SetCallbacks(WindowCallbacks callbacks) { callbacks_ = std::move(callbacks); }
  // Dispatches the pending events to the callbacks.
  void PollEvents();
  void SwapBuffers();
  // The close button was pressed.
  bool CloseRequested() const;
  int FramebufferWidth() const { return fbWidth_; }
  int FramebufferHeight() const { return fbHeight_; }
  // Framebuffer pixels per screen coordinate (2 on a typical high-DPI screen).
  float PixelRatio() const;
  // The refresh rate of the primary monitor's current video mode in Hz; 0 when unknown.
  int RefreshRate() const;
  // The GL renderer's name and version, for the log.
  std::string Describe() const;
  // Seconds since the window opened, from a monotonic clock.
  double Now() const;

 private:
  GlfwWindow() = default;
  struct Handlers;
  void* window_ = nullptr;  // GLFWwindow*
  WindowCallbacks callbacks_;
  int fbWidth_ = 0, fbHeight_ = 0;
  double cursorX_ = 0, cursorY_ = 0;
};

}  // namespace Engine::Platform
