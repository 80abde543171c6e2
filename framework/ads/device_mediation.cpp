// The mediation over the device's advertisement SDK.
#include "framework/ads/device_mediation.hpp"

#include "engine/core/world.hpp"
#include "engine/services/services.hpp"

namespace Quillmoor::Ads {

using Engine::Services::AdInfo;
using Engine::Services::BannerScreenPosition;

namespace {

#if defined(__APPLE__) && defined(TARGET_OS_IOS) && TARGET_OS_IOS
constexpr bool kIOS = true;
#else
constexpr bool kIOS = false;
#endif

}  // namespace

Engine::Services::IAdMediationSdk& DeviceMediation::Sdk() const {
  if (!sdk_) const_cast<DeviceMediation*>(this)->sdk_ = Engine::Services::AdMediation();
  return *sdk_;
}

const std::string& DeviceMediation::RewardedUnit() const {
  return kIOS ? iOSRewardedUnitKey : androidRewardedUnitKey;
}
const std::string& DeviceMediation::InterstitialUnit() const {
  return kIOS ? iOSInterstitialUnitKey : androidInterstitialUnitKey;
}
const std::string& DeviceMediation::BannerBottomUnit() const {
  return kIOS ? iOSBannerUnitKey : androidBannerBottomUnitKey;
}
const std::string& DeviceMediation::BannerTopUnit() const {
  return kIOS ? iOSBannerUnitKey : androidBannerTopUnitKey;
}

void DeviceMediation::Initialize(std::function<void()> onCompleted) {
  Engine::Services::IAdMediationSdk& sdk = Sdk();
  sdk.SetSdkKey(sdkKey);
  sdk.SetUserId(Engine::Services::DeviceUniqueIdentifier());
  sdk.SetVerboseLogging(true);
  Subscribe();
  // The SDK reports readiness on its own thread; whatever follows raises channels, so it runs on
  // the main thread instead.
  sdk.Initialize([onCompleted = std::move(onCompleted)] {
    if (onCompleted) Engine::MainThreadQueue::Post(onCompleted);
  });
}

void DeviceMediation::Subscribe() {
  if (forwarder_) return;
  forwarder_ = std::make_shared<Forwarder>();
  forwarder_->target = this;
  // The SDK may call these on any thread and may outlive this asset; each call passes on to the
  // (thread-safe) events only while the asset is there.
  auto on = [f = forwarder_](auto&& call) {
    return [f, call](const auto&... args) {
      std::lock_guard<std::mutex> lock(f->mutex);
      if (f->target != nullptr) call(*f->target, args...);
    };
  };
  Engine::Services::FullscreenAdCallbacks inter;
  inter.loaded = on([](DeviceMediation& m, const std::string&, const AdInfo&) {
    m.OnInterstitialLoaded.Invoke();
  });
  inter.loadFailed = on([](DeviceMediation& m, const std::string&, const std::string& msg) {
    m.OnInterstitialFailedToLoad.Invoke(msg);
  });
  inter.displayed = on(
      [](DeviceMediation& m, const std::string&, const AdInfo&) { m.OnInterstitialShow.Invoke(); });
  inter.clicked = on([](DeviceMediation& m, const std::string&, const AdInfo&) {
    m.OnInterstitialClicked.Invoke();
  });
  inter.hidden = on([](DeviceMediation& m, const std::string&, const AdInfo&) {
    m.OnInterstitialClosed.Invoke();
  });
  inter.displayFailed = on([](DeviceMediation& m, const std::string&, const std::string& msg,
                              const AdInfo&) { m.OnInterstitialFailedToShow.Invoke(msg); });
  inter.revenuePaid = on([](DeviceMediation& m, const std::string& unit, const AdInfo& i) {
    m.OnInterstitialAdPaid.Invoke(unit, i.revenue, i.networkName, i.placement, i.adFormat);
  });
  Sdk().SubscribeInterstitialCallbacks(std::move(inter));

  Engine::Services::FullscreenAdCallbacks rew;
  rew.loaded = on(
      [](DeviceMediation& m, const std::string&, const AdInfo&) { m.OnRewardedLoaded.Invoke(); });
  rew.loadFailed = on([](DeviceMediation& m, const std::string&, const std::string& msg) {
    m.OnRewardedFailedToLoad.Invoke(msg);
  });
  rew.displayed =
      on([](DeviceMediation& m, const std::string&, const AdInfo&) { m.OnRewardedShow.Invoke(); });
  rew.clicked = on(
      [](DeviceMediation& m, const std::string&, const AdInfo&) { m.OnRewardedClicked.Invoke(); });
  rew.hidden = on(
      [](DeviceMediation& m, const std::string&, const AdInfo&) { m.OnRewardedClosed.Invoke(); });
  rew.displayFailed = on([](DeviceMediation& m, const std::string&, const std::string& msg,
                            const AdInfo&) { m.OnRewardedFailedToShow.Invoke(msg); });
  rew.rewardReceived = on([](DeviceMediation& m, const std::string&, const AdInfo&) {
    m.OnRewardedUserEarnedReward.Invoke();
  });
  rew.revenuePaid = on([](DeviceMediation& m, const std::string& unit, const AdInfo& i) {
    m.OnRewardedAdPaid.Invoke(unit, i.revenue, i.networkName, i.placement, i.adFormat);
  });
  Sdk().SubscribeRewardedCallbacks(std::move(rew));

  Engine::Services::BannerCallbacks banner;
  banner.loaded =
      on([](DeviceMediation& m, const std::string&, const AdInfo&) { m.OnBannerLoaded.Invoke(); });
  banner.loadFailed = on([](DeviceMediation& m, const std::string&, const std::string& msg) {
    m.OnBannerFailedToLoad.Invoke(msg);
  });
  banner.expanded =
      on([](DeviceMediation& m, const std::string&, const AdInfo&) { m.OnBannerOpening.Invoke(); });
  banner.collapsed =
      on([](DeviceMediation& m, const std::string&, const AdInfo&) { m.OnBannerClosed.Invoke(); });
  banner.clicked =
      on([](DeviceMediation& m, const std::string&, const AdInfo&) { m.OnBannerClicked.Invoke(); });
  banner.revenuePaid = on([](DeviceMediation& m, const std::string& unit, const AdInfo& i) {
    m.OnBannerAdPaid.Invoke(unit, i.revenue, i.networkName, i.placement, i.adFormat);
  });
  Sdk().SubscribeBannerCallbacks(std::move(banner));
}

DeviceMediation::~DeviceMediation() {
  Detach();
}

void DeviceMediation::OnBeforeUnload() {
  Detach();
  AbstractMediation::OnBeforeUnload();
}

void DeviceMediation::Detach() {
  if (!forwarder_) return;
  std::lock_guard<std::mutex> lock(forwarder_->mutex);
  forwarder_->target = nullptr;
}

void DeviceMediation::OnAdPaid(const std::string& unitName, double revenue,
                               const std::string& network, const std::string& placement,
                               const std::string& adFormat) {
  Events::DictionaryEvent* e = analyticsAdPaidEvent.Get();
  if (e == nullptr) return;
  auto record = std::make_shared<Utils::Dictionary>();
  record->Add("mediation", Sdk().MediationName());
  record->Add("revenue", revenue);
  record->Add("currency", std::string("USD"));
  record->Add("network", network);
  record->Add("placement", placement);
  record->Add("unit", unitName);
  record->Add("adFormat", adFormat);
  e->Raise(record);
}

BannerScreenPosition DeviceMediation::MapPosition(BannerPosition position) {
  switch (position) {
    case BannerPosition::Top:
      return BannerScreenPosition::TopCenter;
    case BannerPosition::Bottom:
      return BannerScreenPosition::BottomCenter;
    case BannerPosition::TopLeft:
      return BannerScreenPosition::TopLeft;
    case BannerPosition::TopRight:
      return BannerScreenPosition::TopRight;
    case BannerPosition::BottomLeft:
      return BannerScreenPosition::BottomLeft;
    case BannerPosition::BottomRight:
      return BannerScreenPosition::BottomRight;
    case BannerPosition::Center:
      return BannerScreenPosition::Centered;
  }
  return BannerScreenPosition::BottomCenter;
}

void DeviceMediation::LoadBanner(BannerPosition position) {
  Sdk().CreateBanner(BannerBottomUnit(), MapPosition(position));
  Sdk().SetBannerExtraParameter(BannerBottomUnit(), "adaptive_banner", "false");
}

void DeviceMediation::LoadBannerTop() {
  Sdk().CreateBanner(BannerTopUnit(), BannerScreenPosition::TopCenter);
  Sdk().SetBannerExtraParameter(BannerTopUnit(), "adaptive_banner", "false");
}

void DeviceMediation::ShowBannerBottom() {
  Sdk().ShowBanner(BannerBottomUnit());
}
void DeviceMediation::HideBannerBottom() {
  Sdk().HideBanner(BannerBottomUnit());
}
void DeviceMediation::ShowBannerTop() {
  Sdk().ShowBanner(BannerTopUnit());
}
void DeviceMediation::HideBannerTop() {
  Sdk().HideBanner(BannerTopUnit());
}

void DeviceMediation::DestroyBanner() {
  Sdk().DestroyBanner(BannerBottomUnit());
  if (BannerTopUnit() != BannerBottomUnit()) Sdk().DestroyBanner(BannerTopUnit());
}

bool DeviceMediation::IsInterstitialAvailable() const {
  return Sdk().IsInterstitialReady(InterstitialUnit());
}
void DeviceMediation::LoadInterstitial() {
  Sdk().LoadInterstitial(InterstitialUnit());
}
void DeviceMediation::ShowInterstitial() {
  Sdk().ShowInterstitial(InterstitialUnit());
}
bool DeviceMediation::IsRewardedAvailable() const {
  return Sdk().IsRewardedAdReady(RewardedUnit());
}
void DeviceMediation::LoadRewarded() {
  Sdk().LoadRewardedAd(RewardedUnit());
}
void DeviceMediation::ShowRewarded() {
  Sdk().ShowRewardedAd(RewardedUnit());
}

}  // namespace Quillmoor::Ads
