// Ray casts over 1,000 colliders of mixed shapes: static, with one collider moving per cast
// (the broad phase refreshes), and with every collider moved once per frame.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "engine/core/core.hpp"
#include "engine/physics/physics.hpp"

using namespace Engine;

namespace {

constexpr int kColliders = 1000;

// Colliders scattered through a 100-unit cube, each about a unit across.
std::vector<GameObject*> Scatter(std::mt19937& rng) {
  std::uniform_real_distribution<float> pos(-50.0f, 50.0f);
  std::uniform_real_distribution<float> angle(0.0f, 360.0f);
  std::vector<GameObject*> out;
  for (int i = 0; i < kColliders; ++i) {
    GameObject* go = GameObject::Create("C");
    go->GetTransform()->SetPosition({pos(rng), pos(rng), pos(rng)});
    go->GetTransform()->SetEulerAngles({angle(rng), angle(rng), 0});
    switch (i % 3) {
      case 0:
        go->AddComponent<BoxCollider>();
        break;
      case 1:
        go->AddComponent<SphereCollider>();
        break;
      default:
        go->AddComponent<CapsuleCollider>();
        break;
    }
    out.push_back(go);
  }
  return out;
}

std::vector<Ray> Rays(std::mt19937& rng, int n) {
  std::uniform_real_distribution<float> pos(-60.0f, 60.0f);
  std::uniform_real_distribution<float> dir(-1.0f, 1.0f);
  std::vector<Ray> rays;
  for (int i = 0; i < n; ++i)
    rays.emplace_back(Vector3(pos(rng), pos(rng), -60.0f), Vector3(dir(rng), dir(rng), 1.0f));
  return rays;
}

void BM_RaycastStatic1000(benchmark::State& state) {
  Log::SetConsoleEnabled(false);
  World world;
  std::mt19937 rng(7);
  Scatter(rng);
  auto rays = Rays(rng, 1024);
  size_t i = 0, hits = 0;
  RaycastHit hit;
  for (auto _ : state) {
    hits += Physics::Raycast(rays[i++ & 1023], hit, 200.0f) ? 1 : 0;
    benchmark::DoNotOptimize(hit);
  }
  state.counters["hit_rate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RaycastStatic1000)->Unit(benchmark::kMicrosecond);

void BM_RaycastAll1000(benchmark::State& state) {
  Log::SetConsoleEnabled(false);
  World world;
  std::mt19937 rng(7);
  Scatter(rng);
  auto rays = Rays(rng, 1024);
  size_t i = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(Physics::RaycastAll(rays[i++ & 1023], 200.0f));
}
BENCHMARK(BM_RaycastAll1000)->Unit(benchmark::kMicrosecond);

// One collider moves before every cast, so every cast checks all 1,000 transforms.
void BM_RaycastWithOneMoving1000(benchmark::State& state) {
  Log::SetConsoleEnabled(false);
  World world;
  std::mt19937 rng(7);
  auto objects = Scatter(rng);
  auto rays = Rays(rng, 1024);
  size_t i = 0;
  RaycastHit hit;
  Transform* mover = objects[0]->GetTransform();
  for (auto _ : state) {
    mover->SetPosition({static_cast<float>(i % 100) - 50.0f, 0, 0});
    benchmark::DoNotOptimize(Physics::Raycast(rays[i++ & 1023], hit, 200.0f));
  }
}
BENCHMARK(BM_RaycastWithOneMoving1000)->Unit(benchmark::kMicrosecond);

// A frame's worth: every collider moves, then 10 casts (the first pays for the refresh).
void BM_TenCastsAfterAllMoved1000(benchmark::State& state) {
  Log::SetConsoleEnabled(false);
  World world;
  std::mt19937 rng(7);
  auto objects = Scatter(rng);
  auto rays = Rays(rng, 1024);
  size_t i = 0;
  RaycastHit hit;
  float offset = 0.0f;
  for (auto _ : state) {
    offset = offset > 0.5f ? -0.5f : offset + 0.01f;
    for (GameObject* go : objects)
      go->GetTransform()->Translate({offset, 0, 0}, Space::World);
    for (int k = 0; k < 10; ++k)
      benchmark::DoNotOptimize(Physics::Raycast(rays[i++ & 1023], hit, 200.0f));
  }
}
BENCHMARK(BM_TenCastsAfterAllMoved1000)->Unit(benchmark::kMicrosecond);

}  // namespace
