// Looking data tables up: the override directory first, then the built-in copies.
#include "content/data_files.hpp"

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

std::optional<std::string> Text(std::string_view name) {
  const std::string& dir = Directory();
  if (!dir.empty()) {
    const std::string path = Engine::Files::Join(dir, name);
    if (Engine::Files::Exists(path)) {
      std::string error;
      if (auto text = Engine::Files::ReadAtMost(path, kMaxTableBytes, &error)) return text;
      Engine::Log::Error("Cannot read the data table '" + path + "' (" + error +
                         "); the built-in one is used");
    }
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
