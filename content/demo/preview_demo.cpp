// The render-to-texture demo: a red box and a yellow ball turn in a studio of their own, far
// from the rest of the scene, where a second camera draws them into a texture. The texture shows
// twice: on a picture in the screen's top half (a UI raw image) and on a monitor standing in the
// scene, which the main camera sees beside a blue box of its own. The studio camera's background
// is see-through, so the picture shows the page's colour around the shapes.
#include "content/demo/demo.hpp"
#include "engine/camera/camera.hpp"
#include "engine/core/core.hpp"
#include "engine/render/render.hpp"
#include "engine/render/render_texture.hpp"
#include "engine/ui/ui.hpp"

namespace Content::Demo {

using namespace Engine;

namespace {

// Where the studio stands: far enough that the main camera never sees it.
constexpr Vector3 kStudio{0, -200, 0};

class Turn : public Behaviour {
 public:
  Vector3 degreesPerSecond{0, 30, 0};
  void Update() override {
    GetTransform()->Rotate(degreesPerSecond * Time::DeltaTime(), Space::World);
  }
};

GameObject* Solid(const char* name, std::shared_ptr<Mesh> mesh, const Vector3& position,
                  const Color& color) {
  GameObject* go = GameObject::Create(name);
  go->GetTransform()->SetPosition(position);
  go->AddComponent<MeshFilter>()->SetMesh(std::move(mesh));
  go->AddComponent<MeshRenderer>()->SetSharedMaterial(Material::Create(name, color));
  return go;
}

RectTransform* Placed(const char* name, Transform* parent, Vector2 anchor, Vector2 position,
                      Vector2 size) {
  GameObject* go = GameObject::CreateWith<RectTransform>(name, parent);
  auto* rt = static_cast<RectTransform*>(go->GetTransform());
  rt->SetAnchors(anchor, anchor);
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(position);
  return rt;
}

void Build(Scene&) {
  GameObject* light = GameObject::Create("Light");
  light->AddComponent<Light>();
  light->GetTransform()->SetEulerAngles({40, -30, 0});

  // The studio and its camera, drawing into the texture.
  const auto texture = RenderTexture::Create(512, 512, "Preview Demo Texture");
  Solid("StudioBox", Mesh::CreateCube(0.9f), kStudio + Vector3(-0.45f, 0, 4),
        Color(0.9f, 0.1f, 0.1f))
      ->AddComponent<Turn>();
  Solid("StudioBall", Mesh::CreateSphere(0.45f, 32, 20), kStudio + Vector3(0.55f, 0, 4),
        Color(1.0f, 0.85f, 0.1f));
  GameObject* studioEye = GameObject::Create("StudioCamera");
  studioEye->GetTransform()->SetPosition(kStudio);
  auto* studio = studioEye->AddComponent<Camera>();
  studio->SetFieldOfView(40.0f);
  studio->SetFarClipPlane(20.0f);
  studio->SetBackgroundColor(Color(0.1f, 0.1f, 0.2f, 0.0f));
  studio->SetTargetTexture(texture);

  // The main scene: a blue box and the monitor showing the studio.
  GameObject* eye = GameObject::Create("Main Camera");
  eye->SetTag(Camera::kMainCameraTag);
  auto* camera = eye->AddComponent<Camera>();
  camera->SetFieldOfView(40.0f);
  camera->SetFarClipPlane(50.0f);
  camera->SetBackgroundColor(Color::FromHex(0x221c4a));
  Solid("Box", Mesh::CreateCube(0.7f), {-0.55f, -1.15f, 6}, Color(0.15f, 0.35f, 0.95f))
      ->AddComponent<Turn>();
  GameObject* monitor = Solid("Monitor", Mesh::CreateQuad(), {0.55f, -1.1f, 6}, Color::White());
  monitor->GetTransform()->SetLocalScale({1.1f, 1.1f, 1});
  auto material = Material::Create("Monitor", Color::White(), false);
  material->SetMainTexture(texture);
  material->SetDoubleSided(true);
  monitor->GetComponent<MeshRenderer>()->SetSharedMaterial(material);

  GameObject* canvas = GameObject::CreateWith<RectTransform>("Canvas");
  canvas->AddComponent<CanvasScaler>()->SetMatchWidthOrHeight(0.5f);
  canvas->AddComponent<Canvas>();
  Transform* c = canvas->GetTransform();
  auto* frame = Placed("Frame", c, {0.5f, 1}, {0, -700}, {760, 760})->GetGameObject();
  frame->AddComponent<Image>()->SetColor(Color::FromHex(0x3b3270));
  auto* picture = Placed("img_Preview", frame->GetTransform(), {0.5f, 0.5f}, {0, 0}, {720, 720})
                      ->GetGameObject()
                      ->AddComponent<RawImage>();
  picture->SetTexture(texture);
  picture->SetRaycastTarget(false);
  auto* title = Placed("txt_Title", c, {0.5f, 1}, {0, -180}, {1000, 220})
                    ->GetGameObject()
                    ->AddComponent<Text>();
  title->SetText("Render to texture\nA second camera draws the picture");
  title->SetFontSize(56);
  title->SetColor(Color::White());
  title->SetAlignment(TextAnchor::MiddleCenter);
  title->SetRaycastTarget(false);
}

}  // namespace

void StartPreview() {
  if (!SceneManager::IsRegistered(kPreviewSceneName))
    SceneManager::Register(kPreviewSceneName, Build);
  SceneManager::LoadScene(kPreviewSceneName);
}

}  // namespace Content::Demo
