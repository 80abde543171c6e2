// Reading the analytics settings.
#include "framework/analytics/analytics_settings.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/asset.hpp"
#include "engine/services/services.hpp"
#include "framework/debug/quillog.hpp"
#include "framework/utils/json_field.hpp"

namespace Quillmoor::Analytics {

using DebugUtils::Quillog;
using Json = nlohmann::json;

namespace {

template <class T>
void Read(const Json& j, const char* key, T& out) {
  Utils::ReadJsonField(j, key, out, "Analytics settings");
}

}  // namespace

AnalyticsSettings ParseAnalyticsSettings(std::string_view text) {
  AnalyticsSettings s;
  Json j = Json::parse(text, nullptr, false);
  if (!j.is_object()) {
    Quillog::LogError("Analytics settings are not a JSON object; the defaults are used");
    return s;
  }
  Read(j, "providers", s.providers);
  Read(j, "debugProviders", s.debugProviders);
  if (auto a = j.find("attribution"); a != j.end() && a->is_object())
    Read(*a, "appToken", s.appToken);
  if (auto c = j.find("cloud"); c != j.end() && c->is_object())
    Read(*c, "needsDependencyCheck", s.needsDependencyCheck);
  if (auto r = j.find("remoteConfig"); r != j.end() && r->is_object()) {
    Read(*r, "serverFile", s.remoteConfigServerFile);
    if (auto server = r->find("server"); server != r->end() && server->is_object())
      s.remoteConfigServerText = server->dump();
    Read(*r, "latencySeconds", s.remoteConfigLatencySeconds);
  }
  return s;
}

void ConfigureLocalServices(const AnalyticsSettings& s) {
  Engine::Services::LocalServiceSettings local = Engine::Services::LocalSettings();
  local.analytics.needsDependencyCheck = s.needsDependencyCheck;
  local.remoteConfig.serverFile = s.remoteConfigServerFile;
  local.remoteConfig.serverText = s.remoteConfigServerText;
  local.remoteConfig.latencySeconds = s.remoteConfigLatencySeconds;
  Engine::Services::ConfigureLocal(local);
}

std::vector<AbstractAnalyticsProvider*> CreateProviders(const AnalyticsSettings& s,
                                                        bool debugBuild) {
  std::vector<std::string> names = s.providers;
  if (debugBuild) names.insert(names.end(), s.debugProviders.begin(), s.debugProviders.end());
  std::vector<AbstractAnalyticsProvider*> out;
  for (const std::string& name : names) {
    if (name == "CloudAnalytics") {
      out.push_back(Engine::Assets::Create<CloudAnalytics>(name));
    } else if (name == "AttributionAnalytics") {
      out.push_back(Engine::Assets::CreateAuthored<AttributionAnalytics>(
          name, [&](auto& a) { a.appToken = s.appToken; }));
    } else if (name == "EditorAnalytics") {
      out.push_back(Engine::Assets::Create<EditorAnalytics>(name));
    } else {
      Quillog::LogError("Analytics settings: unknown provider '" + name + "' is skipped");
    }
  }
  return out;
}

}  // namespace Quillmoor::Analytics
