// The demo scene: lit primitives on a floor, an outlined capsule, a gripper on the "Hand" layer
// drawn by an overlay camera over the scene (even where it stands behind the sphere), an
// animated grip, and a sound at start.
#include "content/demo/demo.hpp"

#include <memory>

#include "content/audio/sounds.hpp"
#include "engine/anim/animator.hpp"
#include "engine/audio/audio.hpp"
#include "engine/camera/camera.hpp"
#include "engine/core/core.hpp"
#include "engine/render/render.hpp"

namespace Content::Demo {

using namespace Engine;

namespace {

// Turns its object about the world's up axis.
class Spinner : public Behaviour {
 public:
  float degreesPerSecond = 25.0f;
  void Update() override {
    GetTransform()->Rotate(Vector3::Up(), degreesPerSecond * Time::DeltaTime(), Space::World);
  }
};

// Opens and closes the grip every `period` seconds through the animator's "Hold" parameter.
class GripCycle : public Behaviour {
 public:
  float period = 1.5f;
  void Start() override {
    InvokeRepeating(
        [this] {
          if (auto* a = GetComponent<Animator>()) a->SetBool("Hold", !a->GetBool("Hold"));
        },
        period, period);
  }
};

GameObject* Primitive(const char* name, std::shared_ptr<Mesh> mesh, const Color& color,
                      const Vector3& position, Transform* parent = nullptr) {
  GameObject* go = GameObject::Create(name, parent);
  go->GetTransform()->SetLocalPosition(position);
  go->AddComponent<MeshFilter>()->SetMesh(std::move(mesh));
  go->AddComponent<MeshRenderer>()->SetSharedMaterial(Material::Create(name, color));
  return go;
}

std::shared_ptr<AnimatorController> GripController() {
  auto open = std::make_shared<AnimationClip>("Open");
  open->AddRotationTrack("Finger L", {{0.0f, {0, 0, 20}}});
  open->AddRotationTrack("Finger R", {{0.0f, {0, 0, -20}}});
  auto close = std::make_shared<AnimationClip>("Close");
  close->AddRotationTrack("Finger L", {{0.0f, {0, 0, 20}}, {0.25f, {0, 0, -10}}},
                          KeyInterpolation::Smooth);
  close->AddRotationTrack("Finger R", {{0.0f, {0, 0, -20}}, {0.25f, {0, 0, 10}}},
                          KeyInterpolation::Smooth);
  auto ctl = std::make_shared<AnimatorController>("Grip");
  ctl->AddBool("Hold")
      .AddState("Open", open)
      .AddState("Closed", close)
      .AddTransition("Open", "Closed", {AnimatorCondition::If("Hold")}, 0.05f)
      .AddTransition("Closed", "Open", {AnimatorCondition::IfNot("Hold")}, 0.2f);
  return ctl;
}

void Build(Scene&) {
  GameObject* cameraObject = GameObject::Create("Main Camera");
  cameraObject->SetTag(Camera::kMainCameraTag);
  cameraObject->GetTransform()->SetPosition({0, 1, -6});
  auto* camera = cameraObject->AddComponent<Camera>();
  camera->SetBackgroundColor(Color::FromHex(0x8fc6f0));
  camera->SetCullingMask(~LayerMask::Of(LayerMask::kHand));

  GameObject* handCameraObject = GameObject::Create("Hand Camera", cameraObject->GetTransform());
  auto* handCamera = handCameraObject->AddComponent<Camera>();
  handCamera->SetDepth(1.0f);
  handCamera->SetClearFlags(CameraClearFlags::Depth);
  handCamera->SetCullingMask(LayerMask::Of(LayerMask::kHand));

  GameObject* sun = GameObject::Create("Directional Light");
  sun->GetTransform()->SetEulerAngles({50, -30, 0});
  sun->AddComponent<Light>()->intensity = 0.9f;
  RenderSettings::SetAmbientColor(Color(0.45f, 0.48f, 0.55f));

  Primitive("Floor", Mesh::CreatePlane(20.0f, 4), Color::FromHex(0x7fae6a), {0, -0.5f, 4});
  Primitive("Cube", Mesh::CreateCube(), Color::FromHex(0xe8553c), {0, 1, 0})
      ->AddComponent<Spinner>();
  Primitive("Sphere", Mesh::CreateSphere(), Color::FromHex(0x3c6fe8), {-1.5f, 1, 0});
  GameObject* capsule = Primitive("Capsule", Mesh::CreateCapsule(0.4f, 1.6f),
                                  Color::FromHex(0xf2c53d), {1.6f, 0.9f, 0});
  capsule->AddComponent<Outline>()->color = Color::White();
  Primitive("Cylinder", Mesh::CreateCylinder(0.5f, 1.0f), Color::FromHex(0x9b59d0), {0.3f, 0, 3});

  // The gripper rides on the camera like the game's hand, on the layer only the overlay camera
  // draws: it stands behind the sphere yet shows over it.
  GameObject* hand = Primitive("Hand", Mesh::CreateCube(0.6f), Color::FromHex(0x33d17a),
                               {-2.25f, 0, 9}, cameraObject->GetTransform());
  Primitive("Finger L", Mesh::CreateCube(), Color::FromHex(0x26a65b), {-0.25f, 0.45f, 0},
            hand->GetTransform())
      ->GetTransform()
      ->SetLocalScale({0.12f, 0.5f, 0.12f});
  Primitive("Finger R", Mesh::CreateCube(), Color::FromHex(0x26a65b), {0.25f, 0.45f, 0},
            hand->GetTransform())
      ->GetTransform()
      ->SetLocalScale({0.12f, 0.5f, 0.12f});
  hand->SetLayerRecursively(LayerMask::kHand);
  hand->AddComponent<Animator>()->SetController(GripController());
  hand->AddComponent<GripCycle>();

  auto* sound = GameObject::Create("Sound")->AddComponent<AudioSource>();
  sound->SetClip(Sounds::Make(Sounds::Effect::Coin));
  sound->SetPlayOnAwake(true);
}

}  // namespace

void Register() {
  if (!SceneManager::IsRegistered(kSceneName)) SceneManager::Register(kSceneName, Build);
}

void Start() {
  Register();
  SceneManager::LoadScene(kSceneName);
}

}  // namespace Content::Demo
