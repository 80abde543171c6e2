// The game's screens as authored content: the popup, panel and coin templates, the screens' part
// of the game manager (the full HUD, the home panel, the inventory tutorial, the audio manager),
// and the home music.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/audio.hpp"
#include "engine/core/asset.hpp"
#include "engine/core/game_object.hpp"

class AudioManager;

namespace Content::Game::Screens {

// Template names.
inline constexpr const char* kSettingUI = "SettingUI";
inline constexpr const char* kRatingUI = "RatingUI";
inline constexpr const char* kDailyRewardUI = "DailyRewardUI";
inline constexpr const char* kPopUpReward = "PopUpReward";
inline constexpr const char* kMoreChanceUI = "MoreChanceUI";
inline constexpr const char* kNewHandUI = "NewHandUI";
inline constexpr const char* kBonusCoinUI = "BonusCoinUI";
inline constexpr const char* kLoadingSceneUI = "LoadingSceneUI";
inline constexpr const char* kCoinIcon = "CoinIcon";

// Registers every screen template and adds the screens' part to the game manager's template
// (once per world; later calls change nothing).
void Register();
// The templates alone.
void RegisterTemplates();

// One day of the calendar as the data table gives it.
struct DayReward {
  int coinReward = 0;
  int indexSticker = -1;
  int indexHand = -1;
};
// The seven days from content/data/daily_rewards.json; a table that cannot be read is logged and
// the days it lacks give 100 coins each.
std::vector<DayReward> DailyRewards();

// The audio manager with every sound, on a new object under `parent`.
AudioManager* BuildAudioManager(Engine::Transform* parent);

// The home music: a gentle loop.
std::shared_ptr<Engine::AudioClip> HomeMusic();

}  // namespace Content::Game::Screens
