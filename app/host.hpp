// The game's host: applies the command line to the engine, opens the window or stays headless,
// installs the device backends (GL ES 3 renderer, OpenAL audio, window input), and runs frames.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "app/options.hpp"
#include "engine/platform/window.hpp"

namespace Engine {
class World;
}  // namespace Engine

namespace App {

class ScriptDriver;

// Fills in what the platform decides when the command line is silent (in the browser: the data
// directory on the browser's storage).
void ApplyPlatformDefaults(Options& options);

// Settings that must hold before the world exists: data directory, log file, clock start,
// reachability, screen size, headless flag. Returns an error text, empty when all went well.
std::string ApplyOptions(const Options& options);
// Where the log goes when --log names no file: game.log in the data directory.
std::string DefaultLogFile();

class Host {
 public:
  explicit Host(Options options);
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // Opens the window (unless headless) and installs the backends into `world`. False with
  // `error` set when the window cannot be opened.
  bool Start(Engine::World& world, std::string* error);
  // Runs frames until the application quits, the window closes or the frame or time limit is
  // reached; sends the quit notification and returns the exit status.
  // One frame: window events, the world's step, the swap and the frame-rate wait. False once
  // the application is quitting.
  bool Frame(Engine::World& world);
  // A script still running when a limit ends the run fails (status 3). In the browser the
  // frames are the page's animation frames: this returns at once and never comes back, and
  // `world` and `script` must live on (main's stack is kept).
  int Run(Engine::World& world, ScriptDriver* script);

  const Options& GetOptions() const { return options_; }
  // Null when headless.
  Engine::Platform::Window* GetWindow() const { return window_.get(); }

 private:
  void WireWindow(Engine::World& world);
  // The platform's part of Start (host_desktop.cpp or host_web.cpp), before any window opens.
  void StartPlatform();
  // Waits out the rest of the frame for the target frame rate, where the platform lets us.
  void PaceFrame();
  // The run has reached --frames or --seconds after `frames` frames.
  bool LimitReached(long long frames) const;
  // After the last frame: a cut-short script fails, behaviours hear of the quit.
  int Finish(Engine::World& world, ScriptDriver* script, bool limitReached);

  Options options_;
  std::unique_ptr<Engine::Platform::Window> window_;
  double lastFrameTime_ = -1.0;
  bool iconified_ = false;
  std::chrono::steady_clock::time_point nextFrame_;
};

}  // namespace App
