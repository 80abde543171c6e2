// The game's screens as authored content: the popup, panel, marker and coin templates, the level
// UI controller's canvas (home panel, level HUD, popup and loading layers), the audio manager
// with every sound, and the home scene's stand and music.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/audio.hpp"
#include "engine/core/asset.hpp"
#include "engine/core/game_object.hpp"

class AudioManager;
class HoldHuman;

namespace Velora {
class UIManager;
}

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
inline constexpr const char* kHumanUI = "HumanUI";
inline constexpr const char* kCoinIcon = "CoinIcon";
// The persistent game manager the home scene creates when none exists.
inline constexpr const char* kGameManagerTemplate = "GameManager";

// Sorting orders of the controller's canvases: screens, popups over them, the loading panel over
// everything but the advertisements.
inline constexpr int kScreensSortingOrder = 10;
inline constexpr int kLoadingSortingOrder = 400;

// Registers every screen template (once per world; later calls change nothing).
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

// Builds the level UI controller's screens under `root` (an object of the game manager's tree):
// a screen canvas with the home panel, the level HUD and the popup layer, and a loading canvas;
// fills the controller's containers, panels, texts and popup templates, and the hand device's
// buttons and scope overlay.
void BuildControllerScreens(Velora::UIManager& ui, HoldHuman* device, Engine::Transform* root);

// The audio manager with every sound, on a new object under `parent`.
AudioManager* BuildAudioManager(Engine::Transform* parent);

// The home music: a gentle loop.
std::shared_ptr<Engine::AudioClip> HomeMusic();

}  // namespace Content::Game::Screens
