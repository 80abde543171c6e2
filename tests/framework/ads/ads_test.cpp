// The ad manager: retries, the interstitial rule, rewarded requests, the main-thread queue, and
// the device mediation over the local SDK's thread.
#include "framework/ads/ads.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/services/services.hpp"
#include "framework/ads/device_mediation.hpp"
#include "framework/ads/editor_mediation.hpp"
#include "tests/support/world_fixture.hpp"

using namespace Quillmoor::Ads;
using Quillmoor::Events::AdsShowRewardedData;
using Quillmoor::Events::Event;

namespace {

class Counter : public Quillmoor::Events::IEventListener<void> {
 public:
  int raised = 0;
  void OnEventRaised() override { ++raised; }
};

// Lines of the log that start with `prefix`, in order.
std::vector<std::string> LinesStarting(const Engine::LogCapture& capture,
                                       const std::string& prefix) {
  std::vector<std::string> out;
  for (const auto& e : capture.Entries())
    if (e.message.rfind(prefix, 0) == 0) out.push_back(e.message);
  return out;
}

class AdsTest : public TestSupport::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    ticker_ = Engine::Assets::Create<Quillmoor::Core::Ticker>("Ticker");
    editor_ = Engine::Assets::Create<EditorMediation>("EditorMediation");
    interval_ = Config("showInterval", "30");
    minLevel_ = Config("minLevel", "3");
    for (auto* e : {&showed_, &closed_, &requested_, &rewardedClosed_, &initialized_})
      *e = Engine::Assets::Create<Event>("Channel");
    showed_->AddListener(&showedCount_);
    initialized_->AddListener(&initializedCount_);
  }
  void TearDown() override {
    Engine::Services::ResetAll();
    BuildSettings::SetDeviceBuild(false);
    WorldTest::TearDown();
  }
  Quillmoor::RemoteConfig::Config* Config(const std::string& key, const std::string& text) {
    return Engine::Assets::CreateAuthored<Quillmoor::RemoteConfig::Config>(key, [&](auto& c) {
      c.key = key;
      c.defaultValue = text;
    });
  }
  // An enabled manager over `mediation`; started on the next frame.
  Ads* MakeAds(AbstractMediation* mediation, bool banner = false, bool interstitial = true,
               bool rewarded = true) {
    Engine::GameObject* go = Engine::GameObject::Create("Ads");
    go->SetActive(false);
    Ads* a = go->AddComponent<Ads>();
    a->ticker = ticker_;
    a->deviceMediation = mediation;
    a->banner = banner;
    a->interstitial = interstitial;
    a->rewarded = rewarded;
    a->showInterval = interval_;
    a->minLevel = minLevel_;
    a->interstitialShowedEvent = showed_;
    a->interstitialClosedEvent = closed_;
    a->interstitialRequestEvent = requested_;
    a->rewardedClosedEvent = rewardedClosed_;
    a->adsInitializedEvent = initialized_;
    a->currentLevelMap = [this] { return map_; };
    go->SetActive(true);
    return a;
  }

  Quillmoor::Core::Ticker* ticker_ = nullptr;
  EditorMediation* editor_ = nullptr;
  Quillmoor::RemoteConfig::Config* interval_ = nullptr;
  Quillmoor::RemoteConfig::Config* minLevel_ = nullptr;
  Event *showed_ = nullptr, *closed_ = nullptr, *requested_ = nullptr, *rewardedClosed_ = nullptr,
        *initialized_ = nullptr;
  Counter showedCount_, initializedCount_;
  int map_ = 10;
};

TEST_F(AdsTest, FailedLoadsRetryAfterFiveMoreSecondsEachTimeAndASuccessStartsOver) {
  editor_->rewardedLoadSuccessProbability = 0.0f;
  Ads* ads = MakeAds(editor_, false, false, true);
  Engine::LogCapture capture;
  Frames(2);
  EXPECT_EQ(initializedCount_.raised, 1);
  // Failures at 0, 5, 15, 30, 50 s; the fifth delay is 25 s.
  Seconds(52.0f, 10.0f);
  EXPECT_EQ(LinesStarting(capture, "DelayLoadRewarded"),
            (std::vector<std::string>{"DelayLoadRewarded, 5", "DelayLoadRewarded, 10",
                                      "DelayLoadRewarded, 15", "DelayLoadRewarded, 20",
                                      "DelayLoadRewarded, 25"}));
  editor_->rewardedLoadSuccessProbability = 1.0f;
  Seconds(26.0f, 10.0f);
  EXPECT_TRUE(capture.Contains("OnRewardedLoaded"));
  EXPECT_FLOAT_EQ(ads->rewardedDelayTime, 0.0f);
  editor_->rewardedLoadSuccessProbability = 0.0f;
  editor_->LoadRewarded();
  Frames(2);
  EXPECT_EQ(LinesStarting(capture, "DelayLoadRewarded").back(), "DelayLoadRewarded, 5");
}

