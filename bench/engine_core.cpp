// Engine core costs: the frame's update fan-out, tween advancing and routine resumes, each beside
// the plain loop it should stay close to.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/core/core.hpp"
#include "engine/tween/tween.hpp"

using namespace Engine;

namespace {

int kCount = 10000;

class EmptyUpdate : public Behaviour {
 public:
  void Update() override { benchmark::ClobberMemory(); }
};

void BM_FrameOver10000Behaviours(benchmark::State& state) {
  Log::SetConsoleEnabled(false);
  World world;
  for (int i = 0; i < kCount; ++i)
    GameObject::Create("B")->AddComponent<EmptyUpdate>();
  world.RunFrames(2);
  for (auto _ : state)
    world.Step(1.0f / 60.0f);
  state.counters["ns_per_behaviour"] = benchmark::Counter(
      static_cast<double>(kCount),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameOver10000Behaviours)->Unit(benchmark::kMicrosecond);

// The same behaviours, called straight through their virtual Update.
void BM_PlainVirtualLoopOver10000(benchmark::State& state) {
  Log::SetConsoleEnabled(false);
  World world;
  std::vector<Behaviour*> list;
  for (int i = 0; i < kCount; ++i)
    list.push_back(GameObject::Create("B")->AddComponent<EmptyUpdate>());
  world.RunFrames(2);
  for (auto _ : state)
    for (Behaviour* b : list)
      b->Update();
  state.counters["ns_per_object"] = benchmark::Counter(
      static_cast<double>(kCount),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainVirtualLoopOver10000)->Unit(benchmark::kMicrosecond);

struct Item {
  float value;
  float from, to;
  float elapsed, duration;
  EaseFunction ease;
  void (*write)(Item&, float);
};

void WriteValue(Item& item, float v) {
  item.value = v;
}

void BM_Advance10000Tweens(benchmark::State& state) {
  Tweens::Reset();
  std::vector<float> values(kCount, 0.0f);
  for (int i = 0; i < kCount; ++i) {
    float* v = &values[static_cast<size_t>(i)];
    Tweens::To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 1e9f).SetEase(Ease::OutQuad);
  }
  for (auto _ : state) {
    Tweens::Update(1e-6f, 1e-6f);
    benchmark::DoNotOptimize(values.data());
  }
  state.counters["ns_per_tween"] = benchmark::Counter(
      static_cast<double>(kCount),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  Tweens::Reset();
}
BENCHMARK(BM_Advance10000Tweens)->Unit(benchmark::kMicrosecond);

void BM_BareEasingLoop10000(benchmark::State& state) {
  std::vector<Item> items(kCount);
  for (auto& it : items)
    it = {0.0f, 0.0f, 1.0f, 0.0f, 1e9f, GetEaseFunction(Ease::OutQuad), WriteValue};
  for (auto _ : state) {
    for (Item& it : items) {
      it.elapsed += 1e-6f;
      float e = it.ease(it.elapsed / it.duration);
      it.write(it, it.from + (it.to - it.from) * e);
    }
    benchmark::DoNotOptimize(items.data());
  }
  state.counters["ns_per_item"] = benchmark::Counter(
      static_cast<double>(kCount),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BareEasingLoop10000)->Unit(benchmark::kMicrosecond);

class Host : public Behaviour {};

Routine WaitFrames(int64_t* resumes) {
  for (;;) {
    co_await NextFrame();
    ++*resumes;
  }
}

void BM_RoutineResume(benchmark::State& state) {
  Log::SetConsoleEnabled(false);
  World world;
  Host* host = GameObject::Create("H")->AddComponent<Host>();
  int64_t resumes = 0;
  const int routines = static_cast<int>(state.range(0));
  for (int i = 0; i < routines; ++i)
    host->StartRoutine(WaitFrames(&resumes));
  for (auto _ : state)
    world.Step(1.0f / 60.0f);
  state.counters["ns_per_resume"] = benchmark::Counter(
      static_cast<double>(routines),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RoutineResume)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

// HG_BENCH_COUNT overrides the object count, to see where caches stop helping.
static const bool kCountFromEnv = [] {
  if (const char* c = std::getenv("HG_BENCH_COUNT")) kCount = std::atoi(c);
  return true;
}();
