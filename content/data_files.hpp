// The content's data tables (content/data/*.json), compiled into the game so every build finds
// them; a directory given at start-up may hold replacements read from disk instead.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Content::Data {

// The table's text by file name ("ads.json"): the replacement's when the override directory
// holds one that can be read and is JSON, otherwise (logged, naming the file) the built-in one.
// Nothing for a name that is neither.
std::optional<std::string> Text(std::string_view name);
// Where the replacement of a table is, when the override directory holds one.
std::optional<std::string> ReplacementPath(std::string_view name);
// The built-in text only; nothing for an unknown name.
std::optional<std::string_view> BuiltIn(std::string_view name);
// The built-in tables' names, sorted.
std::vector<std::string> Names();

// A baked animation file (content/baked: the position textures and their clip lists, written by
// app/bake): the override directory's copy when it holds one, otherwise the built-in one.
// Nothing for a name that is neither.
std::optional<std::string> BakedFile(std::string_view name);

// Replacement tables are looked for here from now on; empty turns the replacements off.
void SetOverrideDirectory(std::string directory);
const std::string& OverrideDirectory();

namespace detail {
struct EmbeddedFile {
  const char* name;
  const char* text;
  size_t size;
};
extern const EmbeddedFile kFiles[];
extern const size_t kFilesCount;
extern const EmbeddedFile kBakedFiles[];
extern const size_t kBakedFilesCount;
}  // namespace detail

}  // namespace Content::Data