TEST_F(AdsTest, TheRetryDelayStopsAtItsCap) {
  editor_->interstitialLoadSuccessProbability = 0.0f;
  Ads* ads = MakeAds(editor_, false, true, false);
  ads->maxInterstitialDelayTime = 12.0f;
  Engine::LogCapture capture;
  Seconds(40.0f, 10.0f);
  auto lines = LinesStarting(capture, "DelayLoadInterstitial");
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], "DelayLoadInterstitial, 5");
  EXPECT_EQ(lines[1], "DelayLoadInterstitial, 10");
  EXPECT_EQ(lines[2], "DelayLoadInterstitial, 12");
  EXPECT_EQ(lines[3], "DelayLoadInterstitial, 12");
}

TEST_F(AdsTest, NoInterstitialWithinTheIntervalAfterARewardedVideoClosed) {
  Ads* ads = MakeAds(editor_);
  Seconds(40.0f, 10.0f);  // Past the first interval since start.
  editor_->CloseRewarded();
  Frames(2, 10.0f);
  Seconds(20.0f, 10.0f);
  ads->ShowInterstitial();
  EXPECT_EQ(showedCount_.raised, 0) << "20 s after the rewarded video";
  Seconds(10.0f, 10.0f);
  ads->ShowInterstitial();
  EXPECT_EQ(showedCount_.raised, 1) << "30 s after it";
}

TEST_F(AdsTest, InterstitialsStartFromTheMinimumLevelAndTheFirstWaitsAnIntervalFromStart) {
  Ads* ads = MakeAds(editor_);
  map_ = 10;
  Seconds(20.0f, 10.0f);
  EXPECT_FALSE(ads->IsInterstitialAvailable()) << "less than 30 s of game time since start";
  Seconds(11.0f, 10.0f);
  map_ = 3;
  EXPECT_FALSE(ads->IsInterstitialAvailable());
  map_ = 4;
  EXPECT_TRUE(ads->IsInterstitialAvailable());
  Counter requests;
  requested_->AddListener(&requests);
  map_ = 3;
  ads->ShowInterstitial();
  EXPECT_EQ(requests.raised, 1);
  EXPECT_EQ(showedCount_.raised, 0) << "a refused request is only counted";
}

TEST_F(AdsTest, WithoutALevelSourceInterstitialsStayOffAndThatIsLoggedOnce) {
  Ads* ads = MakeAds(editor_);
  ads->currentLevelMap = nullptr;
  Seconds(31.0f, 10.0f);
  Engine::LogCapture capture;
  EXPECT_FALSE(ads->IsInterstitialAvailable());
  EXPECT_FALSE(ads->IsInterstitialAvailable());
  EXPECT_EQ(capture.Count(Engine::LogLevel::Error), 1);
}

struct Request {
  int available = 0, notAvailable = 0, completed = 0, closed = 0;
  std::shared_ptr<AdsShowRewardedData> Make() {
    auto d = std::make_shared<AdsShowRewardedData>();
    d->OnAvailable = [this] { ++available; };
    d->OnNotAvailable = [this] { ++notAvailable; };
    d->OnCompleted = [this] { ++completed; };
    d->OnClosed = [this] { ++closed; };
    return d;
  }
};

TEST_F(AdsTest, ASecondRewardedRequestReplacesTheFirstSoOnlyItsCallbacksRun) {
  Ads* ads = MakeAds(editor_);
  Frames(3);
  Request first, second;
  ads->ShowRewarded(first.Make());
  EXPECT_EQ(first.available, 1);
  editor_->LoadRewarded();
  Frames(2);
  ads->ShowRewarded(second.Make());
  EXPECT_EQ(second.available, 1);
  editor_->CompleteRewarded();
  editor_->CloseRewarded();
  Frames(4);
  EXPECT_EQ(first.completed + first.closed, 0);
  EXPECT_EQ(second.completed, 1);
  EXPECT_EQ(second.closed, 1);
}

