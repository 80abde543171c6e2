// What the fuzz targets share: the engine's log kept off the console (the fuzzer's output is its
// own), a private data directory, and a check that stops the run on a broken promise.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/application.hpp"
#include "engine/core/log.hpp"

namespace FuzzSupport {

// Once per process: a quiet log and a fresh data directory (removed at exit), which is returned.
inline const std::string& Setup() {
  struct Directory {
    std::string path;
    Directory() {
      Engine::Log::SetConsoleEnabled(false);
      // Memory-backed where there is such a place: the stores flush every save to disk.
      const std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                             ? std::filesystem::path("/dev/shm")
                                             : std::filesystem::temp_directory_path();
      std::string tmpl = (base / "hg-fuzz-XXXXXX").string();
      path = ::mkdtemp(tmpl.data()) != nullptr ? tmpl : std::string("/tmp");
      Engine::Application::SetPersistentDataPath(path);
    }
    ~Directory() {
      std::error_code ec;
      if (path != "/tmp") std::filesystem::remove_all(path, ec);
    }
  };
  static const Directory dir;
  return dir.path;
}

// A promise of the reader that does not hold: the fuzzer keeps the input that broke it.
inline void Check(bool holds, const char* promise) {
  if (holds) return;
  std::fprintf(stderr, "broken promise: %s\n", promise);
  std::abort();
}

}  // namespace FuzzSupport
