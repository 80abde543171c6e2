// Analytics and its providers.
#include "framework/analytics/analytics.hpp"

#include <stdexcept>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/services/services.hpp"
#include "framework/debug/quillog.hpp"
#include "framework/utils/extensions.hpp"

namespace Quillmoor::Analytics {

using DebugUtils::Quillog;
using Engine::Services::AnalyticsParameter;

namespace {

std::string Text(const Utils::Dictionary& d, const char* key) {
  return Utils::ToText(d.At(key));
}

}  // namespace

std::string AbstractAnalyticsProvider::LogText(const Params& param) {
  if (!param || !param->ContainsKey("unit")) return Utils::DictionaryExtension::ToString(param);
  Utils::Dictionary shown = *param;
  shown.Set("unit", std::string("<unit>"));
  return Utils::DictionaryExtension::ToString(&shown);
}

// Analytics -----------------------------------------------------------------------------------

void Analytics::Start() {
  GetGameObject()->DontDestroyOnLoad();
  std::vector<AbstractAnalyticsProvider*> live;
  Each([&](AbstractAnalyticsProvider& p) { live.push_back(&p); });
  if (live.empty()) {
    if (Events::Event* e = analyticsInitializedEvent.Get()) e->Raise();
    return;
  }
  initializedCount = 0;
  Engine::Ref<Analytics> self = this;
  const int total = static_cast<int>(live.size());
  for (AbstractAnalyticsProvider* p : live) {
    // Each provider counts once, however often it reports.
    auto reported = std::make_shared<bool>(false);
    p->Initialize([self, reported, total] {
      Analytics* a = self.Get();
      if (a == nullptr || *reported) return;
      *reported = true;
      if (++a->initializedCount == total) {
        Quillog::Log("Analytics initialized!");
        if (Events::Event* e = a->analyticsInitializedEvent.Get()) e->Raise();
      }
    });
  }
}

void Analytics::LogEventName(const std::string& eventName) {
  Each([&](AbstractAnalyticsProvider& p) { p.LogEvent(eventName, nullptr); });
}
void Analytics::LogEvent(const std::string& eventName, const Params& param) {
  Each([&](AbstractAnalyticsProvider& p) { p.LogEvent(eventName, param); });
}
void Analytics::OnLevelStart(const Params& param) {
  Each([&](AbstractAnalyticsProvider& p) { p.OnLevelStart(param); });
}
void Analytics::OnLevelCompleted(const Params& param) {
  Each([&](AbstractAnalyticsProvider& p) { p.OnLevelCompleted(param); });
}
void Analytics::OnLevelFailed(const Params& param) {
  Each([&](AbstractAnalyticsProvider& p) { p.OnLevelFailed(param); });
}
void Analytics::OnLevelRestart(const Params& param) {
  Each([&](AbstractAnalyticsProvider& p) { p.OnLevelRestart(param); });
}
void Analytics::OnAdPaid(const Params& param) {
  Each([&](AbstractAnalyticsProvider& p) { p.OnAdPaid(param); });
}
void Analytics::OnWatchRewardedAds() {
  Each([](AbstractAnalyticsProvider& p) { p.OnWatchRewarded(); });
}
void Analytics::OnRequestRewardedAds() {
  Each([](AbstractAnalyticsProvider& p) { p.OnRequestReward(); });
}
void Analytics::OnRequestInterstitialAds() {
  Each([](AbstractAnalyticsProvider& p) { p.OnRequestInterstitial(); });
}
void Analytics::OnWatchInterstitialAds() {
  Each([](AbstractAnalyticsProvider& p) { p.OnWatchInterstitial(); });
}
void Analytics::OnBannerShow() {
  Each([](AbstractAnalyticsProvider& p) { p.OnBannerShow(); });
}

// CloudAnalytics ------------------------------------------------------------------------------

std::shared_ptr<Engine::Services::IAnalyticsSdk> CloudAnalytics::Sdk() {
  if (!sdk_) sdk_ = Engine::Services::Analytics();
  return sdk_;
}

void CloudAnalytics::Initialize(std::function<void()> onCompleted) {
  auto sdk = Sdk();
  ready = true;
  if (!sdk->NeedsDependencyCheck()) {
    Ready(std::move(onCompleted));
    return;
  }
  ready = false;
  Engine::Ref<CloudAnalytics> self = this;
  sdk->CheckAndFixDependencies([self, onCompleted](Engine::Services::DependencyStatus status) {
    Engine::MainThreadQueue::Post([self, onCompleted, status] {
      CloudAnalytics* c = self.Get();
      if (c == nullptr) return;
      if (status == Engine::Services::DependencyStatus::Available) {
        c->Ready(onCompleted);
      } else {
        Quillog::LogError(std::string("Analytics dependency check failed: ") +
                          Engine::Services::DependencyStatusName(status));
      }
    });
  });
}

void CloudAnalytics::Ready(std::function<void()> onCompleted) {
  auto sdk = Sdk();
  sdk->GetDefaultApp();
  ready = true;
  if (onCompleted) onCompleted();
  // Both arrive on the SDK's thread and are handled on the main thread. The token is a
  // credential: only the fact that one arrived is logged.
  sdk->SubscribeTokenReceived([](const std::string&) {
    Engine::MainThreadQueue::Post([] { Engine::Log::Info("Received a registration token"); });
  });
  sdk->SubscribeMessageReceived([](const std::string& from) {
    Engine::MainThreadQueue::Post(
        [from] { Engine::Log::Info("Received a new message from: " + from); });
  });
}

void CloudAnalytics::LogEvent(const std::string& eventName, const Params& param) {
  Quillog::Log(kTag, eventName, LogText(param));
  if (!param) {
    Sdk()->LogEvent(eventName);
    return;
  }
  std::vector<AnalyticsParameter> parameters;
  for (const auto& [key, value] : *param)
    parameters.push_back({key, Utils::ToText(value)});
  Sdk()->LogEvent(eventName, parameters);
}

void CloudAnalytics::Level(const char* eventName, const Params& param) {
  if (!param || !param->ContainsKey("index") || !param->ContainsKey("name")) {
    Quillog::LogError(
        kTag, std::string(eventName) + " needs \"index\" and \"name\"; the report is dropped");
    return;
  }
  auto level = std::make_shared<Utils::Dictionary>();
  level->Add("LEVEL_INDEX_NAME", Utils::Format("Level_index-{0}_name-{1}", Text(*param, "index"),
                                               Text(*param, "name")));
  LogEvent(eventName, level);
}

void CloudAnalytics::OnLevelStart(const Params& param) {
  Level("LEVEL_START", param);
}
void CloudAnalytics::OnLevelCompleted(const Params& param) {
  Level("LEVEL_COMPLETED", param);
}
void CloudAnalytics::OnLevelFailed(const Params& param) {
  Level("LEVEL_FAILED", param);
}
void CloudAnalytics::OnLevelRestart(const Params& param) {
  Level("LEVEL_RESTART", param);
}

void CloudAnalytics::OnAdPaid(const Params& param) {
  Quillog::Log(kTag, LogText(param));
  if (!param) return;
  try {
    const Utils::Dictionary& d = *param;
    Sdk()->LogEvent("ad_impression", {{"ad_platform", Text(d, "mediation")},
                                      {"ad_source", Text(d, "network")},
                                      {"ad_unit_name", Text(d, "unit")},
                                      {"ad_format", Text(d, "adFormat")},
                                      {"value", d.GetDouble("revenue")},
                                      {"currency", Text(d, "currency")}});
  } catch (const std::exception& e) {
    Quillog::LogError(kTag, std::string("ad revenue record dropped: ") + e.what());
  }
}

void CloudAnalytics::OnBannerShow() {
  LogEvent("BANNER_SHOW", nullptr);
}
void CloudAnalytics::OnWatchRewarded() {
  LogEvent("WATCH_REWARD", nullptr);
}
void CloudAnalytics::OnRequestReward() {
  LogEvent("REQUEST_REWARD", nullptr);
}
void CloudAnalytics::OnRequestInterstitial() {
  LogEvent("REQUEST_INTERSTITIAL", nullptr);
}
void CloudAnalytics::OnWatchInterstitial() {
  LogEvent("WATCH_INTERSTITIAL", nullptr);
}

// AttributionAnalytics ------------------------------------------------------------------------

void AttributionAnalytics::Initialize(std::function<void()> onCompleted) {
  Engine::Services::AttributionConfig config;
  config.appToken = appToken;
  config.environment = Engine::Services::AttributionEnvironment::Production;
  config.logLevel = Engine::Services::AttributionLogLevel::Info;
  config.sendInBackground = true;
  Engine::GameObject* host = Engine::GameObject::Create("AttributionSdk");
  host->AddComponent<Engine::Services::AttributionSdkHost>();
  host->DontDestroyOnLoad();
  Engine::Services::Attribution()->Start(config);
  if (onCompleted) onCompleted();
}

void AttributionAnalytics::LogEvent(const std::string& eventName, const Params& param) {
  Quillog::Log(kTag, eventName, LogText(param));
  Engine::Services::Attribution()->TrackEvent(eventName);
}

void AttributionAnalytics::OnAdPaid(const Params& param) {
  Quillog::Log(kTag, LogText(param));
  if (!param) return;
  try {
    const Utils::Dictionary& d = *param;
    Engine::Services::Attribution()->TrackAdRevenue({Text(d, "mediation"), d.GetDouble("revenue"),
                                                     Text(d, "currency"), Text(d, "network"),
                                                     Text(d, "placement"), Text(d, "unit")});
  } catch (const std::exception& e) {
    Quillog::LogError(kTag, std::string("ad revenue record dropped: ") + e.what());
  }
}

// EditorAnalytics -----------------------------------------------------------------------------

void EditorAnalytics::Initialize(std::function<void()> onCompleted) {
  if (onCompleted) onCompleted();
}
void EditorAnalytics::LogEvent(const std::string& eventName, const Params& param) {
  Quillog::Log(eventName, LogText(param));
}
void EditorAnalytics::OnLevelStart(const Params& param) {
  Quillog::Log(LogText(param));
}
void EditorAnalytics::OnLevelCompleted(const Params& param) {
  Quillog::Log(LogText(param));
}
void EditorAnalytics::OnLevelFailed(const Params& param) {
  Quillog::Log(LogText(param));
}
void EditorAnalytics::OnLevelRestart(const Params& param) {
  Quillog::Log(LogText(param));
}
void EditorAnalytics::OnAdPaid(const Params& param) {
  Quillog::Log(LogText(param));
}
void EditorAnalytics::OnBannerShow() {
  Quillog::Log("OnBannerShow");
}
void EditorAnalytics::OnWatchRewarded() {
  Quillog::Log("OnWatchRewarded");
}
void EditorAnalytics::OnRequestReward() {
  Quillog::Log("OnRequestRewarded");
}
void EditorAnalytics::OnRequestInterstitial() {
  Quillog::Log("OnRequestInterstitial");
}
void EditorAnalytics::OnWatchInterstitial() {
  Quillog::Log("OnWatchInterstitial");
}

}  // namespace Quillmoor::Analytics
