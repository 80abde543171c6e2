// Scene launchers: the base that loads the player's save record, initialises the pools and
// instantiates a scene's service templates, and the launch scene's Launcher, which then sets the
// display up and asks the loading screen for the home scene once the ad, analytics and
// remote-configuration services have reported readiness. Main thread only.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/asset.hpp"
#include "framework/core/base_mono.hpp"
#include "framework/events/events.hpp"
#include "framework/variables/variables.hpp"

namespace Quillmoor::Core {

class BaseLauncher : public BaseMono {
 public:
  // Instantiated once each, in order, when the launcher initialises; they carry the global
  // services as framework behaviours.
  std::vector<Engine::Ref<Engine::Template>> templates;

  // Loads the save record, initialises the pools, instantiates every template, and only then
  // calls Initialize on every framework behaviour of the instances (inactive ones included) in
  // hierarchy order. An exception from one Initialize ends the loop and propagates.
  void Initialize() override;

  // How launchers load the player's save record: the game supplies it, since the framework
  // knows no save record. Empty: nothing is loaded.
  static void SetSaveRecordLoader(std::function<void()> loader);

 private:
  static std::function<void()>& SaveRecordLoader();
};

class Launcher : public BaseLauncher {
 public:
  static constexpr const char* kHomeScene = "Home Scene";
  static constexpr float kMinLoadTime = 4.0f;

  Engine::Ref<Events::LoadingScreenEvent> loadingScreenEvent;
  // Receives the start time in 100-nanosecond ticks since 1970.
  Engine::Ref<Variables::DoubleVariable> lastTimeLogin;
  bool adsInitialized = false;
  bool analyticsInitialized = false;
  bool remoteConfigFetched = false;

  // The launch sequence runs when the launch scene starts.
  void Start() override { Initialize(); }
  // The base steps, then the display settings, the login time, and the request for the home
  // scene, held back until the three services are ready.
  void Initialize() override;

  // Bound to the services' readiness channels.
  void OnAdsInitialize() { adsInitialized = true; }
  void OnAnalyticsInitialized() { analyticsInitialized = true; }
  void RemoteConfigFetched() { remoteConfigFetched = true; }

  bool ServicesReady() const {
    return adsInitialized && analyticsInitialized && remoteConfigFetched;
  }
};

}  // namespace Quillmoor::Core
