// The launch scene: the launcher with its readiness listeners, and the loading screen with its
// two presentations (the launch one with the progress bar, the ordinary one with the logo).
#include <string>

#include "content/game/scenes.hpp"
#include "content/game/services.hpp"
#include "content/game/shared_assets.hpp"
#include "content/game/ui_art.hpp"
#include "engine/camera/camera.hpp"
#include "engine/core/core.hpp"
#include "framework/common/common.hpp"
#include "framework/core/launcher.hpp"
#include "framework/pooling/pools.hpp"
#include "framework/ui/layouts.hpp"
#include "framework/ui/loading_screens.hpp"

namespace Content::Game {

using namespace Engine;
namespace Ev = Quillmoor::Events;
using Quillmoor::Core::Launcher;
using Quillmoor::UI::LoadingScreen;

namespace {

// Assembles the launch scene in code once the scene manager calls Build: a tagged camera, the
// launcher, then the loading screen with its two looks. The launcher and the loading screen hold
// no pointer to each other; both ask Shared for the event of Channel::LoadingScreen, the launcher
// to keep it and the screen to listen to it. Components are created first and their fields and
// responses filled in afterwards, since the listeners bind to methods of components that must
// already exist. BuildLoadingScreen sits outside the unnamed namespaces, so it can also be called
// without this scene.
constexpr int kLoadingSortingOrder = 500;  // Above every screen, below the advertisements.

// The sky covers the whole screen at its own proportions, whatever the screen's shape.
void Backdrop(Transform* parent) {
  GameObject* sky =
      Ui::Placed("Background", parent, {0, 0}, {Ui::kReferenceWidth, Ui::kReferenceHeight});
  Ui::AddImage(sky, Color::White(), Ui::SkyGradient());
  // The reference size repeats the size the node was placed at, so the fitting works from the
  // picture's own proportions; change the two together.
  sky->AddComponent<Quillmoor::UI::Layouts::FitScreenRectTransform>()->refSize = {
      Ui::kReferenceWidth, Ui::kReferenceHeight};
}

// Returns the image rather than its node: the launching look ignores it, while the loading look
// passes its transform on to the screen.
Image* Logo(const std::string& name, Transform* parent, Vector2 position, float size) {
  return Ui::AddImage(Ui::Placed(name, parent, position, {size, size}), Ui::Palette::Metal,
                      Ui::ClawLogo());
}

// The launch presentation: the logo and title over the sky, the bar and its percentage below.
void BuildLaunching(LoadingScreen* screen, Transform* canvas) {
  GameObject* launching = Ui::Stretched("launching", canvas);
  screen->launching = launching;
  Backdrop(launching->GetTransform());
  // The sky hangs from the stretched node and the rest from this one, so whatever SafeNode does to
  // its node leaves the sky covering the full canvas.
  Transform* t = Ui::SafeNode("Content", launching->GetTransform());
  Ui::AddImage(Ui::Placed("LogoGlow", t, {0, 330}, {620, 620}), Color::White().WithAlpha(0.10f),
               Ui::Circle());
  Logo("Logo", t, {0, 340}, 440);
  Ui::AddLabel(Ui::Placed("Title", t, {0, -40}, {1000, 170}), "Hand Grab", 140, Color::White(),
               true);
  Ui::AddLabel(Ui::Placed("Tagline", t, {0, -160}, {1000, 80}), "Build your claw. Grab them all.",
               50, Ui::Palette::SoftText);

  GameObject* track = Ui::Placed("ProgressTrack", t, {0, -640}, {780, 56});
  Ui::AddImage(track, Ui::Palette::Ink.WithAlpha(0.45f), Ui::Rounded(28));
  GameObject* fill = Ui::Stretched("progress", track->GetTransform());
  // Eight units off each side of the 780 by 56 track leave 764 by 40, the very size the pill is
  // drawn at below; a new track size or margin needs a new pill size.
  Ui::RectOf(fill)->SetOffsetMin({8, 8});
  Ui::RectOf(fill)->SetOffsetMax({-8, -8});
  Image* bar = Ui::AddImage(fill, Ui::Palette::Gold, Ui::Pill(764, 40));
  // A filled image uncovers its picture from one end, so the pill keeps its shape while it grows;
  // narrowing the rectangle would squash the round ends. It starts at 0 to agree with the text
  // below.
  bar->SetType(Image::Type::Filled);
  bar->SetFillMethod(Image::FillMethod::Horizontal);
  bar->SetFillOrigin(0);
  bar->SetFillAmount(0.0f);
  screen->progress = bar;
  screen->txtLoading = Ui::AddLabel(Ui::Placed("txtLoading", t, {0, -720}, {780, 70}),
                                    "Loading 0%...", 46, Color::White());
}

// The ordinary presentation: the logo alone, zoomed in and pulsing.
void BuildLoading(LoadingScreen* screen, Transform* canvas) {
  GameObject* loading = Ui::Stretched("loading", canvas);
  screen->loading = loading;
  Backdrop(loading->GetTransform());
  Transform* t = Ui::SafeNode("Content", loading->GetTransform());
  // A ring turning on real time round the logo: the game's time stands still while it loads.
  GameObject* spinner = Ui::Placed("Spinner", t, {0, 60}, {560, 560});
  Ui::AddImage(spinner, Color::White().WithAlpha(0.55f), Ui::SpinnerArc());
  auto* turn = spinner->AddComponent<Quillmoor::Common::Rotator>();
  turn->speed = -240.0f;
  // Turning about the forward axis keeps the ring flat in the plane of the canvas.
  turn->axis = Vector3::Forward();
  screen->logo = Logo("logo", t, {0, 60}, 360)->GetTransform();
}

}  // namespace

void BuildLoadingScreen() {
  GameObject* root = GameObject::Create("LoadingScreen");
  auto* screen = root->AddComponent<LoadingScreen>();
  screen->pools = Shared<Quillmoor::ObjectPooling::Pools>(kPoolsAsset);
  GameObject* canvas = Ui::CanvasRoot("Canvas", kLoadingSortingOrder, root->GetTransform());
  screen->canvas = canvas->GetComponent<Canvas>();
  BuildLaunching(screen, canvas->GetTransform());
  BuildLoading(screen, canvas->GetTransform());
  // Just the canvas is switched off. The root stays active, because it carries the screen and the
  // listeners that have to hear the loading events while nothing is shown.
  canvas->SetActive(false);

  auto* load = root->AddComponent<Ev::LoadingScreenEventListener>();
  load->event = Shared<Ev::LoadingScreenEvent>(Channel::LoadingScreen);
  load->response.Bind(screen, &LoadingScreen::Load);
  auto* done = root->AddComponent<Ev::EventListener>();
  done->event = Shared<Ev::Event>(Channel::LoadingDone);
  done->response.Bind(screen, &LoadingScreen::OnLoadingFinished);
}

namespace {

void BuildLauncher() {
  GameObject* go = GameObject::Create("Launcher");
  auto* launcher = go->AddComponent<Launcher>();
  launcher->pools = Shared<Quillmoor::ObjectPooling::Pools>(kPoolsAsset);
  for (Template* t : ServiceTemplates())
    launcher->templates.emplace_back(t);
  launcher->loadingScreenEvent = Shared<Ev::LoadingScreenEvent>(Channel::LoadingScreen);
  launcher->lastTimeLogin = Shared<Quillmoor::Variables::DoubleVariable>(kLastTimeLogin);

  // A listener holds one event and one response, so each channel gets a component of its own on
  // the launcher's object. The method is passed as a member pointer and bound to this launcher.
  auto readiness = [go, launcher](const char* channel, void (Launcher::*method)()) {
    auto* l = go->AddComponent<Ev::EventListener>();
    l->event = Shared<Ev::Event>(channel);
    l->response.Bind(launcher, method);
  };
  readiness(Channel::AdsInitialized, &Launcher::OnAdsInitialize);
  readiness(Channel::AnalyticsInitialized, &Launcher::OnAnalyticsInitialized);
  readiness(Channel::RemoteConfigFetched, &Launcher::RemoteConfigFetched);
}

void Build(Scene&) {
  GameObject* camera = GameObject::Create("Main Camera");
  camera->SetTag(Camera::kMainCameraTag);
  camera->AddComponent<Camera>()->SetBackgroundColor(Ui::Palette::SkyBottom);
  BuildLauncher();
  BuildLoadingScreen();
}

}  // namespace

// The check makes a repeated call do nothing, so the first registration stays in place.
void RegisterLaunchScene() {
  if (!SceneManager::IsRegistered(kLaunchScene)) SceneManager::Register(kLaunchScene, Build);
}

}  // namespace Content::Game
