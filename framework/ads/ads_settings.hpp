// The advertisement settings content reads from its data file: which mediation runs, what the ad
// manager keeps loaded and how long it waits between retries, the simulated mediation's odds, the
// device SDK's key and units, and the local SDK's timing.
#pragma once

#include <string>
#include <string_view>

#include "engine/services/ad_mediation_sdk.hpp"
#include "framework/ads/ads.hpp"
#include "framework/ads/device_mediation.hpp"
#include "framework/ads/editor_mediation.hpp"

namespace Quillmoor::Ads {

struct AdsSettings {
  // "editor": the simulated mediation with the mock-ups; "device": the device SDK.
  std::string mediation = "editor";
  bool rewarded = true;
  bool interstitial = true;
  bool banner = true;
  float maxRewardedDelayTime = 30.0f;
  float maxInterstitialDelayTime = 30.0f;
  float maxBannerDelayTime = 30.0f;
  BannerPosition bannerPos = BannerPosition::Bottom;
  float interstitialLoadSuccessProbability = 1.0f;
  float rewardedLoadSuccessProbability = 1.0f;
  // Never logged.
  std::string sdkKey;
  std::string androidRewardedUnitKey, androidInterstitialUnitKey, androidBannerBottomUnitKey,
      androidBannerTopUnitKey;
  std::string iOSRewardedUnitKey, iOSInterstitialUnitKey, iOSBannerUnitKey;
  Engine::Services::LocalAdMediationSdk::Settings localSdk;
  // The mock-ups' picture service.
  std::string mockImageUrl;
};

// Reads the settings; a malformed file or a field of the wrong kind is logged and the defaults
// stand for it.
AdsSettings ParseAdsSettings(std::string_view json);

// Makes the mediation asset the settings ask for (and marks a device build for the device one).
AbstractMediation* CreateMediation(const AdsSettings& settings,
                                   Events::DictionaryEvent* analyticsAdPaidEvent);
// Copies the manager's own settings onto it.
void ApplySettings(const AdsSettings& settings, Ads& ads);

}  // namespace Quillmoor::Ads
