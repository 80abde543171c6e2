// The browser window through emscripten's html5 API: a WebGL 2 context on the page's canvas, the
// canvas's drawing buffer kept at its CSS size times the device pixel ratio, touches as fingers
// with small ids, the mouse as finger 0 (desktop browsers), keys, focus and page visibility.
#ifdef __EMSCRIPTEN__

#include "engine/platform/web_window.hpp"

#include <GLES3/gl3.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "engine/core/application.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/input/event_system.hpp"
#include "engine/ui/controls.hpp"
#include "engine/ui/rect_transform.hpp"

namespace Engine::Platform {

namespace {

// The canvas's layout box in CSS pixels: left, top, width, height; zeros when it is missing.
EM_JS(void, hg_canvas_rect, (const char* selector, double* out), {
  var c = document.querySelector(UTF8ToString(selector));
  var r = c ? c.getBoundingClientRect() : {left : 0, top : 0, width : 0, height : 0};
  HEAPF64[out >> 3] = r.left;
  HEAPF64[(out >> 3) + 1] = r.top;
  HEAPF64[(out >> 3) + 2] = r.width;
  HEAPF64[(out >> 3) + 3] = r.height;
});

// The page's safe-area insets in CSS pixels (top, right, bottom, left): what a notch, rounded
// corners or the home indicator take, as the browser reports them for viewport-fit=cover.
EM_JS(void, hg_safe_insets, (double* out), {
  var probe = Module.hgSafeProbe;
  if (!probe) {
    probe = document.createElement('div');
    probe.style.cssText = 'position:fixed;left:0;top:0;width:0;height:0;visibility:hidden;' +
                          'padding:env(safe-area-inset-top) env(safe-area-inset-right) ' +
                          'env(safe-area-inset-bottom) env(safe-area-inset-left)';
    document.body.appendChild(probe);
    Module.hgSafeProbe = probe;
  }
  var cs = getComputedStyle(probe);
  HEAPF64[out >> 3] = parseFloat(cs.paddingTop) || 0;
  HEAPF64[(out >> 3) + 1] = parseFloat(cs.paddingRight) || 0;
  HEAPF64[(out >> 3) + 2] = parseFloat(cs.paddingBottom) || 0;
  HEAPF64[(out >> 3) + 3] = parseFloat(cs.paddingLeft) || 0;
});

// The hidden text box behind the phone's keyboard. It keeps one space so that a backspace on an
// "empty" box still changes it; whatever else arrives is typed text.
EM_JS(void, hg_keyboard_install, (), {
  if (document.getElementById('hg-keyboard')) return;
  var el = document.createElement('input');
  el.id = 'hg-keyboard';
  el.type = 'text';
  el.autocomplete = 'off';
  el.spellcheck = false;
  el.setAttribute('autocorrect', 'off');
  el.setAttribute('autocapitalize', 'off');
  el.setAttribute('aria-hidden', 'true');
  // 16px keeps phones from zooming in on focus.
  el.style.cssText = 'position:fixed;left:0;top:0;width:1px;height:1px;opacity:0;border:0;' +
                     'padding:0;font-size:16px;pointer-events:none';
  el.value = ' ';
  el.addEventListener(
      'input', function() {
        var v = el.value;
        if (v.length < 1) {
          _hg_keyboard_backspace();
        } else if (v.length > 1) {
          var text = v.charAt(0) == ' ' ? v.slice(1) : v;
          stringToUTF8(text, _hg_keyboard_buffer(), 1024);
          _hg_keyboard_typed();
        }
        el.value = ' ';
        el.setSelectionRange(1, 1);
      });
  document.body.appendChild(el);
});

EM_JS(void, hg_keyboard_focus, (int show), {
  var el = document.getElementById('hg-keyboard');
  if (!el) return;
  if (show) {
    el.value = ' ';
    el.focus({preventScroll : true});
    el.setSelectionRange(1, 1);
  } else {
    el.blur();
  }
});

// Phones go up to 3 and more; past 3 the fill cost grows and nobody sees the difference.
constexpr double kMaxPixelRatio = 3.0;

KeyCode KeyOf(std::string_view code) {
  auto starts = [&](std::string_view p) { return code.substr(0, p.size()) == p; };
  if (starts("Key") && code.size() == 4 && code[3] >= 'A' && code[3] <= 'Z')
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (code[3] - 'A'));
  if (starts("Digit") && code.size() == 6 && code[5] >= '0' && code[5] <= '9')
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (code[5] - '0'));
  if (code.size() == 1 && code[0] == ' ') return KeyCode::Space;
  if (code.size() >= 2 && code.size() <= 3 && code[0] == 'F') {
    int n = 0;
    for (char ch : code.substr(1)) {
      if (ch < '0' || ch > '9') return KeyCode::None;
      n = n * 10 + (ch - '0');
    }
    if (n >= 1 && n <= 12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (n - 1));
    return KeyCode::None;
  }
  struct Named {
    std::string_view name;
    KeyCode key;
  };
  static constexpr Named kNamed[] = {
      {"Backspace", KeyCode::Backspace},
      {"Tab", KeyCode::Tab},
      {"Enter", KeyCode::Return},
      {"NumpadEnter", KeyCode::Return},
      {"Escape", KeyCode::Escape},
      {"Space", KeyCode::Space},
      {"Delete", KeyCode::Delete},
      {"ArrowLeft", KeyCode::LeftArrow},
      {"ArrowRight", KeyCode::RightArrow},
      {"ArrowUp", KeyCode::UpArrow},
      {"ArrowDown", KeyCode::DownArrow},
      {"Home", KeyCode::Home},
      {"End", KeyCode::End},
  };
  for (const Named& n : kNamed)
    if (n.name == code) return n.key;
  return KeyCode::None;
}

