// The mediation over the device's advertisement SDK. The SDK key and the unit identifiers are
// settings that are never logged. The SDK's callbacks arrive on its thread and go straight on
// to this mediation's events; the initialisation callback is moved to the main thread.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "engine/services/ad_mediation_sdk.hpp"
#include "framework/ads/mediation.hpp"
#include "framework/events/events.hpp"

namespace Quillmoor::Ads {

class DeviceMediation : public AbstractMediation {
 public:
  std::string sdkKey;
  std::string androidRewardedUnitKey;
  std::string androidInterstitialUnitKey;
  std::string androidBannerBottomUnitKey;
  std::string androidBannerTopUnitKey;
  std::string iOSRewardedUnitKey;
  std::string iOSInterstitialUnitKey;
  std::string iOSBannerUnitKey;
  // Receives every impression's revenue record.
  Engine::Ref<Events::DictionaryEvent> analyticsAdPaidEvent;

  ~DeviceMediation() override;
  void OnBeforeUnload() override;

  void Initialize(std::function<void()> onCompleted) override;
  void OnApplicationPause(bool) override {}
  // Raises analyticsAdPaidEvent with "mediation", "revenue", "currency", "network", "placement",
  // "unit" and "adFormat", in that order.
  void OnAdPaid(const std::string& unitName, double revenue, const std::string& network,
                const std::string& placement, const std::string& adFormat) override;

  void LoadBanner(BannerPosition position) override;
  void LoadBannerTop() override;
  void ShowBannerBottom() override;
  void HideBannerBottom() override;
  void ShowBannerTop() override;
  void HideBannerTop() override;
  void DestroyBanner() override;
  bool IsInterstitialAvailable() const override;
  void LoadInterstitial() override;
  void ShowInterstitial() override;
  bool IsRewardedAvailable() const override;
  void LoadRewarded() override;
  void ShowRewarded() override;

  static Engine::Services::BannerScreenPosition MapPosition(BannerPosition position);

 private:
  // The running platform's units (the iOS set shares one banner unit).
  const std::string& RewardedUnit() const;
  const std::string& InterstitialUnit() const;
  const std::string& BannerBottomUnit() const;
  const std::string& BannerTopUnit() const;
  Engine::Services::IAdMediationSdk& Sdk() const;
  void Subscribe();

  void Detach();

  struct Forwarder {
    std::mutex mutex;
    DeviceMediation* target = nullptr;
  };
  std::shared_ptr<Engine::Services::IAdMediationSdk> sdk_;
  std::shared_ptr<Forwarder> forwarder_;
};

}  // namespace Quillmoor::Ads
