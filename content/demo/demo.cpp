// The demo scene: lit primitives on a floor, an outlined capsule, a gripper on the "Hand" layer
// drawn by an overlay camera over the scene (even where it stands behind the sphere), an
// animated grip, a human skinned on the CPU beside copies drawn from its baked animation (and,
// when asked, a crowd of baked figures behind), and a canvas with a title, a radial filled image
// set by a slider, a name field and a button that plays a sound. What the player does is logged
// ("Demo: ..."), so scripts can check it.
#include "content/demo/demo.hpp"

#include <cmath>
#include <memory>

#include "content/audio/sounds.hpp"
#include "content/game/level_art.hpp"
#include "content/humans/baked_humans.hpp"
#include "content/humans/human_models.hpp"
#include "engine/anim/animator.hpp"
#include "engine/audio/audio.hpp"
#include "engine/camera/camera.hpp"
#include "engine/core/core.hpp"
#include "engine/render/render.hpp"
#include "engine/skin/skinned_mesh.hpp"
#include "engine/ui/ui.hpp"
#include "game/baked_animation/baked_animator.hpp"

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

// Shows the slider's value as the filled share of the ring and logs it in tenths.
class FillFromSlider : public Behaviour {
 public:
  Ref<Image> ring;
  int lastTenth = -1;
  void Start() override {
    auto* slider = GetComponent<Slider>();
    slider->onValueChanged.AddListener(this, [this](float v) { Show(v); });
    Show(slider->GetValue());
  }
  void Show(float value) {
    if (Image* image = ring.Get()) image->SetFillAmount(value);
    const int tenth = Mathf::RoundToInt(value * 10.0f);
    if (tenth != lastTenth && lastTenth >= 0)
      Log::Info("Demo: fill " + std::to_string(tenth * 10) + "%");
    lastTenth = tenth;
  }
};

// A white ring with soft edges, for the filled image to sweep round.
std::shared_ptr<Sprite> RingSprite() {
  constexpr int kSize = 128;
  auto texture = Texture2D::Create(kSize, kSize, Color32(255, 255, 255, 0));
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const float d = Vector2::Distance({x + 0.5f, y + 0.5f}, {kSize * 0.5f, kSize * 0.5f});
      const float outer = Mathf::Clamp01(kSize * 0.5f - d),
                  inner = Mathf::Clamp01(d - kSize * 0.3f);
      texture->SetPixel(x, y, Color32(255, 255, 255, static_cast<uint8_t>(255.0f * outer * inner)));
    }
  texture->Apply();
  return Sprite::Create(texture);
}

RectTransform* Element(const char* name, Transform* parent, Vector2 anchor, Vector2 size,
                       Vector2 position = {}) {
  GameObject* go = GameObject::CreateWith<RectTransform>(name, parent);
  auto* rt = static_cast<RectTransform*>(go->GetTransform());
  rt->SetAnchors(anchor, anchor);
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(position);
  return rt;
}

Text* Label(const char* name, Transform* parent, const char* text, float size, const Color& color) {
  GameObject* go = GameObject::CreateWith<RectTransform>(name, parent);
  static_cast<RectTransform*>(go->GetTransform())->Stretch();
  auto* label = go->AddComponent<Text>();
  label->SetText(text);
  label->SetFontSize(size);
  label->SetColor(color);
  label->SetAlignment(TextAnchor::MiddleCenter);
  label->SetRaycastTarget(false);
  return label;
}

