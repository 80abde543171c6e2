// Analytics: readiness over several providers, and what each provider sends for events, levels
// and ad revenue.
#include "framework/analytics/analytics.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/services/services.hpp"
#include "tests/support/world_fixture.hpp"

using namespace Quillmoor::Analytics;
using Quillmoor::Utils::Dictionary;

namespace {

class Counter : public Quillmoor::Events::IEventListener<void> {
 public:
  int raised = 0;
  void OnEventRaised() override { ++raised; }
};

// Ready when told; reports twice to show that it is counted once.
class ManualProvider : public EditorAnalytics {
 public:
  std::function<void()> pending;
  void Initialize(std::function<void()> onCompleted) override { pending = std::move(onCompleted); }
  void Finish() {
    pending();
    pending();
  }
};

std::vector<nlohmann::ordered_json> Lines(const std::string& path) {
  std::vector<nlohmann::ordered_json> out;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line))
    out.push_back(nlohmann::ordered_json::parse(line));
  return out;
}

class AnalyticsTest : public TestSupport::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    initialized_ = Engine::Assets::Create<Quillmoor::Events::Event>("AnalyticsInitialized");
    initialized_->AddListener(&counter_);
  }
  void TearDown() override {
    Engine::Services::ResetAll();
    WorldTest::TearDown();
  }
  Analytics* Make(std::vector<AbstractAnalyticsProvider*> providers) {
    Engine::GameObject* go = Engine::GameObject::Create("Analytics");
    go->SetActive(false);
    auto* a = go->AddComponent<Analytics>();
    a->analyticsInitializedEvent = initialized_;
    for (auto* p : providers)
      a->providers.emplace_back(p);
    go->SetActive(true);
    return a;
  }
  // The analytics and attribution services over local journals in the test's directory.
  void UseLocalServices(
      bool dependencyCheck = false,
      Engine::Services::DependencyStatus status = Engine::Services::DependencyStatus::Available) {
    Engine::Services::LocalAnalyticsSdk::Settings s;
    s.journalPath = dir_.File("analytics/events.jsonl");
    s.needsDependencyCheck = dependencyCheck;
    s.dependencyStatus = status;
    s.dependencyCheckSeconds = 0.1;
    s.tokenSeconds = 0.1;
    analyticsSdk_ = std::make_shared<Engine::Services::LocalAnalyticsSdk>(s);
    Engine::Services::SetAnalytics(analyticsSdk_);
    Engine::Services::SetAttribution(std::make_shared<Engine::Services::LocalAttributionSdk>(
        dir_.File("analytics/attribution.jsonl")));
  }
  CloudAnalytics* Cloud() { return Engine::Assets::Create<CloudAnalytics>("CloudAnalytics"); }
  AttributionAnalytics* Attribution() {
    return Engine::Assets::CreateAuthored<AttributionAnalytics>(
        "AttributionAnalytics", [](auto& a) { a.appToken = "localjournal"; });
  }
  std::vector<nlohmann::ordered_json> Events() {
    return Lines(dir_.File("analytics/events.jsonl"));
  }
  std::vector<nlohmann::ordered_json> Attributions() {
    return Lines(dir_.File("analytics/attribution.jsonl"));
  }

  Quillmoor::Events::Event* initialized_ = nullptr;
  Counter counter_;
  std::shared_ptr<Engine::Services::LocalAnalyticsSdk> analyticsSdk_;
};

TEST_F(AnalyticsTest, TheInitialisedChannelIsRaisedOnceAfterTheSlowestProvider) {
  auto* fast = Engine::Assets::Create<EditorAnalytics>("Fast");
  auto* slow = Engine::Assets::Create<ManualProvider>("Slow");
  Make({fast, slow});
  Engine::LogCapture capture;
  Frames(2);
  EXPECT_EQ(counter_.raised, 0);
  slow->Finish();
  EXPECT_EQ(counter_.raised, 1);
  EXPECT_TRUE(capture.Contains("Analytics initialized!"));
}

TEST_F(AnalyticsTest, WithNoProvidersTheChannelIsRaisedAtOnce) {
  Make({});
  Frames(1);
  EXPECT_EQ(counter_.raised, 1);
}

TEST_F(AnalyticsTest, ANamedEventReachesBothServicesAndTwoLogLines) {
  UseLocalServices();
  Analytics* a = Make({Cloud(), Attribution()});
  Frames(1);
  EXPECT_EQ(counter_.raised, 1);
  Engine::LogCapture capture;
  a->LogEventName("PUZZLE_HINT");
  auto events = Events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["event"], "PUZZLE_HINT");
  EXPECT_TRUE(events[0]["parameters"].empty());
  auto attribution = Attributions();
  ASSERT_EQ(attribution.size(), 2u);  // The start, then the event.
  EXPECT_EQ(attribution[1]["event_token"], "PUZZLE_HINT");
  auto lines = capture.Entries();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].message, "CloudAnalytics, PUZZLE_HINT, ");
  EXPECT_EQ(lines[1].message, "AttributionAnalytics, PUZZLE_HINT, ");
}

TEST_F(AnalyticsTest, LevelReportsCarryTheIndexAndNameInOneParameter) {
  UseLocalServices();
  Analytics* a = Make({Cloud()});
  Frames(1);
  auto level = [](int index) {
    return std::make_shared<Dictionary>(Dictionary{
        {"index", index + 1}, {"name", index}, {"id", std::string("level")}, {"attemptNum", 1}});
  };
  a->OnLevelStart(level(0));
  a->OnLevelCompleted(level(2));
  Engine::LogCapture capture;
  a->OnLevelFailed(std::make_shared<Dictionary>(Dictionary{{"id", std::string("x")}}));
  EXPECT_EQ(capture.Count(Engine::LogLevel::Error), 1) << "a report without its keys is dropped";
  auto events = Events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0]["event"], "LEVEL_START");
  EXPECT_EQ(events[0]["parameters"]["LEVEL_INDEX_NAME"], "Level_index-1_name-0");
  EXPECT_EQ(events[1]["event"], "LEVEL_COMPLETED");
  EXPECT_EQ(events[1]["parameters"]["LEVEL_INDEX_NAME"], "Level_index-3_name-2");
}

