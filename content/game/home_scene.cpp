// The home scene: its launcher, the workshop corner where the selected hand turns on its stand,
// the anchors of the home, inventory and shop models, and the controller with the home music.
// The home panel itself lives on the persistent level UI controller.
#include <algorithm>
#include <cmath>

#include "content/audio/sounds.hpp"
#include "content/game/game.hpp"
#include "content/game/hand_previews.hpp"
#include "content/game/levels.hpp"
#include "content/game/scenes.hpp"
#include "content/game/screens/screens.hpp"
#include "content/game/shared_assets.hpp"
#include "content/game/ui_art.hpp"
#include "engine/camera/camera.hpp"
#include "engine/core/core.hpp"
#include "engine/render/render.hpp"
#include "framework/pooling/pools.hpp"
#include "framework/state_machine/inputs.hpp"
#include "game/launch/launchers.hpp"
#include "game/screens/home.hpp"
#include "game/screens/home_turntable.hpp"
#include "game/screens/rotate.hpp"

namespace Content::Game {

using namespace Engine;

namespace {

GameObject* Solid(const std::string& name, std::shared_ptr<Mesh> mesh, const Color& color,
                  Vector3 position, Vector3 scale = Vector3::One(), Vector3 euler = {},
                  Transform* parent = nullptr) {
  GameObject* go = GameObject::Create(name, parent);
  go->AddComponent<MeshFilter>()->SetMesh(std::move(mesh));
  go->AddComponent<MeshRenderer>()->SetSharedMaterial(Material::Create(name, color));
  go->GetTransform()->SetLocalPosition(position);
  go->GetTransform()->SetLocalScale(scale);
  go->GetTransform()->SetLocalEulerAngles(euler);
  return go;
}

void Textured(GameObject* go, std::shared_ptr<Texture2D> texture) {
  if (auto* r = go->GetComponent<MeshRenderer>()) {
    auto material = Material::Create(go->GetName(), Color::White());
    material->SetMainTexture(std::move(texture));
    r->SetSharedMaterial(material);
  }
}

// Floor tiles in two close shades, so the floor reads as a floor without pulling the eye.
std::shared_ptr<Texture2D> FloorTiles() {
  constexpr int kTiles = 16, kPixels = 8;
  auto t = Texture2D::Create(kTiles * kPixels, kTiles * kPixels);
  const Color32 a(Color::FromHex(0x3a3f7a)), b(Color::FromHex(0x343871)),
      grout(Color::FromHex(0x2c2f62));
  for (int y = 0; y < t->Height(); ++y)
    for (int x = 0; x < t->Width(); ++x) {
      const bool edge = x % kPixels == 0 || y % kPixels == 0;
      t->SetPixel(x, y, edge ? grout : (((x / kPixels) + (y / kPixels)) % 2 == 0 ? a : b));
    }
  t->filter = FilterMode::Point;
  t->Apply();
  return t;
}

// A pegboard: a warm board with rows of dark holes.
std::shared_ptr<Texture2D> Pegboard() {
  constexpr int kW = 192, kH = 96, kStep = 12;
  auto t = Texture2D::Create(kW, kH);
  const Color board = Color::FromHex(0xc99a62), hole = Color::FromHex(0x6b4a2a);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const float dx = static_cast<float>(x % kStep) - kStep * 0.5f + 0.5f;
      const float dy = static_cast<float>(y % kStep) - kStep * 0.5f + 0.5f;
      const float cover = std::clamp(2.2f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
      t->SetPixel(x, y, Color32(Color::Lerp(board, hole, cover)));
    }
  t->Apply();
  return t;
}

// A wrench: a handle with an open ring at one end.
void Wrench(Transform* parent, Vector3 at, float tilt, const Color& color) {
  GameObject* w = GameObject::Create("Wrench", parent);
  w->GetTransform()->SetLocalPosition(at);
  w->GetTransform()->SetLocalEulerAngles({0, 0, tilt});
  Transform* t = w->GetTransform();
  Solid("Handle", Mesh::CreateCube(), color, {0, 0, 0}, {0.16f, 1.1f, 0.06f}, {}, t);
  Solid("Jaw", Mesh::CreateCylinder(0.5f, 2.0f, 20), color, {0, 0.62f, 0}, {0.38f, 0.03f, 0.38f},
        {90, 0, 0}, t);
  Solid("Gap", Mesh::CreateCube(), Color::FromHex(0xc99a62), {0, 0.74f, -0.01f},
        {0.13f, 0.2f, 0.07f}, {}, t);
}

// A hammer: a wooden handle and a steel head.
void Hammer(Transform* parent, Vector3 at, float tilt) {
  GameObject* h = GameObject::Create("Hammer", parent);
  h->GetTransform()->SetLocalPosition(at);
  h->GetTransform()->SetLocalEulerAngles({0, 0, tilt});
  Transform* t = h->GetTransform();
  Solid("Handle", Mesh::CreateCube(), Color::FromHex(0x8a5a32), {0, 0, 0}, {0.14f, 1.1f, 0.06f}, {},
        t);
  Solid("Head", Mesh::CreateCube(), Color::FromHex(0x2d3142), {0, 0.58f, 0}, {0.55f, 0.22f, 0.1f},
        {}, t);
}

// A workshop corner: a tiled floor, a back wall with a pegboard of tools, a workbench and shelves
// at the sides, and a turntable under a warm pool of light. The camera looks slightly down at
// the stand.
GameObject* BuildWorkshop() {
  Textured(Solid("Floor", Mesh::CreatePlane(30, 1), Color::White(), {0, 0, 6}), FloorTiles());
  Solid("Wall", Mesh::CreateCube(), Color::FromHex(0x4b3c9c), {0, 6, 13}, {30, 12, 0.5f});
  Solid("Skirting", Mesh::CreateCube(), Color::FromHex(0x2a2352), {0, 0.25f, 12.7f},
        {30, 0.5f, 0.2f});
  Solid("WallStripe", Mesh::CreateCube(), Color::FromHex(0x5f4fc0), {0, 3.2f, 12.7f},
        {30, 0.5f, 0.2f});
  // The pegboard behind the stand, its tools flanking the claw's silhouette. The portrait view
  // is narrow: everything stands within a few units of the middle.
  GameObject* board =
      Solid("Pegboard", Mesh::CreateCube(), Color::White(), {0, 1.95f, 12.6f}, {6.6f, 2.5f, 0.12f});
  Textured(board, Pegboard());
  Solid("PegboardFrame", Mesh::CreateCube(), Color::FromHex(0x2a2352), {0, 1.95f, 12.66f},
        {6.9f, 2.8f, 0.1f});
  GameObject* tools = GameObject::Create("Tools");
  tools->GetTransform()->SetPosition({0, 1.9f, 12.5f});
  Transform* t = tools->GetTransform();
  Wrench(t, {-2.6f, 0.1f, 0}, 20, Color::FromHex(0xdfe4ee));
  Hammer(t, {-1.7f, 0.0f, 0}, -15);
  Wrench(t, {2.6f, 0.0f, 0}, -25, Color::FromHex(0xffd23f));
  Hammer(t, {1.7f, 0.1f, 0}, 10);
  for (int i = 0; i < 3; ++i)  // Spare claw fingers on hooks.
    Solid("Finger", Mesh::CreateCube(), Color::FromHex(0x8d97a8), {-0.35f + i * 0.35f, 1.0f, 0},
          {0.12f, 0.6f, 0.06f}, {0, 0, i % 2 == 0 ? 8.0f : -8.0f}, t);
  // A workbench on the left with a vice and a toolbox, shelves of parts on the right.
  Solid("Bench", Mesh::CreateCube(), Color::FromHex(0x8a5a32), {-3.0f, 1.1f, 10.0f},
        {2.6f, 0.2f, 1.6f});
  for (float x : {-4.1f, -1.9f})
    Solid("BenchLeg", Mesh::CreateCube(), Color::FromHex(0x5e3c22), {x, 0.5f, 10.0f},
          {0.2f, 1.0f, 1.4f});
  Solid("Vice", Mesh::CreateCube(), Color::FromHex(0xe8553c), {-2.2f, 1.4f, 9.7f},
        {0.5f, 0.4f, 0.45f});
  Solid("Toolbox", Mesh::CreateCube(), Color::FromHex(0xffd23f), {-3.3f, 1.42f, 9.9f},
        {0.9f, 0.45f, 0.55f});
  Solid("ToolboxHandle", Mesh::CreateCube(), Color::FromHex(0x2d3142), {-3.3f, 1.72f, 9.9f},
        {0.5f, 0.08f, 0.1f});
  for (float y : {1.2f, 2.5f})
    Solid("Shelf", Mesh::CreateCube(), Color::FromHex(0x2a2352), {3.2f, y, 11.2f},
          {2.4f, 0.14f, 1.2f});
  const Color parts[] = {Color::FromHex(0x17a2b8), Color::FromHex(0xf28c28),
                         Color::FromHex(0x27c46b), Color::FromHex(0xe8505b)};
  for (int i = 0; i < 4; ++i)
    Solid("Part", Mesh::CreateCube(), parts[i],
          {2.5f + (i % 2) * 1.0f + (i / 2) * 0.3f, (i < 2 ? 1.2f : 2.5f) + 0.3f, 11.1f},
          {0.55f, 0.45f, 0.55f}, {0, 20.0f * i, 0});
  // A parts carousel on the shelf, turning by itself.
  GameObject* carousel = Solid("Spool", Mesh::CreateCylinder(0.5f, 2.0f, 24),
                               Color::FromHex(0x1e1e24), {3.9f, 1.55f, 11.1f}, {0.6f, 0.2f, 0.6f});
  carousel->AddComponent<Rotate>();
  for (int i = 0; i < 3; ++i)
    Solid("Bolt", Mesh::CreateCube(), Color::FromHex(0xffd23f),
          {0.3f * std::cos(2.1f * i), 0.9f, 0.3f * std::sin(2.1f * i)}, {0.18f, 1.6f, 0.18f}, {},
          carousel->GetTransform());
  // The turntable and the pool of light it stands in.
  Solid("LightPool", Mesh::CreateCylinder(1.6f, 0.01f, 48), Color::FromHex(0x6a63b8),
        {0, 0.006f, 6});
  Solid("TurntableRim", Mesh::CreateCylinder(0.95f, 0.06f, 40), Color::FromHex(0x2a2352),
        {0, 0.03f, 6});
  GameObject* turntable = Solid("Turntable", Mesh::CreateCylinder(0.85f, 0.12f, 40),
                                Color::FromHex(0xffd23f), {0, 0.06f, 6});
  // Marks on the turntable, so its turning shows.
  for (int i = 0; i < 4; ++i)
    Solid("Mark", Mesh::CreateCube(), Color::FromHex(0xe8a317),
          {0.68f * std::cos(1.5708f * i), 0.065f, 0.68f * std::sin(1.5708f * i)},
          {0.16f, 0.012f, 0.16f}, {}, turntable->GetTransform());
  GameObject* light = GameObject::Create("Light");
  auto* l = light->AddComponent<Light>();
  l->intensity = 1.1f;
  light->GetTransform()->SetEulerAngles({50, -30, 0});
  RenderSettings::SetAmbientColor(Color(0.5f, 0.48f, 0.62f, 1));
  return turntable;
}

void Build(Scene&) {
  // The game manager's device carries the main camera and its hand camera across scenes; at home
  // this camera draws after both (and clears what they drew), so the workshop corner is what
  // shows, and it leaves out the hand layer, where the last level's hand still hangs.
  GameObject* camera = GameObject::Create("Home Camera");
  auto* view = camera->AddComponent<Camera>();
  view->SetBackgroundColor(Ui::Palette::SkyTop);
  view->SetDepth(2.0f);
  view->SetCullingMask(~LayerMask::Of(LayerMask::kHand));
  camera->GetTransform()->SetPosition({0, 2.4f, -0.4f});
  camera->GetTransform()->LookAt(Vector3(0, 0.45f, 6));
  GameObject* turntable = BuildWorkshop();

  GameObject* go = GameObject::Create("HomeLauncher");
  auto* launcher = go->AddComponent<Brindle::Launcher::HomeLauncher>();
  launcher->pools = Shared<Quillmoor::ObjectPooling::Pools>(kPoolsAsset);
  launcher->loadingEventDoneEvent = Shared<Quillmoor::Events::Event>(Channel::LoadingDone);
  launcher->hideBannerEvent = Shared<Quillmoor::Events::Event>(Channel::HideBanner);

  // Where the models stand: the home hand on the turntable; the inventory's and the shop's
  // stands far below the workshop, each with its own camera drawing for its popup.
  GameObject* models = GameObject::Create("Models");
  GameObject* posHand = GameObject::Create("m_PosHand", models->GetTransform());
  posHand->GetTransform()->SetPosition({0, 0.12f, 6});
  GameObject* homeModel = GameObject::Create("m_HomeModel", models->GetTransform());
  GameObject* inventoryModel = GameObject::Create("m_EventoryModel", models->GetTransform());
  inventoryModel->GetTransform()->SetPosition({0, -100, 0});
  Previews::AddStandCamera(inventoryModel->GetTransform(), Previews::Stand::Inventory);
  GameObject* shopModel = GameObject::Create("m_ShopModel", models->GetTransform());
  shopModel->GetTransform()->SetPosition({40, -100, 0});
  Previews::AddStandCamera(shopModel->GetTransform(), Previews::Stand::Shop);

  GameObject* controller = GameObject::Create("HomeSceneManager");
  auto* music = controller->AddComponent<AudioSource>();
  music->SetClip(Screens::HomeMusic());
  music->SetLoop(true);
  music->SetPlayOnAwake(true);
  auto* home = controller->AddComponent<Velora::HomeSceneManager>();
  home->gameManager = GameManagerTemplate();
  home->m_PosHand = posHand->GetTransform();
  home->m_HomeModel = homeModel->GetTransform();
  home->m_EventoryModel = inventoryModel->GetTransform();
  home->m_ShopModel = shopModel->GetTransform();

  // The finger spins the hand on its stand: the scene's input handler shares the touch state.
  auto* touches = Shared<Quillmoor::Variables::InputHandlerDataVariable>(kInputHandlerData);
  GameObject::Create("InputHandler")
      ->AddComponent<Quillmoor::Inputs::InputHandler>()
      ->inputHandlerDataVariable = touches;
  auto* spin = controller->AddComponent<HomeTurntable>();
  spin->input.useVariable = true;
  spin->input.variable = touches;
  spin->m_HomeModel = homeModel->GetTransform();
  spin->turntable = turntable->GetTransform();
  auto* ratchet = controller->AddComponent<Quillmoor::Common::PlayAudioRandom>();
  ratchet->audioClips = {Sounds::Make(Sounds::Effect::ConnectHand),
                         Sounds::Make(Sounds::Effect::ClickButton)};
  spin->ratchet = ratchet;

  BuildDevOverlay(DeveloperTools());
}

}  // namespace

void RegisterHomeScene() {
  if (!SceneManager::IsRegistered(kHomeScene)) SceneManager::Register(kHomeScene, Build);
}

}  // namespace Content::Game
