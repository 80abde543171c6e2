// The script driver for end-to-end tests and demos: a JSON-lines file of steps run in order, each
// waiting for the previous one, with input going through the engine's input layer as fingers.
//
//   {"wait": 0.5}                                    seconds of real (unscaled) time
//   {"wait_for": "btn_Play", "timeout": 5}           until an active object so named exists
//   {"tap": "Canvas/btn_Play"}                       press and release on an element or object
//   {"tap_at": [0.5, 0.9]}                           screen fractions from the top left
//   {"hold_at": [0.5, 0.5], "seconds": 1.2}
//   {"drag": [[0.2, 0.5], [0.8, 0.5]], "seconds": 0.4}
//   {"drag": ["ClearHand", [0.5, 0.4], [0.3, 0.5]], "hold": 0.5, "seconds": 2}
//                                                    through each point (screen fractions or an
//                                                    element or object by name, found when the
//                                                    step begins) at an even speed, after
//                                                    holding the first point for "hold" seconds;
//                                                    "screenshot": "a.png" with "shot_at": 1.2
//                                                    takes one that many seconds in, finger down
//   {"pinch": [[0.4, 0.5], [0.6, 0.5]], "spread": 0.2, "seconds": 0.5}
//   {"key": "Bolt"}                                  typed characters
//   {"screenshot": "home.png"}                       into the screenshot directory
//   {"log": "text"}   {"advance_clock": 86400}   {"quit": true}
//
// A step that cannot be done logs an error naming the step and its line, and the game exits
// with status 3.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/math/math.hpp"

namespace Engine {
class World;
class GameObject;
}  // namespace Engine

namespace App {

class ScriptDriver {
 public:
  enum class Kind {
    Wait,
    WaitFor,
    Tap,
    TapAt,
    HoldAt,
    Drag,
    Pinch,
    Key,
    Screenshot,
    Log,
    AdvanceClock,
    Quit
  };
  struct Step {
    Kind kind;
    int line;
    std::string source;    // The line as written, for messages.
    std::string text;      // Name or path, key text, file name, log text.
    Engine::Vector2 a, b;  // Screen fractions from the top left.
    double seconds = 0.0;  // Wait, timeout, hold, drag or pinch duration, clock advance.
    double spread = 0.0;
    // A drag's points: a screen fraction, or the target named when `names[i]` is not empty.
    std::vector<Engine::Vector2> path;
    std::vector<std::string> names;
    double hold = 0.0;    // Seconds a drag holds its first point before moving.
    double shotAt = 0.0;  // When a drag's screenshot (`text`) is taken, seconds in.
  };

  // Reads and checks every line before anything runs; null with `error` naming the first bad line.
  static std::unique_ptr<ScriptDriver> Load(const std::string& path, std::string* error);
  // Parses script text; `name` is used in messages.
  static std::unique_ptr<ScriptDriver> Parse(const std::string& text, const std::string& name,
                                             std::string* error);

  // Screenshots are written here (the current directory when empty).
  void SetScreenshotDir(std::string dir) { screenshotDir_ = std::move(dir); }
  // Runs the steps from the next frame on, before the input layer reads this frame's fingers.
  void Install(Engine::World& world);

  const std::vector<Step>& Steps() const { return steps_; }
  bool Finished() const { return next_ >= steps_.size(); }
  // The run ended before the last step: logs it as a failure and sets exit status 3.
  void FailUnfinished();

  // The first active object with this name, or at the end of this "/"-joined path that may start
  // at any object, in hierarchy order; null when there is none.
  static Engine::GameObject* FindTarget(const std::string& nameOrPath);
  // Where a tap on that target lands, in screen pixels: a UI element's centre, or where the
  // main camera shows anything else. False with `why` set when it is missing or off the screen.
  static bool ScreenPointOf(const std::string& nameOrPath, Engine::Vector2* pixels,
                            std::string* why);
  // The same for an object in hand; `label` names it in `why`.
  static bool ScreenPointOf(Engine::GameObject* target, const std::string& label,
                            Engine::Vector2* pixels, std::string* why);
  // The point `t` (0..1) of the way along the polyline `points`, by length.
  static Engine::Vector2 PointAlong(const std::vector<Engine::Vector2>& points, float t);

 private:
  ScriptDriver() = default;
  void Tick();
  // Advances the current step by one frame; true when it is done.
  bool Advance(Step& step);
  void Fail(const Step& step, const std::string& reason);
  Engine::Vector2 ToPixels(Engine::Vector2 fraction) const;
  bool TapPoint(const Step& step, Engine::Vector2* pixels);
  // Asks for the screenshot `file`; `screenshotDone_` turns true when it is written.
  void TakeScreenshot(const Step& step, const std::string& file);
  // The current drag's points in pixels, names resolved; false (the step failed) when one is
  // not on the screen.
  bool ResolveDrag(const Step& step);

  std::string name_;
  std::string screenshotDir_;
  std::vector<Step> steps_;
  size_t next_ = 0;
  bool started_ = false;    // The current step has begun.
  double startedAt_ = 0.0;  // Unscaled time when it began.
  int frame_ = 0;           // Frames the current step has run.
  Engine::Vector2 tapPoint_;
  std::vector<Engine::Vector2> dragPixels_;  // The current drag's points on the screen.
  bool reachedEnd_ = false;  // A drag or pinch has moved to its end; it releases next frame.
  bool screenshotDone_ = false;
  bool screenshotAsked_ = false;
  bool failed_ = false;
};

}  // namespace App
