// The device-service stand-ins: their thread and timing, journals, the remote configuration's
// server file and store, the mediation's units, and downloads.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <future>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "engine/services/services.hpp"
#include "tests/engine/services/http_test_server.hpp"
#include "tests/support/world_fixture.hpp"

using namespace Engine::Services;

namespace {

std::vector<nlohmann::json> ReadLines(const std::string& path) {
  std::vector<nlohmann::json> out;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line))
    out.push_back(nlohmann::json::parse(line));
  return out;
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class ServicesTest : public TestSupport::WorldTest {
 protected:
  void TearDown() override {
    ResetAll();
    WorldTest::TearDown();
  }
};

TEST_F(ServicesTest, TimedWorkRunsOnTheWorkersThreadInTheFirstFrameItIsDueEveryTime) {
  ServiceWorker worker("test");
  std::atomic<int64_t> frame{-1};
  std::atomic<bool> onMain{true};
  worker.Schedule(0.5, [&] {
    frame = Engine::Time::FrameCount();
    onMain = Engine::MainThreadQueue::IsMainThread();
  });
  worker.Schedule(0.0, [&] {
    // Work due now waits for the next frame, and work it schedules for the frame after.
    worker.Schedule(0.0, [] {});
  });
  Frames(29);
  EXPECT_EQ(frame.load(), -1);
  EXPECT_EQ(worker.Pending(), 1u);
  Frames(1);
  EXPECT_EQ(frame.load(), 30);
  EXPECT_FALSE(onMain.load());
  EXPECT_EQ(worker.Pending(), 0u);
}

TEST_F(ServicesTest, AFrameWithNothingDueWakesNoWorkerAndDueWorkWakesOnlyItsOwn) {
  ServiceWorker idle("idle"), busy("busy");
  std::atomic<int> runs{0};
  busy.Schedule(0.5, [&] { ++runs; });
  const uint64_t before = ServiceWorker::Wakes();
  Frames(29);
  EXPECT_EQ(ServiceWorker::Wakes(), before) << "nothing was due in the first 29 frames";
  Frames(1);
  EXPECT_EQ(runs.load(), 1);
  EXPECT_EQ(ServiceWorker::Wakes(), before + 1) << "only the worker with work due was woken";
  Frames(60);
  EXPECT_EQ(ServiceWorker::Wakes(), before + 1);
}

TEST_F(ServicesTest, PublishedTimeNeverGoesBackAcrossWorlds) {
  ServiceWorker worker("clock");
  Frames(30);
  double before = ServiceWorker::Now();
  EXPECT_GT(before, 0.4);
  world_.reset();
  world_ = std::make_unique<Engine::World>();
  ServiceWorker::EnsurePublishing();
  Frames(1);
  EXPECT_GE(ServiceWorker::Now(), before);
}

TEST_F(ServicesTest, AJournalThatCannotBeWrittenLogsOnceAndTheCallerGoesOn) {
  // A file where the directory should be: no write succeeds, even for a privileged user.
  std::ofstream(dir_.File("blocked")) << "x";
  Journal journal(dir_.File("blocked/events.jsonl"));
  Engine::LogCapture capture;
  EXPECT_FALSE(journal.Append("{}"));
  EXPECT_FALSE(journal.Append("{}"));
  EXPECT_EQ(capture.Count(Engine::LogLevel::Error), 1);
  Journal good(dir_.File("ok/events.jsonl"));
  EXPECT_TRUE(good.Append("{\"a\":1}"));
  EXPECT_EQ(ReadText(dir_.File("ok/events.jsonl")), "{\"a\":1}\n");
}

