// The engine log: information, warning and error lines to the console, a file and test captures.
// Safe to call from any thread; sinks run under one lock, so they must not log themselves.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class LogLevel { Info, Warning, Error };

const char* LogLevelName(LogLevel level);

struct LogEntry {
  LogLevel level;
  std::string message;
};

class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;

  static void Info(std::string_view message) { Write(LogLevel::Info, message); }
  static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
  static void Error(std::string_view message) { Write(LogLevel::Error, message); }
  static void Write(LogLevel level, std::string_view message);

  // Console output: warnings and errors to stderr, information to stdout.
  static void SetConsoleEnabled(bool enabled);
  static void SetConsoleMinLevel(LogLevel level);
  // Every line with its level goes to this file from now on; false when it cannot be opened.
  static bool OpenFile(const std::string& path);
  static void CloseFile();

  // Returns an id for RemoveSink.
  static int AddSink(Sink sink);
  static void RemoveSink(int id);

  // Errors written since the process started (the autoplay bot fails on any).
  static int ErrorCount();
};

// Captures every line written while it lives; by default keeps them off the console.
class LogCapture {
 public:
  explicit LogCapture(bool muteConsole = true);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogEntry> Entries() const;
  // Whether a line containing `text` (at `level`, when given) was written.
  bool Contains(std::string_view text) const;
  bool Contains(LogLevel level, std::string_view text) const;
  int Count(LogLevel level) const;
  void Clear();

 private:
  struct State;
  State* state_;
  int sinkId_;
  bool restoreConsole_;
};

}  // namespace Engine
