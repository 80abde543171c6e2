// Journals of JSON lines.
#include "engine/services/journal.hpp"

#include <cerrno>
#include <cmath>
#include <cstring>

#include "engine/core/clock.hpp"
#include "engine/core/files.hpp"
#include "engine/core/log.hpp"

namespace Engine::Services {

Journal::Journal(std::string path) : path_(std::move(path)) {}

Journal::~Journal() {
  if (file_ != nullptr) std::fclose(file_);
}

bool Journal::Append(std::string_view line) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (file_ == nullptr) {
    std::string error;
    Files::CreateDirectories(Files::DirectoryOf(path_), &error);
    file_ = std::fopen(path_.c_str(), "ab");
    if (file_ == nullptr) {
      if (!failureLogged_) {
        failureLogged_ = true;
        Log::Error("Cannot write the service journal '" + path_ + "': " + std::strerror(errno) +
                   "; its entries are dropped");
      }
      return false;
    }
  }
  bool ok = std::fwrite(line.data(), 1, line.size(), file_) == line.size() &&
            std::fputc('\n', file_) != EOF && std::fflush(file_) == 0;
  if (!ok) {
    if (!failureLogged_) {
      failureLogged_ = true;
      Log::Error("Cannot write the service journal '" + path_ + "': " + std::strerror(errno) +
                 "; its entries are dropped");
    }
    std::fclose(file_);
    file_ = nullptr;
  }
  return ok;
}

std::string JournalTimestamp() {
  double now = UtcClock::NowSeconds();
  double whole = std::floor(now);
  std::string iso = UtcClock::FormatIso8601(whole);  // "YYYY-MM-DDTHH:MM:SSZ"
  char ms[8];
  std::snprintf(ms, sizeof ms, ".%03d", static_cast<int>((now - whole) * 1000.0) % 1000);
  iso.insert(iso.size() - 1, ms);
  return iso;
}

}  // namespace Engine::Services
