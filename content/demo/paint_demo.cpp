// The mesh-painting demo: a ball and a box, their texture islands laid apart, turn slowly in
// front of the camera; dragging over them paints with a soft round brush whose colour runs
// through a rainbow, across faces and from one to the other. Lifting the finger saves both
// textures in the preference store, so the next run starts with them. What happens is logged
// ("Paint demo: ...").
#include <cmath>

#include "content/demo/demo.hpp"
#include "engine/camera/camera.hpp"
#include "engine/core/core.hpp"
#include "engine/input/input.hpp"
#include "engine/math/gradient.hpp"
#include "engine/paint/paint.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/render.hpp"
#include "engine/ui/ui.hpp"

namespace Content::Demo {

using namespace Engine;

namespace {

class Turn : public Behaviour {
 public:
  Vector3 degreesPerSecond{0, 20, 0};
  void Update() override {
    GetTransform()->Rotate(degreesPerSecond * Time::DeltaTime(), Space::World);
  }
};

// Cycles the brush's colour, and saves every paintable when the finger lifts after painting.
class PaintSession : public Behaviour {
 public:
  Gradient rainbow{{{Color::FromHex(0xe8303a), 0.0f},
                    {Color::FromHex(0xffcc1f), 0.25f},
                    {Color::FromHex(0x5fd13b), 0.5f},
                    {Color::FromHex(0x2f7fe8), 0.75f},
                    {Color::FromHex(0x9b59d0), 1.0f}}};
  void Start() override {
    for (PaintableTexture* p : PaintableTexture::Enabled())
      if (p->Load()) Log::Info("Paint demo: loaded " + p->GetSaveName());
  }
  void Update() override {
    auto* brush = GetComponent<SpherePainter>();
    const float t = static_cast<float>(std::fmod(Time::GetTime() * 0.25, 1.0));
    brush->color = rainbow.Evaluate(t);
    const bool touching = Input::GetTouchCount() > 0;
    if (touching && !painting_) {
      painting_ = true;
      Log::Info("Paint demo: painting");
    }
    if (!touching && painting_) {
      painting_ = false;
      for (PaintableTexture* p : PaintableTexture::Enabled())
        if (p->Save()) Log::Info("Paint demo: saved " + p->GetSaveName());
    }
  }

 private:
  bool painting_ = false;
};

GameObject* Paintable(const char* name, const std::shared_ptr<Mesh>& primitive,
                      const Vector3& position, const Color& color) {
  auto mesh = MakePaintableMesh(*primitive, Vector3::One(), 512);
  GameObject* go = GameObject::Create(name);
  go->GetTransform()->SetPosition(position);
  go->AddComponent<MeshFilter>()->SetMesh(mesh);
  go->AddComponent<MeshRenderer>()->SetSharedMaterial(Material::Create(name, color));
  go->AddComponent<MeshCollider>()->SetSharedMesh(mesh);
  auto* p = go->AddComponent<PaintableTexture>();
  p->SetSaveName(std::string("PaintDemo ") + name);
  go->AddComponent<Turn>();
  return go;
}

void Build(Scene&) {
  GameObject* eye = GameObject::Create("Main Camera");
  eye->SetTag(Camera::kMainCameraTag);
  auto* camera = eye->AddComponent<Camera>();
  camera->SetFieldOfView(40.0f);
  camera->SetBackgroundColor(Color::FromHex(0x221c4a));
  GameObject* light = GameObject::Create("Light");
  light->AddComponent<Light>();
  light->GetTransform()->SetEulerAngles({40, -30, 0});

  Paintable("Ball", Mesh::CreateSphere(0.5f, 40, 28), {-0.12f, 0.5f, 4.4f},
            Color::FromHex(0xf1f4fa));
  Paintable("Box", Mesh::CreateCube(0.8f), {0.22f, -0.6f, 4.4f}, Color::FromHex(0xffe7b0))
      ->GetComponent<Turn>()
      ->degreesPerSecond = {12, -16, 0};

  GameObject* brush = GameObject::Create("Brush");
  auto* painter = brush->AddComponent<SpherePainter>();
  painter->radius = 0.08f;
  painter->hardness = 0.4f;
  brush->AddComponent<PaintSession>();

  GameObject* canvas = GameObject::CreateWith<RectTransform>("Canvas");
  canvas->AddComponent<CanvasScaler>()->SetMatchWidthOrHeight(0.5f);
  canvas->AddComponent<Canvas>();
  GameObject* title = GameObject::CreateWith<RectTransform>("txt_Title", canvas->GetTransform());
  auto* rt = static_cast<RectTransform*>(title->GetTransform());
  rt->SetAnchors({0.5f, 1}, {0.5f, 1});
  rt->SetSizeDelta({1000, 220});
  rt->SetAnchoredPosition({0, -180});
  auto* text = title->AddComponent<Text>();
  text->SetText("Mesh painting\nDrag over the shapes to paint");
  text->SetFontSize(56);
  text->SetColor(Color::White());
  text->SetAlignment(TextAnchor::MiddleCenter);
  text->SetRaycastTarget(false);
}

}  // namespace

void StartPaint() {
  if (!SceneManager::IsRegistered(kPaintSceneName)) SceneManager::Register(kPaintSceneName, Build);
  SceneManager::LoadScene(kPaintSceneName);
}

}  // namespace Content::Demo
