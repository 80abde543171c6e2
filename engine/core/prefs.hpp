// The preference store: string, integer and float values by key in one file in the data directory.
// Loaded on first use; written on Save (atomically) and when the application quits.
#pragma once

#include <string>
#include <string_view>

namespace Engine {

class Prefs {
 public:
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
