// Application and screen settings: process-wide values the platform layer fills in.
#include "engine/core/application.hpp"

#include <algorithm>
#include <cstdlib>

#include "engine/core/files.hpp"
#include "engine/core/log.hpp"

namespace Engine {

namespace {

struct AppState {
  std::string dataPath;
  int targetFrameRate = -1;
  NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
  bool quitRequested = false;
  int exitCode = 0;
  bool headless = false;
  int width = 1080, height = 1920;
  float dpi = 160.0f;
  int refreshRate = 60;
  bool safeAreaSet = false;
  Rect safeArea;
  float insetLeft = 0, insetTop = 0, insetRight = 0, insetBottom = 0;
  int sleepTimeout = -2;  // The platform's "system setting".
  bool multiTouch = true;
  Application::UrlOpener urlOpener;
};

AppState& App() {
  static AppState state;
  return state;
}

}  // namespace

std::string Application::DefaultDataPath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg != nullptr && *xdg != '\0') return Files::Join(xdg, "handgrab");
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0')
    return Files::Join(Files::Join(home, ".local/share"), "handgrab");
  return "./handgrab-data";
}

const std::string& Application::PersistentDataPath() {
  AppState& a = App();
  if (a.dataPath.empty()) SetPersistentDataPath(DefaultDataPath());
  return a.dataPath;
}

bool Application::SetPersistentDataPath(const std::string& path) {
  std::string error;
  App().dataPath = path;
  if (!Files::CreateDirectories(path, &error)) {
    Log::Error(error);
    return false;
  }
  return true;
}

int Application::TargetFrameRate() {
  return App().targetFrameRate;
}
void Application::SetTargetFrameRate(int fps) {
  App().targetFrameRate = fps;
}
NetworkReachability Application::InternetReachability() {
  return App().reachability;
}
void Application::SetInternetReachability(NetworkReachability r) {
  App().reachability = r;
}

void Application::Quit(int exitCode) {
  App().quitRequested = true;
  App().exitCode = exitCode;
}
bool Application::IsQuitRequested() {
  return App().quitRequested;
}
int Application::ExitCode() {
  return App().exitCode;
}
void Application::ResetQuit() {
  App().quitRequested = false;
  App().exitCode = 0;
}
bool Application::IsHeadless() {
  return App().headless;
}
void Application::SetHeadless(bool headless) {
  App().headless = headless;
}

int Screen::Width() {
  return App().width;
}
int Screen::Height() {
  return App().height;
}
float Screen::Dpi() {
  return App().dpi;
}
void Screen::SetSize(int width, int height) {
  App().width = width;
  App().height = height;
}
void Screen::SetDpi(float dpi) {
  App().dpi = dpi;
}
Resolution Screen::CurrentResolution() {
  return {App().width, App().height, App().refreshRate};
}
void Screen::SetRefreshRate(int hz) {
  App().refreshRate = hz;
}
bool Application::OpenURL(const std::string& url) {
  const bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
  if (!web || url.find_first_of(" \t\r\n\"'<>\\") != std::string::npos) {
    Log::Error("Not opening '" + url + "': only plain http and https addresses are opened");
    return false;
  }
  if (!App().urlOpener) {
    Log::Info("No browser on this platform to open " + url);
    return false;
  }
  return App().urlOpener(url);
}

void Application::SetUrlOpener(UrlOpener opener) {
  App().urlOpener = std::move(opener);
}

Rect Screen::SafeArea() {
  AppState& a = App();
  if (a.safeAreaSet) return a.safeArea;
  const float w = static_cast<float>(a.width), h = static_cast<float>(a.height);
  // Insets larger than the screen leave an empty area in the middle rather than a negative one.
  const float left = std::min(a.insetLeft, w), bottom = std::min(a.insetBottom, h);
  return Rect(left, bottom, std::max(0.0f, w - left - a.insetRight),
              std::max(0.0f, h - bottom - a.insetTop));
}
void Screen::SetSafeArea(const Rect& area) {
  App().safeArea = area;
  App().safeAreaSet = true;
}
void Screen::SetSafeAreaInsets(float left, float top, float right, float bottom) {
  AppState& a = App();
  a.safeAreaSet = false;
  a.insetLeft = std::max(0.0f, left);
  a.insetTop = std::max(0.0f, top);
  a.insetRight = std::max(0.0f, right);
  a.insetBottom = std::max(0.0f, bottom);
}
void Screen::ResetSafeArea() {
  SetSafeAreaInsets(0, 0, 0, 0);
}
int Screen::SleepTimeout() {
  return App().sleepTimeout;
}
void Screen::SetSleepTimeout(int value) {
  App().sleepTimeout = value;
}
bool Screen::MultiTouchEnabled() {
  return App().multiTouch;
}
void Screen::SetMultiTouchEnabled(bool enabled) {
  App().multiTouch = enabled;
}

}  // namespace Engine