TEST_F(AdsTest, ARewardedRequestWithNothingReadyRunsOnlyNotAvailable) {
  editor_->rewardedLoadSuccessProbability = 0.0f;
  Ads* ads = MakeAds(editor_);
  Frames(2);
  Request r;
  ads->ShowRewarded(r.Make());
  Frames(3);
  EXPECT_EQ(r.notAvailable, 1);
  EXPECT_EQ(r.available, 0);
}

TEST_F(AdsTest, TenCallbacksFromAWorkerThreadInOneFrameRunOverTheNextTenFramesInOrder) {
  Ads* ads = MakeAds(editor_, true, false, false);
  Frames(2);
  Engine::LogCapture capture;
  std::thread worker([this] {
    for (int i = 0; i < 10; ++i)
      editor_->OnBannerFailedToLoad.Invoke(std::to_string(i));
  });
  worker.join();
  EXPECT_EQ(ads->QueuedActions(), 10u);
  for (int frame = 1; frame <= 10; ++frame) {
    Frames(1);
    auto handled = LinesStarting(capture, "OnBannerFailedToLoad");
    ASSERT_EQ(handled.size(), static_cast<size_t>(frame));
    EXPECT_EQ(handled.back(), "OnBannerFailedToLoad, " + std::to_string(frame - 1));
  }
  EXPECT_EQ(ads->QueuedActions(), 0u);
}

// The simulated mediation over a network whose banners never fill: every load fails at once.
class NoBannerFill : public EditorMediation {
 public:
  int bannerLoads = 0;
  void LoadBanner(BannerPosition) override { Fail(); }
  void LoadBannerTop() override { Fail(); }

 private:
  void Fail() {
    ++bannerLoads;
    OnBannerFailedToLoad.Invoke("No fill");
  }
};

TEST_F(AdsTest, BannersThatNeverFillReloadOnTheRetryScheduleAndVideosStillPayAtOnce) {
  auto* network = Engine::Assets::Create<NoBannerFill>("NoBannerFill");
  Ads* ads = MakeAds(network, true, false, true);
  Engine::LogCapture capture;
  // Both banners load at the start, then both again after each delay: at 5, 15, 30, 50, 75,
  // 105, 135, 165 and 195 s, then every 30 s.
  Seconds(200.0f, 10.0f);
  EXPECT_EQ(network->bannerLoads, 2 * 10);
  Seconds(200.0f, 10.0f);
  EXPECT_EQ(network->bannerLoads, 2 * 16) << "225 to 375 s";
  const auto delays = LinesStarting(capture, "DelayLoadBanner");
  ASSERT_EQ(delays.size(), 16u) << "one reload for each round of two failures";
  EXPECT_EQ(delays[0], "DelayLoadBanner, 5");
  EXPECT_EQ(delays[4], "DelayLoadBanner, 25");
  EXPECT_EQ(delays[15], "DelayLoadBanner, 30");

  // The one-action-a-frame queue keeps up: a reward comes a frame after the video's end.
  EXPECT_LE(ads->QueuedActions(), 1u);
  Request r;
  ads->ShowRewarded(r.Make());
  ASSERT_EQ(r.available, 1);
  network->CompleteRewarded();
  Frames(3, 10.0f);
  EXPECT_EQ(r.completed, 1);
}

TEST_F(AdsTest, CallbacksArrivingAfterTheManagerIsGoneAreDropped) {
  Ads* ads = MakeAds(editor_);
  Frames(2);
  EXPECT_GT(editor_->OnRewardedLoaded.Count(), 0u);
  Engine::Object::Destroy(ads->GetGameObject());
  Frames(1);
  EXPECT_EQ(editor_->OnRewardedLoaded.Count(), 0u);
  editor_->OnRewardedLoaded.Invoke();
  Frames(1);
}

TEST_F(AdsTest, EditorAdsDriveTheSimulatedMediationAndLeaveADeviceBuild) {
  Ads* ads = MakeAds(editor_);
  Frames(2);
  auto* go = Engine::GameObject::Create("EditorAds");
  go->SetActive(false);
  auto* debug = go->AddComponent<EditorAds>();
  debug->mediation = editor_;
  go->SetActive(true);
  Request r;
  ads->ShowRewarded(r.Make());
  debug->OnCompleteReward();
  debug->OnCloseReward();
  Frames(4);
  EXPECT_EQ(r.completed, 1);
  EXPECT_EQ(r.closed, 1);

  BuildSettings::SetDeviceBuild(true);
  Engine::GameObject* device = Engine::GameObject::Create("EditorAds");
  Engine::Ref<Engine::GameObject> deviceRef = device;
  device->AddComponent<EditorAds>();
  Frames(1);
  EXPECT_FALSE(deviceRef);
}

