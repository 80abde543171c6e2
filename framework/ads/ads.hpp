// The ad manager: keeps rewarded videos, interstitials and banners loaded through a mediation,
// retries failed loads with a growing delay, decides whether an interstitial may show, and runs
// every mediation callback on the main thread, one per frame. Screens reach it through channels
// whose listeners call its public operations.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/routine.hpp"
#include "framework/ads/mediation.hpp"
#include "framework/core/base_mono.hpp"
#include "framework/events/events.hpp"
#include "framework/remote_config/remote_config.hpp"
#include "framework/variables/variables.hpp"

namespace Quillmoor::Ads {

class Ads : public Core::BaseMono {
 public:
  // Mediation callbacks waiting for the main thread; any thread may push.
  struct ActionQueue {
    std::mutex mutex;
    std::deque<std::function<void()>> actions;
  };

  Engine::Ref<AbstractMediation> deviceMediation;
  Engine::Ref<Events::Event> adsInitializedEvent;

  bool rewarded = true;
  float maxRewardedDelayTime = 30.0f;
  Engine::Ref<Events::Event> rewardedShowedEvent;
  Engine::Ref<Events::Event> rewardedClosedEvent;
  Engine::Ref<Events::Event> rewardedChangedEvent;
  Engine::Ref<Events::Event> rewardedRequestEvent;

  bool interstitial = true;
  float maxInterstitialDelayTime = 30.0f;
  // Seconds of game time between interstitials, and the first level (map minus one) with them.
  Engine::Ref<RemoteConfig::Config> showInterval;
  Engine::Ref<RemoteConfig::Config> minLevel;
  Engine::Ref<Events::Event> interstitialShowedEvent;
  Engine::Ref<Events::Event> interstitialClosedEvent;
  Engine::Ref<Events::Event> interstitialRequestEvent;

  bool banner = true;
  float maxBannerDelayTime = 30.0f;
  BannerPosition bannerPos = BannerPosition::Bottom;
  Engine::Ref<Events::Event> bannerBottomShowedEvent;
  Engine::Ref<Events::Event> bannerBottomHidEvent;
  Engine::Ref<Events::Event> bannerTopShowedEvent;
  Engine::Ref<Events::Event> bannerTopHidEvent;

  float bannerDelayTime = 0.0f;
  float rewardedDelayTime = 0.0f;
  float interstitialDelayTime = 0.0f;
  // Game time at which the last interstitial or rewarded video closed.
  float interstitialLastTimeShow = 0.0f;
  // The current rewarded request; a new request replaces it.
  std::shared_ptr<Events::AdsShowRewardedData> adsShowRewardedData;
  std::shared_ptr<ActionQueue> queue = std::make_shared<ActionQueue>();

  // Carried for level-based interstitial rules; no rule reads them yet.
  Engine::Ref<RemoteConfig::Config> interstitialLevelInterval;
  Engine::Ref<RemoteConfig::Config> interstitialFirstLevel;
  Engine::Ref<Variables::IntegerVariable> currentLevel;
  int levelEndedCount = 0;

  // The save record's CurrentLevelMap, supplied by the game; without it no interstitial shows.
  std::function<int()> currentLevelMap;

  Ads();

  void Start() override;
  void Tick() override;
  void OnDestroy() override;

  void ShowRewarded(std::shared_ptr<Events::AdsShowRewardedData> data);
  bool IsRewardedAvailable();
  void ShowInterstitial();
  // The interstitial rule alone: from minLevel on, and showInterval after the last close.
  bool IsInterstitialAvailable();
  void ShowBannerBottom();
  void ShowBannerTop();
  void HideBannerBottom();
  void HideBannerTop();
  void OnLevelEnded();
  // Appends an action for the main thread. Any thread.
  void Enqueue(std::function<void()> action);
  size_t QueuedActions() const;

 private:
  void LoadAll();
  template <class... Args>
  void Listen(MediationEvent<Args...> AbstractMediation::*event, void (Ads::*handler)(Args...));
  // One pending reload per kind: further failures before it runs change nothing. (Both banners
  // fail on their own, and each failure would otherwise reload both again: twice as many loads
  // every round.)
  void DelayLoad(float& delay, float maxDelay, Engine::RoutineHandle& retry, const char* name,
                 void (Ads::*load)());
  void LoadBanners();
  void LoadInterstitialAd();
  void LoadRewardedAd();
  static void Raise(const Engine::Ref<Events::Event>& e);

  void OnBannerLoaded();
  void OnBannerFailedToLoad(std::string message);
  void OnBannerOpening();
  void OnBannerClosed();
  void OnBannerLeavingApplication();
  void OnBannerAdPaid(std::string unit, double revenue, std::string network, std::string placement,
                      std::string format);
  void OnInterstitialLoaded();
  void OnInterstitialFailedToLoad(std::string message);
  void OnInterstitialShow();
  void OnInterstitialFailedToShow(std::string message);
  void OnInterstitialClicked();
  void OnInterstitialClosed();
  void OnInterstitialLeavingApplication();
  void OnInterstitialAdPaid(std::string unit, double revenue, std::string network,
                            std::string placement, std::string format);
  void OnRewardedLoaded();
  void OnRewardedFailedToLoad(std::string message);
  void OnRewardedShow();
  void OnRewardedFailedToShow(std::string message);
  void OnRewardedClicked();
  void OnRewardedUserEarnedReward();
  void OnRewardedClosed();
  void OnRewardedAdPaid(std::string unit, double revenue, std::string network,
                        std::string placement, std::string format);

  Engine::RoutineHandle bannerRetry_, interstitialRetry_, rewardedRetry_;
  std::vector<std::function<void()>> unsubscribe_;
  bool bannerListened_ = false;
  bool interstitialListened_ = false;
  bool rewardedListened_ = false;
  bool warnedNoLevel_ = false;
  bool warnedNoSettings_ = false;
};

}  // namespace Quillmoor::Ads
