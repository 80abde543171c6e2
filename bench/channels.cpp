// A channel raise to 8 listener components whose responses call a member function.
#include <benchmark/benchmark.h>

#include "engine/core/core.hpp"
#include "framework/events/events.hpp"

using namespace Engine;
using namespace Quillmoor::Events;

namespace {

constexpr int kListeners = 8;

class Sink : public Behaviour {
 public:
  float sum = 0.0f;
  int pings = 0;
  void Add(float v) { sum += v; }
  void Ping() { ++pings; }
};

void BM_FloatRaiseTo8Listeners(benchmark::State& state) {
  Log::SetConsoleEnabled(false);
  World world;
  auto* channel = Assets::Create<FloatEvent>("Floats");
  auto* sink = GameObject::Create("Sink")->AddComponent<Sink>();
  for (int i = 0; i < kListeners; ++i) {
    GameObject* go = GameObject::Create("L");
    go->SetActive(false);
    auto* l = go->AddComponent<FloatEventListener>();
    l->event = channel;
    l->response.Bind(sink, &Sink::Add);
    go->SetActive(true);
  }
  for (auto _ : state) {
    channel->Raise(1.0f);
    benchmark::DoNotOptimize(sink->sum);
  }
  state.counters["ns_per_listener"] = benchmark::Counter(
      kListeners, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FloatRaiseTo8Listeners);

void BM_PlainRaiseTo8Listeners(benchmark::State& state) {
  Log::SetConsoleEnabled(false);
  World world;
  auto* channel = Assets::Create<Event>("Plain");
  auto* sink = GameObject::Create("Sink")->AddComponent<Sink>();
  for (int i = 0; i < kListeners; ++i) {
    GameObject* go = GameObject::Create("L");
    go->SetActive(false);
    auto* l = go->AddComponent<EventListener>();
    l->event = channel;
    l->response.Bind(sink, &Sink::Ping);
    go->SetActive(true);
  }
  for (auto _ : state) {
    channel->Raise();
    benchmark::DoNotOptimize(sink->pings);
  }
  state.counters["ns_per_listener"] = benchmark::Counter(
      kListeners, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainRaiseTo8Listeners);

}  // namespace