TEST_F(AnalyticsTest, AdRevenueBecomesAnImpressionWithSixParametersAndARevenueRecord) {
  UseLocalServices();
  Analytics* a = Make({Cloud(), Attribution()});
  Frames(1);
  auto record =
      std::make_shared<Dictionary>(Dictionary{{"mediation", std::string("LocalMediation")},
                                              {"revenue", 0.0012},
                                              {"currency", std::string("USD")},
                                              {"network", std::string("net")},
                                              {"placement", std::string("")},
                                              {"unit", std::string("unit-id")},
                                              {"adFormat", std::string("REWARDED")}});
  Engine::LogCapture capture;
  a->OnAdPaid(record);
  a->OnAdPaid(nullptr);
  auto events = Events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["event"], "ad_impression");
  std::vector<std::string> names;
  for (const auto& [k, v] : events[0]["parameters"].items())
    names.push_back(k);
  EXPECT_EQ(names, (std::vector<std::string>{"ad_platform", "ad_source", "ad_unit_name",
                                             "ad_format", "value", "currency"}));
  EXPECT_TRUE(events[0]["parameters"]["value"].is_number());
  EXPECT_DOUBLE_EQ(events[0]["parameters"]["value"].get<double>(), 0.0012);
  EXPECT_EQ(events[0]["parameters"]["currency"], "USD");
  EXPECT_EQ(events[0]["parameters"]["ad_unit_name"], "unit-id");
  auto attribution = Attributions();
  ASSERT_EQ(attribution.size(), 2u);
  EXPECT_DOUBLE_EQ(attribution[1]["ad_revenue"]["revenue"].get<double>(), 0.0012);
  EXPECT_EQ(attribution[1]["ad_revenue"]["currency"], "USD");
  EXPECT_EQ(capture.Count(Engine::LogLevel::Info), 4)
      << "a log line per provider and record, also for none";
  EXPECT_FALSE(capture.Contains("unit-id"));
}

TEST_F(AnalyticsTest, AFailedDependencyCheckIsLoggedAndTheServiceNeverReportsReady) {
  UseLocalServices(true, Engine::Services::DependencyStatus::UnavailableMissing);
  CloudAnalytics* cloud = Cloud();
  Make({cloud});
  Engine::LogCapture capture;
  Seconds(0.5f);
  EXPECT_FALSE(cloud->ready);
  EXPECT_EQ(counter_.raised, 0);
  EXPECT_TRUE(
      capture.Contains(Engine::LogLevel::Error, "dependency check failed: UnavailableMissing"));
}

TEST_F(AnalyticsTest, AfterAPassedCheckTheServiceIsReadyAndThePushTokenIsNeverLogged) {
  UseLocalServices(true);
  std::string token;
  std::mutex m;
  analyticsSdk_->SubscribeTokenReceived([&](const std::string& t) {
    std::lock_guard<std::mutex> lock(m);
    token = t;
  });
  CloudAnalytics* cloud = Cloud();
  Make({cloud});
  Engine::LogCapture capture;
  ASSERT_TRUE(
      World().RunUntil([&] { return capture.Contains("Received a registration token"); }, 2.0f));
  EXPECT_TRUE(cloud->ready);
  EXPECT_EQ(counter_.raised, 1);
  std::lock_guard<std::mutex> lock(m);
  ASSERT_FALSE(token.empty());
  EXPECT_FALSE(capture.Contains(token));
  analyticsSdk_->DeliverMessage("sender-1");
  ASSERT_TRUE(World().RunUntil(
      [&] { return capture.Contains("Received a new message from: sender-1"); }, 1.0f));
}

TEST_F(AnalyticsTest, AnEventsFileThatCannotBeWrittenIsLoggedOnceAndReportsGoOn) {
  std::ofstream(dir_.File("analytics")) << "a file where the directory should be";
  UseLocalServices();
  Analytics* a = Make({Cloud()});
  Frames(1);
  Engine::LogCapture capture;
  a->LogEventName("DAILY_CLAIM");
  a->LogEventName("DAILY_CLAIM");
  EXPECT_EQ(capture.Count(Engine::LogLevel::Error), 1);
  EXPECT_EQ(capture.Count(Engine::LogLevel::Info), 2);
}

TEST_F(AnalyticsTest, TheEditorProviderOnlyLogs) {
  Analytics* a = Make({Engine::Assets::Create<EditorAnalytics>("Editor")});
  Frames(1);
  Engine::LogCapture capture;
  a->OnWatchRewardedAds();
  a->OnRequestRewardedAds();
  a->OnRequestInterstitialAds();
  a->OnWatchInterstitialAds();
  a->OnBannerShow();
  a->LogEvent("E", std::make_shared<Dictionary>(Dictionary{{"k", 1}}));
  std::vector<std::string> messages;
  for (const auto& e : capture.Entries())
    messages.push_back(e.message);
  EXPECT_EQ(messages, (std::vector<std::string>{"OnWatchRewarded", "OnRequestRewarded",
                                                "OnRequestInterstitial", "OnWatchInterstitial",
                                                "OnBannerShow", "E, [k, 1]"}));
}

}  // namespace
