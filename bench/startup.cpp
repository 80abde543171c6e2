// Start-up of the game executable run headless on a fresh data directory, from spawn to exit:
// to its first frame (--frames 1), and to the home scene (a script that quits once the launch
// screen has given way to home, after its four seconds of simulated time).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/game_process.hpp"

namespace {

void RunFresh(benchmark::State& state, const std::vector<std::string>& extra) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "hg-bench-startup";
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "home.jsonl") << "{\"wait_for\": \"HomeLauncher\", \"timeout\": 30}\n"
                                    << "{\"quit\": true}\n";
  std::vector<std::string> args = {"--headless", "--data-dir", (dir / "data").string()};
  for (const std::string& a : extra)
    args.push_back(a == "SCRIPT" ? (dir / "home.jsonl").string() : a);
  double cpu = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove_all(dir / "data");  // Every start is a first start.
    state.ResumeTiming();
    const BenchSupport::ProcessRun run = BenchSupport::RunGame(args);
    if (!run.ok) {
      state.SkipWithError("the game did not exit cleanly");
      break;
    }
    cpu += run.cpuSeconds;
  }
  if (state.iterations() > 0)
    state.counters["process_cpu_ms"] = cpu * 1000.0 / static_cast<double>(state.iterations());
  std::filesystem::remove_all(dir);
}

void BM_StartToFirstFrame(benchmark::State& state) {
  RunFresh(state, {"--frames", "1"});
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

void BM_StartToHome(benchmark::State& state) {
  RunFresh(state, {"--script", "SCRIPT"});
}
BENCHMARK(BM_StartToHome)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

}  // namespace
