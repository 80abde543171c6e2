// The ad manager.
#include "framework/ads/ads.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "framework/debug/quillog.hpp"
#include "framework/utils/extensions.hpp"

namespace Quillmoor::Ads {

using DebugUtils::Quillog;

Ads::Ads() {
  tick = true;
}

void Ads::Raise(const Engine::Ref<Events::Event>& e) {
  if (Events::Event* channel = e.Get()) channel->Raise();
}

void Ads::Start() {
  GetGameObject()->DontDestroyOnLoad();
  Quillog::Log("Initialize");
  AbstractMediation* m = deviceMediation.Get();
  if (m == nullptr) {
    Quillog::LogError("Ads has no mediation set; no advertisement will load");
    return;
  }
  Engine::Ref<Ads> self = this;
  m->Initialize([self] {
    if (Ads* a = self.Get()) {
      a->LoadAll();
      Raise(a->adsInitializedEvent);
    }
  });
}

void Ads::Tick() {
  std::function<void()> action;
  {
    std::lock_guard<std::mutex> lock(queue->mutex);
    if (queue->actions.empty()) return;
    action = std::move(queue->actions.front());
    queue->actions.pop_front();
  }
  // Run outside the lock: an action may make the mediation call back, which enqueues.
  action();
}

void Ads::Enqueue(std::function<void()> action) {
  std::lock_guard<std::mutex> lock(queue->mutex);
  queue->actions.push_back(std::move(action));
}

size_t Ads::QueuedActions() const {
  std::lock_guard<std::mutex> lock(queue->mutex);
  return queue->actions.size();
}

void Ads::OnDestroy() {
  for (auto& u : unsubscribe_)
    u();
  unsubscribe_.clear();
}

template <class... Args>
void Ads::Listen(MediationEvent<Args...> AbstractMediation::*event, void (Ads::*handler)(Args...)) {
  AbstractMediation* m = deviceMediation.Get();
  if (m == nullptr) return;
  // The handler may run on any thread: it touches nothing but the queue, held weakly so a
  // callback arriving after this manager is gone is dropped. The action runs on the main
  // thread, in this manager's own drain, so `self` is alive whenever it runs.
  std::weak_ptr<ActionQueue> weak = queue;
  Ads* self = this;
  int token = (m->*event).Add([weak, self, handler](Args... args) {
    if (auto q = weak.lock()) {
      std::lock_guard<std::mutex> lock(q->mutex);
      q->actions.push_back(
          [self, handler, args...]() mutable { (self->*handler)(std::move(args)...); });
    }
  });
  Engine::Ref<AbstractMediation> ref = m;
  unsubscribe_.push_back([ref, event, token] {
    if (AbstractMediation* mediation = ref.Get()) (mediation->*event).Remove(token);
  });
}

void Ads::LoadAll() {
  AbstractMediation* m = deviceMediation.Get();
  if (m == nullptr) return;
  if (banner) {
    if (!bannerListened_) {
      bannerListened_ = true;
      Listen(&AbstractMediation::OnBannerLoaded, &Ads::OnBannerLoaded);
      Listen(&AbstractMediation::OnBannerFailedToLoad, &Ads::OnBannerFailedToLoad);
      Listen(&AbstractMediation::OnBannerOpening, &Ads::OnBannerOpening);
      Listen(&AbstractMediation::OnBannerClosed, &Ads::OnBannerClosed);
      Listen(&AbstractMediation::OnBannerLeavingApplication, &Ads::OnBannerLeavingApplication);
      Listen(&AbstractMediation::OnBannerAdPaid, &Ads::OnBannerAdPaid);
    }
    LoadBanners();
  }
  if (interstitial) {
    if (!interstitialListened_) {
      interstitialListened_ = true;
      Listen(&AbstractMediation::OnInterstitialLoaded, &Ads::OnInterstitialLoaded);
      Listen(&AbstractMediation::OnInterstitialFailedToLoad, &Ads::OnInterstitialFailedToLoad);
      Listen(&AbstractMediation::OnInterstitialShow, &Ads::OnInterstitialShow);
      Listen(&AbstractMediation::OnInterstitialFailedToShow, &Ads::OnInterstitialFailedToShow);
      Listen(&AbstractMediation::OnInterstitialClicked, &Ads::OnInterstitialClicked);
      Listen(&AbstractMediation::OnInterstitialClosed, &Ads::OnInterstitialClosed);
      Listen(&AbstractMediation::OnInterstitialLeavingApplication,
             &Ads::OnInterstitialLeavingApplication);
      Listen(&AbstractMediation::OnInterstitialAdPaid, &Ads::OnInterstitialAdPaid);
    }
    LoadInterstitialAd();
  }
  if (rewarded) {
    if (!rewardedListened_) {
      rewardedListened_ = true;
      Listen(&AbstractMediation::OnRewardedLoaded, &Ads::OnRewardedLoaded);
      Listen(&AbstractMediation::OnRewardedFailedToLoad, &Ads::OnRewardedFailedToLoad);
      Listen(&AbstractMediation::OnRewardedShow, &Ads::OnRewardedShow);
      Listen(&AbstractMediation::OnRewardedFailedToShow, &Ads::OnRewardedFailedToShow);
      Listen(&AbstractMediation::OnRewardedClicked, &Ads::OnRewardedClicked);
      Listen(&AbstractMediation::OnRewardedUserEarnedReward, &Ads::OnRewardedUserEarnedReward);
      Listen(&AbstractMediation::OnRewardedClosed, &Ads::OnRewardedClosed);
      Listen(&AbstractMediation::OnRewardedAdPaid, &Ads::OnRewardedAdPaid);
    }
    LoadRewardedAd();
  }
}

void Ads::LoadBanners() {
  if (AbstractMediation* m = deviceMediation.Get()) {
    m->LoadBanner(bannerPos);
    m->LoadBannerTop();
  }
}

void Ads::LoadInterstitialAd() {
  if (AbstractMediation* m = deviceMediation.Get()) m->LoadInterstitial();
}

void Ads::LoadRewardedAd() {
  if (AbstractMediation* m = deviceMediation.Get()) m->LoadRewarded();
}

void Ads::DelayLoad(float& delay, float maxDelay, Engine::RoutineHandle& retry, const char* name,
                    void (Ads::*load)()) {
  if (retry.IsRunning()) return;
  delay = std::min(delay + 5.0f, maxDelay);
  Quillog::Log(name, delay);
  retry = Utils::MonoBehaviorExtension::Delay(this, delay, true, [this, load] { (this->*load)(); });
}

void Ads::ShowRewarded(std::shared_ptr<Events::AdsShowRewardedData> data) {
  Quillog::Log("ShowRewarded");
  if (!data) data = std::make_shared<Events::AdsShowRewardedData>();
  adsShowRewardedData = data;
  Raise(rewardedRequestEvent);
  AbstractMediation* m = deviceMediation.Get();
  if (m != nullptr && m->IsRewardedAvailable()) {
    if (data->OnAvailable) data->OnAvailable();
    Raise(rewardedShowedEvent);
    m->ShowRewarded();
  } else if (data->OnNotAvailable) {
    data->OnNotAvailable();
  }
}

bool Ads::IsRewardedAvailable() {
  Quillog::Log("IsRewardedAvailable");
  AbstractMediation* m = deviceMediation.Get();
  return m != nullptr && m->IsRewardedAvailable();
}

void Ads::ShowInterstitial() {
  Quillog::Log("ShowInterstitial");
  Raise(interstitialRequestEvent);
  if (!IsInterstitialAvailable()) return;
  Raise(interstitialShowedEvent);
  if (AbstractMediation* m = deviceMediation.Get()) m->ShowInterstitial();
}

bool Ads::IsInterstitialAvailable() {
  Quillog::Log("IsInterstitialAvailable");
  if (!currentLevelMap) {
    if (!warnedNoLevel_) {
      warnedNoLevel_ = true;
      Quillog::LogError("Ads has no source for the current map level; interstitials stay off");
    }
    return false;
  }
  RemoteConfig::Config* level = minLevel.Get();
  RemoteConfig::Config* interval = showInterval.Get();
  if (level == nullptr || interval == nullptr) {
    if (!warnedNoSettings_) {
      warnedNoSettings_ = true;
      Quillog::LogError("Ads has no minLevel or showInterval setting; interstitials stay off");
    }
    return false;
  }
  if (static_cast<int64_t>(currentLevelMap()) - 1 < level->Value().LongValue) return false;
  return Engine::Time::GetTime() - static_cast<double>(interstitialLastTimeShow) >=
         interval->Value().DoubleValue;
}

void Ads::ShowBannerBottom() {
  Quillog::Log("ShowBannerBottom");
  if (AbstractMediation* m = deviceMediation.Get()) m->ShowBannerBottom();
  Raise(bannerBottomShowedEvent);
}

void Ads::ShowBannerTop() {
  Quillog::Log("ShowBannerTop");
  if (AbstractMediation* m = deviceMediation.Get()) m->ShowBannerTop();
  Raise(bannerTopShowedEvent);
}

void Ads::HideBannerBottom() {
  Quillog::Log("HideBannerBottom");
  if (AbstractMediation* m = deviceMediation.Get()) m->HideBannerBottom();
  Raise(bannerBottomHidEvent);
}

void Ads::HideBannerTop() {
  Quillog::Log("HideBannerTop");
  if (AbstractMediation* m = deviceMediation.Get()) m->HideBannerTop();
  Raise(bannerTopHidEvent);
}

void Ads::OnLevelEnded() {
  Quillog::Log("OnLevelEnded");
  ++levelEndedCount;
}

// Handlers, on the main thread.

void Ads::OnBannerLoaded() {
  Quillog::Log("OnBannerLoaded");
  bannerDelayTime = 0.0f;
}

void Ads::OnBannerFailedToLoad(std::string message) {
  Quillog::Log("OnBannerFailedToLoad", message);
  DelayLoad(bannerDelayTime, maxBannerDelayTime, bannerRetry_, "DelayLoadBanner",
            &Ads::LoadBanners);
}

void Ads::OnBannerOpening() {
  Quillog::Log("OnBannerOpening");
}
void Ads::OnBannerClosed() {
  Quillog::Log("OnBannerClosed");
}
void Ads::OnBannerLeavingApplication() {
  Quillog::Log("OnBannerLeavingApplication");
}

void Ads::OnBannerAdPaid(std::string unit, double revenue, std::string network,
                         std::string placement, std::string format) {
  Quillog::Log("OnBannerAdPaid");
  if (AbstractMediation* m = deviceMediation.Get())
    m->OnAdPaid(unit, revenue, network, placement, format);
}

void Ads::OnInterstitialLoaded() {
  Quillog::Log("OnInterstitialLoaded");
  interstitialDelayTime = 0.0f;
}

void Ads::OnInterstitialFailedToLoad(std::string message) {
  Quillog::Log("OnInterstitialFailedToLoad", message);
  DelayLoad(interstitialDelayTime, maxInterstitialDelayTime, interstitialRetry_,
            "DelayLoadInterstitial", &Ads::LoadInterstitialAd);
}

void Ads::OnInterstitialShow() {
  Quillog::Log("OnInterstitialShow");
}

void Ads::OnInterstitialFailedToShow(std::string message) {
  Quillog::Log("OnInterstitialFailedToShow", message);
  DelayLoad(interstitialDelayTime, maxInterstitialDelayTime, interstitialRetry_,
            "DelayLoadInterstitial", &Ads::LoadInterstitialAd);
}

void Ads::OnInterstitialClicked() {
  Quillog::Log("OnInterstitialClicked");
}

void Ads::OnInterstitialClosed() {
  Quillog::Log("OnInterstitialClosed");
  Raise(interstitialClosedEvent);
  interstitialLastTimeShow = static_cast<float>(Engine::Time::GetTime());
  levelEndedCount = 0;
  LoadInterstitialAd();
}

void Ads::OnInterstitialLeavingApplication() {
  Quillog::Log("OnInterstitialLeavingApplication");
}

void Ads::OnInterstitialAdPaid(std::string unit, double revenue, std::string network,
                               std::string placement, std::string format) {
  Quillog::Log("OnInterstitialAdPaid");
  if (AbstractMediation* m = deviceMediation.Get())
    m->OnAdPaid(unit, revenue, network, placement, format);
}

void Ads::OnRewardedLoaded() {
  Quillog::Log("OnRewardedLoaded");
  rewardedDelayTime = 0.0f;
  Raise(rewardedChangedEvent);
}

void Ads::OnRewardedFailedToLoad(std::string message) {
  Quillog::Log("OnRewardedFailedToLoad", message);
  DelayLoad(rewardedDelayTime, maxRewardedDelayTime, rewardedRetry_, "DelayLoadRewarded",
            &Ads::LoadRewardedAd);
}

void Ads::OnRewardedShow() {
  Quillog::Log("OnRewardedShow");
}

void Ads::OnRewardedFailedToShow(std::string message) {
  Quillog::Log("OnRewardedFailedToShow", message);
  DelayLoad(rewardedDelayTime, maxRewardedDelayTime, rewardedRetry_, "DelayLoadRewarded",
            &Ads::LoadRewardedAd);
}

void Ads::OnRewardedClicked() {
  Quillog::Log("OnRewardedClicked");
}

void Ads::OnRewardedUserEarnedReward() {
  Quillog::Log("OnRewardedUserEarnedReward");
  if (adsShowRewardedData && adsShowRewardedData->OnCompleted) adsShowRewardedData->OnCompleted();
}

void Ads::OnRewardedClosed() {
  Quillog::Log("OnRewardedClosed");
  if (adsShowRewardedData && adsShowRewardedData->OnClosed) adsShowRewardedData->OnClosed();
  Raise(rewardedClosedEvent);
  Raise(rewardedChangedEvent);
  interstitialLastTimeShow = static_cast<float>(Engine::Time::GetTime());
  LoadRewardedAd();
}

void Ads::OnRewardedAdPaid(std::string unit, double revenue, std::string network,
                           std::string placement, std::string format) {
  Quillog::Log("OnRewardedAdPaid");
  if (AbstractMediation* m = deviceMediation.Get())
    m->OnAdPaid(unit, revenue, network, placement, format);
}

}  // namespace Quillmoor::Ads
