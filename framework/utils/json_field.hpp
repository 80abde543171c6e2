// Reading one optional field of a settings file: a missing key keeps the default, a value of
// the wrong kind (or a number out of the field's range) is logged under the settings' name and
// keeps the default too.
#pragma once

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>

#include "framework/debug/quillog.hpp"

namespace Quillmoor::Utils {

// The number in `v` as a T, when it is one and within T's range: a whole number for an integer
// type, any finite number within range for a floating type. Converting one out of range would be
// undefined, so it is nothing instead.
template <class T, class Json = nlohmann::json>
std::optional<T> JsonNumber(const Json& v) {
  static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>);
  if constexpr (std::is_integral_v<T>) {
    if (v.is_number_unsigned()) {
      const uint64_t u = v.template get<uint64_t>();
      if (u > static_cast<uint64_t>(std::numeric_limits<T>::max())) return std::nullopt;
      return static_cast<T>(u);
    }
    if (!v.is_number_integer()) return std::nullopt;
    const int64_t i = v.template get<int64_t>();
    if constexpr (std::is_signed_v<T>) {
      if (i < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
          i > static_cast<int64_t>(std::numeric_limits<T>::max()))
        return std::nullopt;
    } else if (i < 0 || static_cast<uint64_t>(i) > std::numeric_limits<T>::max()) {
      return std::nullopt;
    }
    return static_cast<T>(i);
  } else {
    if (!v.is_number()) return std::nullopt;
    const double d = v.template get<double>();
    if (!(std::fabs(d) <= static_cast<double>(std::numeric_limits<T>::max()))) return std::nullopt;
    return static_cast<T>(d);
  }
}

template <class T>
void ReadJsonField(const nlohmann::json& j, const char* key, T& out, const char* settingsName) {
  auto it = j.find(key);
  if (it == j.end()) return;
  auto wrongKind = [&] {
    DebugUtils::Quillog::LogError(std::string(settingsName) + ": '" + key +
                                  "' has the wrong kind of value; the default stands");
  };
  if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
    if (std::optional<T> n = JsonNumber<T>(*it))
      out = *n;
    else
      wrongKind();
    return;
  } else {
    try {
      out = it->get<T>();
    } catch (const nlohmann::json::exception&) {
      wrongKind();
    }
  }
}

}  // namespace Quillmoor::Utils
