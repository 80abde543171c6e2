// The global services the launcher instantiates: the ad manager with its mediation (and, with
// the simulated mediation, its mock-ups), analytics with its providers, and the remote
// configuration, each wired to the shared channels by listener components on its object.
#pragma once

#include <vector>

#include "engine/core/asset.hpp"

namespace Content::Game {

// Reads the ads, analytics and remote-configuration tables, hands the local device services
// their settings, makes the mediation, provider and entry assets and registers the templates.
// Once per world.
void RegisterServices();

// The templates in the order the launcher instantiates them.
std::vector<Engine::Template*> ServiceTemplates();

inline constexpr const char* kAdsTemplate = "Ads";
inline constexpr const char* kAnalyticsTemplate = "Analytics";
inline constexpr const char* kRemoteConfigTemplate = "RemoteConfig";
inline constexpr const char* kTickerTemplate = "Ticker";

}  // namespace Content::Game
