// The game's screens as authored content: the popup, panel, marker and coin templates, the level
// UI controller's screens on the game manager (home panel, full HUD, popup and loading layers,
// inventory tutorial, audio manager), and the home music.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/audio/audio.hpp"
#include "engine/core/asset.hpp"
#include "engine/core/game_object.hpp"
#include "engine/ui/graphics.hpp"

class AudioManager;
class HoldHuman;

namespace Velora {
class LevelFeedback;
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
inline constexpr const char* kSpark = "Spark";
inline constexpr const char* kPlusOne = "PlusOne";
inline constexpr const char* kConfetti = "Confetti";
inline constexpr const char* kInventoryUI = "InventoryUI";
inline constexpr const char* kHandInventoryUI = "HandInventoryUI";
inline constexpr const char* kRenameHandUI = "RenameHandUI";
inline constexpr const char* kShopUI = "ShopUI";
inline constexpr const char* kHandUI = "HandUI";

// Registers every screen template (once per world; later calls change nothing).
void RegisterTemplates();
// The inventory's, the rename popup's and the shop's (hand_screens.cpp); part of the above.
void RegisterHandScreens();

// One day of the calendar as the data table gives it.
struct DayReward {
  int coinReward = 0;
  int indexSticker = -1;
  int indexHand = -1;
};
// The seven days from content/data/daily_rewards.json; a table that cannot be read is logged and
// the days it lacks give 100 coins each.
std::vector<DayReward> DailyRewards();
// The same from the table's text.
std::vector<DayReward> ParseDailyRewards(std::string_view text);

// The level UI controller's screens under `root` (the game manager's object): a screen canvas
// with the home panel, the full level HUD and the lost-connection panel; the popup layer; the
// inventory tutorial; the loading layer; the audio manager. Fills the controller's containers,
// panels, texts and popup templates, and the hand device's buttons, scope overlay and prompt.
void BuildControllerScreens(Velora::UIManager& ui, HoldHuman* device, Engine::Transform* root);

// A corner coin counter at the top right of `screen` (a panel over the screen's safe area): a
// chip with a coin and the balance that slides in when the screen shows and takes a burst of
// flying coins when the balance grows, once no popup is open under `popupLayer` (may be null).
// Returns the chip's text, where the screen writes the balance.
Engine::Text* AddCoinCorner(Engine::Transform* screen, Engine::Transform* popupLayer);
// The corner counter's chip alone (inactive; the caller shows it), for a popup's balance that
// stands over the counter. Its text goes to `text`.
Engine::GameObject* CornerChip(Engine::Transform* screen, Engine::Text** text);

// The game manager's popup stack (the rating question, a level run's result) on its own canvas
// under `root`; the controller initialises it when it starts.
void BuildPopupStack(Velora::UIManager& ui, Engine::Transform* root);

// The level's feedback (sparks and "+1" at the cage, the win's confetti, the miss's jolt) on its
// own canvas under `root`, over the popups.
Velora::LevelFeedback* BuildLevelFeedback(Engine::Transform* root);

// The audio manager with every sound, on a new object under `parent`.
AudioManager* BuildAudioManager(Engine::Transform* parent);

// The home music: a gentle loop.
std::shared_ptr<Engine::AudioClip> HomeMusic();

}  // namespace Content::Game::Screens
