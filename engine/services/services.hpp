// The device services in use: the local stand-ins unless others are set (a test's, a platform's).
// Main thread only; the returned services themselves say which of their calls are thread-safe.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/services/ad_mediation_sdk.hpp"
#include "engine/services/analytics_sdk.hpp"
#include "engine/services/attribution_sdk.hpp"
#include "engine/services/remote_config_service.hpp"
#include "engine/services/web_download.hpp"

namespace Engine::Services {

std::shared_ptr<IAdMediationSdk> AdMediation();
std::shared_ptr<IAnalyticsSdk> Analytics();
std::shared_ptr<IAttributionSdk> Attribution();
std::shared_ptr<IRemoteConfigService> RemoteConfig();
std::shared_ptr<IWebDownload> WebDownload();

// Null goes back to the local stand-in, made on the next use.
void SetAdMediation(std::shared_ptr<IAdMediationSdk> service);
void SetAnalytics(std::shared_ptr<IAnalyticsSdk> service);
void SetAttribution(std::shared_ptr<IAttributionSdk> service);
void SetRemoteConfig(std::shared_ptr<IRemoteConfigService> service);
void SetWebDownload(std::shared_ptr<IWebDownload> service);

// Settings of the local stand-ins made from now on (a service already made keeps its own).
struct LocalServiceSettings {
  LocalAdMediationSdk::Settings adMediation;
  LocalAnalyticsSdk::Settings analytics;
  LocalRemoteConfigService::Settings remoteConfig;
};
void ConfigureLocal(const LocalServiceSettings& settings);
const LocalServiceSettings& LocalSettings();

// Takes "--remote-config FILE" (or "--remote-config=FILE") out of `args`: the remote
// configuration's server file, which then wins over the settings for the service made next.
// False (with `error` set) when the option has no file or the file does not exist.
bool ConsumeServiceArguments(std::vector<std::string>& args, std::string* error = nullptr);

// A random identifier made once for this installation and kept in the preference store.
std::string DeviceUniqueIdentifier();

// Drops every service and the command line's choices; the next use makes the local ones again.
void ResetAll();

}  // namespace Engine::Services
