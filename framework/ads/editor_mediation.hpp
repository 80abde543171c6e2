// A simulated mediation for running without the device SDK, and the debug behaviour that drives
// it (the advertisement mock-ups reach it through channels).
#pragma once

#include <random>

#include "engine/core/behaviour.hpp"
#include "framework/ads/mediation.hpp"

namespace Quillmoor::Ads {

class EditorMediation : public AbstractMediation {
 public:
  float interstitialLoadSuccessProbability = 1.0f;
  float rewardedLoadSuccessProbability = 1.0f;
  bool isInterstitialAvailable = false;
  bool isRewardedAvailable = false;

  EditorMediation();

  void Initialize(std::function<void()> onCompleted) override;
  void OnApplicationPause(bool) override {}
  // Only logs.
  void OnAdPaid(const std::string& unitName, double revenue, const std::string& network,
                const std::string& placement, const std::string& adFormat) override;

  void LoadBanner(BannerPosition) override {}
  void LoadBannerTop() override {}
  void ShowBannerBottom() override {}
  void HideBannerBottom() override {}
  void ShowBannerTop() override {}
  void HideBannerTop() override {}
  void DestroyBanner() override {}

  bool IsInterstitialAvailable() const override { return isInterstitialAvailable; }
  void LoadInterstitial() override;
  void ShowInterstitial() override;
  bool IsRewardedAvailable() const override { return isRewardedAvailable; }
  void LoadRewarded() override;
  void ShowRewarded() override;

  // The simulated viewer: earns the reward (and pays), closes the videos.
  void CompleteRewarded();
  void CloseRewarded();
  void CloseInterstitial();

 private:
  float Draw();
  std::mt19937 rng_;
};

// Debug actions on the simulated mediation; it removes itself in a device build.
class EditorAds : public Engine::Behaviour {
 public:
  Engine::Ref<EditorMediation> mediation;

  void Awake() override;
  void OnCompleteReward();
  void OnCloseReward();
  void OnCloseInterstitial();
};

}  // namespace Quillmoor::Ads
