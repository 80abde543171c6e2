// The game's host: engine settings from the command line, the window or headless frame, backends.
// The loop itself and the platform's extras are in host_desktop.cpp and host_web.cpp.
#include "app/host.hpp"

#include "app/script.hpp"

#include <cstdlib>

#include "engine/audio/audio.hpp"
#include "engine/core/core.hpp"
#include "engine/input/input.hpp"
#include "engine/platform/gles3_renderer.hpp"
#include "engine/platform/openal_audio.hpp"
#ifdef __EMSCRIPTEN__
#include "engine/platform/web_window.hpp"
#else
#include "engine/platform/glfw_window.hpp"
#endif
#include "engine/render/renderer.hpp"
#include "engine/text/font.hpp"

namespace App {

using namespace Engine;

namespace {

// The game's clips are made at this rate, so the recording takes them sample for sample.
constexpr int kRecordRate = 22050;

}  // namespace

std::string ApplyOptions(const Options& o) {
#ifndef __EMSCRIPTEN__
  // The terminal is the player's: warnings and errors only, unless asked for everything. The
  // whole log goes to the file. (The browser's console is the developer's: it keeps every line.)
  Log::SetConsoleMinLevel(o.verbose ? LogLevel::Info : LogLevel::Warning);
#endif
  if (!o.logFile.empty() && !Log::OpenFile(o.logFile))
    return "cannot write the log file '" + o.logFile + "'";
  if (!o.dataDir.empty() && !Application::SetPersistentDataPath(o.dataDir))
    return "cannot use the data directory '" + o.dataDir + "'";
  if (!o.screenshotDir.empty() && !Files::CreateDirectories(o.screenshotDir))
    return "cannot use the screenshot directory '" + o.screenshotDir + "'";
  if (!o.contentDir.empty() && !Files::IsDirectory(o.contentDir))
    return "the content directory '" + o.contentDir + "' does not exist";
  if (o.now) UtcClock::SetStart(*o.now);
  if (o.offline) Application::SetInternetReachability(NetworkReachability::NotReachable);
  Application::SetHeadless(o.headless);
  Screen::SetSize(o.ScreenWidth(), o.ScreenHeight());
  if (o.safeArea) {
    const auto& [left, top, right, bottom] = *o.safeArea;
    Screen::SetSafeAreaInsets(left, top, right, bottom);
  }
#ifndef __EMSCRIPTEN__
  // In the browser the page keeps the log (and the data directory is the page's storage).
  if (o.logFile.empty()) {
    const std::string file = DefaultLogFile();
    if (!Log::OpenFile(file)) Log::Warning("Cannot write the log file '" + file + "'");
  }
#endif
  return "";
}

std::string DefaultLogFile() {
  return Application::PersistentDataPath() + "/game.log";
}

Host::Host(Options options) : options_(std::move(options)) {}

Host::~Host() {
  // The device backends go before the window and the GL context they use.
  Audio::SetBackend(nullptr);
  if (window_ && World::TryGet() != nullptr) Renderer::SetBackend(nullptr);
  window_.reset();
}

bool Host::Start(World& world, std::string* error) {
  StartPlatform();
  if (options_.headless) {
    Audio::SetBackend(nullptr);
    if (!options_.recordAudio.empty()) Audio::Silent()->StartRecording(kRecordRate);
    Renderer::SetBackend(nullptr);
    Log::Info("Headless: " + std::to_string(Screen::Width()) + "x" +
              std::to_string(Screen::Height()) + " at " +
              std::to_string(static_cast<int>(options_.fps)) +
              " frames a second of simulated time");
    return true;
  }
  Platform::WindowSettings settings;
  settings.width = options_.ScreenWidth();
  settings.height = options_.ScreenHeight();
  if (options_.msaa >= 0) settings.samples = options_.msaa;
  window_ = Platform::Window::Open(settings, error);
  if (!window_) return false;
  Screen::SetSize(window_->FramebufferWidth(), window_->FramebufferHeight());
  Screen::SetDpi(96.0f * window_->PixelRatio());
  // The game runs at the display's own rate (the launcher reads it); unknown keeps the default.
  if (const int hz = window_->RefreshRate(); hz > 0) Screen::SetRefreshRate(hz);
  Log::Info("Window: " + std::to_string(window_->FramebufferWidth()) + "x" +
            std::to_string(window_->FramebufferHeight()) + " pixels at " +
            std::to_string(Screen::CurrentResolution().refreshRate) + " Hz, " +
            window_->Describe());
  if (options_.fpsGiven) Application::SetTargetFrameRate(static_cast<int>(options_.fps));
  auto renderer = Platform::CreateGles3RenderBackend();
  if (!renderer) {
    *error = "the GL ES 3 renderer cannot start on this display";
    return false;
  }
  Renderer::SetBackend(std::move(renderer));
#ifndef __EMSCRIPTEN__
  // A device's mix goes to the file through OpenAL Soft's own wave writer, set before it opens.
  if (!options_.recordAudio.empty()) {
    const std::string conf = options_.recordAudio + ".alsoft.conf";
    if (!Files::WriteAtomically(
            conf, "[general]\ndrivers = wave\n[wave]\nfile = " + options_.recordAudio + "\n")) {
      *error = "cannot write the sound recorder's settings '" + conf + "'";
      return false;
    }
    ::setenv("ALSOFT_CONF", conf.c_str(), 1);
    ::setenv("ALSOFT_DRIVERS", "wave", 1);
  }
#endif
  Audio::SetBackend(Platform::CreateAudioBackend());
  // No device opened: the silent mix is the recording.
  if (!options_.recordAudio.empty())
    if (SilentAudioBackend* silent = Audio::Silent()) silent->StartRecording(kRecordRate);
  WireWindow(world);
  return true;
}

void Host::WireWindow(World& world) {
  Platform::WindowCallbacks cb;
  // The mouse is finger 0.
  cb.pointerButton = [](bool down, float x, float y) { Input::InjectMouseButton(0, down, {x, y}); };
  cb.pointerMove = [](float x, float y) { Input::InjectMouseMove({x, y}); };
  cb.touch = [](int id, TouchPhase phase, float x, float y) {
    Input::InjectTouch(id, phase, {x, y});
  };
  cb.character = [](uint32_t codepoint) {
    std::string text;
    AppendUtf8(codepoint, text);
    Input::InjectText(text);
  };
  cb.key = [](KeyCode key, bool down) { Input::InjectKey(key, down); };
  cb.focus = [&world](bool focused) {
    if (!focused) Input::Reset();
    world.SendApplicationFocus(focused);
  };
  cb.iconify = [this, &world](bool iconified) {
    iconified_ = iconified;
    AudioListener::SetPause(iconified);
    world.SendApplicationPause(iconified);
  };
  cb.framebufferResized = [](int w, int h) {
    if (w > 0 && h > 0) Screen::SetSize(w, h);
  };
  window_->SetCallbacks(std::move(cb));
}

bool Host::Frame(World& world) {
  float delta = 1.0f / options_.fps;
  if (window_) {
    window_->PollEvents();
    if (window_->CloseRequested()) {
      Application::Quit(0);
      return false;
    }
    const double now = window_->Now();
    if (lastFrameTime_ >= 0.0) delta = static_cast<float>(now - lastFrameTime_);
    lastFrameTime_ = now;
  }
  world.Step(delta);
  if (window_) {
    window_->SwapBuffers();
    PaceFrame();
  }
  return !Application::IsQuitRequested();
}

bool Host::LimitReached(long long frames) const {
  return (options_.frames && frames >= *options_.frames) ||
         (options_.seconds && Time::UnscaledTime() >= *options_.seconds - 1e-6);
}

int Host::Finish(World& world, ScriptDriver* script, bool limitReached) {
  if (script != nullptr && limitReached && !Application::IsQuitRequested())
    script->FailUnfinished();
  world.SendApplicationQuit();
  if (SilentAudioBackend* silent = Audio::Silent();
      silent != nullptr && silent->RecordingRate() > 0 &&
      !WriteWaveFile(options_.recordAudio, silent->Recording(), silent->RecordingRate()))
    Log::Error("Cannot write the sound recording '" + options_.recordAudio + "'");
  return Application::ExitCode();
}

}  // namespace App
