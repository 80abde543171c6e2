// The autoplay bot playing levels headless from a fresh data directory, as its own process: 20
// levels for wall time against game time (how much faster than real time the game runs), the
// process's peak memory and its resident memory after level 5 and level 20; and a soak of 500
// levels for resident memory after levels 20, 100 and 500 (which should stay flat) and any error
// line of the run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct BotRun {
  double wallSeconds = 0, gameSeconds = 0, peakMb = 0;
  std::vector<double> residentMb;   // After each level.
  std::vector<std::string> errors;  // The log's error lines.
};

// Lets the bot play `levels` levels; nothing (and the reason in `why`) when it does not finish.
std::optional<BotRun> PlayBot(int levels, std::string* why) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "hg-bench-autoplay";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string log = (dir / "game.log").string(), out = (dir / "out.txt").string();
  std::vector<std::string> args = {HG_GAME_PATH, "--headless",
                                   "--autoplay", std::to_string(levels),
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
  const int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  if (spawned != 0) {
    *why = "cannot start the game";
    return std::nullopt;
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  BotRun run;
  run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;

  const std::string all = ReadText(log), summary = ReadText(out);
  for (std::istringstream lines(all); !lines.eof();) {
    std::string line;
    std::getline(lines, line);
    if (line.starts_with("[error]")) run.errors.push_back(line);
  }
  // One "leaving the result" line per level, with the resident memory then.
  const std::regex memory(R"(Autoplay: leaving the result by \w+; resident memory (\d+) kB)");
  for (std::sregex_iterator it(all.begin(), all.end(), memory), end; it != end; ++it)
    run.residentMb.push_back(std::stod((*it)[1]) / 1024.0);
  std::smatch times;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    *why = "the bot did not finish its levels (see hg-bench-autoplay/out.txt)";
    for (const std::string& e : run.errors)
      std::fprintf(stderr, "%s\n", e.c_str());
    return std::nullopt;
  }
  if (run.residentMb.size() != static_cast<size_t>(levels) ||
      !std::regex_search(summary, times, std::regex(R"((\d+) s of game time in)"))) {
    *why = "the bot's report is not what was expected";
    return std::nullopt;
  }
  run.gameSeconds = std::stod(times[1]);
  std::filesystem::remove_all(dir);
  return run;
}

// One iteration's run, timed; nothing when the iteration is skipped (with the reason).
std::optional<BotRun> PlayOrSkip(benchmark::State& state, int levels) {
  std::string why;
  std::optional<BotRun> run = PlayBot(levels, &why);
  if (run)
    state.SetIterationTime(run->wallSeconds);
  else
    state.SkipWithError(why.c_str());
  return run;
}

void BM_Autoplay20Levels(benchmark::State& state) {
  constexpr int kLevels = 20;
  for (auto _ : state) {
    std::optional<BotRun> run = PlayOrSkip(state, kLevels);
    if (!run) break;
    state.counters["game_s"] = run->gameSeconds;
    state.counters["wall_ms_per_level"] = run->wallSeconds * 1000.0 / kLevels;
    state.counters["wall_ms_per_game_s"] = run->wallSeconds * 1000.0 / run->gameSeconds;
    state.counters["speedup"] = run->gameSeconds / run->wallSeconds;
    state.counters["peak_MB"] = run->peakMb;
    state.counters["rss_level5_MB"] = run->residentMb[4];
    state.counters["rss_level20_MB"] = run->residentMb[kLevels - 1];
    state.counters["growth_5_to_20_MB"] = run->residentMb[kLevels - 1] - run->residentMb[4];
  }
}
BENCHMARK(BM_Autoplay20Levels)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

// Saves, scene loads and screens 500 times over: memory that grows shows here first.
void BM_Soak500Levels(benchmark::State& state) {
  constexpr int kLevels = 500;
  for (auto _ : state) {
    std::optional<BotRun> run = PlayOrSkip(state, kLevels);
    if (!run) break;
    const double at20 = run->residentMb[19], at100 = run->residentMb[99],
                 at500 = run->residentMb[499];
    state.counters["rss_level20_MB"] = at20;
    state.counters["rss_level100_MB"] = at100;
    state.counters["rss_level500_MB"] = at500;
    state.counters["growth_20_to_500_pct"] = (at500 - at20) * 100.0 / at20;
    state.counters["peak_MB"] = run->peakMb;
    state.counters["error_lines"] = static_cast<double>(run->errors.size());
    for (const std::string& e : run->errors)
      std::fprintf(stderr, "%s\n", e.c_str());
  }
}
BENCHMARK(BM_Soak500Levels)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

}  // namespace
