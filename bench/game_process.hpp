// Runs the game executable as a child process for the benchmarks that measure the real process:
// its wall time, its CPU time and its context switches (all its threads together).
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <vector>

extern char** environ;

namespace BenchSupport {

struct ProcessRun {
  bool ok = false;  // Started and exited with status 0.
  int status = -1;
  double wallSeconds = 0.0;
  double cpuSeconds = 0.0;  // User and system time of every thread.
  long voluntarySwitches = 0, involuntarySwitches = 0;
};

// Runs HG_GAME_PATH with `args`, its standard output to `outFile` (/dev/null when empty).
inline ProcessRun RunGame(const std::vector<std::string>& args, const std::string& outFile = "") {
  std::vector<std::string> all = {HG_GAME_PATH};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, outFile.empty() ? "/dev/null" : outFile.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ProcessRun run;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.ok = run.status == 0;
    auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec * 1e-6; };
    run.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    run.voluntarySwitches = usage.ru_nvcsw;
    run.involuntarySwitches = usage.ru_nivcsw;
  }
  posix_spawn_file_actions_destroy(&files);
  return run;
}

}  // namespace BenchSupport