// The code point of a key value that is one character ("a", "é", " "), else 0 ("Shift").
uint32_t SingleCodepoint(const char* utf8) {
  const auto* s = reinterpret_cast<const unsigned char*>(utf8);
  size_t len = std::strlen(utf8);
  if (len == 0) return 0;
  uint32_t c;
  size_t n;
  if (s[0] < 0x80) {
    c = s[0];
    n = 1;
  } else if ((s[0] & 0xE0) == 0xC0) {
    c = s[0] & 0x1F;
    n = 2;
  } else if ((s[0] & 0xF0) == 0xE0) {
    c = s[0] & 0x0F;
    n = 3;
  } else if ((s[0] & 0xF8) == 0xF0) {
    c = s[0] & 0x07;
    n = 4;
  } else {
    return 0;
  }
  if (len != n) return 0;
  for (size_t i = 1; i < n; ++i) {
    if ((s[i] & 0xC0) != 0x80) return 0;
    c = (c << 6) | (s[i] & 0x3F);
  }
  return c >= 0x20 && c != 0x7F ? c : 0;
}

}  // namespace

}  // namespace Engine::Platform

extern "C" EMSCRIPTEN_KEEPALIVE char* hg_keyboard_buffer() {
  static char buffer[1024];
  return buffer;
}

extern "C" EMSCRIPTEN_KEEPALIVE void hg_keyboard_typed() {
  Engine::Input::InjectText(hg_keyboard_buffer());
}

extern "C" EMSCRIPTEN_KEEPALIVE void hg_keyboard_backspace() {
  Engine::Input::InjectKey(Engine::KeyCode::Backspace, true);
  Engine::Input::InjectKey(Engine::KeyCode::Backspace, false);
}

