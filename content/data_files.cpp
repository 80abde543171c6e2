// Looking data tables up: the override directory first, then the built-in copies.
#include "content/data_files.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/files.hpp"
#include "engine/core/log.hpp"

namespace Content::Data {

namespace {

// Tables are small; anything larger is not one.
constexpr size_t kMaxTableBytes = size_t{1} << 20;

std::string& Directory() {
  static std::string directory;
  return directory;
}

}  // namespace

std::optional<std::string_view> BuiltIn(std::string_view name) {
  for (size_t i = 0; i < detail::kFileCount; ++i)
    if (name == detail::kFiles[i].name)
      return std::string_view(detail::kFiles[i].text, detail::kFiles[i].size);
  return std::nullopt;
}

std::optional<std::string> ReplacementPath(std::string_view name) {
  const std::string& dir = Directory();
  if (dir.empty()) return std::nullopt;
  std::string path = Engine::Files::Join(dir, name);
  if (!Engine::Files::Exists(path)) return std::nullopt;
  return path;
}

std::optional<std::string> Text(std::string_view name) {
  if (auto path = ReplacementPath(name)) {
    std::string error;
    auto text = Engine::Files::ReadAtMost(*path, kMaxTableBytes, &error);
    if (text && nlohmann::json::accept(*text)) return text;
    Engine::Log::Error("Cannot read the data table '" + *path + "' (" +
                       (text ? std::string("it is not JSON") : error) +
                       "); the built-in one is used");
  }
  if (auto builtIn = BuiltIn(name)) return std::string(*builtIn);
  return std::nullopt;
}

std::vector<std::string> Names() {
  std::vector<std::string> names;
  for (size_t i = 0; i < detail::kFileCount; ++i)
    names.emplace_back(detail::kFiles[i].name);
  return names;
}

void SetOverrideDirectory(std::string directory) {
  Directory() = std::move(directory);
}

const std::string& OverrideDirectory() {
  return Directory();
}

}  // namespace Content::Data
