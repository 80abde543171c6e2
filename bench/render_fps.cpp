// Frames a second of the demo scene in a 1080 x 1920 window with the GL ES 3 renderer, without
// and with 2,000 baked figures, and with 0, 2 or 4 samples of multisampling: each iteration is
// one whole frame (events, step, draw, swap).
// Needs a display: run it under xvfb-run -a -s "-screen 0 1080x1920x24" where there is none
// (software GL, no goal there).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "app/host.hpp"
#include "content/demo/demo.hpp"
#include "engine/core/core.hpp"
#include "engine/render/renderer.hpp"

namespace {

void BM_DemoFrameInWindow(benchmark::State& state) {
  Engine::Log::SetConsoleEnabled(false);
  App::Options options;
  options.width = 1080;
  options.height = 1920;
  options.msaa = static_cast<int>(state.range(1));
  App::ApplyOptions(options);
  Engine::World world;
  App::Host host(options);
  std::string error;
  if (!host.Start(world, &error)) {
    state.SkipWithError(("no window (run under xvfb-run): " + error).c_str());
    return;
  }
  Content::Demo::Start(static_cast<int>(state.range(0)));
  for (int i = 0; i < 10; ++i)
    host.Frame(world);
  for (auto _ : state)
    host.Frame(world);
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["draw_calls"] = Engine::Renderer::LastFrame().DrawCalls();
  state.counters["baked_figures"] = static_cast<double>(state.range(0));
  state.counters["msaa"] = static_cast<double>(state.range(1));
}
// Without and with a crowd of 2,000 baked figures (instanced, a draw per look), by samples.
BENCHMARK(BM_DemoFrameInWindow)
    ->ArgsProduct({{0, 2000}, {0, 2, 4}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);

}  // namespace
