// Reading one optional field of a settings file: a missing key keeps the default, a value of
// the wrong kind is logged under the settings' name and keeps the default too.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

#include "framework/debug/quillog.hpp"

namespace Quillmoor::Utils {

template <class T>
void ReadJsonField(const nlohmann::json& j, const char* key, T& out, const char* settingsName) {
  auto it = j.find(key);
  if (it == j.end()) return;
  try {
    out = it->get<T>();
  } catch (const nlohmann::json::exception&) {
    DebugUtils::Quillog::LogError(std::string(settingsName) + ": '" + key +
                                  "' has the wrong kind of value; the default stands");
  }
}

}  // namespace Quillmoor::Utils
