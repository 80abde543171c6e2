// The persistent game manager's template: the level UI controller and the game manager with
// their configuration and channels, the hand device carrying the main camera, the overlay
// camera for the hand and the hand's anchor, and the screen-space layers: the level HUD (markers,
// turn counter, level flash, scope overlay, reticle, scope and attack buttons, tutorial pointer,
// hint prompt), the home panel's container, the lost-connection panel, popups and loading.
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "content/data_files.hpp"
#include "content/game/level_art.hpp"
#include "content/game/level_internal.hpp"
#include "content/game/levels.hpp"
#include "content/game/shared_assets.hpp"
#include "content/game/ui_art.hpp"
#include "engine/anim/animator.hpp"
#include "engine/camera/camera.hpp"
#include "engine/core/core.hpp"
#include "engine/ui/ui.hpp"
#include "framework/events/events.hpp"
#include "framework/remote_config/remote_config.hpp"
#include "game/level/game_manager.hpp"
#include "game/level/hold_human.hpp"
#include "game/level/hud.hpp"
#include "game/level/input_scope.hpp"
#include "game/level/ui_manager.hpp"

namespace Content::Game {

using namespace Engine;
namespace L = Content::Level;
using Quillmoor::RemoteConfig::Config;

namespace {

// Sorting orders of the game manager's layers: the HUD under the popups, loading above both.
constexpr int kHudOrder = 10;
constexpr int kPopUpOrder = 40;
constexpr int kLoadingOrder = 60;

// Where the hand's root sits in front of the main camera: low and a little to the right, so the
// claw points into the scene from the bottom of the screen.
constexpr Vector3 kHandAnchor{0.16f, -0.42f, 0.72f};

std::vector<std::pair<std::string, GameManagerPart>>& Parts() {
  static std::vector<std::pair<std::string, GameManagerPart>> parts;
  return parts;
}

// The remote entry under `key`, or, when the services have not made it (a level played on its
// own), a stand-in with the default text of the shipped defaults table.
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

GameObject* Button(const std::string& name, Transform* parent, Vector2 anchor, Vector2 position,
                   Vector2 size, const Color& color, std::shared_ptr<Sprite> icon,
                   const Color& iconColor, float iconScale = 0.6f) {
  GameObject* go = Ui::Node(name, parent);
  RectTransform* rt = Ui::RectOf(go);
  rt->SetAnchors(anchor, anchor);
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(position);
  Image* shadow = Ui::AddImage(Ui::Placed("Shadow", go->GetTransform(), {0, -10}, size),
                               Color(0, 0, 0, 0.28f), Ui::Circle());
  shadow->SetRaycastTarget(false);
  Image* face = Ui::AddImage(Ui::Stretched("Face", go->GetTransform()), color, Ui::Circle());
  face->SetRaycastTarget(true);
  Ui::AddImage(Ui::Placed("Icon", go->GetTransform(), {0, 0}, size * iconScale), iconColor,
               std::move(icon));
  auto* button = go->AddComponent<Engine::Button>();
  button->SetTargetGraphic(face);
  return go;
}

GameObject* AnchoredNode(const std::string& name, Transform* parent, Vector2 anchor,
                         Vector2 position, Vector2 size) {
  GameObject* go = Ui::Node(name, parent);
  RectTransform* rt = Ui::RectOf(go);
  rt->SetAnchors(anchor, anchor);
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(position);
  return go;
}

Template* MarkerTemplate() {
  if (Template* t = Template::Find("HumanUI")) return t;
  return Template::Register("HumanUI", [](Transform* parent) {
    GameObject* go = Ui::Node("HumanUI", parent);
    Ui::RectOf(go)->SetSizeDelta({132, 132});
    Ui::AddImage(Ui::Stretched("Back", go->GetTransform()), Color(1, 1, 1, 0.85f), Ui::Circle());
    GameObject* avatar = Ui::Placed("m_Avatar", go->GetTransform(), {0, 4}, {112, 112});
    Image* image = Ui::AddImage(avatar, Color::Black());
    image->SetPreserveAspect(true);
    GameObject* close = Ui::Placed("m_Close", go->GetTransform(), {38, -38}, {48, 48});
    Image* closeImage = Ui::AddImage(close, Color::FromHex(0x26a65b), Ui::Circle());
    close->SetActive(false);
    auto* marker = go->AddComponent<HumanUI>();
    marker->m_Avatar = image;
    marker->m_Close = closeImage;
    return go;
  });
}

std::shared_ptr<AnimatorController> PointerController() {
  static std::shared_ptr<AnimatorController> ctl = [] {
    auto swipe = std::make_shared<AnimationClip>("Swipe", true);
    swipe->AddPositionTrack("Pointer", {{0.0f, {60, -90, 0}},
                                        {0.5f, {160, -40, 0}},
                                        {1.0f, {60, -90, 0}},
                                        {1.5f, {-40, -140, 0}},
                                        {2.0f, {60, -90, 0}}},
                            KeyInterpolation::Smooth);
    auto tap = std::make_shared<AnimationClip>("Tap", true);
    tap->AddPositionTrack("Pointer", {{0.0f, {40, -70, 0}}, {0.35f, {30, -55, 0}},
                                      {0.7f, {40, -70, 0}}},
                          KeyInterpolation::Smooth);
    tap->AddScaleTrack("Pointer", {{0.0f, {1, 1, 1}}, {0.35f, {0.88f, 0.88f, 1}},
                                   {0.7f, {1, 1, 1}}},
                       KeyInterpolation::Smooth);
    auto c = std::make_shared<AnimatorController>("Tutorial Pointer");
    c->AddTrigger("Tutorial").AddState("Swipe", swipe).AddState("Tap", tap);
    c->AddTransition(kAnyState, "Tap", {AnimatorCondition::If("Tutorial")}, 0.1f);
    return c;
  }();
  return ctl;
}

// The HUD's parts; fills `rig` and the controller's fields.
void BuildHud(GameManagerRig& rig, Velora::UIManager* ui, HoldHuman* device) {
  Transform* canvas = rig.canvas;
  GameObject* hud = Ui::Stretched("GameUI", canvas);
  rig.hud = hud;
  Transform* h = hud->GetTransform();
  auto* gameUi = hud->AddComponent<GameUI>();

  // The scope overlay: the lens square in the middle, dark bands above and below it.
  GameObject* overlay = Ui::Stretched("img_ScopeOverlay", h);
  Transform* o = overlay->GetTransform();
  GameObject* lens = AnchoredNode("Lens", o, {0.5f, 0.5f}, {0, 0}, {1080, 1080});
  Ui::AddImage(lens, Color::White(), L::Art::ScopeLens());
  for (float side : {1.0f, -1.0f}) {
    GameObject* band = Ui::Node(side > 0 ? "Above" : "Below", o);
    RectTransform* rt = Ui::RectOf(band);
    rt->SetAnchors({0, side > 0 ? 0.5f : 0.0f}, {1, side > 0 ? 1.0f : 0.5f});
    rt->SetOffsetMin({0, side > 0 ? 538.0f : 0.0f});
    rt->SetOffsetMax({0, side > 0 ? 0.0f : -538.0f});
    Ui::AddImage(band, Color(0.02f, 0.02f, 0.04f, 1));
  }
  overlay->SetActive(false);
  device->img_ScopeOverlay = overlay;

  Ui::AddImage(AnchoredNode("Reticle", h, {0.5f, 0.5f}, {0, 0}, {64, 64}), Color::White(),
               L::Art::Reticle());

  // The normal controls: markers, turns, home.
  GameObject* controls = Ui::Stretched("Controls", h);
  rig.controls = controls;
  Transform* c = controls->GetTransform();
  GameObject* row = AnchoredNode("m_ContentHuman", c, {0.5f, 1.0f}, {0, -150}, {900, 140});
  auto* layout = row->AddComponent<HorizontalLayoutGroup>();
  layout->SetSpacing(16.0f);
  layout->SetChildAlignment(TextAnchor::MiddleCenter);
  layout->SetChildControlWidth(false);
  layout->SetChildControlHeight(false);
  layout->SetChildForceExpandWidth(false);
  layout->SetChildForceExpandHeight(false);
  ui->m_ContentHuman = row->GetTransform();

  GameObject* turns = AnchoredNode("TurnPanel", c, {1.0f, 1.0f}, {-150, -290}, {240, 96});
  Ui::AddImage(turns, Ui::Palette::Ink.WithAlpha(0.6f), Ui::Rounded(40));
  Ui::AddImage(Ui::Placed("Claw", turns->GetTransform(), {-62, 0}, {70, 70}), Ui::Palette::Gold,
               Ui::ClawLogo());
  ui->m_TxtTurn = Ui::AddLabel(Ui::Placed("m_TxtTurn", turns->GetTransform(), {30, 0}, {130, 90}),
                               "x0", 60, Color::White(), true);

  GameObject* home = Button("btn_Home", c, {0.0f, 1.0f}, {110, -290}, {120, 120},
                            Ui::Palette::Ink.WithAlpha(0.7f), Ui::Rounded(20), Color::White(),
                            0.42f);
  ui->btn_Home = home;
  gameUi->btn_Home = home;
  gameUi->m_GameUI = controls;

  // The scope's own controls: a label saying how to fire.
  GameObject* scoped = Ui::Stretched("ScopeControls", h);
  rig.scopeControls = scoped;
  Ui::AddLabel(AnchoredNode("Hint", scoped->GetTransform(), {0.5f, 0.0f}, {0, 430}, {900, 80}),
               "Tap the claw to fire", 50, Color::White(), true);
  scoped->SetActive(false);
  gameUi->m_ScopeUI = scoped;

  GameObject* scope = Button("btn_Scope", h, {0.0f, 0.0f}, {190, 250}, {190, 190},
                             Color::FromHex(0x17a2b8), L::Art::ScopeIcon(), Color::White());
  device->btn_Scope = scope->GetComponent<Engine::Button>();
  GameObject* attack = Button("btn_Attack", h, {1.0f, 0.0f}, {-210, 260}, {260, 260},
                              Ui::Palette::Gold, Ui::ClawLogo(), Ui::Palette::Ink, 0.66f);
  device->btn_Attack = attack->GetComponent<Engine::Button>();

  ui->txt_Level = Ui::AddLabel(AnchoredNode("txt_Level", h, {0.5f, 1.0f}, {0, -430}, {900, 170}),
                               "Level1", 130, Color::White(), true);
  GameObject* prompt = AnchoredNode("m_TutorialHint", h, {0.5f, 1.0f}, {0, -560}, {820, 110});
  Ui::AddImage(prompt, Ui::Palette::Ink.WithAlpha(0.72f), Ui::Rounded(40));
  Ui::AddLabel(Ui::Stretched("Text", prompt->GetTransform()),
               "Aim the cross at a human, then tap the claw", 42, Ui::Palette::Gold, true);
  prompt->SetActive(false);
  device->m_TutorialHint = prompt;

  // The first map's pointer: it swipes along a loop until the player drags, then taps the scope.
  GameObject* pointer = AnchoredNode("tutorialUI", h, {0.5f, 0.5f}, {0, -380}, {10, 10});
  GameObject* loop = Ui::Placed("infinite", pointer->GetTransform(), {60, -90}, {420, 200});
  Ui::AddLabel(loop, "Drag to aim", 48, Color::White(), true);
  Ui::AddImage(Ui::Placed("Pointer", pointer->GetTransform(), {60, -90}, {150, 150}),
               Color::White(), L::Art::PointerHand());
  pointer->AddComponent<Animator>()->SetController(PointerController());
  pointer->SetActive(false);
  ui->tutorialUI = pointer;
  ui->infinite = loop;
  ui->pos_Scope = scope->GetTransform();
}

GameObject* BuildManager() {
  const LevelParts::ConfigAssets& configs = LevelParts::Configs();
  GameManagerRig rig;
  GameObject* root = GameObject::Create("GameManager");
  rig.root = root;
  auto* ui = root->AddComponent<Velora::UIManager>();
  auto* gm = root->AddComponent<Velora::GameManager>();
  rig.uiManager = ui;
  rig.gameManager = gm;
  gm->m_ConfigLevel = configs.level;
  gm->m_ConfigLevelUnlimited = configs.unlimited;
  gm->m_ConfigLevelBonus = configs.bonus;
  gm->m_ConfigHands = configs.hands;
  gm->m_ConfigSticker = configs.sticker;
  gm->m_ConfigPaint = configs.paint;
  gm->m_ConfigTexture = configs.texture;
  gm->m_LevelUnlockFirstHand = RemoteEntry("level_unlock_first_hand");
  gm->m_UnlimitedHands = RemoteEntry("unlimited_hands");

  // The device and its cameras.
  GameObject* deviceObject = GameObject::Create("HoldHuman", root->GetTransform());
  auto* device = deviceObject->AddComponent<HoldHuman>();
  rig.device = device;
  GameObject* eye = GameObject::Create("Main Camera", deviceObject->GetTransform());
  eye->SetTag(Camera::kMainCameraTag);
  auto* camera = eye->AddComponent<Camera>();
  camera->SetNearClipPlane(0.1f);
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

  // Screen layers.
  GameObject* canvas = Ui::CanvasRoot("Canvas", kHudOrder, root->GetTransform());
  rig.canvas = canvas->GetTransform();
  ui->m_Canvas = canvas;
  BuildHud(rig, ui, device);
  ui->m_GameUI = rig.hud;
  GameObject* homePanel = Ui::Stretched("HomeUI", canvas->GetTransform());
  rig.homePanel = homePanel;
  ui->m_HomeUI = homePanel;
  GameObject* tutorial = Ui::Stretched("TutorialGame", canvas->GetTransform());
  tutorial->SetActive(false);
  rig.tutorialGame = tutorial;
  ui->m_TutorialGame = tutorial;
  GameObject* lost = Ui::Stretched("m_LostConnect", canvas->GetTransform());
  Ui::AddImage(lost, Color(0, 0, 0, 0.7f))->SetRaycastTarget(true);
  GameObject* card = Ui::Placed("Card", lost->GetTransform(), {0, 0}, {860, 440});
  Ui::AddImage(card, Ui::Palette::Ink, Ui::Rounded(48));
  Ui::AddLabel(Ui::Placed("Title", card->GetTransform(), {0, 90}, {800, 120}), "No connection",
               80, Color::White(), true);
  Ui::AddLabel(Ui::Placed("Text", card->GetTransform(), {0, -60}, {760, 160}),
               "Connect to the internet to keep playing.", 46, Ui::Palette::SoftText);
  lost->SetActive(false);
  ui->m_LostConnect = lost;
  GameObject* popups = Ui::CanvasRoot("PopUp", kPopUpOrder, root->GetTransform());
  rig.popups = popups->GetTransform();
  ui->m_PopUp = popups->GetTransform();
  GameObject* loading = Ui::CanvasRoot("Loading", kLoadingOrder, root->GetTransform());
  rig.loading = loading->GetTransform();
  ui->m_Canvas1 = loading->GetTransform();

  ui->m_HumanUITemplate = MarkerTemplate();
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
  ui->m_PlayNotInternet = RemoteEntry("play_not_internet");
  ui->m_RatingConfig = RemoteEntry("rating_config");
  ui->m_HintFree = RemoteEntry("hint_free");
  ui->m_LevelUnlockFirstHand = RemoteEntry("level_unlock_first_hand");

  for (auto& [name, part] : Parts())
    part(rig);
  return root;
}

}  // namespace

void AddGameManagerPart(const std::string& name, GameManagerPart part) {
  for (auto& entry : Parts())
    if (entry.first == name) {
      entry.second = std::move(part);
      return;
    }
  Parts().emplace_back(name, std::move(part));
}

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
