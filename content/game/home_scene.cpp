// The home scene: its launcher, the workshop corner where the selected hand turns on its stand,
// the anchors of the home, inventory and shop models, and the controller with the home music.
// The home panel itself lives on the persistent level UI controller.
#include "content/game/levels.hpp"
#include "content/game/scenes.hpp"
#include "content/game/screens/screens.hpp"
#include "content/game/shared_assets.hpp"
#include "content/game/ui_art.hpp"
#include "engine/camera/camera.hpp"
#include "engine/core/core.hpp"
#include "engine/render/render.hpp"
#include "framework/pooling/pools.hpp"
#include "game/launch/launchers.hpp"
#include "game/screens/home.hpp"

namespace Content::Game {

using namespace Engine;

namespace {

GameObject* Solid(const std::string& name, std::shared_ptr<Mesh> mesh, const Color& color,
                  Vector3 position, Vector3 scale = Vector3::One()) {
  GameObject* go = GameObject::Create(name);
  go->AddComponent<MeshFilter>()->SetMesh(std::move(mesh));
  go->AddComponent<MeshRenderer>()->SetSharedMaterial(Material::Create(name, color));
  go->GetTransform()->SetPosition(position);
  go->GetTransform()->SetLocalScale(scale);
  return go;
}

// A workshop corner: a tiled floor, a back wall with a pegboard stripe, and a turntable stand
// under a soft spot of light. The camera looks slightly down at the stand.
void BuildWorkshop() {
  Solid("Floor", Mesh::CreatePlane(30, 1), Color::FromHex(0x3a3f7a), {0, 0, 6});
  Solid("Wall", Mesh::CreateCube(), Color::FromHex(0x4b3c9c), {0, 6, 13}, {30, 12, 0.5f});
  Solid("WallStripe", Mesh::CreateCube(), Color::FromHex(0x5f4fc0), {0, 3.2f, 12.7f},
        {30, 1.2f, 0.2f});
  Solid("TurntableRim", Mesh::CreateCylinder(0.95f, 0.06f, 40), Color::FromHex(0x2a2352),
        {0, 0.03f, 6});
  Solid("Turntable", Mesh::CreateCylinder(0.85f, 0.12f, 40), Color::FromHex(0xffd23f),
        {0, 0.06f, 6});
  GameObject* light = GameObject::Create("Light");
  auto* l = light->AddComponent<Light>();
  l->intensity = 1.1f;
  light->GetTransform()->SetEulerAngles({50, -30, 0});
  RenderSettings::SetAmbientColor(Color(0.5f, 0.48f, 0.62f, 1));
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
  BuildWorkshop();

  GameObject* go = GameObject::Create("HomeLauncher");
  auto* launcher = go->AddComponent<Brindle::Launcher::HomeLauncher>();
  launcher->pools = Shared<Quillmoor::ObjectPooling::Pools>(kPoolsAsset);
  launcher->loadingEventDoneEvent = Shared<Quillmoor::Events::Event>(Channel::LoadingDone);
  launcher->hideBannerEvent = Shared<Quillmoor::Events::Event>(Channel::HideBanner);

  // Where the models stand: the home hand on the turntable, the inventory and shop previews
  // in front of the camera, where their screens leave room for them.
  GameObject* models = GameObject::Create("Models");
  GameObject* posHand = GameObject::Create("m_PosHand", models->GetTransform());
  posHand->GetTransform()->SetPosition({0, 0.12f, 6});
  GameObject* homeModel = GameObject::Create("m_HomeModel", models->GetTransform());
  GameObject* inventoryModel = GameObject::Create("m_EventoryModel", models->GetTransform());
  inventoryModel->GetTransform()->SetPosition({0, 0.6f, 4.5f});
  GameObject* shopModel = GameObject::Create("m_ShopModel", models->GetTransform());
  shopModel->GetTransform()->SetPosition({0, 0.6f, 4.5f});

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
}

}  // namespace

void RegisterHomeScene() {
  if (!SceneManager::IsRegistered(kHomeScene)) SceneManager::Register(kHomeScene, Build);
}

}  // namespace Content::Game
