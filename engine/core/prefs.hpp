// The preference store: string, integer and float values by key in one file in the data directory.
// Loaded on first use; written on Save (atomically) and when the application quits. An entry of
// the file that cannot be read is left out (with a warning), never the others; a file that
// cannot be read at all, or that is over the size limit, gives an empty store. Either way the
// file as it was is kept aside (prefs.json.bad) before the next save replaces it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Engine {

class Prefs {
 public:
  // A file larger than this is not read: far above any store of painted hands, and small enough
  // that reading it costs a few tens of MB at most.
  static constexpr size_t kMaxFileBytes = size_t{16} << 20;
  static constexpr int kKeptBadFiles = 3;

  static void SetString(std::string_view key, std::string_view value);
  static std::string GetString(std::string_view key, std::string_view defaultValue = "");
  static void SetInt(std::string_view key, int value);
  static int GetInt(std::string_view key, int defaultValue = 0);
  static void SetFloat(std::string_view key, float value);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  // Writes the file: temporary file, flushed to disk, renamed over the old one. False on failure.
  static bool Save();
  // Forgets the in-memory values; the next access reads the file again (as after a restart).
  static void Reload();
  static std::string FilePath();
};

}  // namespace Engine
