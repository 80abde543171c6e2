// A game manager made directly (no home scene, no content): the device with its cameras, a
// hand whose grabber flies out, a small HUD, turn tables and hand types; and helpers that place
// humans, a cage, walls and water the way a level scene does, then start the level through its
// Loader.
#pragma once

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.hpp"
#include "engine/camera/camera.hpp"
#include "engine/core/core.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/render.hpp"
#include "engine/ui/ui.hpp"
#include "framework/core/ticker.hpp"
#include "framework/events/events.hpp"
#include "framework/remote_config/remote_config.hpp"
#include "game/hand/hand.hpp"
#include "game/level/event_sound.hpp"
#include "game/level/game_manager.hpp"
#include "game/level/hold_human.hpp"
#include "game/level/hud.hpp"
#include "game/level/human.hpp"
#include "game/level/input_scope.hpp"
#include "game/level/loader.hpp"
#include "game/level/ui_manager.hpp"
#include "game/save/game_data.hpp"
#include "tests/support/world_fixture.hpp"

namespace LevelTest {

using namespace Engine;

// Records what a string channel carries.
class StringRecorder : public Quillmoor::Events::IEventListener<std::string> {
 public:
  void OnEventRaised(const std::string& value) override { values.push_back(value); }
  int Count(const std::string& value) const {
    int n = 0;
    for (const auto& v : values)
      n += v == value ? 1 : 0;
    return n;
  }
  std::vector<std::string> values;
};

inline std::shared_ptr<AnimatorController> Controller(std::vector<const char*> triggers,
                                                      std::vector<const char*> bools = {}) {
  auto ctl = std::make_shared<AnimatorController>("Test");
  for (const char* t : triggers)
    ctl->AddTrigger(t);
  for (const char* b : bools)
    ctl->AddBool(b);
  ctl->AddState("Idle", nullptr);
  return ctl;
}

inline Quillmoor::RemoteConfig::Config* MakeConfig(const std::string& key,
                                                   const std::string& value) {
  return Assets::CreateAuthored<Quillmoor::RemoteConfig::Config>(
      key, [&](Quillmoor::RemoteConfig::Config& c) {
        c.key = key;
        c.defaultValue = value;
      });
}

class LevelFixture : public TestSupport::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    Screen::SetSize(1080, 1920);
    Screen::SetMultiTouchEnabled(true);
    Application::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    Time::SetTimeScale(1.0f);
    DataLocal::GameData::Data =
        std::make_unique<DataLocal::GameDataLocal>(DataLocal::GameData::GetGameData());
    Data().IsFinishTutorial = true;
    Data().IsTutorialInGame = true;
    Data().DateTimeLogin = DataLocal::DateTime::UtcNow();
    auto* ticker = Assets::Create<Quillmoor::Core::Ticker>("Ticker");
    ticker->Validate();
    MakeAssets();
  }
  void TearDown() override {
    DataLocal::GameData::Data.reset();
    WorldTest::TearDown();
  }

  static DataLocal::GameDataLocal& Data() { return *DataLocal::GameData::Data; }

  void MakeAssets() {
    base_ = Assets::Create<ConfigLevel>("ConfigLevel");
    base_->MaxBulletLevel = {3, 4, 5, 6};
    unlimited_ = Assets::Create<ConfigLevel>("ConfigLevelUnlimited");
    unlimited_->MaxBulletLevel = {100, 101, 102, 103};
    bonus_ = Assets::Create<ConfigLevel>("ConfigLevelBonus");
    for (int i = 1; i <= 15; ++i)
      bonus_->MaxBulletLevel.push_back(i * 10);
    unlockFirstHand_ = MakeConfig("level_unlock_first_hand", "3");
    unlimitedHands_ = MakeConfig("unlimited_hands", "false");
    playNotInternet_ = MakeConfig("play_not_internet", "false");
    rating_ = MakeConfig("rating_config", "5");
    hintFree_ = MakeConfig("hint_free", "2");
    analytics_ = Assets::Create<Quillmoor::Events::StringEvent>("Analytics Log Event");
    analytics_->AddListener(&analyticsLog_);
    hands_ = Assets::Create<ConfigHands>("ConfigHands");
    hands_->handConfigs.push_back(HandType(7));
    hands_->handConfigs.push_back(HandType(1));
    hands_->handConfigs.back().LevelUnlock = 99;
  }

  // A hand type whose models are a root with a grabber child; the shop model is two boxes.
  DataHandConfig HandType(int id) {
    DataHandConfig c;
    c.Id = id;
    c.NameHand = "Hand " + std::to_string(id);
    c.HandHold = Template::Register("HandHold" + std::to_string(id), [](Transform* parent) {
      GameObject* root = GameObject::Create("Hand", parent);
      GameObject* grabber = GameObject::Create("Grabber", root->GetTransform());
      grabber->GetTransform()->SetLocalPosition({0.2f, -0.2f, 0.5f});
      auto* r = grabber->AddComponent<MeshRenderer>();
      r->SetSharedMaterial(Material::Create("Claw", Color(0.7f, 0.7f, 0.75f)));
      auto* hand = root->AddComponent<Hand>();
      hand->hand = grabber->GetTransform();
      hand->renderers.emplace_back(r);
      root->AddComponent<Animator>()->SetController(Controller({}, {"Hold"}));
      return root;
    });
    auto model = [](const char* name) {
      return [name](Transform* parent) {
        GameObject* root = GameObject::Create(name, parent);
        for (int k = 0; k < 2; ++k) {
          GameObject* part = GameObject::Create("Part", root->GetTransform());
          part->AddComponent<MeshRenderer>()->SetSharedMaterial(
              Material::Create("Paint", Color(0.9f, 0.3f, 0.1f)));
        }
        auto* home = root->AddComponent<HandHome>();
        for (MeshRenderer* r : root->GetComponentsInChildren<MeshRenderer>())
          home->renderers.emplace_back(r);
        return root;
      };
    };
    c.HandHome = Template::Register("HandHome" + std::to_string(id), model("HandHome"));
    c.HandShop = Template::Register("HandShop" + std::to_string(id), model("HandShop"));
    return c;
  }

  // The game manager and everything under it, woken and started (as the home scene leaves it).
  Velora::GameManager* MakeGameManager() {
    Template* t = Template::Register("GameManager", [this](Transform*) { return BuildManager(); });
    t->Instantiate();
    Frames(1);
    return Velora::GameManager::instance.Get();
  }

  GameObject* BuildManager() {
    GameObject* root = GameObject::Create("GameManager");
    auto* ui = root->AddComponent<Velora::UIManager>();
    auto* gm = root->AddComponent<Velora::GameManager>();
    gm->m_ConfigLevel = base_;
    gm->m_ConfigLevelUnlimited = unlimited_;
    gm->m_ConfigLevelBonus = bonus_;
    gm->m_ConfigHands = hands_;
    gm->m_LevelUnlockFirstHand = unlockFirstHand_;
    gm->m_UnlimitedHands = unlimitedHands_;

    GameObject* device = GameObject::Create("HoldHuman", root->GetTransform());
    auto* hold = device->AddComponent<HoldHuman>();
    GameObject* eye = GameObject::Create("Main Camera", device->GetTransform());
    eye->SetTag(Camera::kMainCameraTag);
    auto* camera = eye->AddComponent<Camera>();
    camera->SetCullingMask(~LayerMask::Of(LayerMask::kHand));
    GameObject* overlay = GameObject::Create("Hand Camera", eye->GetTransform());
    auto* handCamera = overlay->AddComponent<Camera>();
    handCamera->SetClearFlags(CameraClearFlags::Depth);
    handCamera->SetCullingMask(LayerMask::Of(LayerMask::kHand));
    GameObject* posHand = GameObject::Create("posHand", eye->GetTransform());
    gm->posHand = posHand->GetTransform();
    auto* aiming = device->AddComponent<InputScope>();
    aiming->cameraMain = eye->GetTransform();
    hold->cameraMain = camera;
    hold->cameraHand = overlay;

    GameObject* canvas = GameObject::CreateWith<RectTransform>("Canvas", root->GetTransform());
    canvas->AddComponent<Canvas>();
    GameObject* hud = GameObject::CreateWith<RectTransform>("GameUI", canvas->GetTransform());
    auto* gameUi = hud->AddComponent<GameUI>();
    GameObject* normal = GameObject::CreateWith<RectTransform>("m_GameUI", hud->GetTransform());
    GameObject* scoped = GameObject::CreateWith<RectTransform>("m_ScopeUI", hud->GetTransform());
    GameObject* home = GameObject::CreateWith<RectTransform>("btn_Home", normal->GetTransform());
    gameUi->m_GameUI = normal;
    gameUi->m_ScopeUI = scoped;
    gameUi->btn_Home = home;
    auto button = [&](const char* name) {
      GameObject* go = GameObject::CreateWith<RectTransform>(name, hud->GetTransform());
      go->AddComponent<Image>();
      return go->AddComponent<Button>();
    };
    hold->btn_Scope = button("btn_Scope");
    hold->btn_Attack = button("btn_Attack");
    GameObject* scopeOverlay =
        GameObject::CreateWith<RectTransform>("img_ScopeOverlay", hud->GetTransform());
    scopeOverlay->SetActive(false);
    hold->img_ScopeOverlay = scopeOverlay;
    GameObject* hint = GameObject::CreateWith<RectTransform>("m_TutorialHint", hud->GetTransform());
    hint->SetActive(false);
    hold->m_TutorialHint = hint;
    auto text = [&](const char* name) {
      GameObject* go = GameObject::CreateWith<RectTransform>(name, hud->GetTransform());
      return go->AddComponent<Text>();
    };
    ui->m_TxtTurn = text("m_TxtTurn");
    ui->txt_Level = text("txt_Level");
    GameObject* row = GameObject::CreateWith<RectTransform>("m_ContentHuman", hud->GetTransform());
    ui->m_ContentHuman = row->GetTransform();
    ui->m_HumanUITemplate = Template::Register("HumanUI", [](Transform* parent) {
      GameObject* go = GameObject::CreateWith<RectTransform>("HumanUI", parent);
      auto* marker = go->AddComponent<HumanUI>();
      marker->m_Avatar = go->AddComponent<Image>();
      return go;
    });
    for (int k = 0; k < 5; ++k)
      ui->m_AvatarHumanUI.push_back(Sprite::Create(Texture2D::Create(4, 4)));
    ui->m_GameUI = hud;
    GameObject* homePanel = GameObject::CreateWith<RectTransform>("HomeUI", canvas->GetTransform());
    ui->m_HomeUI = homePanel;
    ui->btn_Home = home;
    GameObject* lost =
        GameObject::CreateWith<RectTransform>("m_LostConnect", canvas->GetTransform());
    lost->SetActive(false);
    ui->m_LostConnect = lost;
    GameObject* pointer = GameObject::CreateWith<RectTransform>("tutorialUI", hud->GetTransform());
    pointer->AddComponent<Animator>()->SetController(Controller({"Tutorial"}));
    ui->tutorialUI = pointer;
    ui->pos_Scope = hold->btn_Scope->GetTransform();
    ui->m_AnalyticsLogEvent = analytics_;
    ui->m_PlayNotInternet = playNotInternet_;
    ui->m_RatingConfig = rating_;
    ui->m_HintFree = hintFree_;
    ui->m_LevelUnlockFirstHand = unlockFirstHand_;
    for (int id : {7, 1}) {
      TextureHand entry;
      entry.ID = std::to_string(id);
      entry.texture2Ds.push_back(Texture2D::Create(2, 2, Color32(10, 20, 30)));
      ui->m_TextureHands.push_back(entry);
    }
    return root;
  }

  // ---------------------------------------------------------------------------------------------
  // Level pieces, built dormant like a scene and woken together.

  struct Level {
    Loader* loader = nullptr;
    std::vector<Velora::Human*> humans;
    Cage* cage = nullptr;
  };

  // A human standing on `feet`: a capsule from the ground up to 2 units.
  static Velora::Human* MakeHuman(Transform* parent, Vector3 feet,
                                  Velora::EnumHuman kind = Velora::EnumHuman::Rainbow,
                                  float radius = 0.4f) {
    GameObject* go = GameObject::Create("Human", parent);
    go->GetTransform()->SetPosition(feet);
    auto* capsule = go->AddComponent<CapsuleCollider>();
    capsule->SetRadius(radius);
    capsule->SetCenter({0, 1, 0});
    go->AddComponent<Rigidbody>();
    GameObject* body = GameObject::Create("Body", go->GetTransform());
    body->AddComponent<Animator>()->SetController(Controller({"Hold"}));
    auto* human = go->AddComponent<Velora::Human>();
    human->m_EnumHuman = kind;
    human->outline = go->AddComponent<Outline>();
    human->outline->SetEnabled(false);
    return human;
  }

  // The cage far to the right, with a solid floor and a shell that keeps rays off its inmates.
  static Cage* MakeCage(Transform* parent) {
    GameObject* go = GameObject::Create("Cage", parent);
    go->GetTransform()->SetPosition({12, 0, 10});
    go->AddComponent<Animator>()->SetController(Controller({"Open Door", "Close Door"}));
    auto* shell = go->AddComponent<BoxCollider>();
    shell->SetTrigger(true);
    shell->SetCenter({0, 1.5f, 0});
    shell->SetSize({3, 3, 3});
    GameObject* floor = GameObject::Create("Floor", go->GetTransform());
    auto* box = floor->AddComponent<BoxCollider>();
    box->SetSize({3, 0.2f, 3});
    auto* cage = go->AddComponent<Cage>();
    GameObject* drop = GameObject::Create("posHand", go->GetTransform());
    drop->GetTransform()->SetLocalPosition({0, 2.5f, 0});
    cage->posHand = drop->GetTransform();
    GameObject* view = GameObject::Create("posCamera", go->GetTransform());
    view->GetTransform()->SetLocalPosition({0, 4, -6});
    view->GetTransform()->LookAt(go->GetTransform()->GetPosition());
    cage->posCamera = view->GetTransform();
    return cage;
  }

  // A level root at the origin facing +z, with humans at the given feet positions and a cage;
  // the level starts on the next frame.
  Level MakeLevel(const std::vector<Vector3>& feet, bool withCage = true,
                  std::function<void(Transform*)> extra = {}) {
    Level level;
    BuildScope scope;
    GameObject* root = GameObject::Create("Level");
    level.loader = root->AddComponent<Loader>();
    GameObject* pose = GameObject::Create("posCam", root->GetTransform());
    pose->GetTransform()->SetPosition({0, 1, 0});
    level.loader->posCam = pose->GetTransform();
    level.loader->limitAngleX = 30;
    level.loader->limitAngleY = 60;
    level.loader->scopedFOV = 30;
    for (const Vector3& f : feet)
      level.humans.push_back(MakeHuman(root->GetTransform(), f));
    if (withCage) level.cage = MakeCage(root->GetTransform());
    if (extra) extra(root->GetTransform());
    return level;
  }

  HoldHuman* Device() const { return Velora::GameManager::instance->Device(); }
  Velora::UIManager* Ui() const { return Velora::GameManager::instance->UIManager.Get(); }
  Camera* Eye() const { return Device()->cameraMain.Get(); }
  InputScope* Aiming() const { return Device()->GetComponentInChildren<InputScope>(true); }

  // Turns the main camera to look at `point`.
  void AimAt(const Vector3& point) {
    Transform* eye = Eye()->GetTransform();
    eye->SetRotation(Quaternion::LookRotation(point - eye->GetPosition()));
  }
  void AimAtChest(const Velora::Human* h) {
    AimAt(h->GetTransform()->GetPosition() + Vector3(0, 1, 0));
  }

  // Sounds posted as PlayAudio from now on.
  void RecordSounds() {
    sounds_.clear();
    EventDispatcher::Instance()->RegisterListener(
        EventID::PlayAudio, EventCallback([this](const std::any& p) {
          if (const auto* s = std::any_cast<EventSound>(&p)) sounds_.push_back(*s);
        }));
  }
  int SoundCount(EventSound s) const {
    int n = 0;
    for (EventSound x : sounds_)
      n += x == s ? 1 : 0;
    return n;
  }

  ConfigLevel* base_ = nullptr;
  ConfigLevel* unlimited_ = nullptr;
  ConfigLevel* bonus_ = nullptr;
  ConfigHands* hands_ = nullptr;
  Quillmoor::RemoteConfig::Config* unlockFirstHand_ = nullptr;
  Quillmoor::RemoteConfig::Config* unlimitedHands_ = nullptr;
  Quillmoor::RemoteConfig::Config* playNotInternet_ = nullptr;
  Quillmoor::RemoteConfig::Config* rating_ = nullptr;
  Quillmoor::RemoteConfig::Config* hintFree_ = nullptr;
  Quillmoor::Events::StringEvent* analytics_ = nullptr;
  StringRecorder analyticsLog_;
  std::vector<EventSound> sounds_;
};

}  // namespace LevelTest
