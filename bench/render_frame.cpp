// Recording one frame of the demo scene grown to 500 mesh renderers: culling, sorting, outlines,
// the UI geometry; and the draw calls that frame costs a backend.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "content/demo/demo.hpp"
#include "engine/core/core.hpp"
#include "engine/render/renderer.hpp"

using namespace Engine;

namespace {

constexpr int kRenderers = 500;

// The demo's own objects plus a field of primitives in and out of view up to kRenderers.
void BuildScene() {
  Content::Demo::Start();
  World::Get().RunFrames(2);
  const std::shared_ptr<Mesh> meshes[] = {Mesh::CreateCube(), Mesh::CreateSphere(),
                                          Mesh::CreateCapsule(), Mesh::CreateCylinder()};
  std::vector<std::shared_ptr<Material>> materials;
  for (int i = 0; i < 10; ++i)
    materials.push_back(
        Material::Create("M", Color(0.1f * i, 0.5f, 1.0f - 0.1f * i, i % 5 == 4 ? 0.6f : 1.0f)));
  int existing = static_cast<int>(GameObject::FindObjectsOfType<MeshRenderer>().size());
  for (int i = existing; i < kRenderers; ++i) {
    GameObject* go = GameObject::Create("Prop");
    go->GetTransform()->SetPosition({static_cast<float>(i % 25 - 12) * 0.8f,
                                     static_cast<float>(i / 25 % 5) * 0.8f,
                                     4.0f + static_cast<float>(i / 125) * 3.0f});
    go->AddComponent<MeshFilter>()->SetMesh(meshes[i % 4]);
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(materials[i % materials.size()]);
  }
  World::Get().RunFrames(1);
}

void BM_RecordDemoFrame(benchmark::State& state) {
  Log::SetConsoleEnabled(false);
  Screen::SetSize(1080, 1920);
  World world;
  BuildScene();
  int drawCalls = 0, ui = 0;
  for (auto _ : state) {
    const RenderFrame& f = Renderer::Record();
    drawCalls = f.DrawCalls();
    ui = f.uiElements;
    benchmark::DoNotOptimize(&f);
  }
  state.counters["renderers"] =
      static_cast<double>(GameObject::FindObjectsOfType<MeshRenderer>().size());
  state.counters["ui_elements"] = ui;
  state.counters["draw_calls"] = drawCalls;
}
BENCHMARK(BM_RecordDemoFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