namespace Engine::Platform {

// The html5 API's C callbacks, forwarding to the window's own.
struct WebWindow::Handlers {
  static EM_BOOL Touch(int type, const EmscriptenTouchEvent* e, void* user) {
    auto* self = static_cast<WebWindow*>(user);
    TouchPhase phase = TouchPhase::Moved;
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART) phase = TouchPhase::Began;
    if (type == EMSCRIPTEN_EVENT_TOUCHEND) phase = TouchPhase::Ended;
    if (type == EMSCRIPTEN_EVENT_TOUCHCANCEL) phase = TouchPhase::Canceled;
    const bool ending = phase == TouchPhase::Ended || phase == TouchPhase::Canceled;
    for (int i = 0; i < e->numTouches; ++i) {
      const EmscriptenTouchPoint& t = e->touches[i];
      if (!t.isChanged) continue;
      const int id = self->TouchIdFor(t.identifier, phase == TouchPhase::Began);
      if (id == 0) continue;  // A finger that went down before the game listened.
      float x, y;
      self->ToPixels(t.clientX - self->cssLeft_, t.clientY - self->cssTop_, &x, &y);
      if (self->callbacks_.touch) self->callbacks_.touch(id, phase, x, y);
      if (ending) self->touchIds_.erase(t.identifier);
      if (phase == TouchPhase::Ended) self->ShowKeyboardIfEntryAt(x, y);
    }
    // Taken, so the browser neither scrolls, zooms nor sends the same tap again as a mouse click.
    return EM_TRUE;
  }
  static EM_BOOL Mouse(int type, const EmscriptenMouseEvent* e, void* user) {
    auto* self = static_cast<WebWindow*>(user);
    float x, y;
    self->ToPixels(e->clientX - self->cssLeft_, e->clientY - self->cssTop_, &x, &y);
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
      if (self->callbacks_.pointerMove) self->callbacks_.pointerMove(x, y);
      return EM_FALSE;
    }
    if (e->button != 0) return EM_FALSE;
    const bool down = type == EMSCRIPTEN_EVENT_MOUSEDOWN;
    if (down == self->mouseDown_) return EM_FALSE;  // A release outside after a press elsewhere.
    self->mouseDown_ = down;
    if (self->callbacks_.pointerButton) self->callbacks_.pointerButton(down, x, y);
    return EM_TRUE;
  }
  static EM_BOOL Key(int type, const EmscriptenKeyboardEvent* e, void* user) {
    auto* self = static_cast<WebWindow*>(user);
    if (e->ctrlKey || e->metaKey || e->altKey) return EM_FALSE;  // The browser's shortcuts.
    const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
    // Phone keyboards often leave the physical code empty but name the key.
    const KeyCode key = KeyOf(e->code[0] != '\0' ? e->code : e->key);
    const uint32_t character = down ? SingleCodepoint(e->key) : 0;
    if (key != KeyCode::None && self->callbacks_.key) self->callbacks_.key(key, down);
    if (character != 0 && self->callbacks_.character) self->callbacks_.character(character);
    return key != KeyCode::None || character != 0;
  }
  static EM_BOOL Focus(int type, const EmscriptenFocusEvent*, void* user) {
    auto* self = static_cast<WebWindow*>(user);
    const bool focused = type == EMSCRIPTEN_EVENT_FOCUS;
    if (!focused) {
      self->mouseDown_ = false;
      self->touchIds_.clear();
    }
    if (self->callbacks_.focus) self->callbacks_.focus(focused);
    return EM_FALSE;
  }
  static EM_BOOL Visibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
    auto* self = static_cast<WebWindow*>(user);
    if (self->callbacks_.iconify) self->callbacks_.iconify(e->hidden != 0);
    return EM_FALSE;
  }
  static EM_BOOL ContextLost(int, const void*, void*) {
    Log::Error("The browser took the WebGL context away; reload the page to draw again");
    return EM_TRUE;
  }
};

