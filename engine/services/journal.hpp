// An append-only file of JSON lines in the data directory: what a service stand-in would have sent.
#pragma once

#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

namespace Engine::Services {

class Journal {
 public:
  // `path` is the file; its directory is created on the first write.
  explicit Journal(std::string path);
  ~Journal();
  Journal(const Journal&) = delete;
  Journal& operator=(const Journal&) = delete;

  // Appends one line (a newline is added) and flushes it. When the file cannot be written the
  // failure is logged once and the line is dropped; later lines try again. Any thread.
  bool Append(std::string_view line);
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  std::mutex mutex_;
  std::FILE* file_ = nullptr;
  bool failureLogged_ = false;
};

// The current UTC time as "YYYY-MM-DDTHH:MM:SS.mmmZ" on the game's clock.
std::string JournalTimestamp();

}  // namespace Engine::Services
