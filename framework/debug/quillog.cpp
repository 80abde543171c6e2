// The framework's logger.
#include "framework/debug/quillog.hpp"

namespace Quillmoor::DebugUtils {

std::string Quillog::ValidateFormat(std::string_view format) {
  return format.empty() ? std::string("{0}") : std::string(format);
}

std::string Quillog::GetMethod(bool /*e*/) {
  return std::string();
}

void Quillog::Write(Engine::LogLevel level, const std::string& message, bool error) {
  // The message is an argument of the pattern, never a pattern itself, so braces in it stay.
  Engine::Log::Write(level, Utils::Format("{0}{1}", GetMethod(error), message));
}

}  // namespace Quillmoor::DebugUtils