std::unique_ptr<WebWindow> WebWindow::Open(const WindowSettings& settings, std::string* error) {
  auto fail = [&](const std::string& what) -> std::unique_ptr<WebWindow> {
    if (error != nullptr) *error = what;
    return nullptr;
  };
  std::unique_ptr<WebWindow> self(new WebWindow());
  double rect[4];
  hg_canvas_rect(kCanvasSelector, rect);
  if (rect[2] <= 0 || rect[3] <= 0)
    return fail(std::string("The page has no visible canvas '") + kCanvasSelector + "'");
  self->FitCanvas();

  EmscriptenWebGLContextAttributes attrs;
  emscripten_webgl_init_context_attributes(&attrs);
  attrs.majorVersion = 2;
  attrs.minorVersion = 0;
  attrs.alpha = EM_FALSE;
  attrs.depth = EM_TRUE;
  attrs.stencil = EM_TRUE;
  attrs.antialias = settings.samples > 0 ? EM_TRUE : EM_FALSE;
  attrs.premultipliedAlpha = EM_TRUE;
  attrs.preserveDrawingBuffer = EM_FALSE;
  attrs.enableExtensionsByDefault = EM_TRUE;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
      emscripten_webgl_create_context(kCanvasSelector, &attrs);
  if (context <= 0 && attrs.antialias) {
    attrs.antialias = EM_FALSE;
    context = emscripten_webgl_create_context(kCanvasSelector, &attrs);
  }
  if (context <= 0)
    return fail("This browser gives no WebGL 2 context (error " + std::to_string(context) + ")");
  self->context_ = static_cast<int>(context);
  emscripten_webgl_make_context_current(context);

  hg_keyboard_install();
  WebWindow* w = self.get();
  emscripten_set_touchstart_callback(kCanvasSelector, w, EM_FALSE, Handlers::Touch);
  emscripten_set_touchmove_callback(kCanvasSelector, w, EM_FALSE, Handlers::Touch);
  emscripten_set_touchend_callback(kCanvasSelector, w, EM_FALSE, Handlers::Touch);
  emscripten_set_touchcancel_callback(kCanvasSelector, w, EM_FALSE, Handlers::Touch);
  // Presses on the canvas; moves and releases anywhere, so a drag that leaves it still ends.
  emscripten_set_mousedown_callback(kCanvasSelector, w, EM_FALSE, Handlers::Mouse);
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, w, EM_FALSE, Handlers::Mouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, w, EM_FALSE, Handlers::Mouse);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, w, EM_FALSE, Handlers::Key);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, w, EM_FALSE, Handlers::Key);
  emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, w, EM_FALSE, Handlers::Focus);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, w, EM_FALSE, Handlers::Focus);
  emscripten_set_visibilitychange_callback(w, EM_FALSE, Handlers::Visibility);
  emscripten_set_webglcontextlost_callback(
      kCanvasSelector, w, EM_FALSE,
      reinterpret_cast<em_webgl_context_callback>(Handlers::ContextLost));
  return self;
}

WebWindow::~WebWindow() {
  emscripten_html5_remove_all_event_listeners();
  if (context_ > 0) emscripten_webgl_destroy_context(context_);
}

bool WebWindow::FitCanvas() {
  double rect[4];
  hg_canvas_rect(kCanvasSelector, rect);
  cssLeft_ = rect[0];
  cssTop_ = rect[1];
  if (rect[2] <= 0 || rect[3] <= 0) return false;  // Hidden for now: keep the last size.
  cssWidth_ = rect[2];
  cssHeight_ = rect[3];
  double ratio = emscripten_get_device_pixel_ratio();
  if (!(ratio > 0)) ratio = 1.0;
  if (ratio > kMaxPixelRatio) ratio = kMaxPixelRatio;
  const int w = static_cast<int>(std::lround(cssWidth_ * ratio));
  const int h = static_cast<int>(std::lround(cssHeight_ * ratio));
  pixelRatio_ = static_cast<float>(ratio);
  if (w == fbWidth_ && h == fbHeight_) return false;
  emscripten_set_canvas_element_size(kCanvasSelector, w, h);
  fbWidth_ = w;
  fbHeight_ = h;
  return true;
}

