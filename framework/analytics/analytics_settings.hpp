// The analytics settings content reads from its data file: which providers run (with extra ones
// in debug builds), the attribution app token, and the local analytics SDK's behaviour.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/services/analytics_sdk.hpp"
#include "framework/analytics/analytics.hpp"

namespace Quillmoor::Analytics {

struct AnalyticsSettings {
  // Provider names: "CloudAnalytics", "AttributionAnalytics", "EditorAnalytics".
  std::vector<std::string> providers{"CloudAnalytics", "AttributionAnalytics"};
  std::vector<std::string> debugProviders{"EditorAnalytics"};
  std::string appToken;
  bool needsDependencyCheck = false;
  // The local remote-configuration service's "server" file (empty: none, as offline).
  std::string remoteConfigServerFile;
  double remoteConfigLatencySeconds = 0.3;
  std::string remoteConfigServerText;  // The "server" object inline, as JSON text.
};

// A malformed file or field is logged and the defaults stand for it.
AnalyticsSettings ParseAnalyticsSettings(std::string_view json);

// Hands the local analytics and remote-configuration services their settings; call it before
// either service is first used.
void ConfigureLocalServices(const AnalyticsSettings& settings);

// The provider assets in order: `providers`, then `debugProviders` when `debugBuild`. Unknown
// names are logged and skipped.
std::vector<AbstractAnalyticsProvider*> CreateProviders(const AnalyticsSettings& settings,
                                                        bool debugBuild);

}  // namespace Quillmoor::Analytics
