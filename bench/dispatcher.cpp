// The game dispatcher's post to 8 callbacks, beside calling the same 8 callbacks directly, so the
// dispatcher's own cost per callback shows.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "engine/core/core.hpp"
#include "game/dispatcher/event_dispatcher.hpp"

using namespace Engine;

namespace {

constexpr int kCallbacks = 8;

void BM_PostEventTo8Callbacks(benchmark::State& state) {
  Log::SetConsoleEnabled(false);
  World world;
  Ref<GameObject> host = GameObject::Create("GameManager");
  EventDispatcher::SetHost([host] { return host.Get(); });
  EventDispatcher* d = EventDispatcher::Instance();
  int counter = 0;
  std::vector<EventCallback> callbacks;
  for (int i = 0; i < kCallbacks; ++i) {
    callbacks.emplace_back([&counter](const std::any&) { ++counter; });
    d->RegisterListener(EventID::PlayAudio, callbacks.back());
  }
  const std::any payload = 3;
  using Clock = std::chrono::steady_clock;
  double post = 0.0, direct = 0.0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    d->PostEvent(EventID::PlayAudio, payload);
    auto t1 = Clock::now();
    for (const EventCallback& c : callbacks)
      c(payload);
    auto t2 = Clock::now();
    benchmark::DoNotOptimize(counter);
    post += std::chrono::duration<double, std::nano>(t1 - t0).count();
    direct += std::chrono::duration<double, std::nano>(t2 - t1).count();
  }
  const double n = static_cast<double>(state.iterations()) * kCallbacks;
  state.counters["post_ns_per_callback"] = post / n;
  state.counters["direct_ns_per_callback"] = direct / n;
  state.counters["overhead_ns_per_callback"] = (post - direct) / n;
  EventDispatcher::SetHost(nullptr);
}
BENCHMARK(BM_PostEventTo8Callbacks);

}  // namespace
