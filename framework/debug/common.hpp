// The game-wide log-and-assert facility, and the debug overlay that removes itself.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/core/behaviour.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "framework/utils/text_form.hpp"

class Common {
 public:
  // Thrown by Assert when its condition is false.
  class AssertionException : public std::logic_error {
   public:
    using std::logic_error::logic_error;
  };

  // With arguments, `format` is filled by {0}, {1}, ...; without, it is logged as it stands.
  template <class... Args>
  static void Log(std::string_view format, const Args&... args) {
    Engine::Log::Info(Text(format, args...));
  }
  // Warnings tied to an engine object (the engine log has no object links, so only the text).
  static void LogWarning(std::string_view message, const Engine::Object* /*context*/) {
    Engine::Log::Warning(message);
  }
  template <class... Args>
  static void LogWarning(const Engine::Object* /*context*/, std::string_view format,
                         const Args&... args) {
    Engine::Log::Warning(Text(format, args...));
  }
  // A warning only when `condition` is false.
  static void Warning(bool condition, std::string_view message) {
    if (!condition) Engine::Log::Warning(message);
  }
  static void Warning(bool condition, std::string_view message, const Engine::Object* context) {
    if (!condition) LogWarning(message, context);
  }
  template <class... Args>
  static void Warning(bool condition, const Engine::Object* context, std::string_view format,
                      const Args&... args) {
    if (!condition) LogWarning(context, format, args...);
  }
  static void Assert(bool condition) {
    if (!condition) throw AssertionException("Assertion failed");
  }
  template <class... Args>
  static void Assert(bool condition, std::string_view format, const Args&... args) {
    if (!condition) throw AssertionException(Text(format, args...));
  }

 private:
  template <class... Args>
  static std::string Text(std::string_view format, const Args&... args) {
    if constexpr (sizeof...(Args) == 0)
      return std::string(format);
    else
      return Quillmoor::Utils::Format(format, args...);
  }
};

namespace Quillmoor::DebugUtils {

// A development overlay: it destroys its own object when it starts, so it never shows.
class DebugCanvas : public Engine::Behaviour {
 public:
  void Start() override { Engine::Object::Destroy(GetGameObject()); }
};

}  // namespace Quillmoor::DebugUtils
