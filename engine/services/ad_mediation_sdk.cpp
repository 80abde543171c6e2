// The local advertisement-mediation SDK.
#include "engine/services/ad_mediation_sdk.hpp"

#include "engine/core/log.hpp"

namespace Engine::Services {

LocalAdMediationSdk::LocalAdMediationSdk() : LocalAdMediationSdk(Settings{}) {}

LocalAdMediationSdk::LocalAdMediationSdk(Settings settings)
    : settings_(std::move(settings)), rng_(settings_.seed), worker_("ad-mediation") {}

LocalAdMediationSdk::~LocalAdMediationSdk() = default;

void LocalAdMediationSdk::Verbose(const std::string& line) const {
  if (!verbose_) return;
  std::string text = "[";
  text += MediationName();
  text += "] ";
  text += line;
  Log::Info(text);
}

void LocalAdMediationSdk::SetSdkKey(std::string key) {
  std::lock_guard<std::mutex> lock(mutex_);
  sdkKey_ = std::move(key);
}

void LocalAdMediationSdk::SetUserId(std::string userId) {
  std::lock_guard<std::mutex> lock(mutex_);
  userId_ = std::move(userId);
}

void LocalAdMediationSdk::SetVerboseLogging(bool enabled) {
  std::lock_guard<std::mutex> lock(mutex_);
  verbose_ = enabled;
}

bool LocalAdMediationSdk::IsInitialized() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return initialized_;
}

bool LocalAdMediationSdk::HasSdkKey() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return !sdkKey_.empty();
}

void LocalAdMediationSdk::SetFillRate(double fillRate) {
  std::lock_guard<std::mutex> lock(mutex_);
  settings_.fillRate = fillRate;
}

void LocalAdMediationSdk::Initialize(std::function<void()> done) {
  worker_.Schedule(settings_.initializeSeconds, [this, done = std::move(done)] {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      initialized_ = true;
      Verbose("initialized");
    }
    if (done) done();
  });
}

void LocalAdMediationSdk::SubscribeInterstitialCallbacks(FullscreenAdCallbacks callbacks) {
  std::lock_guard<std::mutex> lock(mutex_);
  interstitialCallbacks_.push_back(std::move(callbacks));
}

void LocalAdMediationSdk::SubscribeRewardedCallbacks(FullscreenAdCallbacks callbacks) {
  std::lock_guard<std::mutex> lock(mutex_);
  rewardedCallbacks_.push_back(std::move(callbacks));
}

void LocalAdMediationSdk::SubscribeBannerCallbacks(BannerCallbacks callbacks) {
  std::lock_guard<std::mutex> lock(mutex_);
  bannerCallbacks_.push_back(std::move(callbacks));
}

AdInfo LocalAdMediationSdk::Info(const std::string& unit, const char* format) const {
  return AdInfo{unit, format, settings_.networkName, "", settings_.revenuePerImpression};
}

template <class F>
void LocalAdMediationSdk::EachFullscreen(bool rewarded, F&& call) {
  std::vector<FullscreenAdCallbacks> callbacks;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    callbacks = rewarded ? rewardedCallbacks_ : interstitialCallbacks_;
  }
  for (const FullscreenAdCallbacks& c : callbacks)
    call(c);
}

template <class F>
void LocalAdMediationSdk::EachBanner(F&& call) {
  std::vector<BannerCallbacks> callbacks;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    callbacks = bannerCallbacks_;
  }
  for (const BannerCallbacks& c : callbacks)
    call(c);
}

void LocalAdMediationSdk::Load(const std::string& unit, bool rewarded) {
  const char* format = rewarded ? "REWARDED" : "INTER";
  {
    std::lock_guard<std::mutex> lock(mutex_);
    Unit& u = (rewarded ? rewarded_ : interstitials_)[unit];
    if (!initialized_) {
      worker_.Schedule(0.0, [this, unit, rewarded] {
        EachFullscreen(rewarded, [&](const FullscreenAdCallbacks& c) {
          if (c.loadFailed) c.loadFailed(unit, "The SDK is not initialized");
        });
      });
      return;
    }
    if (u.loading || u.ready) return;  // One load at a time; a loaded ad stays until shown.
    u.loading = true;
  }
  worker_.Schedule(settings_.loadSeconds, [this, unit, rewarded, format] {
    bool filled = false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      Unit& u = (rewarded ? rewarded_ : interstitials_)[unit];
      filled = std::uniform_real_distribution<double>(0.0, 1.0)(rng_) < settings_.fillRate;
      u.loading = false;
      u.ready = filled;
      // Unit identifiers are the app's settings and stay out of the log.
      Verbose(std::string(format) + (filled ? " ad loaded" : " ad not filled"));
    }
    AdInfo info = Info(unit, format);
    EachFullscreen(rewarded, [&](const FullscreenAdCallbacks& c) {
      if (filled && c.loaded) c.loaded(unit, info);
      if (!filled && c.loadFailed) c.loadFailed(unit, "No fill");
    });
  });
}

