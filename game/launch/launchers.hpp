// The launchers of the game's scenes: each runs the base launcher's steps when its scene starts
// and reports the scene ready; the home scene's also asks for the banner to go. Both save the
// key-value store when the application goes to the background or quits.
#pragma once

#include "framework/core/launcher.hpp"
#include "framework/events/events.hpp"

namespace Brindle::Launcher {

// Makes every launcher load the player's save record first. The record is loaded from its file
// once per run: later launchers keep the one in memory, which is the newer (it is saved at every
// scene change) and which the game's objects hold on to.
void UseSaveRecord();

class GameLauncher : public Quillmoor::Core::BaseLauncher {
 public:
  Engine::Ref<Quillmoor::Events::Event> loadingEventDoneEvent;

  // Initialize, then the scene is reported ready.
  void Start() override;
  // Bound to a pause-game channel: stops game time while paused.
  void OnPauseGame(bool pause);

  void OnApplicationPause(bool paused) override;
  void OnApplicationFocus(bool focused) override;
  void OnApplicationQuit() override;
};

class HomeLauncher : public Quillmoor::Core::BaseLauncher {
 public:
  Engine::Ref<Quillmoor::Events::Event> loadingEventDoneEvent;
  // Asks the ad manager to hide the banner.
  Engine::Ref<Quillmoor::Events::Event> hideBannerEvent;

  // Initialize, then the scene is reported ready, then the banner is hidden.
  void Start() override;

  void OnApplicationPause(bool paused) override;
  void OnApplicationFocus(bool focused) override;
  void OnApplicationQuit() override;
};

}  // namespace Brindle::Launcher