void BuildCanvas() {
  GameObject* canvasObject = GameObject::CreateWith<RectTransform>("Canvas");
  canvasObject->AddComponent<CanvasScaler>()->SetMatchWidthOrHeight(0.5f);
  canvasObject->AddComponent<Canvas>();
  Transform* canvas = canvasObject->GetTransform();

  RectTransform* title = Element("txt_Title", canvas, {0.5f, 1.0f}, {1000, 150}, {0, -140});
  Label("Label", title, "Hand Grab - engine demo", 64, Color::White())
      ->SetFontStyle(Text::Style::Bold);

  auto* ring = Element("img_Fill", canvas, {0.5f, 0.25f}, {220, 220})
                   ->GetGameObject()
                   ->AddComponent<Image>();
  ring->SetSprite(RingSprite());
  ring->SetType(Image::Type::Filled);
  ring->SetFillMethod(Image::FillMethod::Radial360);
  ring->SetColor(Color::FromHex(0xf28c28));
  ring->SetRaycastTarget(false);

  RectTransform* track = Element("sld_Fill", canvas, {0.5f, 0.14f}, {700, 44});
  track->GetGameObject()->AddComponent<Image>()->SetColor(Color(0.15f, 0.17f, 0.22f, 0.85f));
  RectTransform* fillArea = Element("Fill", track, {0, 0}, {0, 0});
  fillArea->SetAnchors({0, 0}, {1, 1});
  fillArea->GetGameObject()->AddComponent<Image>()->SetColor(Color::FromHex(0xf28c28));
  RectTransform* handleArea = Element("Handle Area", track, {0, 0}, {0, 0});
  handleArea->SetAnchors({0, 0}, {1, 1});
  RectTransform* handle = Element("Handle", handleArea, {0, 0.5f}, {64, 84});
  handle->GetGameObject()->AddComponent<Image>()->SetColor(Color::White());
  auto* slider = track->GetGameObject()->AddComponent<Slider>();
  slider->SetFillRect(fillArea);
  slider->SetHandleRect(handle);
  slider->SetValueWithoutNotify(0.7f);
  auto* fillFromSlider = track->GetGameObject()->AddComponent<FillFromSlider>();
  fillFromSlider->ring = ring;

  RectTransform* field = Element("inp_Name", canvas, {0.5f, 0.065f}, {700, 100});
  field->GetGameObject()->AddComponent<Image>()->SetColor(Color(1, 1, 1, 0.9f));
  Text* fieldText = Label("Text", field, "", 48, Color(0.1f, 0.1f, 0.12f));
  Text* placeholder = Label("Placeholder", field, "Name the hand", 48, Color(0.45f, 0.45f, 0.5f));
  auto* input = field->GetGameObject()->AddComponent<InputField>();
  input->SetTextComponent(fieldText);
  input->SetPlaceholder(placeholder);
  input->SetCharacterLimit(16);
  input->onEndEdit.AddListener([](const std::string& name) { Log::Info("Demo: name " + name); });

  RectTransform* button = Element("btn_PlaySound", canvas, {0.5f, 0.36f}, {520, 140});
  button->GetGameObject()->AddComponent<Image>()->SetColor(Color::FromHex(0x2b5ea8));
  Label("Text", button, "Play sound", 56, Color::White());
  auto* click = button->GetGameObject()->AddComponent<AudioSource>();
  auto* play = button->GetGameObject()->AddComponent<Button>();
  auto clip = Sounds::Make(Sounds::Effect::ClickButton);
  play->onClick.AddListener(click, [click, clip] {
    click->PlayOneShot(clip);
    Log::Info("Demo: sound played");
  });
}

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

// A card whose corners are read from a baked position texture, as baked animations are: its
// mesh has no positions of its own. Row 0 holds it left of its object, row 1 right of it; the
// weight shows row 1, and swings to row 0 and back every few seconds.
class BakedSwing : public Behaviour {
 public:
  float period = 4.0f;
  void Update() override {
    const float phase =
        static_cast<float>(std::fmod(Time::GetTime(), static_cast<double>(period))) / period;
    // Held on row 1 for the first half, then over to row 0 and back.
    const float weight =
        phase < 0.5f ? 1.0f : 0.5f + 0.5f * std::cos((phase - 0.5f) * 2.0f * Mathf::PI);
    MaterialPropertyBlock block;
    auto* renderer = GetComponent<MeshRenderer>();
    renderer->GetPropertyBlock(block);
    block.SetFloat("_OffsetYLerp", weight);
    renderer->SetPropertyBlock(block);
  }
};

GameObject* BakedCard(Vector3 position) {
  constexpr float kMagnitude = 4.0f;
  const Vector2 corners[4] = {{-0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}};
  // Its own positions make two degenerate triangles that draw nothing (so what shows comes from
  // the texture) and bounds that cover both rows (so culling sees where it can be).
  auto mesh = std::make_shared<Mesh>();
  mesh->name = "Baked Card";
  mesh->vertices = {{-1.5f, -0.5f, 0}, {-1.5f, -0.5f, 0}, {1.5f, 0.5f, 0}, {1.5f, 0.5f, 0}};
  for (int i = 0; i < 4; ++i) {
    mesh->normals.push_back(Vector3::Back());
    mesh->uv.push_back({corners[i].x + 0.5f, corners[i].y + 0.5f});
    mesh->uv2.push_back({static_cast<float>(i) / 4.0f, 0.0f});
  }
  mesh->triangles = {0, 1, 2, 0, 2, 3};
  mesh->MarkChanged();

  auto positions = Texture2D::Create(4, 2);
  positions->filter = FilterMode::Point;
  for (int row = 0; row < 2; ++row)
    for (int i = 0; i < 4; ++i) {
      const Vector3 p(corners[i].x + (row == 0 ? -1.0f : 1.0f), corners[i].y, 0.0f);
      const Color encoded(p.x / kMagnitude + 0.5f, p.y / kMagnitude + 0.5f,
                          p.z / kMagnitude + 0.5f);
      positions->SetPixel(i, row, Color32(encoded));
    }
  positions->Apply();

  auto material = std::make_shared<Material>("Baked Card", false);
  material->SetVertexMode(VertexMode::BakedPositions);
  material->SetDoubleSided(true);
  material->SetTexture("_AnimTex", positions);
  material->SetFloat("_Magnitude", kMagnitude);
  material->SetFloat("_OffsetY1", 0.0f);
  material->SetFloat("_OffsetY2", 0.5f);
  material->SetColor(Color::FromHex(0xd633c8));
  material->SetFloat("_ColorStrength", 1.0f);

  GameObject* go = GameObject::Create("Baked");
  go->GetTransform()->SetPosition(position);
  go->AddComponent<MeshFilter>()->SetMesh(mesh);
  go->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
  go->AddComponent<BakedSwing>();
  return go;
}

