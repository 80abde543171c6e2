// The framework's logger: items joined by ", " or a positional format, at information or error
// level, written to the engine log. Safe from any thread (the engine log is).
//
//   Quillog::Log("Saving", path);                      // Saving, /data/data.dat
//   Quillog::LogErrorFormat("Recover {0} from {1}", path, backup);
#pragma once

#include <string>
#include <string_view>

#include "engine/core/log.hpp"
#include "framework/utils/text_form.hpp"

namespace Quillmoor::DebugUtils {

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
