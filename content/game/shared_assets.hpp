// The game's shared data assets (channels, variables, the ticker, the pools), found by name and
// made on first use, so every scene and template of one run refers to the same ones.
#pragma once

#include <string>

#include "engine/core/asset.hpp"

namespace Content::Game {

template <class T>
T* Shared(const std::string& name) {
  if (T* found = Engine::Assets::Find<T>(name)) return found;
  return Engine::Assets::Create<T>(name);
}

// Names of the channels the launch and the services share.
namespace Channel {
inline constexpr const char* LoadingScreen = "loadingScreenEvent";
inline constexpr const char* LoadingDone = "loadingEventDoneEvent";
inline constexpr const char* HideBanner = "hideBannerEvent";
inline constexpr const char* AdsInitialized = "adsInitializedEvent";
inline constexpr const char* AnalyticsInitialized = "analyticsInitializedEvent";
inline constexpr const char* RemoteConfigFetched = "remoteConfigFetchedEvent";
// Requests to the ad manager.
inline constexpr const char* ShowBannerBottom = "showBannerBottomEvent";
inline constexpr const char* ShowBannerTop = "showBannerTopEvent";
inline constexpr const char* HideBannerBottom = "hideBannerBottomEvent";
inline constexpr const char* HideBannerTop = "hideBannerTopEvent";
inline constexpr const char* ShowInterstitial = "showInterstitialEvent";
inline constexpr const char* ShowRewarded = "adsShowRewardedEvent";
// What the ad manager reports.
inline constexpr const char* RewardedShowed = "rewardedShowedEvent";
inline constexpr const char* RewardedClosed = "rewardedClosedEvent";
inline constexpr const char* RewardedChanged = "rewardedChangedEvent";
inline constexpr const char* RewardedRequest = "rewardedRequestEvent";
inline constexpr const char* InterstitialShowed = "interstitialShowedEvent";
inline constexpr const char* InterstitialClosed = "interstitialClosedEvent";
inline constexpr const char* InterstitialRequest = "interstitialRequestEvent";
inline constexpr const char* BannerBottomShowed = "bannerBottomShowedEvent";
inline constexpr const char* BannerBottomHid = "bannerBottomHidEvent";
inline constexpr const char* BannerTopShowed = "bannerTopShowedEvent";
inline constexpr const char* BannerTopHid = "bannerTopHidEvent";
// Analytics reports.
inline constexpr const char* LogEvent = "logEvent";
inline constexpr const char* AdPaid = "analyticsAdPaidEvent";
inline constexpr const char* LevelStart = "analyticsLevelStartEvent";
inline constexpr const char* LevelCompleted = "analyticsLevelCompletedEvent";
inline constexpr const char* LevelFailed = "analyticsLevelFailedEvent";
inline constexpr const char* LevelRestart = "analyticsLevelRestartEvent";
// The framework level manager's report that a level ended.
inline constexpr const char* LevelEnded = "levelEndedEvent";
// Coins flying into a corner counter.
inline constexpr const char* FlyCoin = "flyCoinEvent";
}  // namespace Channel

inline constexpr const char* kTickerAsset = "Ticker";
inline constexpr const char* kPoolsAsset = "Pools";
inline constexpr const char* kLastTimeLogin = "lastTimeLogin";
// Whether the player has rated the game: kept in the key-value store under this id.
inline constexpr const char* kIsRateApp = "isRateApp";
// The camera the player sees the level through (billboards face it).
inline constexpr const char* kMainCameraVariable = "mainCamera";
// The touch state a scene's input handler shares.
inline constexpr const char* kInputHandlerData = "inputHandlerData";
// The coin balance the corner counters show.
inline constexpr const char* kCoinsVariable = "coins";

}  // namespace Content::Game