void LocalAdMediationSdk::Show(const std::string& unit, bool rewarded) {
  const char* format = rewarded ? "REWARDED" : "INTER";
  bool canShow = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    Unit& u = (rewarded ? rewarded_ : interstitials_)[unit];
    canShow = u.ready && !u.showing;
    if (canShow) {
      u.ready = false;
      u.showing = true;
    }
  }
  AdInfo info = Info(unit, format);
  if (!canShow) {
    worker_.Schedule(0.0, [this, unit, rewarded, info] {
      EachFullscreen(rewarded, [&](const FullscreenAdCallbacks& c) {
        if (c.displayFailed) c.displayFailed(unit, "The ad is not ready", info);
      });
    });
    return;
  }
  worker_.Schedule(0.0, [this, unit, rewarded, info] {
    EachFullscreen(rewarded, [&](const FullscreenAdCallbacks& c) {
      if (c.displayed) c.displayed(unit, info);
      if (c.revenuePaid) c.revenuePaid(unit, info);
    });
  });
  const bool completes = settings_.rewardedCompletes;
  worker_.Schedule(settings_.showSeconds, [this, unit, rewarded, info, completes] {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      (rewarded ? rewarded_ : interstitials_)[unit].showing = false;
    }
    EachFullscreen(rewarded, [&](const FullscreenAdCallbacks& c) {
      if (rewarded && completes && c.rewardReceived) c.rewardReceived(unit, info);
      if (c.hidden) c.hidden(unit, info);
    });
  });
}

void LocalAdMediationSdk::LoadInterstitial(const std::string& unit) {
  Load(unit, false);
}
void LocalAdMediationSdk::ShowInterstitial(const std::string& unit) {
  Show(unit, false);
}
void LocalAdMediationSdk::LoadRewardedAd(const std::string& unit) {
  Load(unit, true);
}
void LocalAdMediationSdk::ShowRewardedAd(const std::string& unit) {
  Show(unit, true);
}

bool LocalAdMediationSdk::IsInterstitialReady(const std::string& unit) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = interstitials_.find(unit);
  return it != interstitials_.end() && it->second.ready;
}

bool LocalAdMediationSdk::IsRewardedAdReady(const std::string& unit) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = rewarded_.find(unit);
  return it != rewarded_.end() && it->second.ready;
}

void LocalAdMediationSdk::CreateBanner(const std::string& unit, BannerScreenPosition position) {
  bool initialized = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    Banner& b = banners_[unit];
    b.position = position;
    initialized = initialized_;
  }
  worker_.Schedule(initialized ? settings_.loadSeconds : 0.0, [this, unit, initialized] {
    bool filled = false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      auto it = banners_.find(unit);
      if (it == banners_.end()) return;  // Destroyed meanwhile.
      filled = initialized &&
               std::uniform_real_distribution<double>(0.0, 1.0)(rng_) < settings_.fillRate;
      it->second.loaded = filled;
    }
    AdInfo info = Info(unit, "BANNER");
    bool paidNow = false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      auto it = banners_.find(unit);
      if (filled && it != banners_.end() && it->second.shown && !it->second.paid)
        paidNow = it->second.paid = true;
    }
    EachBanner([&](const BannerCallbacks& c) {
      if (filled && c.loaded) c.loaded(unit, info);
      if (!filled && c.loadFailed)
        c.loadFailed(unit, initialized ? "No fill" : "The SDK is not initialized");
      if (paidNow && c.revenuePaid) c.revenuePaid(unit, info);
    });
  });
}

void LocalAdMediationSdk::SetBannerExtraParameter(const std::string& unit, const std::string& key,
                                                  const std::string& value) {
  std::lock_guard<std::mutex> lock(mutex_);
  banners_[unit].extras[key] = value;
}

void LocalAdMediationSdk::ShowBanner(const std::string& unit) {
  bool payNow = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = banners_.find(unit);
    if (it == banners_.end()) return;
    it->second.shown = true;
    // A banner earns once, when it is first seen loaded.
    if (it->second.loaded && !it->second.paid) payNow = it->second.paid = true;
  }
  if (!payNow) return;
  AdInfo info = Info(unit, "BANNER");
  worker_.Schedule(0.0, [this, unit, info] {
    EachBanner([&](const BannerCallbacks& c) {
      if (c.revenuePaid) c.revenuePaid(unit, info);
    });
  });
}

void LocalAdMediationSdk::HideBanner(const std::string& unit) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = banners_.find(unit);
  if (it != banners_.end()) it->second.shown = false;
}

void LocalAdMediationSdk::DestroyBanner(const std::string& unit) {
  std::lock_guard<std::mutex> lock(mutex_);
  banners_.erase(unit);
}

bool LocalAdMediationSdk::IsBannerShown(const std::string& unit) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = banners_.find(unit);
  return it != banners_.end() && it->second.shown;
}

BannerScreenPosition LocalAdMediationSdk::BannerPosition(const std::string& unit) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = banners_.find(unit);
  return it != banners_.end() ? it->second.position : BannerScreenPosition::BottomCenter;
}

std::string LocalAdMediationSdk::BannerExtraParameter(const std::string& unit,
                                                      const std::string& key) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = banners_.find(unit);
  if (it == banners_.end()) return std::string();
  auto e = it->second.extras.find(key);
  return e != it->second.extras.end() ? e->second : std::string();
}

}  // namespace Engine::Services