// How many baked figures the next build adds in rows behind the scene.
int& CrowdSize() {
  static int crowd = 0;
  return crowd;
}

// A rigged human skinned on the CPU, its animator going through the clips one after another.
void SkinnedFigure(const Vector3& at) {
  const Humans::HumanModel& model = Humans::Model(0);
  GameObject* rig = Humans::BuildRig(model, nullptr);
  rig->GetTransform()->SetPosition(at);
  rig->GetTransform()->SetEulerAngles({0, 180, 0});
  auto ctl = std::make_shared<AnimatorController>("Skinned Figure");
  const std::vector<std::string> order = {Humans::kIdle, Humans::kWave, Humans::kPanic,
                                          Humans::kWalk};
  for (const std::string& name : order)
    for (const auto& clip : model.clips)
      if (clip->Name() == name) ctl->AddState(name, clip);
  for (size_t i = 0; i < order.size(); ++i)
    ctl->AddExitTransition(order[i], order[(i + 1) % order.size()], 2.0f, 0.25f);
  rig->AddComponent<Animator>()->SetController(ctl);
}

// Figures drawn from the same model's bake by the shader: one instanced draw for all of them.
void BakedFigure(int kind, const Vector3& at, const std::shared_ptr<Texture2D>& palette) {
  BakedAnimationData* data = Humans::BakedData(kind);
  if (data == nullptr) return;
  GameObject* go = GameObject::Create("Baked Figure");
  go->GetTransform()->SetPosition(at + Vector3(0, Level::Art::kWaistHeight, 0));
  go->GetTransform()->SetEulerAngles({0, 180, 0});
  auto* filter = go->AddComponent<MeshFilter>();
  auto* renderer = go->AddComponent<MeshRenderer>();
  renderer->SetSharedMaterial(Humans::BakedMaterial(data->Texture(), palette));
  auto* animator = go->AddComponent<BakedAnimator>();
  animator->bakedData = data;
  animator->meshRenderer = renderer;
  animator->meshFilter = filter;
  animator->materials = renderer->GetSharedMaterials();
  animator->Initialize();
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

  BakedCard({1.0f, 3.4f, 3.0f});
  // Skinning on the CPU beside baked playback on the GPU, at the back on the right.
  SkinnedFigure({2.4f, -0.5f, 10.0f});
  for (int i = 0; i < 2; ++i)
    BakedFigure(0, {3.3f + 0.9f * static_cast<float>(i), -0.5f, 10.0f}, Humans::Model(0).palette);
  const auto& palettes = Humans::SpectatorPalettes();
  for (int i = 0; i < CrowdSize(); ++i) {
    const int row = i / 40, column = i % 40;
    BakedFigure(Humans::kSpectator,
                {(static_cast<float>(column) - 19.5f) * 0.6f, -0.5f + 0.25f * row,
                 14.0f + 0.7f * static_cast<float>(row)},
                palettes[static_cast<size_t>(i) % palettes.size()]);
  }

  auto* sound = GameObject::Create("Sound")->AddComponent<AudioSource>();
  sound->SetClip(Sounds::Make(Sounds::Effect::Coin));
  sound->SetPlayOnAwake(true);

  BuildCanvas();
}

}  // namespace

void Register() {
  if (!SceneManager::IsRegistered(kSceneName)) SceneManager::Register(kSceneName, Build);
}

void Start(int crowd) {
  CrowdSize() = crowd;
  Register();
  SceneManager::LoadScene(kSceneName);
}

}  // namespace Content::Demo