class DeviceAdsTest : public AdsTest {
 protected:
  Engine::Services::LocalAdMediationSdk* UseLocalSdk() {
    Engine::Services::LocalAdMediationSdk::Settings s;
    s.initializeSeconds = 0.1;
    s.loadSeconds = 0.2;
    s.showSeconds = 1.0;
    auto sdk = std::make_shared<Engine::Services::LocalAdMediationSdk>(s);
    Engine::Services::SetAdMediation(sdk);
    return sdk.get();
  }
  DeviceMediation* Device() {
    return Engine::Assets::CreateAuthored<DeviceMediation>(
        "DeviceMediation", [&](DeviceMediation& d) {
          d.sdkKey = "key-never-logged";
          d.androidRewardedUnitKey = "unit-rewarded";
          d.androidInterstitialUnitKey = "unit-inter";
          d.androidBannerBottomUnitKey = "unit-bottom";
          d.androidBannerTopUnitKey = "unit-top";
          d.analyticsAdPaidEvent = paid_ =
              Engine::Assets::Create<Quillmoor::Events::DictionaryEvent>("AdPaid");
        });
  }
  Quillmoor::Events::DictionaryEvent* paid_ = nullptr;
};

class PaidRecorder
    : public Quillmoor::Events::IEventListener<Quillmoor::Events::DictionaryPayload> {
 public:
  std::vector<Quillmoor::Events::DictionaryPayload> records;
  void OnEventRaised(const Quillmoor::Events::DictionaryPayload& d) override {
    records.push_back(d);
  }
};

TEST_F(DeviceAdsTest, ARewardedVideoOverTheLocalSdkGrantsTheRewardThroughTheMainThread) {
  auto* sdk = UseLocalSdk();
  DeviceMediation* device = Device();
  PaidRecorder paid;
  paid_->AddListener(&paid);
  Engine::LogCapture capture;
  Ads* ads = MakeAds(device, true, true, true);
  ASSERT_TRUE(World().RunUntil([&] { return initializedCount_.raised == 1; }, 2.0f));
  EXPECT_TRUE(sdk->HasSdkKey());
  EXPECT_EQ(sdk->UserId(), Engine::Services::DeviceUniqueIdentifier());
  EXPECT_EQ(sdk->BannerPosition("unit-bottom"),
            Engine::Services::BannerScreenPosition::BottomCenter);
  EXPECT_EQ(sdk->BannerPosition("unit-top"), Engine::Services::BannerScreenPosition::TopCenter);
  EXPECT_EQ(sdk->BannerExtraParameter("unit-top", "adaptive_banner"), "false");
  ASSERT_TRUE(World().RunUntil([&] { return ads->IsRewardedAvailable(); }, 2.0f));

  Request r;
  ads->ShowRewarded(r.Make());
  ASSERT_TRUE(World().RunUntil([&] { return r.closed == 1; }, 3.0f));
  EXPECT_EQ(r.completed, 1);
  ASSERT_EQ(paid.records.size(), 1u);
  std::vector<std::string> keys;
  for (const auto& [k, v] : *paid.records[0])
    keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"mediation", "revenue", "currency", "network",
                                            "placement", "unit", "adFormat"}));
  EXPECT_EQ(std::get<std::string>(paid.records[0]->At("mediation")), "LocalMediation");
  EXPECT_EQ(std::get<std::string>(paid.records[0]->At("currency")), "USD");
  EXPECT_DOUBLE_EQ(paid.records[0]->GetDouble("revenue"), 0.0012);
  for (const char* secret : {"key-never-logged", "unit-rewarded", "unit-bottom"})
    EXPECT_FALSE(capture.Contains(secret)) << secret;
}

TEST(DeviceMediationTest, BannerPositionsMapToTheSdksScreenPositions) {
  using P = Engine::Services::BannerScreenPosition;
  const std::pair<BannerPosition, P> cases[] = {
      {BannerPosition::Top, P::TopCenter},
      {BannerPosition::Bottom, P::BottomCenter},
      {BannerPosition::TopLeft, P::TopLeft},
      {BannerPosition::TopRight, P::TopRight},
      {BannerPosition::BottomLeft, P::BottomLeft},
      {BannerPosition::BottomRight, P::BottomRight},
      {BannerPosition::Center, P::Centered},
      {static_cast<BannerPosition>(42), P::BottomCenter},
  };
  for (const auto& [from, to] : cases)
    EXPECT_EQ(DeviceMediation::MapPosition(from), to);
}

}  // namespace
