// Start-up: the game executable run headless for one frame, from spawn to exit.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

void BM_GameHeadlessOneFrame(benchmark::State& state) {
  const std::string dir = (std::filesystem::temp_directory_path() / "hg-bench-startup").string();
  std::filesystem::create_directories(dir);
  std::vector<std::string> args = {HG_GAME_PATH, "--headless", "--frames", "1", "--data-dir", dir};
  std::vector<char*> argv;
  for (auto& a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  for (auto _ : state) {
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ) != 0) {
      state.SkipWithError("cannot start the game");
      break;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the game did not exit cleanly");
      break;
    }
  }
  posix_spawn_file_actions_destroy(&quiet);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_GameHeadlessOneFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
