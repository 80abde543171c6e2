// The tick scheduler's fan-out over 10,000 subscribed framework behaviours, beside a plain loop
// making the same virtual calls on the same objects; the ratio of the two is reported in one run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "engine/core/core.hpp"
#include "framework/core/base_mono.hpp"
#include "framework/core/ticker.hpp"

using namespace Engine;
using Quillmoor::Core::BaseMono;
using Quillmoor::Core::IEntity;
using Quillmoor::Core::Ticker;

namespace {

constexpr int kCount = 10000;

class Counting : public BaseMono {
 public:
  int ticks = 0;
  void Tick() override {
    ++ticks;
    benchmark::ClobberMemory();
  }
};

struct Setup {
  World world;
  Ticker* ticker = nullptr;
  std::vector<IEntity*> entities;
  Setup() {
    Log::SetConsoleEnabled(false);
    ticker = Assets::Create<Ticker>("Ticker");
    for (int i = 0; i < kCount; ++i) {
      GameObject* go = GameObject::Create("B");
      go->SetActive(false);
      auto* c = go->AddComponent<Counting>();
      c->ticker = ticker;
      c->tick = true;
      go->SetActive(true);
      entities.push_back(c);
    }
    world.RunFrames(2);
  }
};

void BM_TickerFanOutOver10000(benchmark::State& state) {
  Setup s;
  for (auto _ : state)
    s.ticker->Tick();
  state.counters["ns_per_subscriber"] = benchmark::Counter(
      kCount, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TickerFanOutOver10000)->Unit(benchmark::kMicrosecond);

void BM_PlainVirtualTickOver10000(benchmark::State& state) {
  Setup s;
  for (auto _ : state)
    for (IEntity* e : s.entities)
      e->Tick();
  state.counters["ns_per_object"] = benchmark::Counter(
      kCount, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainVirtualTickOver10000)->Unit(benchmark::kMicrosecond);

// Both, interleaved in one run, so the ratio is not skewed by the machine's state between runs.
void BM_TickerToPlainRatio(benchmark::State& state) {
  Setup s;
  using Clock = std::chrono::steady_clock;
  double ticker = 0.0, plain = 0.0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    s.ticker->Tick();
    auto t1 = Clock::now();
    for (IEntity* e : s.entities)
      e->Tick();
    auto t2 = Clock::now();
    ticker += std::chrono::duration<double, std::nano>(t1 - t0).count();
    plain += std::chrono::duration<double, std::nano>(t2 - t1).count();
  }
  const double n = static_cast<double>(state.iterations()) * kCount;
  state.counters["ticker_ns_per_subscriber"] = ticker / n;
  state.counters["plain_ns_per_subscriber"] = plain / n;
  state.counters["ratio"] = plain > 0 ? ticker / plain : 0.0;
}
BENCHMARK(BM_TickerToPlainRatio)->Unit(benchmark::kMicrosecond);

}  // namespace
