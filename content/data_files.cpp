// Looking data tables and baked animation files up: the override directory first, then the
// built-in copies.
#include "content/data_files.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/files.hpp"
#include "engine/core/log.hpp"

namespace Content::Data {

namespace {

// Tables are small; anything larger is not one. Baked textures are larger, within reason.
constexpr size_t kMaxTableBytes = size_t{1} << 20;
constexpr size_t kMaxBakedBytes = size_t{16} << 20;

// Held in a function-local static, so it is constructed on first use and starts empty, which means
// no replacements.
std::string& Directory() {
  static std::string directory;
  return directory;
}

// The override directory's copy of `name`, when it holds one that can be read.
std::optional<std::string> Replacement(std::string_view name, size_t limit, const char* what) {
  // No replacement is the ordinary case and passes silently; only a file that exists but fails to
  // read, or exceeds the limit, is logged.
  const std::optional<std::string> path = ReplacementPath(name);
  if (!path) return std::nullopt;
  std::string error;
  if (auto text = Engine::Files::ReadAtMost(*path, limit, &error)) return text;
  Engine::Log::Error(std::string("Cannot read the ") + what + " '" + *path + "' (" + error +
                     "); the built-in one is used");
  return std::nullopt;
}

// Linear scan for an exact name match. The view points into the table's own text with its stored
// length, so nothing is copied.
std::optional<std::string_view> Find(const detail::EmbeddedFile* files, size_t count,
                                     std::string_view name) {
  for (size_t i = 0; i < count; ++i)
    if (name == files[i].name) return std::string_view(files[i].text, files[i].size);
  return std::nullopt;
}

}  // namespace

std::optional<std::string_view> BuiltIn(std::string_view name) {
  return Find(detail::kFiles, detail::kFilesCount, name);
}

// Tests existence only, so a path can come back for a file that Text() then rejects as unreadable
// or not JSON.
std::optional<std::string> ReplacementPath(std::string_view name) {
  const std::string& dir = Directory();
  if (dir.empty()) return std::nullopt;
  std::string path = Engine::Files::Join(dir, name);
  if (!Engine::Files::Exists(path)) return std::nullopt;
  return path;
}

std::optional<std::string> Text(std::string_view name) {
  if (auto replaced = Replacement(name, kMaxTableBytes, "data table")) {
    // accept() checks syntax without throwing or building a document; a well-formed table with
    // unexpected contents still replaces the built-in one.
    if (nlohmann::json::accept(*replaced)) return replaced;
    Engine::Log::Error("Cannot read the data table '" + ReplacementPath(name).value_or("") +
                       "' (it is not JSON); the built-in one is used");
  }
  if (auto builtIn = BuiltIn(name)) return std::string(*builtIn);
  return std::nullopt;
}

// Unlike Text(), the replacement's contents are not checked, only its size.
std::optional<std::string> BakedFile(std::string_view name) {
  if (auto replaced = Replacement(name, kMaxBakedBytes, "baked animation file")) return replaced;
  if (auto builtIn = Find(detail::kBakedFiles, detail::kBakedFilesCount, name))
    return std::string(*builtIn);
  return std::nullopt;
}

// Nothing is sorted here: the order is that of kFiles, and override files add no names.
std::vector<std::string> Names() {
  std::vector<std::string> names;
  for (size_t i = 0; i < detail::kFilesCount; ++i)
    names.emplace_back(detail::kFiles[i].name);
  return names;
}

// Lookups cache nothing, so the next one uses the new directory, while texts already returned are
// copies and stay as they were.
void SetOverrideDirectory(std::string directory) {
  Directory() = std::move(directory);
}

const std::string& OverrideDirectory() {
  return Directory();
}

}  // namespace Content::Data
