// The script driver: parsing and checking the JSON-lines steps, then running them frame by frame.
#include "app/script.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <set>

#include "app/options.hpp"
#include "engine/camera/camera.hpp"
#include "engine/core/core.hpp"
#include "engine/input/input.hpp"
#include "engine/render/renderer.hpp"
#include "engine/ui/ui.hpp"

namespace App {

using namespace Engine;
using Json = nlohmann::json;

namespace {

// Seconds a "wait_for" step gets when its line has no "timeout" key. ParseStep stores it in
// `seconds`, which Advance compares with the unscaled time since the step began.
constexpr double kDefaultTimeout = 10.0;

// ---------------------------------------------------------------------------------------------
// Fingers through the engine's input layer.

// Scripted fingers are touches: finger 0 is the one a mouse would be, finger 1 the second of
// a pinch.
void FingerDown(int id, Vector2 at) {
  Input::InjectTouch(id, TouchPhase::Began, at);
}
// Only drags and pinches send moves. Advance sends Began on a step's first frame and Moved or
// Ended on later ones, so two phases of one finger never share a frame.
void FingerMove(int id, Vector2 at) {
  Input::InjectTouch(id, TouchPhase::Moved, at);
}
void FingerUp(int id, Vector2 at) {
  Input::InjectTouch(id, TouchPhase::Ended, at);
}
void TypeText(const std::string& text) {
  Input::InjectText(text);
}

// ---------------------------------------------------------------------------------------------
// Parsing.

struct StepForm {
  // Both names the step and holds its main value, so ParseStep finds the form and reads the value
  // with the same key.
  const char* key;
  ScriptDriver::Kind kind;
  std::set<std::string> extras;  // Other keys the step may have.
};

// A new kind needs an entry here, a case in ParseStep and one in Advance. "screenshot" appears
// both as a step and as an extra of "drag"; ParseStep settles which one is meant.
const StepForm kForms[] = {
    {"wait", ScriptDriver::Kind::Wait, {}},
    {"wait_for", ScriptDriver::Kind::WaitFor, {"timeout"}},
    {"tap", ScriptDriver::Kind::Tap, {}},
    {"tap_at", ScriptDriver::Kind::TapAt, {}},
    {"hold_at", ScriptDriver::Kind::HoldAt, {"seconds"}},
    {"drag", ScriptDriver::Kind::Drag, {"seconds", "hold", "screenshot", "shot_at"}},
    {"pinch", ScriptDriver::Kind::Pinch, {"spread", "seconds"}},
    {"key", ScriptDriver::Kind::Key, {}},
    {"screenshot", ScriptDriver::Kind::Screenshot, {}},
    {"log", ScriptDriver::Kind::Log, {}},
    {"advance_clock", ScriptDriver::Kind::AdvanceClock, {}},
    {"quit", ScriptDriver::Kind::Quit, {}},
};

// Throws std::invalid_argument with the reason when the value does not fit.
Vector2 Point(const Json& v, const char* what) {
  // The size is checked before v[0] and v[1] are read, and the order of the tests matters for
  // that.
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
    throw std::invalid_argument(std::string(what) + " must be [x, y]");
  const double x = v[0].get<double>(), y = v[1].get<double>();
  // Both ends are allowed, so 0 and 1 mean the very edges of the screen.
  if (x < 0 || x > 1 || y < 0 || y > 1)
    throw std::invalid_argument(std::string(what) + " must be screen fractions from 0 to 1");
  return {static_cast<float>(x), static_cast<float>(y)};
}

// A missing optional key gives `fallback` without checking it against `min`; a key that is present
// is checked even when it is optional, so "timeout": -1 is refused.
double Number(const Json& obj, const char* key, double min, bool required, double fallback = 0.0) {
  if (!obj.contains(key)) {
    if (required) throw std::invalid_argument(std::string("needs \"") + key + "\"");
    return fallback;
  }
  const Json& v = obj[key];
  if (!v.is_number() || v.get<double>() < min)
    throw std::invalid_argument(std::string("\"") + key + "\" must be a number of at least " +
                                std::to_string(min));
  return v.get<double>();
}

// Only "log" allows an empty text. For a drag point the refusal matters most: an empty entry in
// `names` marks a point given by coordinates.
std::string Text(const Json& v, const char* key, bool allowEmpty) {
  if (!v.is_string() || (!allowEmpty && v.get<std::string>().empty()))
    throw std::invalid_argument(std::string("\"") + key + "\" must be a" +
                                (allowEmpty ? "" : " non-empty") + " text");
  return v.get<std::string>();
}

// Picks the one form whose key the object has, refuses keys that form does not know, then fills
// the fields the kind uses. Problems are thrown without a position; Parse catches them and adds
// the script name and line.
ScriptDriver::Step ParseStep(const Json& obj) {
  if (!obj.is_object()) throw std::invalid_argument("a step must be a JSON object");
  const StepForm* form = nullptr;
  // The search goes on after a match so that a line naming two steps, such as "tap" and "wait", is
  // refused instead of one of them being dropped. With "drag" present, "screenshot" is skipped
  // here and counts as an extra of the drag.
  for (const StepForm& s : kForms)
    if (obj.contains(s.key) &&
        !(s.kind == ScriptDriver::Kind::Screenshot && obj.contains("drag"))) {
      if (form != nullptr)
        throw std::invalid_argument(std::string("has both \"") + form->key + "\" and \"" + s.key +
                                    "\"");
      form = &s;
    }
  if (form == nullptr)
    throw std::invalid_argument("names no step (wait, wait_for, tap, tap_at, ...)");
  // Catches misspelled and misplaced keys, which would otherwise be ignored silently: {"tap": "x",
  // "seconds": 1} fails here.
  for (const auto& [key, value] : obj.items())
    if (key != form->key && !form->extras.count(key))
      throw std::invalid_argument("\"" + key + "\" does not belong to a \"" + form->key +
                                  "\" step");

  // The values follow the order of the members of Step, so adding or moving a member means
  // changing this list too. Parse fills in `line` and `source` afterwards.
  ScriptDriver::Step step{form->kind, 0, "", "", {}, {}, 0.0, 0.0, {}, {}, 0.0};
  const Json& v = obj[form->key];
  switch (form->kind) {
    case ScriptDriver::Kind::Wait:
      if (!v.is_number() || v.get<double>() < 0)
        throw std::invalid_argument("\"wait\" must be seconds, at least 0");
      step.seconds = v.get<double>();
      break;
    case ScriptDriver::Kind::WaitFor:
      step.text = Text(v, "wait_for", false);
      step.seconds = Number(obj, "timeout", 0.0, false, kDefaultTimeout);
      break;
    case ScriptDriver::Kind::Tap:
      step.text = Text(v, "tap", false);
      break;
    case ScriptDriver::Kind::TapAt:
      step.a = Point(v, "\"tap_at\"");
      break;
    case ScriptDriver::Kind::HoldAt:
      step.a = Point(v, "\"hold_at\"");
      step.seconds = Number(obj, "seconds", 0.0, true);
      break;
    case ScriptDriver::Kind::Drag:
      if (!v.is_array() || v.size() < 2)
        throw std::invalid_argument(
            "\"drag\" must be a list of two or more points ([x, y] or a name)");
      // `names` and `path` grow together, so an index means the same point in both. ["ClearHand",
      // [0.5, 0.4]] gives names {"ClearHand", ""} and a path of a placeholder followed by (0.5,
      // 0.4); ResolveDrag replaces the placeholder with the target's position.
      for (size_t i = 0; i < v.size(); ++i) {
        const std::string what = "point " + std::to_string(i + 1);
        if (v[i].is_string()) {
          step.names.push_back(Text(v[i], "drag", false));
          step.path.emplace_back();
        } else {
          step.names.emplace_back();
          step.path.push_back(Point(v[i], what.c_str()));
        }
      }
      step.a = step.path.front();
      step.b = step.path.back();
      step.seconds = Number(obj, "seconds", 0.0, true);
      step.hold = Number(obj, "hold", 0.0, false);
      if (obj.contains("screenshot")) {
        step.text = Text(obj["screenshot"], "screenshot", false);
        step.shotAt = Number(obj, "shot_at", 0.0, true);
        // The drag lasts hold plus seconds, so with "hold" 0.5 and "seconds" 2 the latest moment
        // is 2.5. A later one could pass after the finger has lifted, and the picture would not be
        // taken.
        if (step.shotAt > step.hold + step.seconds)
          throw std::invalid_argument("\"shot_at\" must come before the drag ends");
      }
      break;
    case ScriptDriver::Kind::Pinch:
      if (!v.is_array() || v.size() != 2)
        throw std::invalid_argument(std::string("\"") + form->key +
                                    "\" must be [[x0, y0], [x1, y1]]");
      step.a = Point(v[0], "the first point");
      step.b = Point(v[1], "the second point");
      step.seconds = Number(obj, "seconds", 0.0, true);
      // Read without Number because a negative spread is valid: it brings the fingers together.
      if (!obj.contains("spread") || !obj["spread"].is_number())
        throw std::invalid_argument("needs \"spread\"");
      step.spread = obj["spread"].get<double>();
      // Advance divides by half the distance between the fingers, which must not be zero.
      if (step.a == step.b)
        throw std::invalid_argument("the two fingers of a pinch must start apart");
      break;
    case ScriptDriver::Kind::Key:
      step.text = Text(v, "key", false);
      break;
    case ScriptDriver::Kind::Screenshot:
      step.text = Text(v, "screenshot", false);
      break;
    case ScriptDriver::Kind::Log:
      step.text = Text(v, "log", true);
      break;
    case ScriptDriver::Kind::AdvanceClock:
      if (!v.is_number() || v.get<double>() < 0)
        throw std::invalid_argument("\"advance_clock\" must be seconds, at least 0");
      step.seconds = v.get<double>();
      break;
    case ScriptDriver::Kind::Quit:
      // Compares with the JSON value true, so 1 or "true" is refused.
      if (v != true) throw std::invalid_argument("\"quit\" must be true");
      break;
  }
  return step;
}

// Kinds that send input. Tick ends the frame after one of these, while the others let the next
// step start in the same frame.
bool Injects(ScriptDriver::Kind k) {
  using K = ScriptDriver::Kind;
  return k == K::Tap || k == K::TapAt || k == K::HoldAt || k == K::Drag || k == K::Pinch ||
         k == K::Key;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Loading.

std::unique_ptr<ScriptDriver> ScriptDriver::Load(const std::string& path, std::string* error) {
  std::string readError;
  std::optional<std::string> text = Files::ReadAll(path, &readError);
  if (!text) {
    *error = "cannot read the script '" + path + "': " + readError;
    return nullptr;
  }
  return Parse(*text, path, error);
}

// All or nothing: the first bad line discards the steps read so far and returns null, so a script
// with a mistake near its end does not run halfway. An empty text gives a driver that is finished
// from the start.
std::unique_ptr<ScriptDriver> ScriptDriver::Parse(const std::string& text, const std::string& name,
                                                  std::string* error) {
  std::unique_ptr<ScriptDriver> driver(new ScriptDriver());
  driver->name_ = name;
  size_t at = 0;
  for (int number = 1; at < text.size(); ++number) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    // Moves on before the blank-line `continue`, which would otherwise repeat the same line
    // forever. After a last line without a newline, `at` is one past the size and the loop ends.
    at = end + 1;
    // Files with CRLF line ends leave a carriage return here, which would otherwise end up in
    // `source` and keep a blank line from being skipped.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    try {
      Step step = ParseStep(Json::parse(line));
      step.line = number;
      step.source = line;
      driver->steps_.push_back(std::move(step));
    } catch (const std::exception& e) {
      *error =
          "Script '" + name + "' line " + std::to_string(number) + " " + line + ": " + e.what();
      return nullptr;
    }
  }
  return driver;
}

// The system holds a plain pointer to this driver, so the driver must outlive any frame the world
// may still run.
void ScriptDriver::Install(World& world) {
  world.AddSystem(
      FramePhase::Input, [this] { Tick(); }, -1000);
}

// ---------------------------------------------------------------------------------------------
// Running.

void ScriptDriver::Fail(const Step& step, const std::string& reason) {
  failed_ = true;
  // Moving to the end makes Finished() true, so later ticks do nothing. `step` stays valid because
  // `steps_` itself is left as it is.
  next_ = steps_.size();
  Log::Error("Script '" + name_ + "' line " + std::to_string(step.line) + " " + step.source + ": " +
             reason);
  Application::Quit(kExitScriptFailed);
}

void ScriptDriver::FailUnfinished() {
  // A finished or failed script is left alone, so this can be called at the end of any run, and a
  // second call does nothing.
  if (Finished() || failed_) return;
  Step& step = steps_[next_];
  Fail(step, "the run ended (its time or frame limit) before this step was done");
}

// Splits at the first slash: "Canvas/btn_Play" looks for an object named Canvas, then for btn_Play
// below it. When several objects share the first name, one without a matching active child is
// passed over and the search goes on.
GameObject* ScriptDriver::FindTarget(const std::string& nameOrPath) {
  const size_t slash = nameOrPath.find('/');
  const std::string first = nameOrPath.substr(0, slash);
  const std::string rest = slash == std::string::npos ? "" : nameOrPath.substr(slash + 1);
  for (GameObject* go : GameObject::AllObjects(false)) {
    if (go->GetName() != first) continue;
    if (rest.empty()) return go;
    Transform* t = go->GetTransform()->Find(rest);
    if (t != nullptr && t->GetGameObject()->ActiveInHierarchy()) return t->GetGameObject();
  }
  return nullptr;
}

// Script fractions count down from the top, pixels count up from the bottom, hence the flip. On a
// 1000 by 2000 screen, (0.5, 0.9) becomes (500, 200).
Vector2 ScriptDriver::ToPixels(Vector2 f) const {
  return {f.x * static_cast<float>(Screen::Width()),
          (1.0f - f.y) * static_cast<float>(Screen::Height())};
}

bool ScriptDriver::TapPoint(const Step& step, Vector2* pixels) {
  if (step.kind == Kind::TapAt) {
    *pixels = ToPixels(step.a);
    return true;
  }
  std::string why;
  if (!ScreenPointOf(step.text, pixels, &why)) {
    // The step has already failed when this returns false, so the caller only has to avoid
    // pressing a finger.
    Fail(step, why);
    return false;
  }
  return true;
}

void ScriptDriver::TakeScreenshot(const Step& step, const std::string& file) {
  if (Application::IsHeadless()) {
    Log::Warning("Script '" + name_ + "' line " + std::to_string(step.line) + ": screenshot '" +
                 file + "' skipped: a headless run draws nothing");
    // Counts as done although nothing is written; a drag waiting for its screenshot would
    // otherwise never lift its finger.
    screenshotDone_ = true;
    return;
  }
  const std::string path = screenshotDir_.empty() ? file : Files::Join(screenshotDir_, file);
  // The callback keeps references to the driver and to an element of `steps_`, so both must still
  // exist when it runs. A failed save also sets the flag, and then ends the script through Fail.
  Renderer::RequestScreenshot(path, [this, &step](bool ok, const std::string& error) {
    screenshotDone_ = true;
    if (!ok) Fail(step, "cannot save the screenshot: " + error);
  });
}

bool ScriptDriver::ResolveDrag(const Step& step) {
  // Called once, on the drag's first frame, so a named target that moves later is not followed. On
  // success there are as many pixels as path points, at least two, which makes front() valid in
  // Advance.
  dragPixels_.clear();
  for (size_t i = 0; i < step.path.size(); ++i) {
    if (step.names[i].empty()) {
      dragPixels_.push_back(ToPixels(step.path[i]));
      continue;
    }
    Vector2 at;
    std::string why;
    if (!ScreenPointOf(step.names[i], &at, &why)) {
      Fail(step, why);
      return false;
    }
    dragPixels_.push_back(at);
  }
  return true;
}

// Walks the pieces, using up t times the total length. For (0,0), (10,0), (10,30) and t = 0.5, the
// total is 40 and 20 is left; the first piece takes 10, and 10 of the second's 30 gives (10,10).
Vector2 ScriptDriver::PointAlong(const std::vector<Vector2>& points, float t) {
  float total = 0.0f;
  for (size_t i = 1; i < points.size(); ++i)
    total += Vector2::Distance(points[i - 1], points[i]);
  float left = t * total;
  for (size_t i = 1; i < points.size(); ++i) {
    const float piece = Vector2::Distance(points[i - 1], points[i]);
    // A piece of zero length, from a repeated point, is passed over to avoid dividing by zero.
    if (left <= piece && piece > 0.0f) return Vector2::Lerp(points[i - 1], points[i], left / piece);
    left -= piece;
  }
  // Reached when rounding leaves a little length over at t = 1, or when all the points coincide;
  // the last point is right for both.
  return points.empty() ? Vector2() : points.back();
}

bool ScriptDriver::ScreenPointOf(const std::string& nameOrPath, Vector2* pixels, std::string* why) {
  GameObject* target = FindTarget(nameOrPath);
  if (target == nullptr) {
    *why = "nothing active named '" + nameOrPath + "' to tap";
    return false;
  }
  return ScreenPointOf(target, nameOrPath, pixels, why);
}

bool ScriptDriver::ScreenPointOf(GameObject* target, const std::string& nameOrPath, Vector2* pixels,
                                 std::string* why) {
  // A UI element is tapped at the centre of its rectangle, anything else where the main camera
  // shows its position.
  if (auto* rect = dynamic_cast<RectTransform*>(target->GetTransform());
      rect != nullptr && target->GetComponentInParent<Canvas>() != nullptr) {
    // Must come before the corners are read, so that the rectangle reflects the current layout.
    Canvas::ForceUpdateCanvases();
    Vector3 corners[4];
    rect->GetWorldCorners(corners);
    *pixels = Vector2((corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f);
    // Zero is on the screen but the full width or height is not: at a width of 1080, x = 1079.5
    // passes and 1080 fails.
    if (pixels->x < 0 || pixels->y < 0 || pixels->x >= Screen::Width() ||
        pixels->y >= Screen::Height()) {
      *why = "'" + nameOrPath + "' is not on the screen";
      return false;
    }
    return true;
  }
  Camera* camera = Camera::GetMain();
  if (camera == nullptr) {
    *why = "no main camera to find '" + nameOrPath + "' on the screen";
    return false;
  }
  const Vector3 p = camera->WorldToScreenPoint(target->GetTransform()->GetPosition());
  // The depth is tested too, because a point behind the camera can still project to x and y within
  // the screen.
  if (p.z <= 0.0f || p.x < 0 || p.y < 0 || p.x >= Screen::Width() || p.y >= Screen::Height()) {
    *why = "'" + nameOrPath + "' is not on the screen";
    return false;
  }
  *pixels = {p.x, p.y};
  return true;
}

// Runs steps in a row until one is unfinished or has sent input. A log, a "wait" of 0 and the
// press of a tap can share one frame; the release comes on the next, and the step after it one
// frame later still.
void ScriptDriver::Tick() {
  while (!Finished()) {
    Step& step = steps_[next_];
    // Resets what the previous step left behind. `tapPoint_` and `dragPixels_` are not reset,
    // since the steps that use them set them on their first frame.
    if (!started_) {
      started_ = true;
      startedAt_ = Time::UnscaledTime();
      frame_ = 0;
      screenshotDone_ = false;
      screenshotAsked_ = false;
      reachedEnd_ = false;
    }
    const bool done = Advance(step);
    // Counted after Advance, so a step sees 0 on its first call and can use that to press its
    // fingers.
    ++frame_;
    // Comes before `next_` is touched, as Fail has already moved it to the end.
    if (failed_) return;
    if (!done) return;
    ++next_;
    started_ = false;
    // Input of the next step goes to a later frame, so the input layer sees every phase.
    if (Injects(step.kind)) return;
  }
}

bool ScriptDriver::Advance(Step& step) {
  const double elapsed = Time::UnscaledTime() - startedAt_;
  switch (step.kind) {
    case Kind::Wait:
      // The small tolerance keeps a rounding error in the summed frame times from costing an extra
      // frame.
      return elapsed + 1e-6 >= step.seconds;
    case Kind::WaitFor:
      // The search comes before the time check, so a "timeout" of 0 still gets one look.
      if (FindTarget(step.text) != nullptr) return true;
      if (elapsed + 1e-6 >= step.seconds)
        Fail(step, "nothing active named '" + step.text + "' appeared in time");
      return false;
    case Kind::Tap:
    case Kind::TapAt:
      if (frame_ == 0) {
        // The point is kept for the release, so the finger lifts where it pressed even if the
        // target has moved or vanished in between.
        if (TapPoint(step, &tapPoint_)) FingerDown(0, tapPoint_);
        return false;
      }
      FingerUp(0, tapPoint_);
      return true;
    case Kind::HoldAt:
      if (frame_ == 0) {
        FingerDown(0, ToPixels(step.a));
        return false;
      }
      if (elapsed + 1e-6 < step.seconds) return false;
      FingerUp(0, ToPixels(step.a));
      return true;
    case Kind::Drag: {
      if (frame_ == 0) {
        if (ResolveDrag(step)) FingerDown(0, dragPixels_.front());
        return false;
      }
      // Tested before the hold check below, so a picture can also be taken while the finger rests
      // on the first point. `screenshotAsked_` keeps it to one request per drag.
      if (!step.text.empty() && !screenshotAsked_ && elapsed + 1e-6 >= step.shotAt) {
        screenshotAsked_ = true;
        TakeScreenshot(step, step.text);
      }
      // With "hold" 0.5 and "seconds" 2, an elapsed time of 1.5 gives 1.0 of movement and t = 0.5.
      // Zero seconds jumps straight to the end.
      const double moving = elapsed - step.hold;
      if (moving < 0.0) return false;
      const float t =
          step.seconds > 0 ? static_cast<float>(std::min(1.0, moving / step.seconds)) : 1.0f;
      const Vector2 at = PointAlong(dragPixels_, t);
      // The move to the exact end is always sent, and the release waits for a later frame, however
      // long a single frame takes.
      if (!reachedEnd_) {
        FingerMove(0, at);
        reachedEnd_ = t >= 1.0f;
        return false;
      }
      // The finger lifts once the screenshot asked for is written.
      if (screenshotAsked_ && !screenshotDone_) return false;
      FingerUp(0, at);
      return true;
    }
    case Kind::Pinch: {
      const Vector2 centre = (step.a + step.b) * 0.5f;
      const Vector2 half = (step.b - step.a) * 0.5f;
      const float len = half.Magnitude();
      auto fingers = [&](float t, Vector2* p0, Vector2* p1) {
        // `spread` is added to the distance between the fingers, half on each side. Starting at x
        // = 0.4 and 0.6 with a spread of 0.2, `len` is 0.1 and the factor at t = 1 is 2, so the
        // fingers end at 0.3 and 0.7.
        const Vector2 grown = half * ((len + static_cast<float>(step.spread) * 0.5f * t) / len);
        *p0 = ToPixels(centre - grown);
        *p1 = ToPixels(centre + grown);
      };
      Vector2 p0, p1;
      if (frame_ == 0) {
        // At t = 0 the factor is 1, which gives the two points as written in the script.
        fingers(0.0f, &p0, &p1);
        FingerDown(0, p0);
        FingerDown(1, p1);
        return false;
      }
      const float t =
          step.seconds > 0 ? static_cast<float>(std::min(1.0, elapsed / step.seconds)) : 1.0f;
      fingers(t, &p0, &p1);
      // As with a drag, both fingers reach the end in one frame and lift in a later one.
      if (!reachedEnd_) {
        FingerMove(0, p0);
        FingerMove(1, p1);
        reachedEnd_ = t >= 1.0f;
        return false;
      }
      FingerUp(0, p0);
      FingerUp(1, p1);
      return true;
    }
    case Kind::Key:
      TypeText(step.text);
      return true;
    case Kind::Screenshot: {
      // Finishes at once with a warning, so the same script can run with or without drawing.
      if (Application::IsHeadless()) {
        Log::Warning("Script '" + name_ + "' line " + std::to_string(step.line) + ": screenshot '" +
                     step.text + "' skipped: a headless run draws nothing");
        return true;
      }
      if (frame_ == 0) {
        TakeScreenshot(step, step.text);
        return false;
      }
      // Holds the script until the callback has run, so later steps cannot change the scene before
      // the picture is written.
      return screenshotDone_;
    }
    case Kind::Log:
      Log::Info(step.text);
      return true;
    case Kind::AdvanceClock:
      UtcClock::Advance(step.seconds);
      return true;
    case Kind::Quit:
      // Counts as done, so when this is the last step FailUnfinished finds nothing left to report.
      Application::Quit(0);
      return true;
  }
  return true;
}

}  // namespace App
