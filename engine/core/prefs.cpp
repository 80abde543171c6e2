// The preference store, kept as one JSON file in the data directory.
#include "engine/core/prefs.hpp"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <variant>

#include "engine/core/application.hpp"
#include "engine/core/files.hpp"
#include "engine/core/log.hpp"

namespace Engine {

namespace {

using Value = std::variant<std::string, int, float>;

struct PrefsState {
  bool loaded = false;
  std::string path;
  std::map<std::string, Value, std::less<>> values;
};

PrefsState& P() {
  static PrefsState state;
  return state;
}

// The value of one entry ({"type": ..., "value": ...}), or nothing when it cannot be read.
std::optional<Value> ReadEntry(const nlohmann::json& entry) {
  if (!entry.is_object()) return std::nullopt;
  auto type = entry.find("type"), value = entry.find("value");
  if (type == entry.end() || value == entry.end() || !type->is_string()) return std::nullopt;
  const std::string& kind = type->get_ref<const std::string&>();
  if (kind == "string" && value->is_string()) return Value(value->get<std::string>());
  if (kind == "int" && value->is_number_integer()) {
    const int64_t i = value->get<int64_t>();
    if (i >= INT32_MIN && i <= INT32_MAX) return Value(static_cast<int>(i));
  }
  if (kind == "float" && value->is_number()) {
    const double d = value->get<double>();
    if (std::fabs(d) <= FLT_MAX) return Value(static_cast<float>(d));
  }
  return std::nullopt;
}

void KeepAside(const std::string& path) {
  std::string error;
  if (auto kept = Files::KeepAside(path, Prefs::kKeptBadFiles, &error))
    Log::Warning("The preferences file as it was is kept as " + *kept);
  else
    Log::Error("The preferences file '" + path + "' could not be kept aside: " + error);
}

void EnsureLoaded() {
  PrefsState& p = P();
  std::string path = Prefs::FilePath();
  if (p.loaded && p.path == path) return;
  p.loaded = true;
  p.path = path;
  p.values.clear();
  if (!Files::Exists(path)) return;
  std::string error;
  auto text = Files::ReadAtMost(path, Prefs::kMaxFileBytes, &error);
  if (!text) {
    Log::Error("Preferences could not be read, starting empty: " + error);
    KeepAside(path);
    return;
  }
  const auto doc = nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
  text.reset();
  if (!doc.is_object()) {
    Log::Error("Preferences file '" + path + "' is unreadable, starting empty: " +
               (doc.is_discarded() ? "it is not JSON" : "it is not a JSON object"));
    KeepAside(path);
    return;
  }
  // One entry that cannot be read costs that entry only.
  bool dropped = false;
  for (const auto& [key, entry] : doc.items()) {
    if (auto value = ReadEntry(entry)) {
      p.values[key] = std::move(*value);
      continue;
    }
    Log::Warning("Preferences file '" + path + "': the entry '" + key +
                 "' cannot be read and is left out");
    dropped = true;
  }
  // The next save writes the file without them.
  if (dropped) KeepAside(path);
}

template <class T>
T Read(std::string_view key, T fallback) {
  EnsureLoaded();
  auto& v = P().values;
  auto it = v.find(key);
  if (it == v.end()) return fallback;
  if (const T* t = std::get_if<T>(&it->second)) return *t;
  return fallback;
}

}  // namespace

std::string Prefs::FilePath() {
  return Files::Join(Application::PersistentDataPath(), "prefs.json");
}

void Prefs::SetString(std::string_view key, std::string_view value) {
  EnsureLoaded();
  P().values[std::string(key)] = std::string(value);
}
std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
  return Read<std::string>(key, std::string(defaultValue));
}
void Prefs::SetInt(std::string_view key, int value) {
  EnsureLoaded();
  P().values[std::string(key)] = value;
}
int Prefs::GetInt(std::string_view key, int defaultValue) {
  return Read<int>(key, defaultValue);
}
void Prefs::SetFloat(std::string_view key, float value) {
  EnsureLoaded();
  P().values[std::string(key)] = value;
}
float Prefs::GetFloat(std::string_view key, float defaultValue) {
  return Read<float>(key, defaultValue);
}

bool Prefs::HasKey(std::string_view key) {
  EnsureLoaded();
  return P().values.find(key) != P().values.end();
}

void Prefs::DeleteKey(std::string_view key) {
  EnsureLoaded();
  auto& v = P().values;
  auto it = v.find(key);
  if (it != v.end()) v.erase(it);
}

void Prefs::DeleteAll() {
  EnsureLoaded();
  P().values.clear();
}

bool Prefs::Save() {
  EnsureLoaded();
  nlohmann::json doc = nlohmann::json::object();
  for (auto& [key, value] : P().values) {
    if (auto* s = std::get_if<std::string>(&value))
      doc[key] = {{"type", "string"}, {"value", *s}};
    else if (auto* i = std::get_if<int>(&value))
      doc[key] = {{"type", "int"}, {"value", *i}};
    else
      doc[key] = {{"type", "float"}, {"value", std::get<float>(value)}};
  }
  std::string error;
  // Keys and texts may hold any bytes; replace invalid UTF-8 rather than fail the save.
  std::string text = doc.dump(1, ' ', false, nlohmann::json::error_handler_t::replace);
  if (!Files::WriteAtomically(FilePath(), text, &error)) {
    Log::Error("Preferences could not be saved: " + error);
    return false;
  }
  return true;
}

void Prefs::Reload() {
  P().loaded = false;
}

}  // namespace Engine
