// The home scene: its launcher, and a panel that says this is the home scene until the home
// screen is built.
#include "content/game/scenes.hpp"
#include "content/game/shared_assets.hpp"
#include "content/game/ui_art.hpp"
#include "engine/camera/camera.hpp"
#include "engine/core/core.hpp"
#include "framework/pooling/pools.hpp"
#include "game/launch/launchers.hpp"
#include "game/save/game_data.hpp"

namespace Content::Game {

using namespace Engine;

namespace {

// Writes the save record when the application quits. The persistent game manager does this once
// the home screen creates it; until then this keeps the record on disk.
class SaveRecordOnQuit : public Behaviour {
 public:
  void OnApplicationQuit() override { DataLocal::GameData::SaveData(); }
};

void BuildPanel() {
  GameObject* canvas = Ui::CanvasRoot("Canvas", 0);
  Transform* t = canvas->GetTransform();
  Ui::AddImage(Ui::Stretched("Background", t), Color::White(), Ui::SkyGradient());
  GameObject* card = Ui::Placed("Panel", t, {0, 40}, {900, 720});
  Ui::AddImage(card, Ui::Palette::Ink.WithAlpha(0.55f), Ui::Rounded(48));
  Transform* c = card->GetTransform();
  Ui::AddImage(Ui::Placed("Logo", c, {0, 170}, {260, 260}), Ui::Palette::Metal, Ui::ClawLogo());
  Ui::AddLabel(Ui::Placed("Title", c, {0, -50}, {820, 130}), "Home Scene", 110, Color::White(),
               true);
  Ui::AddLabel(Ui::Placed("Note", c, {0, -200}, {800, 150}),
               "The home screen is not built yet.\nThis panel stands in for it.", 46,
               Ui::Palette::SoftText);
}

void Build(Scene&) {
  GameObject* camera = GameObject::Create("Main Camera");
  camera->SetTag(Camera::kMainCameraTag);
  camera->AddComponent<Camera>()->SetBackgroundColor(Ui::Palette::SkyBottom);

  GameObject* go = GameObject::Create("HomeLauncher");
  auto* launcher = go->AddComponent<Brindle::Launcher::HomeLauncher>();
  launcher->pools = Shared<Quillmoor::ObjectPooling::Pools>(kPoolsAsset);
  launcher->loadingEventDoneEvent = Shared<Quillmoor::Events::Event>(Channel::LoadingDone);
  launcher->hideBannerEvent = Shared<Quillmoor::Events::Event>(Channel::HideBanner);
  go->AddComponent<SaveRecordOnQuit>();
  BuildPanel();
}

}  // namespace

void RegisterHomeScene() {
  if (!SceneManager::IsRegistered(kHomeScene)) SceneManager::Register(kHomeScene, Build);
}

}  // namespace Content::Game
