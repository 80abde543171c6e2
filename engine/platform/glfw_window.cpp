// The desktop window through GLFW: an OpenGL ES 3.0 context made with EGL, so the same GL code
// runs here and in the browser's WebGL 2.
#include "engine/platform/glfw_window.hpp"

#define GLFW_INCLUDE_ES3
#include <GLFW/glfw3.h>

#include <string>

#include "engine/core/log.hpp"

namespace Engine::Platform {

namespace {

int g_openWindows = 0;
std::string g_lastGlfwError;

void OnGlfwError(int code, const char* description) {
  g_lastGlfwError = std::string(description) + " (GLFW error " + std::to_string(code) + ")";
}

KeyCode KeyOf(int key) {
  if (key >= GLFW_KEY_A && key <= GLFW_KEY_Z)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - GLFW_KEY_A));
  if (key >= GLFW_KEY_0 && key <= GLFW_KEY_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - GLFW_KEY_0));
  if (key >= GLFW_KEY_F1 && key <= GLFW_KEY_F12)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - GLFW_KEY_F1));
  switch (key) {
    case GLFW_KEY_BACKSPACE:
      return KeyCode::Backspace;
    case GLFW_KEY_TAB:
      return KeyCode::Tab;
    case GLFW_KEY_ENTER:
    case GLFW_KEY_KP_ENTER:
      return KeyCode::Return;
    case GLFW_KEY_ESCAPE:
      return KeyCode::Escape;
    case GLFW_KEY_SPACE:
      return KeyCode::Space;
    case GLFW_KEY_DELETE:
      return KeyCode::Delete;
    case GLFW_KEY_LEFT:
      return KeyCode::LeftArrow;
    case GLFW_KEY_RIGHT:
      return KeyCode::RightArrow;
    case GLFW_KEY_UP:
      return KeyCode::UpArrow;
    case GLFW_KEY_DOWN:
      return KeyCode::DownArrow;
    case GLFW_KEY_HOME:
      return KeyCode::Home;
    case GLFW_KEY_END:
      return KeyCode::End;
    default:
      return KeyCode::None;
  }
}

}  // namespace

// GLFW's C callbacks, forwarding to the window's own.
struct GlfwWindow::Handlers {
  static GlfwWindow* Of(GLFWwindow* w) {
    return static_cast<GlfwWindow*>(glfwGetWindowUserPointer(w));
  }

  // Cursor positions are in screen coordinates from the top left; the engine wants framebuffer
  // pixels from the bottom left.
  static void ToPixels(GlfwWindow* self, double x, double y, float* px, float* py) {
    int ww = 1, wh = 1;
    glfwGetWindowSize(static_cast<GLFWwindow*>(self->window_), &ww, &wh);
    const double sx = ww > 0 ? static_cast<double>(self->fbWidth_) / ww : 1.0;
    const double sy = wh > 0 ? static_cast<double>(self->fbHeight_) / wh : 1.0;
    *px = static_cast<float>(x * sx);
    *py = static_cast<float>(self->fbHeight_ - y * sy);
  }
  static void CursorPos(GLFWwindow* w, double x, double y) {
    GlfwWindow* self = Of(w);
    self->cursorX_ = x;
    self->cursorY_ = y;
    if (!self->callbacks_.pointerMove) return;
    float px, py;
    ToPixels(self, x, y, &px, &py);
    self->callbacks_.pointerMove(px, py);
  }
  static void MouseButton(GLFWwindow* w, int button, int action, int /*mods*/) {
    GlfwWindow* self = Of(w);
    if (button != GLFW_MOUSE_BUTTON_LEFT || !self->callbacks_.pointerButton) return;
    float px, py;
    ToPixels(self, self->cursorX_, self->cursorY_, &px, &py);
    self->callbacks_.pointerButton(action == GLFW_PRESS, px, py);
  }
  static void Char(GLFWwindow* w, unsigned int codepoint) {
    if (auto& cb = Of(w)->callbacks_.character) cb(codepoint);
  }
  static void Key(GLFWwindow* w, int key, int /*scancode*/, int action, int /*mods*/) {
    auto& cb = Of(w)->callbacks_.key;
    const KeyCode code = KeyOf(key);
    if (!cb || code == KeyCode::None) return;
    // A held key repeats as further presses, so a held backspace keeps deleting.
    if (action == GLFW_PRESS || action == GLFW_REPEAT) cb(code, true);
    if (action == GLFW_RELEASE) cb(code, false);
  }
  static void Focus(GLFWwindow* w, int focused) {
    if (auto& cb = Of(w)->callbacks_.focus) cb(focused == GLFW_TRUE);
  }
  static void Iconify(GLFWwindow* w, int iconified) {
    if (auto& cb = Of(w)->callbacks_.iconify) cb(iconified == GLFW_TRUE);
  }
  static void FramebufferSize(GLFWwindow* w, int width, int height) {
    GlfwWindow* self = Of(w);
    self->fbWidth_ = width;
    self->fbHeight_ = height;
    if (auto& cb = self->callbacks_.framebufferResized) cb(width, height);
  }
};

