// The preference store, kept as one JSON file in the data directory.
#include "engine/core/prefs.hpp"

#include <map>
#include <nlohmann/json.hpp>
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

void EnsureLoaded() {
  PrefsState& p = P();
  std::string path = Prefs::FilePath();
  if (p.loaded && p.path == path) return;
  p.loaded = true;
  p.path = path;
  p.values.clear();
  if (!Files::Exists(path)) return;
  std::string error;
  auto text = Files::ReadAll(path, &error);
  if (!text) {
    Log::Error("Preferences could not be read, starting empty: " + error);
    return;
  }
  try {
    auto doc = nlohmann::json::parse(*text);
    if (!doc.is_object()) throw std::runtime_error("not an object");
    for (auto& [key, entry] : doc.items()) {
      const std::string& type = entry.at("type").get_ref<const std::string&>();
      const auto& v = entry.at("value");
      if (type == "string")
        p.values[key] = v.get<std::string>();
      else if (type == "int")
        p.values[key] = v.get<int>();
      else if (type == "float")
        p.values[key] = v.get<float>();
    }
  } catch (const std::exception& e) {
    p.values.clear();
    Log::Error("Preferences file '" + path + "' is unreadable, starting empty: " + e.what());
  }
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
