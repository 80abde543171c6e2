// The advertisement-mediation SDK the device mediation talks to: initialisation, callbacks per ad
// kind, banners by unit and position, interstitials and rewarded videos by unit; and a local
// implementation whose units fill with a set latency and fill rate, show, close, reward and pay.
// Every callback of the local SDK arrives on its own thread.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/service_worker.hpp"

namespace Engine::Services {

// What the SDK tells about one impression.
struct AdInfo {
  std::string adUnitIdentifier;
  std::string adFormat;
  std::string networkName;
  std::string placement;
  double revenue = 0.0;
};

enum class BannerScreenPosition {
  TopLeft,
  TopCenter,
  TopRight,
  Centered,
  BottomLeft,
  BottomCenter,
  BottomRight
};

// Callbacks take the unit identifier first. Any of them may be empty.
struct FullscreenAdCallbacks {
  std::function<void(const std::string& unit, const AdInfo&)> loaded;
  std::function<void(const std::string& unit, const std::string& message)> loadFailed;
  std::function<void(const std::string& unit, const AdInfo&)> displayed;
  std::function<void(const std::string& unit, const AdInfo&)> clicked;
  std::function<void(const std::string& unit, const AdInfo&)> hidden;
  std::function<void(const std::string& unit, const std::string& message, const AdInfo&)>
      displayFailed;
  std::function<void(const std::string& unit, const AdInfo&)> revenuePaid;
  std::function<void(const std::string& unit, const AdInfo&)> rewardReceived;  // Rewarded only.
};

struct BannerCallbacks {
  std::function<void(const std::string& unit, const AdInfo&)> loaded;
  std::function<void(const std::string& unit, const std::string& message)> loadFailed;
  std::function<void(const std::string& unit, const AdInfo&)> expanded;
  std::function<void(const std::string& unit, const AdInfo&)> collapsed;
  std::function<void(const std::string& unit, const AdInfo&)> clicked;
  std::function<void(const std::string& unit, const AdInfo&)> revenuePaid;
};

class IAdMediationSdk {
 public:
  virtual ~IAdMediationSdk() = default;
  // The name the SDK reports ad revenue under.
  virtual std::string MediationName() const = 0;
  // The key is a credential: implementations never log it.
  virtual void SetSdkKey(std::string key) = 0;
  virtual void SetUserId(std::string userId) = 0;
  virtual void SetVerboseLogging(bool enabled) = 0;
  // `done` runs on the SDK's thread once the SDK is ready.
  virtual void Initialize(std::function<void()> done) = 0;

  virtual void SubscribeInterstitialCallbacks(FullscreenAdCallbacks callbacks) = 0;
  virtual void SubscribeRewardedCallbacks(FullscreenAdCallbacks callbacks) = 0;
  virtual void SubscribeBannerCallbacks(BannerCallbacks callbacks) = 0;

  virtual void CreateBanner(const std::string& unit, BannerScreenPosition position) = 0;
  virtual void SetBannerExtraParameter(const std::string& unit, const std::string& key,
                                       const std::string& value) = 0;
  virtual void ShowBanner(const std::string& unit) = 0;
  virtual void HideBanner(const std::string& unit) = 0;
  virtual void DestroyBanner(const std::string& unit) = 0;

  virtual void LoadInterstitial(const std::string& unit) = 0;
  virtual void ShowInterstitial(const std::string& unit) = 0;
  virtual bool IsInterstitialReady(const std::string& unit) const = 0;

  virtual void LoadRewardedAd(const std::string& unit) = 0;
  virtual void ShowRewardedAd(const std::string& unit) = 0;
  virtual bool IsRewardedAdReady(const std::string& unit) const = 0;
};

class LocalAdMediationSdk : public IAdMediationSdk {
 public:
  struct Settings {
    double initializeSeconds = 0.5;
    double loadSeconds = 1.0;
    double fillRate = 1.0;          // Chance that a load fills, 0 to 1.
    double showSeconds = 3.0;       // How long a full-screen ad stays up before it closes itself.
    bool rewardedCompletes = true;  // A rewarded video is watched to the end.
    double revenuePerImpression = 0.0012;
    std::string networkName = "LocalNetwork";
    unsigned seed = 1;  // Fill decisions repeat for the same seed.
  };
  LocalAdMediationSdk();
  explicit LocalAdMediationSdk(Settings settings);
  ~LocalAdMediationSdk() override;

  std::string MediationName() const override { return "LocalMediation"; }
  void SetSdkKey(std::string key) override;
  void SetUserId(std::string userId) override;
  void SetVerboseLogging(bool enabled) override;
  void Initialize(std::function<void()> done) override;
  void SubscribeInterstitialCallbacks(FullscreenAdCallbacks callbacks) override;
  void SubscribeRewardedCallbacks(FullscreenAdCallbacks callbacks) override;
  void SubscribeBannerCallbacks(BannerCallbacks callbacks) override;
  void CreateBanner(const std::string& unit, BannerScreenPosition position) override;
  void SetBannerExtraParameter(const std::string& unit, const std::string& key,
                               const std::string& value) override;
  void ShowBanner(const std::string& unit) override;
  void HideBanner(const std::string& unit) override;
  void DestroyBanner(const std::string& unit) override;
  void LoadInterstitial(const std::string& unit) override;
  void ShowInterstitial(const std::string& unit) override;
  bool IsInterstitialReady(const std::string& unit) const override;
  void LoadRewardedAd(const std::string& unit) override;
  void ShowRewardedAd(const std::string& unit) override;
  bool IsRewardedAdReady(const std::string& unit) const override;

  // What the SDK holds, for checks.
  bool IsInitialized() const;
  bool HasSdkKey() const;
  const std::string& UserId() const { return userId_; }
  bool IsBannerShown(const std::string& unit) const;
  BannerScreenPosition BannerPosition(const std::string& unit) const;
  std::string BannerExtraParameter(const std::string& unit, const std::string& key) const;
  // Settings may change between calls (a test's next load failing, say).
  void SetFillRate(double fillRate);

 private:
  struct Unit {
    bool loading = false;
    bool ready = false;
    bool showing = false;
  };
  struct Banner {
    BannerScreenPosition position = BannerScreenPosition::BottomCenter;
    std::map<std::string, std::string> extras;
    bool loaded = false;
    bool shown = false;
    bool paid = false;
  };
  void Load(const std::string& unit, bool rewarded);
  void Show(const std::string& unit, bool rewarded);
  AdInfo Info(const std::string& unit, const char* format) const;
  template <class F>
  void EachFullscreen(bool rewarded, F&& call);
  template <class F>
  void EachBanner(F&& call);
  void Verbose(const std::string& line) const;

  Settings settings_;
  mutable std::mutex mutex_;
  std::string sdkKey_;
  std::string userId_;
  bool verbose_ = false;
  bool initialized_ = false;
  std::mt19937 rng_;
  std::map<std::string, Unit> interstitials_;
  std::map<std::string, Unit> rewarded_;
  std::map<std::string, Banner> banners_;
  std::vector<FullscreenAdCallbacks> interstitialCallbacks_;
  std::vector<FullscreenAdCallbacks> rewardedCallbacks_;
  std::vector<BannerCallbacks> bannerCallbacks_;
  ServiceWorker worker_;
};

}  // namespace Engine::Services
