// Mesh painting on a 512 x 512 texture: one spray step (the pointer's ray cast against the mesh
// collider, then a soft decal stamped where it hits, as a spray can paints each frame), the
// same with the sphere brush, and one save of the painted texture (PNG, Base64, the preference
// store written to disk) beside a raw PNG encode of the same image.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "engine/camera/camera.hpp"
#include "engine/core/core.hpp"
#include "engine/paint/paint.hpp"
#include "engine/render/render.hpp"

using namespace Engine;

namespace {

// A ball half a unit across, 2 units in front of the main camera, with a 512 x 512 paintable.
struct Scene {
  PaintableTexture* paintable = nullptr;
  std::string dataDir;

  Scene() {
    Log::SetConsoleEnabled(false);
    dataDir = (std::filesystem::temp_directory_path() / "hg-bench-paint").string();
    std::filesystem::create_directories(dataDir);
    Application::SetPersistentDataPath(dataDir);
    Prefs::Reload();
    Screen::SetSize(1080, 1920);
    GameObject* eye = GameObject::Create("Main Camera");
    eye->SetTag(Camera::kMainCameraTag);
    eye->AddComponent<Camera>();
    auto mesh = MakePaintableMesh(*Mesh::CreateSphere(0.25f, 32, 24), Vector3::One(), 512);
    GameObject* ball = GameObject::Create("Ball");
    ball->GetTransform()->SetPosition({0, 0, 2});
    ball->AddComponent<MeshFilter>()->SetMesh(mesh);
    ball->AddComponent<MeshRenderer>()->SetSharedMaterial(Material::Create("Ball", Color::White()));
    ball->AddComponent<MeshCollider>()->SetSharedMesh(mesh);
    paintable = ball->AddComponent<PaintableTexture>();
    paintable->SetSaveName("Hand7_0_0");
    paintable->Activate();
  }
  ~Scene() {
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
  }
};

std::shared_ptr<Texture2D> SoftDot() {
  auto dot = Texture2D::Create(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const float d = std::hypot(x - 31.5f, y - 31.5f) / 32.0f;
      const float a = d >= 1.0f ? 0.0f : 0.5f * (1.0f - d * d);
      dot->SetPixel(x, y, Color32(255, 255, 255, static_cast<uint8_t>(a * 255)));
    }
  return dot;
}

// The pointer sweeps across the middle of the ball, a new place each step.
template <class Painter>
void SprayStep(benchmark::State& state, Painter* painter) {
  painter->radius = 0.04f;
  painter->color = Color(0.9f, 0.2f, 0.3f);
  int i = 0;
  int64_t painted = 0;
  for (auto _ : state) {
    const float t = static_cast<float>(i++ % 64) / 64.0f;
    painted += painter->PaintAtScreenPoint({440.0f + 200.0f * t, 860.0f + 200.0f * t}) ? 1 : 0;
  }
  if (painted == 0) state.SkipWithError("the spray never reached the ball");
  state.counters["painted"] = static_cast<double>(painted);
}

void BM_SprayStepDecal512(benchmark::State& state) {
  World world;
  Scene scene;
  auto* spray = GameObject::Create("Spray")->AddComponent<DecalPainter>();
  spray->decal = SoftDot();
  SprayStep(state, spray);
}
BENCHMARK(BM_SprayStepDecal512)->Unit(benchmark::kMicrosecond);

void BM_SprayStepSphere512(benchmark::State& state) {
  World world;
  Scene scene;
  SprayStep(state, GameObject::Create("Brush")->AddComponent<SpherePainter>());
}
BENCHMARK(BM_SprayStepSphere512)->Unit(benchmark::kMicrosecond);

// A texture painted with a few strokes of two colours, as after a workshop visit.
void PaintStrokes(PaintableTexture* p) {
  for (int i = 0; i < 40; ++i) {
    const float a = i * 0.3f;
    p->PaintSphere({0.2f * std::cos(a), 0.2f * std::sin(a), 1.8f}, 0.08f,
                   i % 2 ? Color(0.1f, 0.6f, 0.9f) : Color(0.95f, 0.8f, 0.1f));
  }
}

void BM_SavePaint512(benchmark::State& state) {
  World world;
  Scene scene;
  PaintStrokes(scene.paintable);
  for (auto _ : state)
    if (!scene.paintable->Save()) state.SkipWithError("the save failed");
  state.counters["base64_bytes"] = static_cast<double>(Prefs::GetString("Hand7_0_0").size());
}
BENCHMARK(BM_SavePaint512)->Unit(benchmark::kMillisecond);

void BM_EncodePNG512(benchmark::State& state) {
  World world;
  Scene scene;
  PaintStrokes(scene.paintable);
  size_t bytes = 0;
  for (auto _ : state)
    bytes = scene.paintable->PaintTexture()->EncodePNG().size();
  state.counters["png_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EncodePNG512)->Unit(benchmark::kMillisecond);

}  // namespace
