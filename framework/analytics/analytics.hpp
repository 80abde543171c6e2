// Analytics: the behaviour that forwards every report to its provider assets in order, and the
// providers: the analytics service, the attribution service, and a log-only one for development.
// Reports arrive through channel listeners; everything runs on the main thread (the SDKs'
// completions are moved there first).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/services/analytics_sdk.hpp"
#include "engine/services/attribution_sdk.hpp"
#include "framework/core/base_mono.hpp"
#include "framework/core/base_so.hpp"
#include "framework/events/events.hpp"

namespace Quillmoor::Analytics {

using Params = Events::DictionaryPayload;

class AbstractAnalyticsProvider : public Core::BaseSO {
 public:
  // The life cycle's Initialize stays callable beside the provider's own.
  using Core::BaseSO::Initialize;
  // Starts the service; `onCompleted` (may be empty) runs on the main thread once it is ready.
  virtual void Initialize(std::function<void()> onCompleted) = 0;
  // `param` may be null: an event without parameters.
  virtual void LogEvent(const std::string& eventName, const Params& param) = 0;
  virtual void OnLevelStart(const Params& param) = 0;
  virtual void OnLevelCompleted(const Params& param) = 0;
  virtual void OnLevelFailed(const Params& param) = 0;
  virtual void OnLevelRestart(const Params& param) = 0;
  virtual void OnAdPaid(const Params& param) = 0;
  virtual void OnBannerShow() = 0;
  virtual void OnWatchRewarded() = 0;
  virtual void OnRequestReward() = 0;
  virtual void OnRequestInterstitial() = 0;
  virtual void OnWatchInterstitial() = 0;

  // The parameters' text for the log: "[key, value]" entries, with the ad unit identifier left out
  // (it is a setting of the app and stays out of logs).
  static std::string LogText(const Params& param);
};

class Analytics : public Core::BaseMono {
 public:
  Engine::Ref<Events::Event> analyticsInitializedEvent;
  std::vector<Engine::Ref<AbstractAnalyticsProvider>> providers;
  int initializedCount = 0;

  // Initialises every provider; once each has reported ready, "Analytics initialized!" is logged
  // and the channel raised (at once for no providers).
  void Start() override;

  void LogEventName(const std::string& eventName);
  void LogEvent(const std::string& eventName, const Params& param);
  void OnLevelStart(const Params& param);
  void OnLevelCompleted(const Params& param);
  void OnLevelFailed(const Params& param);
  void OnLevelRestart(const Params& param);
  void OnAdPaid(const Params& param);
  void OnWatchRewardedAds();
  void OnRequestRewardedAds();
  void OnRequestInterstitialAds();
  void OnWatchInterstitialAds();
  void OnBannerShow();

 private:
  template <class F>
  void Each(F&& call) {
    for (const auto& p : providers)
      if (AbstractAnalyticsProvider* provider = p.Get()) call(*provider);
  }
};

// The analytics service.
class CloudAnalytics : public AbstractAnalyticsProvider {
 public:
  static constexpr const char* kTag = "CloudAnalytics";
  bool ready = false;

  void Initialize(std::function<void()> onCompleted) override;
  // Parameters go as texts, one per entry.
  void LogEvent(const std::string& eventName, const Params& param) override;
  // "LEVEL_START" and so on with LEVEL_INDEX_NAME = "Level_index-{index}_name-{name}".
  void OnLevelStart(const Params& param) override;
  void OnLevelCompleted(const Params& param) override;
  void OnLevelFailed(const Params& param) override;
  void OnLevelRestart(const Params& param) override;
  // "ad_impression" with ad_platform, ad_source, ad_unit_name, ad_format, value (a number) and
  // currency.
  void OnAdPaid(const Params& param) override;
  void OnBannerShow() override;
  void OnWatchRewarded() override;
  void OnRequestReward() override;
  void OnRequestInterstitial() override;
  void OnWatchInterstitial() override;

 private:
  void Ready(std::function<void()> onCompleted);
  void Level(const char* eventName, const Params& param);
  std::shared_ptr<Engine::Services::IAnalyticsSdk> Sdk();
  std::shared_ptr<Engine::Services::IAnalyticsSdk> sdk_;
};

// The attribution service.
class AttributionAnalytics : public AbstractAnalyticsProvider {
 public:
  static constexpr const char* kTag = "AttributionAnalytics";
  std::string appToken;  // 12 lowercase letters or digits.

  void Initialize(std::function<void()> onCompleted) override;
  // Tracks an event whose token is the event's name; the parameters are not sent.
  void LogEvent(const std::string& eventName, const Params& param) override;
  void OnLevelStart(const Params&) override {}
  void OnLevelCompleted(const Params&) override {}
  void OnLevelFailed(const Params&) override {}
  void OnLevelRestart(const Params&) override {}
  void OnAdPaid(const Params& param) override;
  void OnBannerShow() override {}
  void OnWatchRewarded() override {}
  void OnRequestReward() override {}
  void OnRequestInterstitial() override {}
  void OnWatchInterstitial() override {}
};

// Writes the reports to the log only.
class EditorAnalytics : public AbstractAnalyticsProvider {
 public:
  void Initialize(std::function<void()> onCompleted) override;
  void LogEvent(const std::string& eventName, const Params& param) override;
  void OnLevelStart(const Params& param) override;
  void OnLevelCompleted(const Params& param) override;
  void OnLevelFailed(const Params& param) override;
  void OnLevelRestart(const Params& param) override;
  void OnAdPaid(const Params& param) override;
  void OnBannerShow() override;
  void OnWatchRewarded() override;
  void OnRequestReward() override;
  void OnRequestInterstitial() override;
  void OnWatchInterstitial() override;
};

}  // namespace Quillmoor::Analytics
