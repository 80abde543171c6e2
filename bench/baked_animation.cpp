// Baked animation: the update routines of 10,000 animators in view, each frame's rows, fade and
// tint written into its renderer's block (goal under 0.5 ms of CPU). The frame drawn with 2,000
// baked figures is in render_fps.cpp (a window) and bench/web (the browser).
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/camera/camera.hpp"
#include "engine/core/core.hpp"
#include "engine/render/renderer.hpp"
#include "game/baked_animation/baked_animator.hpp"

using namespace Engine;

namespace {

void BM_BakedAnimatorUpdates(benchmark::State& state) {
  Log::SetConsoleEnabled(false);
  Screen::SetSize(1080, 1920);
  World world;
  GameObject* eye = GameObject::Create("Camera");
  eye->GetTransform()->SetPosition({0, 0, -200});
  eye->AddComponent<Camera>();
  auto mesh = std::make_shared<Mesh>();
  mesh->vertices = {{-0.5f, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}};
  mesh->triangles = {0, 2, 1};
  mesh->MarkChanged();
  auto* data = Assets::Create<BakedAnimationData>("Bench");
  data->SetData(mesh, Texture2D::Create(4, 512),
                {{"Idle", 2.0f, 0, 120, 1.0f, true, true},
                 {"Walk", 1.0f, 121, 181, 1.0f, true, false},
                 {"Cheer", 1.0f, 182, 242, 1.0f, false, false}},
                2.0f);
  auto material = std::make_shared<Material>("Baked");
  material->SetVertexMode(VertexMode::BakedPositions);
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) {
    GameObject* go = GameObject::Create("Figure");
    go->GetTransform()->SetPosition({(i % 100) - 50.0f, (i / 100) - 50.0f, 0});
    auto* renderer = go->AddComponent<MeshRenderer>();
    renderer->SetSharedMaterial(material);
    auto* a = go->AddComponent<BakedAnimator>();
    a->bakedData = data;
    a->meshRenderer = renderer;
    a->meshFilter = go->AddComponent<MeshFilter>();
    a->materials = {material};
    a->SetTransition({{"Cheer", "Idle"}});
    a->Initialize();
    if (i % 10 == 0) a->Play("Cheer", 0.2f);  // Some fade, some chain back.
  }
  world.RunFrames(2);  // Drawn once: every renderer is in view.
  int visible = 0;
  for (MeshRenderer* r : GameObject::FindObjectsOfType<MeshRenderer>())
    visible += r->IsVisible();
  for (auto _ : state)
    BakedAnimator::StepAll(1.0f / 60.0f);
  state.counters["animators"] = count;
  state.counters["visible"] = visible;
}
BENCHMARK(BM_BakedAnimatorUpdates)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
