// What covers the screen while scenes change: the scene-loading overlay (a launch presentation
// with a progress bar, an ordinary one with a pulsing logo while game time stands still), a popup
// that covers a level loading inside a scene for a minimum time, one persistent input blocker,
// and a full-screen fade to black. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/routine.hpp"
#include "engine/core/scene.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphics.hpp"
#include "framework/core/base_mono.hpp"
#include "framework/events/payloads.hpp"
#include "framework/ui/popups.hpp"

namespace Quillmoor::UI {

// The scene-loading overlay. Put the canvas on a child object: hiding the canvas object must not
// disable this behaviour or the listeners beside it.
class LoadingScreen : public Core::BaseMono {
 public:
  Engine::Ref<Engine::Canvas> canvas;
  Engine::Ref<Engine::GameObject> launching;  // The launch presentation.
  Engine::Ref<Engine::Image> progress;        // Filled image: the launch progress bar.
  Engine::Ref<Engine::GameObject> loading;    // The ordinary presentation.
  Engine::Ref<Engine::Transform> logo;        // Zoomed and pulsed in the ordinary presentation.
  Engine::Ref<Engine::Text> txtLoading;       // "Loading 45%..." in the launch presentation.
  // The game's time scale, kept while the ordinary presentation stops game time.
  float _timeScale = 1.0f;

  // Bound to the loading-screen channel. Empties the pools, then loads data->Scene in single mode
  // behind the launch or the ordinary presentation; a request while a load runs is ignored.
  void Load(const std::shared_ptr<Events::LoadingScreenData>& data);
  // Bound to the channel the new scene's launcher raises when it is ready: the ordinary
  // presentation zooms its logo out over a second of real time, then the overlay hides.
  void OnLoadingFinished();

  // A load is running.
  bool GetLoading() const { return Loading; }

 private:
  Engine::Routine LaunchRoutine(std::string sceneName, float minLoadTime,
                                std::function<bool()> launchCondition);
  Engine::Routine LoadRoutine(std::string sceneName, float minLoadTime,
                              std::function<bool()> launchCondition);
  // Holds activation of `sceneName`; null (and the load abandoned) when it cannot be loaded.
  std::shared_ptr<Engine::AsyncOperation> BeginLoad(const std::string& sceneName);
  void ShowCanvas(bool shown);
  void SetLogoScale(float scale);

  bool Loading = false;
};

// Covers a level loading inside a scene for at least `minLoadTime` seconds of game time. It shows
// and hides by its canvas group alone, so under a popup controller its content belongs outside
// the animated group (which the controller's initialisation scales to zero).
class LoadingLevelPopup : public Popups::BasePopup {
 public:
  Engine::Ref<Engine::Transform> logo;
  float minLoadTime = 2.0f;
  Engine::RoutineHandle loadingRoutine;
  bool IsLoading = false;  // The minimum display time is running.
  bool IsHide = false;     // A hide waits for the end of the minimum time.

  // Show starts the minimum window; a request during it (show or hide) hides the popup when the
  // window ends; a hide outside it fades the popup out at once.
  void OnLoad(bool show);

  void DoDisable() override;

 private:
  Engine::Routine LoadingRoutine();
  void Hide();
  Engine::CanvasGroup* Group();
  Engine::GameObject* CanvasObject();
};

// One process-wide input blocker, kept across scene loads and hidden until shown.
class LoadingBlockerCanvas : public Core::BaseMono {
 public:
  // The registered blocker; the first time, one is looked for in the loaded scenes (inactive ones
  // too), registered and hidden. Null when there is none.
  static LoadingBlockerCanvas* Instance();

  void Show();
  void Hide();

  // The first blocker registers itself, hides and survives scene loads; any later one destroys
  // its own object.
  void Awake() override;

 private:
  static Engine::Ref<LoadingBlockerCanvas> instance;
};

// A full-screen image that fades to black and back on game time.
class BlackScreen : public Core::BaseMono {
 public:
  Engine::Ref<Engine::Image> image;

  // Hides the image and keeps this object across scene loads.
  void Initialize() override;
  // Shows the image and fades it in over `duration`, then runs `onCompleted` (may be empty).
  void Show(float duration, std::function<void()> onCompleted = {});
  // Fades the image out over `duration`, hides it, then runs `onCompleted` (may be empty).
  void Hide(float duration, std::function<void()> onCompleted = {});

 private:
  void FadeTo(float alpha, float duration, std::function<void()> onCompleted, bool hideAfter);
};

}  // namespace Quillmoor::UI
