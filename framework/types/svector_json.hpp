// JSON forms of the stored vectors: exactly the members "x", "y" (and "z").
#pragma once

#include <nlohmann/json.hpp>

#include "framework/types/svector.hpp"

namespace Quillmoor::DataType {

inline void to_json(nlohmann::json& j, const SVector2& v) {
  j = nlohmann::json{{"x", v.x}, {"y", v.y}};
}
inline void from_json(const nlohmann::json& j, SVector2& v) {
  j.at("x").get_to(v.x);
  j.at("y").get_to(v.y);
}
inline void to_json(nlohmann::json& j, const SVector3& v) {
  j = nlohmann::json{{"x", v.x}, {"y", v.y}, {"z", v.z}};
}
inline void from_json(const nlohmann::json& j, SVector3& v) {
  j.at("x").get_to(v.x);
  j.at("y").get_to(v.y);
  j.at("z").get_to(v.z);
}

}  // namespace Quillmoor::DataType
