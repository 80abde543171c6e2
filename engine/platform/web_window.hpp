// The browser window: the page's canvas with a WebGL 2 context, sized to its place on the page
// times the device pixel ratio, with touch, mouse, keyboard, focus and visibility events. Events
// come back through the same callbacks as the desktop window's, in framebuffer pixels with the
// origin at the bottom left and y up.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/platform/window.hpp"

namespace Engine::Platform {

class WebWindow {
 public:
  // The canvas the page must hold.
  static constexpr const char* kCanvasSelector = "#canvas";

  // Null with `error` set when the page has no canvas or the browser gives no WebGL 2 context.
  // The settings' size is ignored: the page lays the canvas out.
  static std::unique_ptr<WebWindow> Open(const WindowSettings& settings, std::string* error);
  ~WebWindow();
  WebWindow(const WebWindow&) = delete;
  WebWindow& operator=(const WebWindow&) = delete;

  void SetCallbacks(WindowCallbacks callbacks) { callbacks_ = std::move(callbacks); }
  // The browser delivers events between frames on its own; this follows the canvas's size (page
  // resizes, phone rotation, zoom) and reports a changed framebuffer.
  void PollEvents();
  // The browser shows the frame when the frame callback returns: nothing to do.
  void SwapBuffers() {}
  // A page is never closed from inside.
  bool CloseRequested() const { return false; }
  int FramebufferWidth() const { return fbWidth_; }
  int FramebufferHeight() const { return fbHeight_; }
  // Framebuffer pixels per CSS pixel.
  float PixelRatio() const { return pixelRatio_; }
  // Browsers do not tell the display's refresh rate: 0, unknown.
  int RefreshRate() const { return 0; }
  std::string Describe() const;
  // Seconds since the page started, from the browser's monotonic clock.
  double Now() const;
  // A framebuffer pixel (origin at the bottom left) as a point of the page's viewport in CSS
  // pixels (origin at the top left), where a pointer event would have to land.
  void ToPage(float px, float py, double* cssX, double* cssY) const;

  struct Handlers;

 private:
  WebWindow() = default;
  // Brings the canvas's drawing buffer to its CSS size times the pixel ratio; true if it changed.
  bool FitCanvas();
  // Hands the page's safe-area insets that fall on the canvas to the engine's screen.
  void FollowSafeArea();
  // A canvas-relative CSS point in framebuffer pixels from the bottom left.
  void ToPixels(double cssX, double cssY, float* px, float* py) const;
  int TouchIdFor(long browserId, bool allocate);
  // Phones show their keyboard only for a text box focused inside the tap's own event handler:
  // a tap that ends on a text-entry field focuses a hidden one, whose typing is passed on.
  void ShowKeyboardIfEntryAt(float px, float py);
  void FollowEntryFocus();

  int context_ = 0;  // EMSCRIPTEN_WEBGL_CONTEXT_HANDLE
  WindowCallbacks callbacks_;
  int fbWidth_ = 0, fbHeight_ = 0;
  double cssWidth_ = 1, cssHeight_ = 1;
  double cssLeft_ = 0, cssTop_ = 0;  // The canvas's place in the viewport.
  float pixelRatio_ = 1.0f;
  float safe_[4] = {0, 0, 0, 0};  // The insets last handed on: top, right, bottom, left.
  bool mouseDown_ = false;
  std::map<long, int> touchIds_;  // Browser touch identifier -> finger id.
  bool keyboardShown_ = false;
  int keyboardGraceFrames_ = 0;  // The field is focused by the frame after the tap.
};

}  // namespace Engine::Platform
