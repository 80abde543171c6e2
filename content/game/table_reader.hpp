// Reading the content's data tables: a reader of one JSON object's fields that collects what is
// wrong, naming the entry and field, and the table's text with its errors reported.
#pragma once

#include <nlohmann/json.hpp>

#include <cmath>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/data_files.hpp"
#include "content/game/level_data.hpp"
#include "engine/core/log.hpp"
#include "engine/math/math.hpp"

namespace Content::Tables {

using nlohmann::json;

// Reads fields of one object, collecting what is wrong; `ok` turns false on the first problem.
class Reader {
 public:
  Reader(const json& j, std::string where, std::vector<std::string>* errors)
      : j_(j), where_(std::move(where)), errors_(errors) {
    if (!j_.is_object()) Fail("is not an object");
  }
  bool ok() const { return ok_; }
  const std::string& Where() const { return where_; }

  void Fail(const std::string& what) {
    ok_ = false;
    if (errors_ != nullptr) errors_->push_back(where_ + " " + what);
  }
  bool Has(const char* key) const { return j_.is_object() && j_.contains(key); }
  const json& At(const char* key) const { return j_.at(key); }

  int Int(const char* key, int fallback, bool required = false, int min = INT32_MIN,
          int max = INT32_MAX) {
    if (!Has(key)) {
      if (required) Fail(std::string("needs \"") + key + "\"");
      return fallback;
    }
    const json& v = At(key);
    if (!v.is_number_integer() || v.get<int64_t>() < min || v.get<int64_t>() > max) {
      Fail(std::string("\"") + key + "\" must be a whole number from " + std::to_string(min) +
           " to " + std::to_string(max));
      return fallback;
    }
    return v.get<int>();
  }
  float Float(const char* key, float fallback, float min = -1e6f, float max = 1e6f) {
    if (!Has(key)) return fallback;
    const json& v = At(key);
    if (!v.is_number() || v.get<double>() < min || v.get<double>() > max) {
      Fail(std::string("\"") + key + "\" must be a number from " + std::to_string(min) + " to " +
           std::to_string(max));
      return fallback;
    }
    return v.get<float>();
  }
  bool Bool(const char* key, bool fallback) {
    if (!Has(key)) return fallback;
    if (!At(key).is_boolean()) {
      Fail(std::string("\"") + key + "\" must be true or false");
      return fallback;
    }
    return At(key).get<bool>();
  }
  std::string Text(const char* key, std::string fallback, bool required = false) {
    if (!Has(key)) {
      if (required) Fail(std::string("needs \"") + key + "\"");
      return fallback;
    }
    if (!At(key).is_string()) {
      Fail(std::string("\"") + key + "\" must be a text");
      return fallback;
    }
    return At(key).get<std::string>();
  }
  Engine::Vector3 Vec3(const char* key, Engine::Vector3 fallback, bool required = false) {
    if (!Has(key)) {
      if (required) Fail(std::string("needs \"") + key + "\"");
      return fallback;
    }
    const json& v = At(key);
    if (!v.is_array() || v.size() != 3 || !Coordinate(v[0]) || !Coordinate(v[1]) ||
        !Coordinate(v[2])) {
      Fail(std::string("\"") + key + "\" must be [x, y, z], each within a million");
      return fallback;
    }
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
  }
  Engine::Vector2 Vec2(const char* key, Engine::Vector2 fallback) {
    if (!Has(key)) return fallback;
    const json& v = At(key);
    if (!v.is_array() || v.size() != 2 || !Coordinate(v[0]) || !Coordinate(v[1]) ||
        v[0].get<double>() <= 0 || v[1].get<double>() <= 0) {
      Fail(std::string("\"") + key +
           "\" must be [width, depth], both above 0 and within a million");
      return fallback;
    }
    return {v[0].get<float>(), v[1].get<float>()};
  }
  Engine::Color Colour(const char* key, Engine::Color fallback) {
    if (!Has(key)) return fallback;
    std::optional<Engine::Color> c;
    if (At(key).is_string()) c = Level::ParseColor(At(key).get<std::string>());
    if (!c) {
      Fail(std::string("\"") + key + "\" must be a colour \"#rrggbb\"");
      return fallback;
    }
    return *c;
  }
  std::vector<int> Ints(const char* key, bool required, int min, int max) {
    std::vector<int> out;
    if (!Has(key)) {
      if (required) Fail(std::string("needs \"") + key + "\"");
      return out;
    }
    const json& v = At(key);
    if (!v.is_array()) {
      Fail(std::string("\"") + key + "\" must be a list of whole numbers");
      return out;
    }
    for (const json& e : v) {
      if (!e.is_number_integer() || e.get<int64_t>() < min || e.get<int64_t>() > max) {
        Fail(std::string("\"") + key + "\" holds an entry that is not a whole number from " +
             std::to_string(min) + " to " + std::to_string(max));
        return {};
      }
      out.push_back(e.get<int>());
    }
    return out;
  }
  // The array under `key` (an empty one when absent and not required).
  const json& List(const char* key, bool required = false) {
    static const json kEmpty = json::array();
    if (!Has(key)) {
      if (required) Fail(std::string("needs \"") + key + "\"");
      return kEmpty;
    }
    if (!At(key).is_array()) {
      Fail(std::string("\"") + key + "\" must be a list");
      return kEmpty;
    }
    return At(key);
  }

 private:
  // A number a position or size can hold (a float far out of range does not convert).
  static bool Coordinate(const json& v) {
    return v.is_number() && std::fabs(v.get<double>()) <= 1e6;
  }
  const json& j_;
  std::string where_;
  std::vector<std::string>* errors_;
  bool ok_ = true;
};

inline std::optional<json> ParseObject(std::string_view text, const char* table,
                                       std::vector<std::string>* errors) {
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    if (errors != nullptr) errors->push_back(std::string(table) + " is not a JSON object");
    return std::nullopt;
  }
  return j;
}

inline void Report(const char* table, const std::vector<std::string>& errors) {
  for (const std::string& e : errors)
    Engine::Log::Error(std::string("The data table ") + table + ": " + e);
}

inline std::string TableText(const char* name) {
  if (auto text = Data::Text(name)) return *text;
  Engine::Log::Error(std::string("The data table '") + name + "' is missing");
  return "{}";
}

}  // namespace Content::Tables
