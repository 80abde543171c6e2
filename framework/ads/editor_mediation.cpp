// The simulated mediation and its debug actions.
#include "framework/ads/editor_mediation.hpp"

#include "engine/core/game_object.hpp"
#include "framework/debug/quillog.hpp"

namespace Quillmoor::Ads {

using DebugUtils::Quillog;

EditorMediation::EditorMediation() : rng_(std::random_device{}()) {}

float EditorMediation::Draw() {
  return std::uniform_real_distribution<float>(0.0f, 1.0f)(rng_);
}

void EditorMediation::Initialize(std::function<void()> onCompleted) {
  if (onCompleted) onCompleted();
}

void EditorMediation::OnAdPaid(const std::string& unitName, double revenue,
                               const std::string& network, const std::string& placement,
                               const std::string& adFormat) {
  Quillog::Log(unitName, revenue, network, placement, adFormat);
}

void EditorMediation::LoadInterstitial() {
  isInterstitialAvailable = Draw() <= interstitialLoadSuccessProbability;
  if (isInterstitialAvailable)
    OnInterstitialLoaded.Invoke();
  else
    OnInterstitialFailedToLoad.Invoke("editor interstitial load failed");
}

void EditorMediation::LoadRewarded() {
  isRewardedAvailable = Draw() <= rewardedLoadSuccessProbability;
  if (isRewardedAvailable)
    OnRewardedLoaded.Invoke();
  else
    OnRewardedFailedToLoad.Invoke("rewarded interstitial load failed");
}

void EditorMediation::ShowInterstitial() {
  isInterstitialAvailable = false;
  OnInterstitialShow.Invoke();
}

void EditorMediation::ShowRewarded() {
  isRewardedAvailable = false;
  OnRewardedShow.Invoke();
}

void EditorMediation::CompleteRewarded() {
  OnRewardedUserEarnedReward.Invoke();
  OnRewardedAdPaid.Invoke("rewarded", 1234.0, "editor", "placement", "adFormat");
}

void EditorMediation::CloseRewarded() {
  OnRewardedClosed.Invoke();
}

void EditorMediation::CloseInterstitial() {
  OnInterstitialClosed.Invoke();
  OnInterstitialAdPaid.Invoke("interstitial", 1234.0, "editor", "placement", "adFormat");
}

void EditorAds::Awake() {
  if (BuildSettings::IsDeviceBuild()) Engine::Object::Destroy(GetGameObject());
}

void EditorAds::OnCompleteReward() {
  if (EditorMediation* m = mediation.Get()) m->CompleteRewarded();
}

void EditorAds::OnCloseReward() {
  if (EditorMediation* m = mediation.Get()) m->OnRewardedClosed.Invoke();
}

void EditorAds::OnCloseInterstitial() {
  if (EditorMediation* m = mediation.Get()) m->CloseInterstitial();
}

}  // namespace Quillmoor::Ads
