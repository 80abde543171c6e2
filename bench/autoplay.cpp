// The autoplay bot playing 20 levels headless from a fresh data directory, as its own process:
// wall time against game time (how much faster than real time the game runs), the process's
// peak memory, and its resident memory after level 5 and after level 20 (which should not grow).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kLevels = 20;

void BM_Autoplay20Levels(benchmark::State& state) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "hg-bench-autoplay";
  for (auto _ : state) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string log = (dir / "game.log").string(), out = (dir / "out.txt").string();
    std::vector<std::string> args = {HG_GAME_PATH, "--headless",
                                     "--autoplay", std::to_string(kLevels),
                                     "--data-dir", (dir / "data").string(),
                                     "--log",      log};
    std::vector<char*> argv;
    for (auto& a : args)
      argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ) != 0) {
      state.SkipWithError("cannot start the game");
      break;
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&files);
    state.SetIterationTime(wall);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the bot did not finish its levels (see hg-bench-autoplay/out.txt)");
      break;
    }

    std::ifstream logFile(log);
    std::stringstream text;
    text << logFile.rdbuf();
    const std::string all = text.str();
    // One "leaving the result" line per level, with the resident memory then.
    std::vector<double> residentMb;
    const std::regex memory(R"(Autoplay: leaving the result by \w+; resident memory (\d+) kB)");
    for (std::sregex_iterator it(all.begin(), all.end(), memory), end; it != end; ++it)
      residentMb.push_back(std::stod((*it)[1]) / 1024.0);
    std::smatch times;
    std::ifstream outFile(out);
    std::stringstream outText;
    outText << outFile.rdbuf();
    const std::string summary = outText.str();
    if (residentMb.size() != kLevels ||
        !std::regex_search(summary, times, std::regex(R"((\d+) s of game time in)"))) {
      state.SkipWithError("the bot's report is not what was expected");
      break;
    }
    const double game = std::stod(times[1]);
    state.counters["game_s"] = game;
    state.counters["wall_ms_per_level"] = wall * 1000.0 / kLevels;
    state.counters["wall_ms_per_game_s"] = wall * 1000.0 / game;
    state.counters["speedup"] = game / wall;
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    state.counters["rss_level5_MB"] = residentMb[4];
    state.counters["rss_level20_MB"] = residentMb[kLevels - 1];
    state.counters["growth_5_to_20_MB"] = residentMb[kLevels - 1] - residentMb[4];
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_Autoplay20Levels)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

}  // namespace
