// UI hit tests over 500 elements on 10 canvases: the plain query, and a query after one
// element moved (the element list is rebuilt first).
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "engine/core/core.hpp"
#include "engine/ui/ui.hpp"

using namespace Engine;

namespace {

// Ten canvases of fifty images each: a panel per canvas holding rows of buttons and labels.
std::vector<RectTransform*> Build(std::mt19937& rng) {
  std::uniform_real_distribution<float> x(0.0f, 980.0f), y(0.0f, 1820.0f);
  std::vector<RectTransform*> elements;
  for (int c = 0; c < 10; ++c) {
    GameObject* canvasGo = GameObject::CreateWith<RectTransform>("Canvas" + std::to_string(c));
    canvasGo->AddComponent<CanvasScaler>();
    canvasGo->AddComponent<Canvas>()->SetSortingOrder(c % 4);
    if (c % 3 == 0) canvasGo->AddComponent<CanvasGroup>();
    Transform* parent = canvasGo->GetTransform();
    for (int i = 0; i < 50; ++i) {
      GameObject* go = GameObject::CreateWith<RectTransform>("E", parent);
      auto* rt = static_cast<RectTransform*>(go->GetTransform());
      rt->SetAnchors({0, 0}, {0, 0});
      rt->SetPivot({0, 0});
      rt->SetSizeDelta({100, 100});
      rt->SetAnchoredPosition({x(rng), y(rng)});
      go->AddComponent<Image>()->SetRaycastTarget(i % 5 != 0);
      if (i % 2 == 0) go->AddComponent<Button>();
      elements.push_back(rt);
      if (i % 10 == 9) parent = rt;  // Some nesting.
    }
  }
  return elements;
}

std::vector<Vector2> Points(std::mt19937& rng) {
  std::uniform_real_distribution<float> x(0.0f, 1080.0f), y(0.0f, 1920.0f);
  std::vector<Vector2> out;
  for (int i = 0; i < 1024; ++i)
    out.emplace_back(x(rng), y(rng));
  return out;
}

void BM_UiRaycast500On10Canvases(benchmark::State& state) {
  Log::SetConsoleEnabled(false);
  World world;
  std::mt19937 rng(3);
  Build(rng);
  auto points = Points(rng);
  world.RunFrames(1);
  size_t i = 0, hits = 0;
  for (auto _ : state) {
    GameObject* hit = UI::Raycast(points[i++ & 1023]);
    hits += hit != nullptr ? 1 : 0;
    benchmark::DoNotOptimize(hit);
  }
  state.counters["hit_rate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_UiRaycast500On10Canvases)->Unit(benchmark::kMicrosecond);

void BM_UiRaycastAfterAMove500(benchmark::State& state) {
  Log::SetConsoleEnabled(false);
  World world;
  std::mt19937 rng(3);
  auto elements = Build(rng);
  auto points = Points(rng);
  world.RunFrames(1);
  size_t i = 0;
  RectTransform* mover = elements[17];
  for (auto _ : state) {
    mover->SetAnchoredPosition({static_cast<float>(i % 900), 500.0f});
    benchmark::DoNotOptimize(UI::Raycast(points[i++ & 1023]));
  }
}
BENCHMARK(BM_UiRaycastAfterAMove500)->Unit(benchmark::kMicrosecond);

}  // namespace
