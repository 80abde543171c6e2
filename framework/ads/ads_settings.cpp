// Reading the advertisement settings.
#include "framework/ads/ads_settings.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/asset.hpp"
#include "engine/services/services.hpp"
#include "framework/debug/quillog.hpp"
#include "framework/utils/json_field.hpp"

namespace Quillmoor::Ads {

using DebugUtils::Quillog;
using Json = nlohmann::json;

namespace {

template <class T>
void Read(const Json& j, const char* key, T& out) {
  Utils::ReadJsonField(j, key, out, "Ads settings");
}

BannerPosition ParsePosition(const std::string& name) {
  static const std::pair<const char*, BannerPosition> names[] = {
      {"Top", BannerPosition::Top},
      {"Bottom", BannerPosition::Bottom},
      {"TopLeft", BannerPosition::TopLeft},
      {"TopRight", BannerPosition::TopRight},
      {"BottomLeft", BannerPosition::BottomLeft},
      {"BottomRight", BannerPosition::BottomRight},
      {"Center", BannerPosition::Center},
  };
  for (const auto& [n, p] : names)
    if (name == n) return p;
  Quillog::LogError("Ads settings: unknown banner position '" + name + "'; Bottom is used");
  return BannerPosition::Bottom;
}

}  // namespace

AdsSettings ParseAdsSettings(std::string_view text) {
  AdsSettings s;
  Json j = Json::parse(text, nullptr, false);
  if (!j.is_object()) {
    Quillog::LogError("Ads settings are not a JSON object; the defaults are used");
    return s;
  }
  Read(j, "mediation", s.mediation);
  if (s.mediation != "editor" && s.mediation != "device") {
    Quillog::LogError("Ads settings: unknown mediation '" + s.mediation +
                      "'; the editor mediation is used");
    s.mediation = "editor";
  }
  Read(j, "rewarded", s.rewarded);
  Read(j, "interstitial", s.interstitial);
  Read(j, "banner", s.banner);
  Read(j, "maxRewardedDelayTime", s.maxRewardedDelayTime);
  Read(j, "maxInterstitialDelayTime", s.maxInterstitialDelayTime);
  Read(j, "maxBannerDelayTime", s.maxBannerDelayTime);
  std::string position;
  Read(j, "bannerPos", position);
  if (!position.empty()) s.bannerPos = ParsePosition(position);
  if (auto e = j.find("editor"); e != j.end() && e->is_object()) {
    Read(*e, "interstitialLoadSuccessProbability", s.interstitialLoadSuccessProbability);
    Read(*e, "rewardedLoadSuccessProbability", s.rewardedLoadSuccessProbability);
  }
  if (auto d = j.find("device"); d != j.end() && d->is_object()) {
    Read(*d, "sdkKey", s.sdkKey);
    Read(*d, "androidRewardedUnitKey", s.androidRewardedUnitKey);
    Read(*d, "androidInterstitialUnitKey", s.androidInterstitialUnitKey);
    Read(*d, "androidBannerBottomUnitKey", s.androidBannerBottomUnitKey);
    Read(*d, "androidBannerTopUnitKey", s.androidBannerTopUnitKey);
    Read(*d, "iOSRewardedUnitKey", s.iOSRewardedUnitKey);
    Read(*d, "iOSInterstitialUnitKey", s.iOSInterstitialUnitKey);
    Read(*d, "iOSBannerUnitKey", s.iOSBannerUnitKey);
    if (auto l = d->find("localSdk"); l != d->end() && l->is_object()) {
      auto& ls = s.localSdk;
      Read(*l, "initializeSeconds", ls.initializeSeconds);
      Read(*l, "loadSeconds", ls.loadSeconds);
      Read(*l, "fillRate", ls.fillRate);
      Read(*l, "showSeconds", ls.showSeconds);
      Read(*l, "rewardedCompletes", ls.rewardedCompletes);
      Read(*l, "revenuePerImpression", ls.revenuePerImpression);
      Read(*l, "networkName", ls.networkName);
      Read(*l, "seed", ls.seed);
    }
  }
  if (auto m = j.find("mockUI"); m != j.end() && m->is_object())
    Read(*m, "randomImageUrl", s.mockImageUrl);
  return s;
}

AbstractMediation* CreateMediation(const AdsSettings& s,
                                   Events::DictionaryEvent* analyticsAdPaidEvent) {
  BuildSettings::SetDeviceBuild(s.mediation == "device");
  if (s.mediation == "device") {
    Engine::Services::LocalServiceSettings local = Engine::Services::LocalSettings();
    local.adMediation = s.localSdk;
    Engine::Services::ConfigureLocal(local);
    return Engine::Assets::CreateAuthored<DeviceMediation>(
        "DeviceMediation", [&](DeviceMediation& d) {
          d.sdkKey = s.sdkKey;
          d.androidRewardedUnitKey = s.androidRewardedUnitKey;
          d.androidInterstitialUnitKey = s.androidInterstitialUnitKey;
          d.androidBannerBottomUnitKey = s.androidBannerBottomUnitKey;
          d.androidBannerTopUnitKey = s.androidBannerTopUnitKey;
          d.iOSRewardedUnitKey = s.iOSRewardedUnitKey;
          d.iOSInterstitialUnitKey = s.iOSInterstitialUnitKey;
          d.iOSBannerUnitKey = s.iOSBannerUnitKey;
          d.analyticsAdPaidEvent = analyticsAdPaidEvent;
        });
  }
  return Engine::Assets::CreateAuthored<EditorMediation>(
      "EditorMediation", [&](EditorMediation& e) {
        e.interstitialLoadSuccessProbability = s.interstitialLoadSuccessProbability;
        e.rewardedLoadSuccessProbability = s.rewardedLoadSuccessProbability;
      });
}

void ApplySettings(const AdsSettings& s, Ads& ads) {
  ads.rewarded = s.rewarded;
  ads.interstitial = s.interstitial;
  ads.banner = s.banner;
  ads.maxRewardedDelayTime = s.maxRewardedDelayTime;
  ads.maxInterstitialDelayTime = s.maxInterstitialDelayTime;
  ads.maxBannerDelayTime = s.maxBannerDelayTime;
  ads.bannerPos = s.bannerPos;
}

}  // namespace Quillmoor::Ads
