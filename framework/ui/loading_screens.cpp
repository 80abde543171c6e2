// The loading overlay's two routines, the level-loading popup's minimum window, the input
// blocker and the fade to black.
#include "framework/ui/loading_screens.hpp"

#include <algorithm>

#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"
#include "engine/tween/tween.hpp"
#include "framework/debug/quillog.hpp"
#include "framework/pooling/pools.hpp"
#include "framework/utils/text_form.hpp"

namespace Quillmoor::UI {

using DebugUtils::Quillog;
using Engine::NextFrame;
using Engine::Ref;
using Engine::Routine;
using Engine::Time;
using Engine::Tweens;
using Engine::Vector3;

namespace {

// The scene's progress stops here while its activation is held back.
constexpr float kLoadedProgress = 0.9f;
constexpr float kZoomSeconds = 1.0f;
constexpr float kZoomFrom = 2.5f;
constexpr float kPulseScale = 1.1f;
constexpr float kPulseSeconds = 0.5f;

bool Holds(const std::function<bool()>& condition) {
  return !condition || condition();
}

void SetUniformScale(const Ref<Engine::Transform>& t, float s) {
  if (Engine::Transform* tr = t.Get()) tr->SetLocalScale(Vector3(s, s, s));
}

// The endless logo pulse of both loading presentations.
void Pulse(const Ref<Engine::Transform>& logo, const Engine::Object* target) {
  if (Engine::Transform* t = logo.Get())
    Engine::TweenShortcuts::Scale(t, kPulseScale, kPulseSeconds)
        .SetEase(Engine::Ease::InQuad)
        .SetLoops(-1, Engine::LoopType::Yoyo)
        .SetUnscaled()
        .SetTarget(target);
}

// The logo from 2.5 down to 1 over a second of real time, then the pulse.
Engine::Tween ZoomIn(const Ref<Engine::Transform>& logo, const Engine::Object* target) {
  Ref<const Engine::Object> owner(target);
  return Tweens::Value(0.0f, 1.0f, kZoomSeconds,
                       [logo](float v) { SetUniformScale(logo, kZoomFrom - 1.5f * v); })
      .SetUnscaled()
      .SetTarget(target)
      .OnComplete([logo, owner] {
        if (const Engine::Object* o = owner.Get()) Pulse(logo, o);
      });
}

}  // namespace

// -----------------------------------------------------------------------------------------------
// LoadingScreen

void LoadingScreen::Load(const std::shared_ptr<Events::LoadingScreenData>& data) {
  if (!data) {
    Quillog::LogError("LoadingScreen '" + GetName() + "' got a loading request without data");
    return;
  }
  GetGameObject()->DontDestroyOnLoad();
  // Pooled objects of the old scene must not live on into the new one.
  if (ObjectPooling::Pools* p = pools.Get()) {
    p->DespawnAll();
    p->DestroyAll();
  }
  if (data->IsLaunching)
    StartRoutine(LaunchRoutine(data->Scene, data->MinLoadTime, data->LaunchCondition));
  else
    StartRoutine(LoadRoutine(data->Scene, data->MinLoadTime, data->LaunchCondition));
}

std::shared_ptr<Engine::AsyncOperation> LoadingScreen::BeginLoad(const std::string& sceneName) {
  auto op = Engine::SceneManager::LoadSceneAsync(sceneName, Engine::LoadSceneMode::Single);
  if (!op) {
    Quillog::LogError("LoadingScreen cannot load the scene '" + sceneName + "'");
    return nullptr;
  }
  op->SetAllowSceneActivation(false);
  return op;
}

Routine LoadingScreen::LaunchRoutine(std::string sceneName, float minLoadTime,
                                     std::function<bool()> launchCondition) {
  if (Loading) co_return;
  Loading = true;
  ShowCanvas(true);
  if (Engine::GameObject* go = launching.Get()) go->SetActive(true);
  if (Engine::GameObject* go = loading.Get()) go->SetActive(false);

  std::shared_ptr<Engine::AsyncOperation> op = BeginLoad(sceneName);
  if (!op) {
    Loading = false;
    ShowCanvas(false);
    co_return;
  }
  float t = 0.0f;
  while (t < minLoadTime || op->Progress() < kLoadedProgress) {
    t += Time::UnscaledDeltaTime();
    // The slower of the clock and the load sets the pace; no minimum time counts as elapsed.
    const float byTime = minLoadTime > 0.0f ? t / minLoadTime : 1.0f;
    const float f = std::min(byTime, op->Progress() / kLoadedProgress);
    if (Engine::Image* bar = progress.Get()) bar->SetFillAmount(f);
    if (Engine::Text* text = txtLoading.Get())
      text->SetText(Utils::Format("Loading {0:N0}%...", f * 100.0f));
    co_await NextFrame();
  }
  if (!Holds(launchCondition)) co_await Engine::WaitUntil(launchCondition);
  op->SetAllowSceneActivation(true);
  // The launch overlay serves once.
  Engine::Object::Destroy(GetGameObject());
}

Routine LoadingScreen::LoadRoutine(std::string sceneName, float minLoadTime,
                                   std::function<bool()> launchCondition) {
  if (Loading) co_return;
  Loading = true;
  _timeScale = Time::TimeScale();
  Time::SetTimeScale(0.0f);
  ShowCanvas(true);
  if (Engine::GameObject* go = launching.Get()) go->SetActive(false);
  if (Engine::GameObject* go = loading.Get()) go->SetActive(true);

  SetLogoScale(10.0f);
  Tweens::Kill(this);
  const Engine::Tween zoom = ZoomIn(logo, this);
  co_await Engine::WaitWhile([zoom] { return zoom.IsActive(); });

  std::shared_ptr<Engine::AsyncOperation> op = BeginLoad(sceneName);
  if (!op) {
    Tweens::Kill(this);
    Time::SetTimeScale(_timeScale);
    Loading = false;
    ShowCanvas(false);
    co_return;
  }
  float t = 0.0f;
  while (t < minLoadTime || op->Progress() < kLoadedProgress) {
    t += Time::UnscaledDeltaTime();
    co_await NextFrame();
  }
  if (!Holds(launchCondition)) co_await Engine::WaitUntil(launchCondition);
  op->SetAllowSceneActivation(true);
  Time::SetTimeScale(_timeScale);
}

void LoadingScreen::OnLoadingFinished() {
  Engine::GameObject* ordinary = loading.Get();
  if (ordinary == nullptr || !ordinary->ActiveInHierarchy()) {
    Loading = false;
    ShowCanvas(false);
    return;
  }
  Tweens::Kill(this);
  const float s = logo ? logo->GetLocalScale().x : 1.0f;
  Ref<Engine::Transform> l = logo;
  Ref<LoadingScreen> self = this;
  Tweens::Value(1.0f, 0.0f, kZoomSeconds,
                [l, s](float v) { SetUniformScale(l, kZoomFrom + v * (s - kZoomFrom)); })
      .SetUnscaled()
      .SetTarget(this)
      .OnComplete([self] {
        if (LoadingScreen* screen = self.Get()) {
          screen->Loading = false;
          screen->ShowCanvas(false);
        }
      });
}

void LoadingScreen::ShowCanvas(bool shown) {
  if (Engine::Canvas* c = canvas.Get()) c->GetGameObject()->SetActive(shown);
}

void LoadingScreen::SetLogoScale(float scale) {
  SetUniformScale(logo, scale);
}

// -----------------------------------------------------------------------------------------------
// LoadingLevelPopup

Engine::CanvasGroup* LoadingLevelPopup::Group() {
  if (!canvasGroup) canvasGroup = GetComponent<Engine::CanvasGroup>();
  return canvasGroup.Get();
}

Engine::GameObject* LoadingLevelPopup::CanvasObject() {
  if (!canvas) canvas = GetComponent<Engine::Canvas>();
  return canvas ? canvas->GetGameObject() : GetGameObject();
}

void LoadingLevelPopup::OnLoad(bool show) {
  if (show && !IsLoading) {
    IsLoading = true;
    GetGameObject()->SetActive(true);
    if (Engine::CanvasGroup* g = Group()) g->SetAlpha(1.0f);
    loadingRoutine = StartRoutine(LoadingRoutine());
    return;
  }
  if (IsLoading) {
    IsHide = true;
    return;
  }
  Hide();
}

Routine LoadingLevelPopup::LoadingRoutine() {
  CanvasObject()->SetActive(true);
  SetUniformScale(logo, 1.0f);
  Tweens::Kill(this);
  ZoomIn(logo, this);
  co_await Engine::WaitForSeconds(minLoadTime);
  if (IsHide) {
    loadingRoutine = {};
    Hide();
  } else {
    IsLoading = false;
  }
}

void LoadingLevelPopup::Hide() {
  Ref<Engine::CanvasGroup> group = Group();
  Ref<LoadingLevelPopup> self = this;
  Tweens::To([group] { return group ? group->GetAlpha() : 0.0f; },
             [group](float a) {
               if (group) group->SetAlpha(a);
             },
             0.0f, 1.0f)
      .From(1.0f)
      .SetUnscaled()
      .SetTarget(this)
      .OnComplete([self] {
        if (LoadingLevelPopup* p = self.Get()) p->CanvasObject()->SetActive(false);
      });
  StopRoutine(loadingRoutine);
  loadingRoutine = {};
  IsLoading = false;
  IsHide = false;
}

void LoadingLevelPopup::DoDisable() {
  Tweens::Kill(this, false);
  StopRoutine(loadingRoutine);
  loadingRoutine = {};
  // A window cut short by deactivation must not leave the popup refusing to show again.
  IsLoading = false;
  IsHide = false;
}

// -----------------------------------------------------------------------------------------------
// LoadingBlockerCanvas

Ref<LoadingBlockerCanvas> LoadingBlockerCanvas::instance;

LoadingBlockerCanvas* LoadingBlockerCanvas::Instance() {
  if (!instance) {
    if (auto* found = Engine::GameObject::FindObjectOfType<LoadingBlockerCanvas>(true)) {
      instance = found;
      found->Hide();
    }
  }
  return instance.Get();
}

void LoadingBlockerCanvas::Show() {
  GetGameObject()->SetActive(true);
}

void LoadingBlockerCanvas::Hide() {
  GetGameObject()->SetActive(false);
}

void LoadingBlockerCanvas::Awake() {
  if (!instance) {
    instance = this;
    Hide();
    GetGameObject()->DontDestroyOnLoad();
  } else if (instance.Get() != this) {
    Engine::Object::Destroy(GetGameObject());
  }
}

// -----------------------------------------------------------------------------------------------
// BlackScreen

void BlackScreen::Initialize() {
  if (Engine::Image* i = image.Get()) i->GetGameObject()->SetActive(false);
  GetGameObject()->DontDestroyOnLoad();
}

void BlackScreen::Show(float duration, std::function<void()> onCompleted) {
  Engine::Image* i = image.Get();
  if (i == nullptr) {
    Quillog::LogError("BlackScreen '" + GetName() + "' has no image");
    return;
  }
  i->GetGameObject()->SetActive(true);
  Engine::Color c = i->GetColor();
  c.a = 0.0f;
  i->SetColor(c);
  FadeTo(1.0f, duration, std::move(onCompleted), false);
}

void BlackScreen::Hide(float duration, std::function<void()> onCompleted) {
  if (!image) {
    Quillog::LogError("BlackScreen '" + GetName() + "' has no image");
    return;
  }
  FadeTo(0.0f, duration, std::move(onCompleted), true);
}

void BlackScreen::FadeTo(float alpha, float duration, std::function<void()> onCompleted,
                         bool hideAfter) {
  Tweens::Kill(this);
  Ref<Engine::Image> img = image;
  Tweens::To([img] { return img ? img->GetColor().a : 0.0f; },
             [img](float a) {
               if (!img) return;
               Engine::Color c = img->GetColor();
               c.a = a;
               img->SetColor(c);
             },
             alpha, duration)
      .SetTarget(this)
      .OnComplete([img, hideAfter, done = std::move(onCompleted)] {
        if (hideAfter && img) img->GetGameObject()->SetActive(false);
        if (done) done();
      });
}

}  // namespace Quillmoor::UI
