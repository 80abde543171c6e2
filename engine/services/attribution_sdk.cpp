// The local attribution SDK: events and revenue to a journal.
#include "engine/services/attribution_sdk.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/application.hpp"
#include "engine/core/files.hpp"
#include "engine/core/log.hpp"
#include "engine/services/services.hpp"

namespace Engine::Services {

namespace {

const char* EnvironmentName(AttributionEnvironment e) {
  return e == AttributionEnvironment::Production ? "production" : "sandbox";
}

const char* LevelName(AttributionLogLevel l) {
  static const char* const names[] = {"verbose", "debug",  "info",    "warn",
                                      "error",   "assert", "suppress"};
  return names[static_cast<int>(l)];
}

using Json = nlohmann::ordered_json;

std::string Line(Json j) {
  return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

void AttributionSdkHost::OnApplicationPause(bool paused) {
  auto sdk = Attribution();
  if (paused)
    sdk->OnPause();
  else
    sdk->OnResume();
}

LocalAttributionSdk::LocalAttributionSdk(std::string journalPath)
    : journal_(journalPath.empty()
                   ? Files::Join(Files::Join(Application::PersistentDataPath(), "analytics"),
                                 "attribution.jsonl")
                   : std::move(journalPath)) {}

bool LocalAttributionSdk::IsValidAppToken(std::string_view token) {
  if (token.size() != 12) return false;
  for (char c : token)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

void LocalAttributionSdk::Start(const AttributionConfig& config) {
  if (!IsValidAppToken(config.appToken)) {
    Log::Error(
        "The attribution app token is not 12 lowercase letters or digits; attribution stays off");
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (started_) return;
    started_ = true;
  }
  Json j;
  j["time"] = JournalTimestamp();
  j["start"] = {{"environment", EnvironmentName(config.environment)},
                {"log_level", LevelName(config.logLevel)},
                {"send_in_background", config.sendInBackground}};
  journal_.Append(Line(std::move(j)));
}

bool LocalAttributionSdk::IsStarted() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return started_;
}

bool LocalAttributionSdk::Ready(const char* what) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (started_) return true;
  if (!notStartedLogged_) {
    notStartedLogged_ = true;
    Log::Warning(std::string("Attribution is not started; ") + what + " is not tracked");
  }
  return false;
}

void LocalAttributionSdk::TrackEvent(std::string_view eventToken) {
  if (!Ready("an event")) return;
  Json j;
  j["time"] = JournalTimestamp();
  j["event_token"] = std::string(eventToken);
  journal_.Append(Line(std::move(j)));
}

void LocalAttributionSdk::TrackAdRevenue(const AdRevenue& r) {
  if (!Ready("ad revenue")) return;
  Json j;
  j["time"] = JournalTimestamp();
  j["ad_revenue"] = {{"source", r.source},   {"revenue", r.revenue},     {"currency", r.currency},
                     {"network", r.network}, {"placement", r.placement}, {"ad_unit", r.adUnit}};
  journal_.Append(Line(std::move(j)));
}

void LocalAttributionSdk::OnPause() {
  if (!IsStarted()) return;
  Json j;
  j["time"] = JournalTimestamp();
  j["session"] = "pause";
  journal_.Append(Line(std::move(j)));
}

void LocalAttributionSdk::OnResume() {
  if (!IsStarted()) return;
  Json j;
  j["time"] = JournalTimestamp();
  j["session"] = "resume";
  journal_.Append(Line(std::move(j)));
}

}  // namespace Engine::Services
