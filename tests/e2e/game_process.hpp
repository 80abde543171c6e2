// Runs the game executable as a child process for end-to-end tests.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace TestSupport {

struct GameRun {
  int exitCode = -1;
  std::string output;  // stdout and stderr together.
};

// The virtual display windowed runs use (CI has no screen). The software GL driver keeps some
// memory to the end of the process, which a sanitizer build would report as ours.
inline const char* const kVirtualDisplay =
    "ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1080x1920x24'";

inline std::string ShellQuote(const std::string& s) {
  std::string out = "'";
  for (char c : s)
    out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Runs the game with `args` and waits for it; `wrapper` is a shell command to run it under.
inline GameRun RunGame(const std::vector<std::string>& args, const std::string& wrapper = "") {
  std::string cmd = "env ALSOFT_DRIVERS=null " + wrapper + " " + ShellQuote(HG_GAME_PATH);
  for (const auto& a : args)
    cmd += " " + ShellQuote(a);
  cmd += " 2>&1 </dev/null";
  GameRun run;
  FILE* pipe = ::popen(cmd.c_str(), "r");
  if (pipe == nullptr) return run;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0)
    run.output.append(buf.data(), n);
  const int status = ::pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace TestSupport