std::unique_ptr<GlfwWindow> GlfwWindow::Open(const WindowSettings& settings, std::string* error) {
  glfwSetErrorCallback(OnGlfwError);
  auto fail = [&](const std::string& what) -> std::unique_ptr<GlfwWindow> {
    if (error != nullptr) *error = what + (g_lastGlfwError.empty() ? "" : ": " + g_lastGlfwError);
    if (g_openWindows == 0) glfwTerminate();
    return nullptr;
  };
  if (g_openWindows == 0 && glfwInit() != GLFW_TRUE)
    return fail("Cannot start GLFW (is there a display?)");

  glfwDefaultWindowHints();
  glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
  glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_EGL_CONTEXT_API);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
  glfwWindowHint(GLFW_RESIZABLE, settings.resizable ? GLFW_TRUE : GLFW_FALSE);
  glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_TRUE);
  glfwWindowHint(GLFW_DEPTH_BITS, 24);
  glfwWindowHint(GLFW_STENCIL_BITS, 8);
  glfwWindowHint(GLFW_SAMPLES, settings.samples);
  GLFWwindow* w =
      glfwCreateWindow(settings.width, settings.height, settings.title.c_str(), nullptr, nullptr);
  if (w == nullptr && settings.samples > 0) {
    glfwWindowHint(GLFW_SAMPLES, 0);
    w = glfwCreateWindow(settings.width, settings.height, settings.title.c_str(), nullptr, nullptr);
  }
  if (w == nullptr) return fail("Cannot open a window with an OpenGL ES 3 context");

  std::unique_ptr<GlfwWindow> self(new GlfwWindow());
  ++g_openWindows;
  self->window_ = w;
  glfwSetWindowUserPointer(w, self.get());
  glfwMakeContextCurrent(w);
  glfwSwapInterval(settings.vsync ? 1 : 0);
  glfwGetFramebufferSize(w, &self->fbWidth_, &self->fbHeight_);
  glfwSetCursorPosCallback(w, Handlers::CursorPos);
  glfwSetMouseButtonCallback(w, Handlers::MouseButton);
  glfwSetCharCallback(w, Handlers::Char);
  glfwSetKeyCallback(w, Handlers::Key);
  glfwSetWindowFocusCallback(w, Handlers::Focus);
  glfwSetWindowIconifyCallback(w, Handlers::Iconify);
  glfwSetFramebufferSizeCallback(w, Handlers::FramebufferSize);
  return self;
}

GlfwWindow::~GlfwWindow() {
  if (window_ == nullptr) return;
  glfwDestroyWindow(static_cast<GLFWwindow*>(window_));
  if (--g_openWindows == 0) glfwTerminate();
}

void GlfwWindow::PollEvents() {
  glfwPollEvents();
}

void GlfwWindow::SwapBuffers() {
  glfwSwapBuffers(static_cast<GLFWwindow*>(window_));
}

bool GlfwWindow::CloseRequested() const {
  return glfwWindowShouldClose(static_cast<GLFWwindow*>(window_)) == GLFW_TRUE;
}

float GlfwWindow::PixelRatio() const {
  int ww = 1, wh = 1;
  glfwGetWindowSize(static_cast<GLFWwindow*>(window_), &ww, &wh);
  return ww > 0 ? static_cast<float>(fbWidth_) / static_cast<float>(ww) : 1.0f;
}

int GlfwWindow::RefreshRate() const {
  GLFWmonitor* monitor = glfwGetPrimaryMonitor();
  const GLFWvidmode* mode = monitor != nullptr ? glfwGetVideoMode(monitor) : nullptr;
  return mode != nullptr ? mode->refreshRate : 0;
}

std::string GlfwWindow::Describe() const {
  auto str = [](GLenum name) {
    const GLubyte* s = glGetString(name);
    return s != nullptr ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
  };
  return str(GL_VERSION) + " on " + str(GL_RENDERER);
}

double GlfwWindow::Now() const {
  return glfwGetTime();
}

}  // namespace Engine::Platform
