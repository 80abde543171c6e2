// The balance report: what autoplay runs did, read back from the bot's own lines and the
// analytics journal alone (never the game's state or code), figured per map, per level and for
// the coins, and written as a page with pictures that sets runs before and after a change of
// the data tables side by side.
//
// The journal names events without amounts, so coins are read from the bot's lines (each
// level's change and the balance after it, the save's coins at the end) and split by the
// events around them with the game's fixed rules below: a level's own reward, a multiplier on
// top when one was asked for, and at home the priced purchases; what is left of a change at
// home is the daily reward when one was claimed, else spending that raises no event (edits).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace App::Balance {

// The game's fixed rules the split above relies on.
inline constexpr double kWinCoinsPerHuman = 20.0;
inline constexpr double kLossCoinsPerHuman = 10.0;
inline constexpr int kSecondChanceTurns = 3;
inline constexpr double kPaintPrice = 100.0;    // "SPEND_VIRTUAL_CURRENCY_PAINT"
inline constexpr double kStickerPrice = 100.0;  // "SPEND_VIRTUAL_CURRENCY_SKIN"
inline constexpr double kHandPrice = 500.0;     // "SHOP_UNLOCK_HAND_" + id, unless for a video

// ---------------------------------------------------------------------------------------------
// What a run left behind.

// One level as the bot's line tells it.
struct BotLevel {
  int level = 0, map = 0;
  bool finished = false;
  int caged = 0, humans = 0, turnsUsed = 0, turnsGiven = 0;
  bool won = false, offersTaken = false;
  double coins = 0.0, total = 0.0, seconds = 0.0;
  std::string failure;  // Why it did not finish.
};

struct BotRun {
  std::vector<BotLevel> levels;
  int levelsAsked = 0;               // From the summary (0: no summary).
  std::optional<double> finalCoins;  // The save's coins at the end, from the summary.
  bool failed = false;               // The summary says so, or a level did not finish.
};

// Reads what the bot printed; other lines (the game's warnings) are passed over.
BotRun ReadBotOutput(std::string_view text);

struct JournalEvent {
  std::string time, name;
};

// One event a line; a line that is not an event is counted in `*unreadable`.
std::vector<JournalEvent> ReadJournal(std::string_view text, int* unreadable);

// ---------------------------------------------------------------------------------------------
// The figures.

struct LevelFigures {
  int index = 0;  // 1 for the run's first level.
  int level = 0, map = 0, caged = 0, humans = 0;
  bool won = false, offersTaken = false;
  int turnsUsed = 0, budget = 0;  // The budget without second chances.
  int secondChances = 0, retries = 0, hints = 0, hintVideos = 0;
  bool multiplierAsked = false;
  double coins = 0.0, reward = 0.0, multiplier = 0.0;  // Coins in the level, and their split.
  double balance = 0.0;                                // After leaving its result.
  double seconds = 0.0;                                // Game time.
};

struct MapFigures {
  int map = 0;
  int plays = 0, wins = 0, retries = 0, secondChances = 0;
  double turnsUsed = 0.0, budget = 0.0, seconds = 0.0;  // Means over the plays.
  int budgetMin = 0, budgetMax = 0;
  double WinRate() const { return plays > 0 ? static_cast<double>(wins) / plays : 0.0; }
};

// Where coins came from and went, over the whole run.
struct CoinFlow {
  double wins = 0.0, multipliers = 0.0, losses = 0.0, daily = 0.0, otherIn = 0.0;
  double paints = 0.0, stickers = 0.0, hands = 0.0, edits = 0.0;
  int dailyClaims = 0, paintsBought = 0, stickersBought = 0, handsBought = 0;
  double In() const { return wins + multipliers + losses + daily + otherIn; }
  double Out() const { return paints + stickers + hands + edits; }
};

// The rewarded videos asked for, by what they were for.
inline const char* const kVideoPurposes[] = {"multiplier",   "second chance", "hint",
                                             "daily reward", "new hand",      "other"};
inline constexpr int kVideoPurposeCount = 6;

struct AskedFigures {
  int hints = 0, hintVideos = 0;
  int videos = 0, videosShown = 0;
  int byPurpose[kVideoPurposeCount] = {};
  int interstitials = 0;
};

struct RunFigures {
  std::vector<LevelFigures> levels;
  std::vector<MapFigures> maps;  // By map number.
  CoinFlow coins;
  AskedFigures asked;
  double startBalance = 0.0, endBalance = 0.0;
  int wins = 0, losses = 0, unfinished = 0;
  std::vector<std::string> problems;  // Where the journal and the bot's lines disagree.
};

// Joins the bot's finished levels with the journal's results in order (a map played twice
// shows twice) and figures the run.
RunFigures Figure(const BotRun& bot, const std::vector<JournalEvent>& journal);

// ---------------------------------------------------------------------------------------------
// Runs on the page.

struct Run {
  std::string dir;
  std::string label;      // "before" or "after".
  std::string skill;      // The skill setting's name ...
  std::string skillSpec;  // ... and its --autoplay-skill text.
  std::string content;    // What tables it played with.
  int levelsAsked = 0;
  int exitStatus = 0;
  RunFigures figures;
};

// A run directory holds run.json (label, skill, skillSpec, content, levels, exitStatus),
// bot.txt (the bot's output) and data/analytics/events.jsonl.
std::optional<Run> ReadRunDirectory(const std::string& dir, std::string* error);

// figures.json: every run's figures.
std::string FiguresJson(const std::vector<Run>& runs);

// Writes index.html and figures.json into `outDir`, and with `pictures` the gnuplot scripts
// (plots/*.gp) and the pictures they draw (gnuplot must be installed). False, with the reason,
// when something cannot be written or drawn.
bool WritePage(const std::vector<Run>& runs, const std::string& outDir, bool pictures,
               std::string* error);

}  // namespace App::Balance