void WebWindow::FollowSafeArea() {
  double inset[4];  // Top, right, bottom, left of the viewport.
  hg_safe_insets(inset);
  // What of each inset falls on the canvas (a centred column on a wide screen meets none at its
  // sides), in drawing-buffer pixels.
  const double viewW = EM_ASM_DOUBLE({ return window.innerWidth; });
  const double viewH = EM_ASM_DOUBLE({ return window.innerHeight; });
  auto onCanvas = [this](double edge) { return static_cast<float>(std::max(0.0, edge) * pixelRatio_); };
  const float top = onCanvas(inset[0] - cssTop_);
  const float right = onCanvas(inset[1] - (viewW - cssLeft_ - cssWidth_));
  const float bottom = onCanvas(inset[2] - (viewH - cssTop_ - cssHeight_));
  const float left = onCanvas(inset[3] - cssLeft_);
  if (top == safe_[0] && right == safe_[1] && bottom == safe_[2] && left == safe_[3]) return;
  safe_[0] = top;
  safe_[1] = right;
  safe_[2] = bottom;
  safe_[3] = left;
  Screen::SetSafeAreaInsets(left, top, right, bottom);
}

void WebWindow::PollEvents() {
  if (FitCanvas() && callbacks_.framebufferResized)
    callbacks_.framebufferResized(fbWidth_, fbHeight_);
  FollowSafeArea();
  FollowEntryFocus();
}

void WebWindow::ShowKeyboardIfEntryAt(float px, float py) {
  GameObject* hit = EventSystem::RaycastUI({px, py});
  InputField* field = hit != nullptr ? hit->GetComponentInParent<InputField>() : nullptr;
  if (field == nullptr || !field->IsInteractable() || field->GetReadOnly()) return;
  hg_keyboard_focus(1);
  keyboardShown_ = true;
  keyboardGraceFrames_ = 10;
}

// The keyboard goes once no field takes the typing any more.
void WebWindow::FollowEntryFocus() {
  if (!keyboardShown_) return;
  if (keyboardGraceFrames_ > 0) {
    --keyboardGraceFrames_;
    return;
  }
  GameObject* selected = EventSystem::GetSelected();
  InputField* field = selected != nullptr ? selected->GetComponent<InputField>() : nullptr;
  if (field != nullptr && field->IsFocused()) return;
  hg_keyboard_focus(0);
  keyboardShown_ = false;
}

void WebWindow::ToPixels(double cssX, double cssY, float* px, float* py) const {
  const double sx = cssWidth_ > 0 ? fbWidth_ / cssWidth_ : 1.0;
  const double sy = cssHeight_ > 0 ? fbHeight_ / cssHeight_ : 1.0;
  *px = static_cast<float>(cssX * sx);
  *py = static_cast<float>(fbHeight_ - cssY * sy);
}

void WebWindow::ToPage(float px, float py, double* cssX, double* cssY) const {
  const double sx = fbWidth_ > 0 ? cssWidth_ / fbWidth_ : 1.0;
  const double sy = fbHeight_ > 0 ? cssHeight_ / fbHeight_ : 1.0;
  *cssX = cssLeft_ + px * sx;
  *cssY = cssTop_ + (fbHeight_ - py) * sy;
}

int WebWindow::TouchIdFor(long browserId, bool allocate) {
  if (auto it = touchIds_.find(browserId); it != touchIds_.end()) return it->second;
  if (!allocate) return 0;
  // The lowest id no finger holds, from 1: the mouse is finger 0.
  auto taken = [this](int id) {
    return std::any_of(touchIds_.begin(), touchIds_.end(),
                       [id](const auto& entry) { return entry.second == id; });
  };
  int id = 1;
  while (taken(id))
    ++id;
  touchIds_[browserId] = id;
  return id;
}

std::string WebWindow::Describe() const {
  auto str = [](GLenum name) {
    const GLubyte* s = glGetString(name);
    return s != nullptr ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
  };
  char ratio[32];
  std::snprintf(ratio, sizeof ratio, "%.3g", pixelRatio_);
  return str(GL_VERSION) + " on " + str(GL_RENDERER) + ", " + ratio + " pixels per CSS pixel";
}

double WebWindow::Now() const {
  return emscripten_get_now() / 1000.0;
}

}  // namespace Engine::Platform

#endif  // __EMSCRIPTEN__
