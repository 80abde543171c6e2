// The persistent game manager's template: the level UI controller and the game manager with
// their configuration, channels and remote entries, the hand device carrying the main camera,
// the overlay camera for the hand and the hand's anchor, and the controller's screens (built by
// the screens' content) with the aiming reticle on the HUD.
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "content/data_files.hpp"
#include "content/game/hand_previews.hpp"
#include "content/game/level_art.hpp"
#include "content/game/level_internal.hpp"
#include "content/game/levels.hpp"
#include "content/game/screens/screens.hpp"
#include "content/game/shared_assets.hpp"
#include "content/game/ui_art.hpp"
#include "engine/anim/animator.hpp"
#include "engine/camera/camera.hpp"
#include "engine/core/core.hpp"
#include "engine/ui/ui.hpp"
#include "framework/events/events.hpp"
#include "framework/remote_config/remote_config.hpp"
#include "framework/variables/variables.hpp"
#include "game/level/game_manager.hpp"
#include "game/level/hold_human.hpp"
#include "game/level/input_scope.hpp"
#include "game/level/ui_manager.hpp"

namespace Content::Game {

using namespace Engine;
namespace L = Content::Level;
using Quillmoor::RemoteConfig::Config;

namespace {

// Where the hand's root sits in front of the main camera: low and a little to the right, so the
// claw points into the scene from the bottom of the screen.
constexpr Vector3 kHandAnchor{0.25f, -0.31f, 1.1f};

// Shows the reticle only while the camera is at the device, aiming: not while it rides the claw
// or watches the cage, where the middle of the screen is not where a shot would go.
class ReticleAtRest : public Behaviour {
 public:
  Ref<Transform> eye, device;
  Ref<Image> image;
  void LateUpdate() override {
    Transform* e = eye.Get();
    Image* i = image.Get();
    if (e == nullptr || i == nullptr) return;
    const bool atRest =
        e->GetParent() == device.Get() && e->GetLocalPosition().SqrMagnitude() < 1e-4f;
    if (i->IsEnabled() != atRest) i->SetEnabled(atRest);
  }
};

// Shares its camera through a camera variable while it is enabled.
class CameraSource : public Behaviour {
 public:
  Ref<Quillmoor::Variables::CameraVariable> variable;
  void OnEnable() override {
    if (variable) variable->SetValue(GetComponent<Camera>());
  }
};

// The aiming reticle in the middle of the HUD: the hand flies where it points.
void AddReticle(Velora::UIManager* ui, Transform* eye, Transform* device) {
  GameObject* hud = ui->m_GameUI.Get();
  if (hud == nullptr) return;
  GameObject* reticle = Ui::Node("Reticle", hud->GetTransform());
  Ui::RectOf(reticle)->SetSizeDelta({120, 120});
  Image* image = Ui::AddImage(reticle, Color::White(), L::Art::Reticle());
  auto* rest = reticle->AddComponent<ReticleAtRest>();
  rest->eye = eye;
  rest->device = device;
  rest->image = image;
  // Under the buttons and tutorials, over nothing else.
  reticle->GetTransform()->SetSiblingIndex(1);
}

GameObject* BuildManager() {
  const LevelParts::ConfigAssets& configs = LevelParts::Configs();
  GameObject* root = GameObject::Create("GameManager");
  auto* ui = root->AddComponent<Velora::UIManager>();
  auto* gm = root->AddComponent<Velora::GameManager>();
  gm->m_ConfigLevel = configs.level;
  gm->m_ConfigLevelUnlimited = configs.unlimited;
  gm->m_ConfigLevelBonus = configs.bonus;
  gm->m_ConfigHands = configs.hands;
  gm->m_ConfigSticker = configs.sticker;
  gm->m_ConfigPaint = configs.paint;
  gm->m_ConfigTexture = configs.texture;
  gm->m_LevelUnlockFirstHand = LevelParts::RemoteEntry("level_unlock_first_hand");
  gm->m_UnlimitedHands = LevelParts::RemoteEntry("unlimited_hands");

  // The device and its cameras.
  GameObject* deviceObject = GameObject::Create("HoldHuman", root->GetTransform());
  auto* device = deviceObject->AddComponent<HoldHuman>();
  GameObject* eye = GameObject::Create("Main Camera", deviceObject->GetTransform());
  eye->SetTag(Camera::kMainCameraTag);
  auto* camera = eye->AddComponent<Camera>();
  camera->SetNearClipPlane(0.1f);
  eye->AddComponent<CameraSource>()->variable =
      Shared<Quillmoor::Variables::CameraVariable>(kMainCameraVariable);
  camera->SetCullingMask(~LayerMask::Of(LayerMask::kHand));
  GameObject* handEye = GameObject::Create("Hand Camera", eye->GetTransform());
  auto* handCamera = handEye->AddComponent<Camera>();
  handCamera->SetDepth(1.0f);
  handCamera->SetNearClipPlane(0.05f);
  handCamera->SetClearFlags(CameraClearFlags::Depth);
  handCamera->SetCullingMask(LayerMask::Of(LayerMask::kHand));
  GameObject* anchor = GameObject::Create("posHand", eye->GetTransform());
  anchor->GetTransform()->SetLocalPosition(kHandAnchor);
  gm->posHand = anchor->GetTransform();
  auto* aiming = deviceObject->AddComponent<InputScope>();
  aiming->cameraMain = eye->GetTransform();
  device->cameraMain = camera;
  device->cameraHand = handEye;
  // Far enough back in the final grab for the tallest human, arms and all, to read.
  device->finalGrabDistance = 3.5f;

  // The screens: home panel, level HUD, lost connection, popups and loading.
  Screens::BuildControllerScreens(*ui, device, root->GetTransform());
  Previews::AddAvatarStudio(root->GetTransform(), configs.hands.Get());
  AddReticle(ui, eye->GetTransform(), deviceObject->GetTransform());

  for (int kind = 0; kind < 5; ++kind)
    ui->m_AvatarHumanUI.push_back(L::Art::Portrait(kind));
  ui->m_TextureHands = configs.textureHands;
  namespace Ev = Quillmoor::Events;
  ui->m_AnalyticsLogEvent = Shared<Ev::StringEvent>(Channel::LogEvent);
  ui->m_HideBannerBottom = Shared<Ev::Event>(Channel::HideBannerBottom);
  ui->m_ShowBannerBottom = Shared<Ev::Event>(Channel::ShowBannerBottom);
  ui->m_HideBannerTop = Shared<Ev::Event>(Channel::HideBannerTop);
  ui->m_ShowBannerTop = Shared<Ev::Event>(Channel::ShowBannerTop);
  ui->m_ShowInterstitial = Shared<Ev::Event>(Channel::ShowInterstitial);
  ui->m_PlayNotInternet = LevelParts::RemoteEntry("play_not_internet");
  ui->m_RatingConfig = LevelParts::RemoteEntry("rating_config");
  ui->m_HintFree = LevelParts::RemoteEntry("hint_free");
  ui->m_LevelUnlockFirstHand = LevelParts::RemoteEntry("level_unlock_first_hand");
  return root;
}

}  // namespace

namespace LevelParts {
Config* RemoteEntry(const std::string& key) {
  if (Config* c = Assets::Find<Config>(key)) return c;
  std::string text;
  if (auto table = Data::Text("remote_config_defaults.json")) {
    nlohmann::json j = nlohmann::json::parse(*table, nullptr, false);
    if (j.is_object() && j.contains("entries") && j["entries"].is_array())
      for (const auto& e : j["entries"])
        if (e.is_object() && e.value("key", "") == key && e.contains("default") &&
            e["default"].is_string())
          text = e["default"].get<std::string>();
  }
  return Assets::CreateAuthored<Config>(key, [&](Config& c) {
    c.key = key;
    c.defaultValue = text;
  });
}
}  // namespace LevelParts

Template* GameManagerTemplate() {
  return Template::Find(kGameManagerTemplate);
}

namespace LevelParts {
void RegisterGameManager() {
  if (Template::Find(kGameManagerTemplate) == nullptr)
    Template::Register(kGameManagerTemplate, [](Transform*) { return BuildManager(); });
}
}  // namespace LevelParts

}  // namespace Content::Game
