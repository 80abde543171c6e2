// The engine log: sinks behind one mutex so worker threads can log safely.
#include "engine/core/log.hpp"

#include <cstdio>
#include <map>
#include <memory>
#include <mutex>

namespace Engine {

namespace {

struct LogState {
  std::mutex mutex;
  bool console = true;
  LogLevel consoleMin = LogLevel::Info;
  std::FILE* file = nullptr;
  std::map<int, Log::Sink> sinks;
  int nextSinkId = 1;
  int errors = 0;
};

LogState& State() {
  static LogState* state = new LogState();  // Never destroyed: logging may happen during exit.
  return *state;
}

void Put(std::FILE* out, std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), out);
  std::fputc('\n', out);
}

}  // namespace

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "info";
}

void Log::Write(LogLevel level, std::string_view message) {
  LogState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (level == LogLevel::Error) ++s.errors;
  if (s.console && level >= s.consoleMin) {
    // stdio rather than streams: the browser build then links none of the locale machinery.
    std::FILE* out = level == LogLevel::Info ? stdout : stderr;
    if (level != LogLevel::Info) std::fprintf(out, "[%s] ", LogLevelName(level));
    Put(out, message);
    if (level != LogLevel::Info) std::fflush(out);
  }
  if (s.file != nullptr) {
    std::fprintf(s.file, "[%s] ", LogLevelName(level));
    Put(s.file, message);
    std::fflush(s.file);
  }
  for (auto& [id, sink] : s.sinks)
    sink(level, message);
}

void Log::SetConsoleEnabled(bool enabled) {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().console = enabled;
}

void Log::SetConsoleMinLevel(LogLevel level) {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().consoleMin = level;
}

bool Log::OpenFile(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "we");
  if (file == nullptr) return false;
  std::lock_guard<std::mutex> lock(State().mutex);
  if (State().file != nullptr) std::fclose(State().file);
  State().file = file;
  return true;
}

void Log::CloseFile() {
  std::lock_guard<std::mutex> lock(State().mutex);
  if (State().file != nullptr) std::fclose(State().file);
  State().file = nullptr;
}

int Log::AddSink(Sink sink) {
  std::lock_guard<std::mutex> lock(State().mutex);
  int id = State().nextSinkId++;
  State().sinks[id] = std::move(sink);
  return id;
}

void Log::RemoveSink(int id) {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().sinks.erase(id);
}

int Log::ErrorCount() {
  std::lock_guard<std::mutex> lock(State().mutex);
  return State().errors;
}

struct LogCapture::State {
  std::mutex mutex;
  std::vector<LogEntry> entries;
};

LogCapture::LogCapture(bool muteConsole) : state_(new State()), restoreConsole_(false) {
  State* st = state_;
  sinkId_ = Log::AddSink([st](LogLevel level, std::string_view message) {
    std::lock_guard<std::mutex> lock(st->mutex);
    st->entries.push_back({level, std::string(message)});
  });
  if (muteConsole) {
    std::lock_guard<std::mutex> lock(Engine::State().mutex);
    restoreConsole_ = Engine::State().console;
    Engine::State().console = false;
  }
}

LogCapture::~LogCapture() {
  Log::RemoveSink(sinkId_);
  if (restoreConsole_) Log::SetConsoleEnabled(true);
  delete state_;
}

std::vector<LogEntry> LogCapture::Entries() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->entries;
}

bool LogCapture::Contains(std::string_view text) const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  for (const auto& e : state_->entries)
    if (e.message.find(text) != std::string::npos) return true;
  return false;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  for (const auto& e : state_->entries)
    if (e.level == level && e.message.find(text) != std::string::npos) return true;
  return false;
}

int LogCapture::Count(LogLevel level) const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  int n = 0;
  for (const auto& e : state_->entries)
    n += e.level == level;
  return n;
}

void LogCapture::Clear() {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->entries.clear();
}

}  // namespace Engine
