// The framework's logger: items joined by ", " or a positional format, at information or error
// level, written to the engine log. Safe from any thread (the engine log is).
//
//   Quillog::Log("Saving", path);                      // Saving, /data/data.dat
//   Quillog::LogErrorFormat("Recover {0} from {1}", path, backup);
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/log.hpp"
#include "engine/math/math.hpp"
#include "framework/utils/text_form.hpp"

namespace Quillmoor::DebugUtils {

// One development line: drawn for `duration` seconds (one frame at 0); gizmo lines belong to the
// authoring view only.
struct DebugLine {
  Engine::Vector3 from;
  Engine::Vector3 to;
  Engine::Color color{1, 1, 1, 1};
  float duration = 0.0f;
  bool gizmo = false;
};

// Where debug lines go: the renderer's line pass once one is connected, nowhere until then.
class DebugLines {
 public:
  using Sink = std::function<void(const DebugLine&)>;
  static void SetSink(Sink sink);
  static void Draw(const DebugLine& line);
};

class Quillog {
 public:
  template <class... Items>
  static void Log(const Items&... items) {
    Write(Engine::LogLevel::Info, Join(items...), false);
  }
  template <class... Items>
  static void LogError(const Items&... items) {
    Write(Engine::LogLevel::Error, Join(items...), true);
  }
  // `format` filled with the items by {0}, {1}, ...; an empty format logs the first item.
  template <class... Items>
  static void LogFormat(std::string_view format, const Items&... items) {
    Write(Engine::LogLevel::Info, Utils::Format(ValidateFormat(format), items...), false);
  }
  template <class... Items>
  static void LogErrorFormat(std::string_view format, const Items&... items) {
    Write(Engine::LogLevel::Error, Utils::Format(ValidateFormat(format), items...), true);
  }

  // "{0}" for an empty format, otherwise the format itself.
  static std::string ValidateFormat(std::string_view format);
  // The caller's name for the message prefix; always empty.
  static std::string GetMethod(bool e);

  // A line from `pos` along `direction` and, at its tip, two head lines of `arrowHeadLength` turned
  // 180 + and 180 - `arrowHeadAngle` degrees about the arrow's up axis.
  static void DrawArrow(const Engine::Vector3& pos, const Engine::Vector3& direction,
                        float arrowHeadLength = 0.25f, float arrowHeadAngle = 20.0f);
  static void DrawArrow(const Engine::Vector3& pos, const Engine::Vector3& direction,
                        const Engine::Color& color, float arrowHeadLength = 0.25f,
                        float arrowHeadAngle = 20.0f);
  static void DrawArrow(const Engine::Vector3& pos, const Engine::Vector3& direction,
                        float duration, const Engine::Color& color, float arrowHeadLength = 0.25f,
                        float arrowHeadAngle = 20.0f);
  static void DrawArrowGizmo(const Engine::Vector3& pos, const Engine::Vector3& direction,
                             float arrowHeadLength = 0.25f, float arrowHeadAngle = 20.0f);
  static void DrawArrowGizmo(const Engine::Vector3& pos, const Engine::Vector3& direction,
                             const Engine::Color& color, float arrowHeadLength = 0.25f,
                             float arrowHeadAngle = 20.0f);
  // A closed polyline in the horizontal plane through `center`, every 0.1 radians.
  static void DrawCircle(const Engine::Vector3& center, float radius);
  static void DrawCircleGizmo(const Engine::Vector3& center, float radius, int pointNum = 60);
  // Angles in degrees from +z towards +x: the two radii, then the arc in `resolution` steps (as
  // arrows when `arrow` is set) and a last segment to its end. Nothing for a resolution of 0.
  static void DrawArcGizmo(const Engine::Vector3& center, float radius, float angle1, float angle2,
                           int resolution, bool arrow);

  // The items' text forms in order, each after ", " unless the text so far is empty.
  template <class... Items>
  static std::string Join(const Items&... items) {
    std::string text;
    (Append(text, Utils::TextForm(items)), ...);
    return text;
  }

 private:
  static void Append(std::string& text, const std::string& item) {
    if (!text.empty()) text += ", ";
    text += item;
  }
  static void Write(Engine::LogLevel level, const std::string& message, bool error);
};

}  // namespace Quillmoor::DebugUtils
