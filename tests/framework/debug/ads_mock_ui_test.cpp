// The advertisement mock-ups: their channels, and a rewarded video "watched" through the
// simulated mediation, from the ad manager's request to the reward.
#include "framework/debug/ads_mock_ui.hpp"

#include <gtest/gtest.h>

#include "engine/services/services.hpp"
#include "engine/ui/canvas.hpp"
#include "framework/ads/ads.hpp"
#include "tests/support/world_fixture.hpp"

using namespace Quillmoor::DebugUtils;
using Quillmoor::Events::Event;

namespace {

class Recorder : public Quillmoor::Events::IEventListener<void> {
 public:
  Recorder(std::vector<std::string>* log, std::string name) : log_(log), name_(std::move(name)) {}
  void OnEventRaised() override { log_->push_back(name_); }

 private:
  std::vector<std::string>* log_;
  std::string name_;
};

class Counter : public Quillmoor::Events::IEventListener<void> {
 public:
  int raised = 0;
  void OnEventRaised() override { ++raised; }
};

class MockUITest : public TestSupport::WorldTest {
 protected:
  void TearDown() override {
    Engine::Services::ResetAll();
    WorldTest::TearDown();
  }
  Engine::RectTransform* Canvas() {
    Engine::GameObject* go = Engine::GameObject::CreateWith<Engine::RectTransform>("Canvas");
    go->AddComponent<Engine::Canvas>();
    return static_cast<Engine::RectTransform*>(go->GetTransform());
  }
  // A picture address nobody answers, so tests need no network.
  std::string Offline() { return "http://127.0.0.1:" + std::to_string(1) + "/"; }
};

TEST_F(MockUITest, CompletingTheRewardedMockUpRaisesCompletionBeforeCloseAndCancellingOnlyClose) {
  auto* complete = Engine::Assets::Create<Event>("Complete");
  auto* close = Engine::Assets::Create<Event>("Close");
  std::vector<std::string> log;
  Recorder onComplete(&log, "complete"), onClose(&log, "close");
  complete->AddListener(&onComplete);
  close->AddListener(&onClose);
  Engine::BuildScope* scope = new Engine::BuildScope();
  Engine::GameObject* go =
      Engine::GameObject::CreateWith<Engine::RectTransform>("RewardMockUI", Canvas());
  auto* mock = go->AddComponent<RewardMockUI>();
  Engine::GameObject* picture =
      Engine::GameObject::CreateWith<Engine::RectTransform>("Image", go->GetTransform());
  picture->AddComponent<Engine::RawImage>();
  auto* image = picture->AddComponent<Quillmoor::Common::RandomImage>();
  image->Url = Offline();
  mock->image = image;
  mock->adsCompleteRewardMockEvent = complete;
  mock->adsCloseRewardMockEvent = close;
  delete scope;
  EXPECT_FALSE(picture->ActiveSelf()) << "hidden when enabled";
  mock->OnShow();
  EXPECT_TRUE(picture->ActiveSelf());
  mock->OnComplete();
  EXPECT_FALSE(picture->ActiveSelf());
  EXPECT_EQ(log, (std::vector<std::string>{"complete", "close"}));
  log.clear();
  mock->OnShow();
  mock->OnCancel();
  EXPECT_EQ(log, (std::vector<std::string>{"close"}));
}

TEST_F(MockUITest, APlayerWatchesARewardedVideoAndTheRewardComesThroughTheAdManager) {
  auto* mediation = Engine::Assets::Create<Quillmoor::Ads::EditorMediation>("EditorMediation");
  auto* showed = Engine::Assets::Create<Event>("rewardedShowedEvent");
  auto* interShowed = Engine::Assets::Create<Event>("interstitialShowedEvent");
  auto* interClosed = Engine::Assets::Create<Event>("interstitialClosedEvent");
  AdsMockChannels channels;
  channels.rewardedShowedEvent = showed;
  channels.interstitialShowedEvent = interShowed;
  AdsMockRig rig = BuildAdsMockUps(mediation, channels, Canvas(), Offline());

  Engine::GameObject* adsObject = Engine::GameObject::Create("Ads");
  adsObject->SetActive(false);
  auto* ads = adsObject->AddComponent<Quillmoor::Ads::Ads>();
  ads->ticker = Engine::Assets::Create<Quillmoor::Core::Ticker>("Ticker");
  ads->deviceMediation = mediation;
  ads->rewardedShowedEvent = showed;
  ads->interstitialShowedEvent = interShowed;
  ads->interstitialClosedEvent = interClosed;
  ads->banner = false;
  adsObject->SetActive(true);
  Frames(3);

  Engine::GameObject* picture = rig.reward->image->GetGameObject();
  EXPECT_FALSE(picture->ActiveSelf());
  int completed = 0, closed = 0;
  auto request = std::make_shared<Quillmoor::Events::AdsShowRewardedData>();
  request->OnCompleted = [&] { ++completed; };
  request->OnClosed = [&] { ++closed; };
  ads->ShowRewarded(request);
  EXPECT_TRUE(picture->ActiveInHierarchy()) << "the placeholder is up";
  EXPECT_TRUE(rig.completeButton->GetGameObject()->ActiveInHierarchy());
  rig.completeButton->Press();
  EXPECT_FALSE(picture->ActiveSelf());
  EXPECT_EQ(completed, 0) << "granted through the main-thread queue, not at the click";
  Frames(4);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(closed, 1);

  // Cancelling closes without the reward.
  Frames(2);
  ads->ShowRewarded(request);
  rig.cancelButton->Press();
  Frames(4);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(closed, 2);

  // The interstitial's close button closes it through the mediation too.
  Counter interstitialClosedCount;
  interClosed->AddListener(&interstitialClosedCount);
  interShowed->Raise();
  EXPECT_TRUE(rig.interstitial->image->GetGameObject()->ActiveSelf());
  rig.closeInterstitialButton->Press();
  Frames(3);
  EXPECT_EQ(interstitialClosedCount.raised, 1);
}

}  // namespace