TEST_F(ServicesTest, AnalyticsEventsAreJournalledWithParametersInOrderAndTheTokenNowhere) {
  LocalAnalyticsSdk::Settings s;
  s.needsDependencyCheck = true;
  s.dependencyStatus = DependencyStatus::UnavailableMissing;
  LocalAnalyticsSdk sdk(s);
  std::atomic<int> status{-1};
  sdk.CheckAndFixDependencies([&](DependencyStatus st) { status = static_cast<int>(st); });
  std::string token;
  std::mutex m;
  sdk.SubscribeTokenReceived([&](const std::string& t) {
    std::lock_guard<std::mutex> lock(m);
    token = t;
  });
  sdk.GetDefaultApp();
  sdk.LogEvent("PUZZLE_HINT");
  sdk.LogEvent(
      "ad_impression",
      {{"ad_platform", std::string("m")}, {"value", 0.0012}, {"currency", std::string("USD")}});
  Seconds(1.0f);
  EXPECT_EQ(status.load(), static_cast<int>(DependencyStatus::UnavailableMissing));
  std::lock_guard<std::mutex> lock(m);
  ASSERT_FALSE(token.empty());
  auto lines = ReadLines(sdk.JournalPath());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["event"], "PUZZLE_HINT");
  EXPECT_TRUE(lines[0]["parameters"].empty());
  EXPECT_EQ(ReadText(sdk.JournalPath()).find(token), std::string::npos);
  std::string second =
      ReadText(sdk.JournalPath()).substr(ReadText(sdk.JournalPath()).find('\n') + 1);
  EXPECT_NE(
      second.find("\"parameters\":{\"ad_platform\":\"m\",\"value\":0.0012,\"currency\":\"USD\"}"),
      std::string::npos)
      << second;
}

TEST_F(ServicesTest, AttributionNeedsAValidTokenAndJournalsEventsAndRevenue) {
  LocalAttributionSdk sdk(dir_.File("attribution.jsonl"));
  Engine::LogCapture capture;
  sdk.Start({"NOT-VALID", AttributionEnvironment::Production, AttributionLogLevel::Info, true});
  EXPECT_FALSE(sdk.IsStarted());
  sdk.TrackEvent("early");
  sdk.Start({"abc123def456", AttributionEnvironment::Production, AttributionLogLevel::Info, true});
  sdk.TrackEvent("PUZZLE_HINT");
  sdk.TrackAdRevenue({"LocalMediation", 0.0012, "USD", "net", "", "unit"});
  auto lines = ReadLines(sdk.JournalPath());
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["start"]["environment"], "production");
  EXPECT_EQ(lines[1]["event_token"], "PUZZLE_HINT");
  EXPECT_DOUBLE_EQ(lines[2]["ad_revenue"]["revenue"].get<double>(), 0.0012);
  EXPECT_EQ(lines[2]["ad_revenue"]["currency"], "USD");
  EXPECT_EQ(ReadText(sdk.JournalPath()).find("abc123def456"), std::string::npos);
  EXPECT_EQ(capture.Count(Engine::LogLevel::Error), 1);
}

struct ReadingCase {
  const char* text;
  std::optional<double> d;
  std::optional<int64_t> l;
  std::optional<bool> b;
};

