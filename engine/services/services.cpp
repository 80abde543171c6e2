// The device services in use.
#include "engine/services/services.hpp"

#include <algorithm>
#include <random>
#include <string_view>

#include "engine/core/files.hpp"
#include "engine/core/prefs.hpp"

namespace Engine::Services {

namespace {

struct Registry {
  std::shared_ptr<IAdMediationSdk> adMediation;
  std::shared_ptr<IAnalyticsSdk> analytics;
  std::shared_ptr<IAttributionSdk> attribution;
  std::shared_ptr<IRemoteConfigService> remoteConfig;
  std::shared_ptr<IWebDownload> webDownload;
  LocalServiceSettings settings;
  std::string remoteConfigServerOverride;  // From the command line.
};

Registry& R() {
  static Registry registry;
  return registry;
}

}  // namespace

std::shared_ptr<IAdMediationSdk> AdMediation() {
  if (!R().adMediation)
    R().adMediation = std::make_shared<LocalAdMediationSdk>(R().settings.adMediation);
  return R().adMediation;
}

std::shared_ptr<IAnalyticsSdk> Analytics() {
  if (!R().analytics) R().analytics = std::make_shared<LocalAnalyticsSdk>(R().settings.analytics);
  return R().analytics;
}

std::shared_ptr<IAttributionSdk> Attribution() {
  if (!R().attribution) R().attribution = std::make_shared<LocalAttributionSdk>();
  return R().attribution;
}

std::shared_ptr<IRemoteConfigService> RemoteConfig() {
  if (!R().remoteConfig) {
    LocalRemoteConfigService::Settings settings = R().settings.remoteConfig;
    // The command line's server file wins over the one the settings name or give inline.
    if (!R().remoteConfigServerOverride.empty()) {
      settings.serverFile = R().remoteConfigServerOverride;
      settings.serverText.clear();
    }
    R().remoteConfig = std::make_shared<LocalRemoteConfigService>(std::move(settings));
  }
  return R().remoteConfig;
}

std::shared_ptr<IWebDownload> WebDownload() {
#ifdef __EMSCRIPTEN__
  if (!R().webDownload) R().webDownload = std::make_shared<BrowserWebDownload>();
#else
  if (!R().webDownload) R().webDownload = std::make_shared<NativeWebDownload>();
#endif
  return R().webDownload;
}

void SetAdMediation(std::shared_ptr<IAdMediationSdk> service) {
  R().adMediation = std::move(service);
}
void SetAnalytics(std::shared_ptr<IAnalyticsSdk> service) {
  R().analytics = std::move(service);
}
void SetAttribution(std::shared_ptr<IAttributionSdk> service) {
  R().attribution = std::move(service);
}
void SetRemoteConfig(std::shared_ptr<IRemoteConfigService> service) {
  R().remoteConfig = std::move(service);
}
void SetWebDownload(std::shared_ptr<IWebDownload> service) {
  R().webDownload = std::move(service);
}

void ConfigureLocal(const LocalServiceSettings& settings) {
  R().settings = settings;
}
const LocalServiceSettings& LocalSettings() {
  return R().settings;
}

bool ConsumeServiceArguments(std::vector<std::string>& args, std::string* error) {
  constexpr std::string_view kOption = "--remote-config";
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    const bool inlineValue = arg.size() > kOption.size() &&
                             arg.substr(0, kOption.size()) == kOption && arg[kOption.size()] == '=';
    if (arg != kOption && !inlineValue) continue;
    const auto at = args.begin() + static_cast<std::ptrdiff_t>(i);
    const size_t taken = inlineValue ? 1 : 2;
    std::string file = inlineValue           ? std::string(arg.substr(kOption.size() + 1))
                       : i + 1 < args.size() ? args[i + 1]
                                             : std::string();
    if (file.empty()) {
      if (error != nullptr) *error = "--remote-config needs a file";
      args.erase(at, at + static_cast<std::ptrdiff_t>(std::min(taken, args.size() - i)));
      return false;
    }
    // A mistyped name would otherwise run the whole game on the defaults, as if offline.
    if (!Files::Exists(file) || Files::IsDirectory(file)) {
      if (error != nullptr) *error = "the remote configuration file '" + file + "' does not exist";
      return false;
    }
    R().remoteConfigServerOverride = std::move(file);
    args.erase(at, at + static_cast<std::ptrdiff_t>(taken));
    --i;
  }
  return true;
}

std::string DeviceUniqueIdentifier() {
  constexpr const char* kKey = "device_unique_identifier";
  std::string id = Prefs::GetString(kKey);
  if (!id.empty()) return id;
  std::random_device rd;
  const char* hex = "0123456789abcdef";
  for (int i = 0; i < 32; ++i)
    id.push_back(hex[rd() % 16]);
  Prefs::SetString(kKey, id);
  return id;
}

void ResetAll() {
  Registry& r = R();
  r.adMediation.reset();
  r.analytics.reset();
  r.attribution.reset();
  r.remoteConfig.reset();
  r.webDownload.reset();
  r.remoteConfigServerOverride.clear();
}

}  // namespace Engine::Services
