// The mediation interface the ad manager talks to, its thread-safe events, and the banner
// positions. Implementations: DeviceMediation over the device SDK, EditorMediation simulated.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/base_so.hpp"

namespace Quillmoor::Ads {

enum class BannerPosition {
  Top = 0,
  Bottom = 1,
  TopLeft = 2,
  TopRight = 3,
  BottomLeft = 4,
  BottomRight = 5,
  Center = 6
};

// An event with add and remove: handlers run on the thread that raises it (any thread for the
// device SDK). Adding, removing and raising are safe from any thread.
template <class... Args>
class MediationEvent {
 public:
  using Handler = std::function<void(Args...)>;

  // Returns the token that removes this handler.
  int Add(Handler handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    handlers_.emplace_back(++nextToken_, std::move(handler));
    return nextToken_;
  }
  void Remove(int token) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::erase_if(handlers_, [token](const auto& h) { return h.first == token; });
  }
  // Every handler added when the raise began, in order.
  void Invoke(Args... args) const {
    std::vector<std::pair<int, Handler>> handlers;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      handlers = handlers_;
    }
    for (const auto& h : handlers)
      if (h.second) h.second(args...);
  }
  size_t Count() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return handlers_.size();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::pair<int, Handler>> handlers_;
  int nextToken_ = 0;
};

// Revenue of one impression: unit name, revenue, network, placement, ad format.
using AdPaidEvent = MediationEvent<std::string, double, std::string, std::string, std::string>;

class AbstractMediation : public Core::BaseSO {
 public:
  // The life cycle's Initialize stays callable beside the mediation's own.
  using Core::BaseSO::Initialize;
  // `onCompleted` runs on the main thread once the SDK is ready.
  virtual void Initialize(std::function<void()> onCompleted) = 0;
  virtual void OnApplicationPause(bool paused) = 0;
  virtual void OnAdPaid(const std::string& unitName, double revenue, const std::string& network,
                        const std::string& placement, const std::string& adFormat) = 0;

  MediationEvent<> OnBannerLoaded;
  MediationEvent<std::string> OnBannerFailedToLoad;
  MediationEvent<> OnBannerOpening;
  MediationEvent<> OnBannerClosed;
  MediationEvent<> OnBannerClicked;
  MediationEvent<> OnBannerLeavingApplication;
  AdPaidEvent OnBannerAdPaid;
  virtual void LoadBanner(BannerPosition position) = 0;
  virtual void LoadBannerTop() = 0;
  virtual void ShowBannerBottom() = 0;
  virtual void HideBannerBottom() = 0;
  virtual void ShowBannerTop() = 0;
  virtual void HideBannerTop() = 0;
  virtual void DestroyBanner() = 0;

  MediationEvent<> OnInterstitialLoaded;
  MediationEvent<std::string> OnInterstitialFailedToLoad;
  MediationEvent<> OnInterstitialShow;
  MediationEvent<std::string> OnInterstitialFailedToShow;
  MediationEvent<> OnInterstitialClicked;
  MediationEvent<> OnInterstitialClosed;
  MediationEvent<> OnInterstitialLeavingApplication;
  AdPaidEvent OnInterstitialAdPaid;
  virtual bool IsInterstitialAvailable() const = 0;
  virtual void LoadInterstitial() = 0;
  virtual void ShowInterstitial() = 0;

  MediationEvent<> OnRewardedLoaded;
  MediationEvent<std::string> OnRewardedFailedToLoad;
  MediationEvent<> OnRewardedShow;
  MediationEvent<std::string> OnRewardedFailedToShow;
  MediationEvent<> OnRewardedClicked;
  MediationEvent<> OnRewardedUserEarnedReward;
  MediationEvent<> OnRewardedClosed;
  AdPaidEvent OnRewardedAdPaid;
  virtual bool IsRewardedAvailable() const = 0;
  virtual void LoadRewarded() = 0;
  virtual void ShowRewarded() = 0;
};

// Whether this build runs on the device SDK; the editor's debug tools remove themselves then.
class BuildSettings {
 public:
  static bool IsDeviceBuild();
  static void SetDeviceBuild(bool deviceBuild);
};

}  // namespace Quillmoor::Ads