TEST(RemoteConfigValueTest, EachReadingStandsOnItsOwn) {
  const ReadingCase cases[] = {
      {"2.5", 2.5, std::nullopt, std::nullopt},
      {"3", 3.0, 3, std::nullopt},
      {"1", 1.0, 1, true},
      {"true", std::nullopt, std::nullopt, true},
      {"OFF", std::nullopt, std::nullopt, false},
      {"", std::nullopt, std::nullopt, false},
      {" 7 ", 7.0, 7, std::nullopt},
      {"1e3", 1000.0, std::nullopt, std::nullopt},
      {"abc", std::nullopt, std::nullopt, std::nullopt},
      {"99999999999999999999", 1e20, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    RemoteConfigValue v(c.text, ValueSource::RemoteValue);
    EXPECT_EQ(v.DoubleValue(), c.d) << c.text;
    EXPECT_EQ(v.LongValue(), c.l) << c.text;
    EXPECT_EQ(v.BooleanValue(), c.b) << c.text;
    EXPECT_EQ(v.StringValue(), std::optional<std::string>(c.text));
  }
  EXPECT_FALSE(RemoteConfigValue("\xff\xfe", ValueSource::RemoteValue).StringValue().has_value());
}

class RemoteServiceTest : public ServicesTest {
 protected:
  LocalRemoteConfigService::Settings Settings(const std::string& server) {
    LocalRemoteConfigService::Settings s;
    s.serverFile = server;
    s.storeFile = dir_.File("store/activated.json");
    s.latencySeconds = 0.0;
    return s;
  }
  // Runs one asynchronous step to its completion.
  void Await(const std::function<void(std::function<void()>)>& start) {
    std::atomic<bool> done{false};
    start([&] { done = true; });
    ASSERT_TRUE(World().RunUntil([&] { return done.load(); }, 1.0f));
  }
};

TEST_F(RemoteServiceTest, WithoutAServerTheFetchFailsAndDefaultsAreRead) {
  LocalRemoteConfigService service(Settings(dir_.File("absent.json")));
  Engine::LogCapture capture;
  Await([&](auto done) { service.SetDefaultsAsync({{"minLevel", "3"}}, done); });
  Await([&](auto done) { service.FetchAsync(0.0, done); });
  EXPECT_EQ(service.Info().lastFetchStatus, LastFetchStatus::Failure);
  EXPECT_EQ(service.Info().lastFetchFailureReason, FetchFailureReason::Error);
  EXPECT_TRUE(capture.Contains(Engine::LogLevel::Error, "fetch failed"));
  RemoteConfigValue v = service.GetValue("minLevel");
  EXPECT_EQ(v.Source(), ValueSource::DefaultValue);
  EXPECT_EQ(v.LongValue(), 3);
  EXPECT_EQ(service.GetValue("unknown").Source(), ValueSource::StaticValue);
}

TEST_F(RemoteServiceTest, AnInlineServerAnswersWhenNoFileIsSetAndAFileWins) {
  LocalRemoteConfigService::Settings inlineOnly = Settings("");
  inlineOnly.serverText = R"({"minLevel": "6"})";
  LocalRemoteConfigService service(inlineOnly);
  Await([&](auto done) { service.FetchAsync(0.0, done); });
  EXPECT_EQ(service.Info().lastFetchStatus, LastFetchStatus::Success);
  Await([&](auto done) { service.ActivateAsync([done](bool) { done(); }); });
  EXPECT_EQ(service.GetValue("minLevel").LongValue(), 6);

  std::ofstream(dir_.File("server.json")) << "{\"minLevel\": \"8\"}";
  LocalRemoteConfigService::Settings both = Settings(dir_.File("server.json"));
  both.serverText = R"({"minLevel": "6"})";
  LocalRemoteConfigService fileWins(both);
  Await([&](auto done) { fileWins.FetchAsync(0.0, done); });
  Await([&](auto done) { fileWins.ActivateAsync([done](bool) { done(); }); });
  EXPECT_EQ(fileWins.GetValue("minLevel").LongValue(), 8);
}

TEST_F(RemoteServiceTest, TheCommandLinesServerFileIsTheServerOfTheServiceInUse) {
  std::ofstream(dir_.File("server.json")) << "{\"minLevel\": \"9\"}";
  LocalServiceSettings local;
  local.remoteConfig = Settings("");
  local.remoteConfig.serverText = R"({"minLevel": "6"})";  // The settings' own server.
  ConfigureLocal(local);
  std::vector<std::string> args = {"--headless", "--remote-config", dir_.File("server.json"),
                                   "--frames", "1"};
  ASSERT_TRUE(ConsumeServiceArguments(args));
  EXPECT_EQ(args, (std::vector<std::string>{"--headless", "--frames", "1"}));
  std::shared_ptr<IRemoteConfigService> service = RemoteConfig();
  Await([&](auto done) { service->FetchAsync(0.0, done); });
  ASSERT_EQ(service->Info().lastFetchStatus, LastFetchStatus::Success);
  Await([&](auto done) { service->ActivateAsync([done](bool) { done(); }); });
  EXPECT_EQ(service->GetValue("minLevel").LongValue(), 9);

  struct Case {
    std::vector<std::string> args;
    const char* error;
  } cases[] = {
      {{"--remote-config=" + dir_.File("server.json")}, ""},
      {{"--remote-config"}, "--remote-config needs a file"},
      {{"--remote-config="}, "--remote-config needs a file"},
      {{"--remote-config", dir_.File("absent.json")}, "absent.json' does not exist"},
      {{"--remote-config", dir_.Path()}, "does not exist"},
  };
  for (Case& c : cases) {
    std::string error;
    const std::string first = c.args[0];
    EXPECT_EQ(ConsumeServiceArguments(c.args, &error), *c.error == '\0') << first;
    EXPECT_NE(error.find(c.error), std::string::npos) << first << " gave: " << error;
  }
}

TEST_F(RemoteServiceTest, BadFilesAndBadEntriesAreErrorLinesNotCrashes) {
  std::ofstream(dir_.File("malformed.json")) << "{\"minLevel\": ";
  LocalRemoteConfigService malformed(Settings(dir_.File("malformed.json")));
  Await([&](auto done) { malformed.FetchAsync(0.0, done); });
  EXPECT_EQ(malformed.Info().lastFetchStatus, LastFetchStatus::Failure);

  std::string huge(LocalRemoteConfigService::kMaxValueBytes + 1, 'x');
  std::ofstream(dir_.File("mixed.json"))
      << "{\"\": \"1\", \"n\": 5, \"big\": \"" << huge << "\", \"ok\": \"7\"}";
  LocalRemoteConfigService mixed(Settings(dir_.File("mixed.json")));
  Engine::LogCapture capture;
  Await([&](auto done) { mixed.FetchAsync(0.0, done); });
  EXPECT_EQ(mixed.Info().lastFetchStatus, LastFetchStatus::Success);
  EXPECT_EQ(capture.Count(Engine::LogLevel::Error), 3);
  Await([&](auto done) { mixed.ActivateAsync([done](bool) { done(); }); });
  EXPECT_EQ(mixed.GetValue("ok").StringValue(), "7");
  EXPECT_EQ(mixed.GetValue("n").Source(), ValueSource::StaticValue);
  EXPECT_EQ(mixed.GetValue("big").Source(), ValueSource::StaticValue);
}

TEST_F(RemoteServiceTest, FetchedValuesShowOnlyAfterActivationAndStayForTheNextRun) {
  std::ofstream(dir_.File("server.json")) << "{\"minLevel\": \"5\"}";
  {
    LocalRemoteConfigService service(Settings(dir_.File("server.json")));
    Await([&](auto done) { service.SetDefaultsAsync({{"minLevel", "3"}}, done); });
    Await([&](auto done) { service.FetchAsync(0.0, done); });
    EXPECT_EQ(service.Info().lastFetchStatus, LastFetchStatus::Success);
    EXPECT_EQ(service.GetValue("minLevel").LongValue(), 3) << "fetched but not yet active";
    bool changed = false;
    Await([&](auto done) {
      service.ActivateAsync([&changed, done](bool c) {
        changed = c;
        done();
      });
    });
    EXPECT_TRUE(changed);
    EXPECT_EQ(service.GetValue("minLevel").LongValue(), 5);
  }
  // The next run has no server at all.
  LocalRemoteConfigService next(Settings(""));
  EXPECT_EQ(next.GetValue("minLevel").LongValue(), 5);
  EXPECT_EQ(next.GetValue("minLevel").Source(), ValueSource::RemoteValue);
}

TEST_F(ServicesTest, AMediationUnitFillsShowsPaysRewardsAndClosesOnItsOwnThread) {
  LocalAdMediationSdk::Settings s;
  s.initializeSeconds = 0.1;
  s.loadSeconds = 0.2;
  s.showSeconds = 0.5;
  LocalAdMediationSdk sdk(s);
  std::mutex m;
  std::vector<std::string> events;
  std::atomic<bool> offMain{true};
  auto note = [&](std::string e) {
    std::lock_guard<std::mutex> lock(m);
    events.push_back(std::move(e));
    if (Engine::MainThreadQueue::IsMainThread()) offMain = false;
  };
  FullscreenAdCallbacks c;
  c.loaded = [&](const std::string& u, const AdInfo&) { note("loaded " + u); };
  c.loadFailed = [&](const std::string& u, const std::string& msg) {
    note("failed " + u + " " + msg);
  };
  c.displayed = [&](const std::string&, const AdInfo&) { note("displayed"); };
  c.displayFailed = [&](const std::string&, const std::string& msg, const AdInfo&) {
    note("displayFailed " + msg);
  };
  c.revenuePaid = [&](const std::string&, const AdInfo& info) {
    note("paid " + std::to_string(info.revenue));
  };
  c.rewardReceived = [&](const std::string&, const AdInfo&) { note("reward"); };
  c.hidden = [&](const std::string&, const AdInfo&) { note("hidden"); };
  sdk.SubscribeRewardedCallbacks(c);
  sdk.SetSdkKey("secret-key");
  sdk.SetVerboseLogging(true);
  Engine::LogCapture capture;
  sdk.LoadRewardedAd("r1");  // Before initialisation: fails.
  std::atomic<bool> ready{false};
  sdk.Initialize([&] { ready = true; });
  ASSERT_TRUE(World().RunUntil([&] { return ready.load(); }, 1.0f));
  sdk.ShowRewardedAd("r1");
  sdk.LoadRewardedAd("r1");
  Seconds(0.3f);
  EXPECT_TRUE(sdk.IsRewardedAdReady("r1"));
  sdk.ShowRewardedAd("r1");
  EXPECT_FALSE(sdk.IsRewardedAdReady("r1"));
  Seconds(0.6f);
  std::lock_guard<std::mutex> lock(m);
  EXPECT_EQ(events, (std::vector<std::string>{"failed r1 The SDK is not initialized",
                                              "displayFailed The ad is not ready", "loaded r1",
                                              "displayed", "paid 0.001200", "reward", "hidden"}));
  EXPECT_TRUE(offMain.load());
  EXPECT_FALSE(capture.Contains("secret-key"));
}

TEST_F(ServicesTest, AnUnfilledUnitFailsToLoadAndBannersKeepTheirSetup) {
  LocalAdMediationSdk::Settings s;
  s.initializeSeconds = 0.0;
  s.loadSeconds = 0.1;
  s.fillRate = 0.0;
  LocalAdMediationSdk sdk(s);
  std::atomic<int> failures{0};
  FullscreenAdCallbacks c;
  c.loadFailed = [&](const std::string&, const std::string& msg) { failures += msg == "No fill"; };
  sdk.SubscribeInterstitialCallbacks(c);
  std::atomic<bool> ready{false};
  sdk.Initialize([&] { ready = true; });
  ASSERT_TRUE(World().RunUntil([&] { return ready.load(); }, 1.0f));
  sdk.LoadInterstitial("i1");
  Seconds(0.2f);
  EXPECT_EQ(failures.load(), 1);
  EXPECT_FALSE(sdk.IsInterstitialReady("i1"));
  sdk.CreateBanner("b1", BannerScreenPosition::TopCenter);
  sdk.SetBannerExtraParameter("b1", "adaptive_banner", "false");
  sdk.ShowBanner("b1");
  EXPECT_TRUE(sdk.IsBannerShown("b1"));
  EXPECT_EQ(sdk.BannerPosition("b1"), BannerScreenPosition::TopCenter);
  EXPECT_EQ(sdk.BannerExtraParameter("b1", "adaptive_banner"), "false");
  sdk.HideBanner("b1");
  EXPECT_FALSE(sdk.IsBannerShown("b1"));
  sdk.DestroyBanner("b1");
}

class DownloadTest : public ServicesTest {
 protected:
  WebResult Get(const std::string& url, size_t maxBytes = 1 << 20) {
    NativeWebDownload download;
    std::promise<WebResult> result;
    auto future = result.get_future();
    download.Get(url, maxBytes, [&](WebResult r) { result.set_value(std::move(r)); });
    return future.get();
  }
};

TEST_F(DownloadTest, AnswersRefusalsAndLimits) {
  TestSupport::HttpTestServer server("hello");
  WebResult ok = Get(server.BaseUrl() + "seed/1/2/3");
  EXPECT_TRUE(ok.ok) << ok.error;
  EXPECT_EQ(ok.status, 200);
  EXPECT_EQ(ok.body, "hello");
  EXPECT_EQ(server.RequestLines().at(0), "GET /seed/1/2/3 HTTP/1.1");

  WebResult tooLarge = Get(server.BaseUrl(), 3);
  EXPECT_FALSE(tooLarge.ok);
  EXPECT_TRUE(tooLarge.body.empty());

  TestSupport::HttpTestServer missing("nope", 404, "text/plain");
  EXPECT_EQ(Get(missing.BaseUrl()).error, "HTTP status 404");

  WebResult refused =
      Get("http://127.0.0.1:" + std::to_string(TestSupport::HttpTestServer::ClosedPort()) + "/");
  EXPECT_FALSE(refused.ok);
  EXPECT_FALSE(refused.error.empty());

  for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://x", "/relative"}) {
    WebResult r = Get(url);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("refused"), std::string::npos) << url;
  }
  EXPECT_TRUE(IsHttpUrl("HTTPS://example.invalid/"));
}

}  // namespace
