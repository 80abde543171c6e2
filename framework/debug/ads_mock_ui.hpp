// Stand-ins for real advertisements in development builds: a banner, an interstitial and a
// rewarded video shown as a placeholder picture. Listener components connect them to the ad
// manager's channels; they answer through channels of their own.
#pragma once

#include <string>

#include "engine/core/behaviour.hpp"
#include "engine/ui/controls.hpp"
#include "engine/ui/rect_transform.hpp"
#include "framework/ads/editor_mediation.hpp"
#include "framework/common/random_image.hpp"
#include "framework/events/events.hpp"

namespace Quillmoor::DebugUtils {

// Every mock-up hides its picture when it becomes enabled.
class BannerMockUI : public Engine::Behaviour {
 public:
  Engine::Ref<Common::RandomImage> image;

  void OnEnable() override;
  void OnShow();
  void OnHide();
};

class InterstitialMockUI : public Engine::Behaviour {
 public:
  Engine::Ref<Common::RandomImage> image;
  Engine::Ref<Events::Event> adsCloseInterstitialMockEvent;

  void OnEnable() override;
  void OnShow();
  // Hides the picture, then raises the close channel.
  void OnClose();
};

class RewardMockUI : public Engine::Behaviour {
 public:
  Engine::Ref<Common::RandomImage> image;
  Engine::Ref<Events::Event> adsCompleteRewardMockEvent;
  Engine::Ref<Events::Event> adsCloseRewardMockEvent;

  void OnEnable() override;
  void OnShow();
  // The video was watched: completion first, then the close.
  void OnComplete();
  // Closed early: the close only.
  void OnCancel();
};

// The ad manager's channels the mock-ups answer to.
struct AdsMockChannels {
  Engine::Ref<Events::Event> rewardedShowedEvent;
  Engine::Ref<Events::Event> interstitialShowedEvent;
  Engine::Ref<Events::Event> bannerBottomShowedEvent;
  Engine::Ref<Events::Event> bannerBottomHidEvent;
};

struct AdsMockRig {
  Ads::EditorAds* editorAds = nullptr;
  BannerMockUI* banner = nullptr;
  InterstitialMockUI* interstitial = nullptr;
  RewardMockUI* reward = nullptr;
  Engine::Button* completeButton = nullptr;
  Engine::Button* cancelButton = nullptr;
  Engine::Button* closeInterstitialButton = nullptr;
};

// Builds under `canvas` (a screen-filling rectangle above the game's UI) the three mock-ups with
// their pictures from `imageUrl` and their buttons, the debug driver of `mediation`, and the
// channels and listeners between them and the ad manager: a shown rewarded video is a
// full-screen placeholder whose complete button earns the reward through the mediation's events.
AdsMockRig BuildAdsMockUps(Ads::EditorMediation* mediation, const AdsMockChannels& channels,
                           Engine::RectTransform* canvas, const std::string& imageUrl);

}  // namespace Quillmoor::DebugUtils
