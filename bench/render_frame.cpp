// Recording one frame of the demo scene grown to 500 mesh renderers and 200 UI elements:
// culling, sorting, outlines, the UI geometry; and the draw calls that frame costs a backend.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "content/demo/demo.hpp"
#include "engine/core/core.hpp"
#include "engine/render/renderer.hpp"
#include "engine/ui/ui.hpp"

using namespace Engine;

namespace {

constexpr int kRenderers = 500;
constexpr int kUiElements = 200;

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
  // A grid of cells on the demo's canvas: plain ones, labelled ones and icons of one sprite sheet.
  Transform* canvas = GameObject::Find("Canvas")->GetTransform();
  auto icons = Sprite::Create(Texture2D::Create(64, 64));
  int ui = static_cast<int>(UI::GetDrawList().size());
  for (int i = 0; ui < kUiElements; ++i) {
    GameObject* go = GameObject::CreateWith<RectTransform>("Cell", canvas);
    auto* rt = static_cast<RectTransform*>(go->GetTransform());
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetSizeDelta({100, 60});
    rt->SetAnchoredPosition(
        {60.0f + static_cast<float>(i % 9) * 110.0f, 300.0f + static_cast<float>(i / 9) * 70.0f});
    if (i % 3 == 2) {
      auto* t = go->AddComponent<Text>();
      std::string label = "x";  // Prefixing a literal trips a false g++ 12 warning.
      label += std::to_string(i);
      t->SetText(label);
      t->SetFontSize(36);
    } else {
      auto* image = go->AddComponent<Image>();
      if (i % 3 == 1) image->SetSprite(icons);
      image->SetColor(Color(0.2f, 0.4f, 0.8f, 0.9f));
    }
    ui = static_cast<int>(UI::GetDrawList().size());
  }
  World::Get().RunFrames(1);
}

void BM_RecordDemoFrame(benchmark::State& state) {
  Log::SetConsoleEnabled(false);
  Screen::SetSize(1080, 1920);
  World world;
  BuildScene();
  int drawCalls = 0, ui = 0, uiBatches = 0;
  for (auto _ : state) {
    const RenderFrame& f = Renderer::Record();
    drawCalls = f.DrawCalls();
    ui = f.uiElements;
    uiBatches = static_cast<int>(f.uiBatches.size());
    benchmark::DoNotOptimize(&f);
  }
  state.counters["renderers"] =
      static_cast<double>(GameObject::FindObjectsOfType<MeshRenderer>().size());
  state.counters["ui_elements"] = ui;
  state.counters["draw_calls"] = drawCalls;
  state.counters["ui_draw_calls"] = uiBatches;
}
BENCHMARK(BM_RecordDemoFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
