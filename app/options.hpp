// The game executable's command line.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace App {

// How well the autoplay bot plays (`--autoplay-skill`).
struct AutoplaySkill {
  double offAim = 0.0;        // Share of shots whose aim is off ...
  double errorDegrees = 0.0;  // ... by this many degrees, in a random direction.
  double offers = -1.0;       // Share of levels whose offers it takes; below 0: every other one.
  unsigned seed = 1;          // The same seed plays the same run.
  // Workshop visits it makes with a bought hand or a slot whose edit is free (the tutorial's
  // visit, which it always follows, counts): the first takes the stencil, the second the spray
  // and stickers.
  int workshop = 2;
};

// Reads "off=0.25,error=6,offers=0.5,seed=7,workshop=1" (any of the keys, in any order) over
// `skill`; returns an error or "".
std::string ParseAutoplaySkill(const std::string& text, AutoplaySkill* skill);

struct Options {
  bool headless = false;
  float fps = 60.0f;
  bool fpsGiven = false;
  std::string dataDir;  // Empty: the engine's default.
  std::optional<double> seconds;
  std::optional<long long> frames;
  int width = 0, height = 0;  // 0: 540 x 960 in a window, 1080 x 1920 headless.
  bool offline = false;
  std::optional<double> now;  // Seconds since the epoch.
  std::string logFile;        // Empty: game.log in the data directory (not in the browser).
  bool verbose = false;       // Every log line on the terminal, not only warnings and errors.
  std::string recordAudio;    // A wave file the game's sound is recorded into; empty: none.
  std::string screenshotDir;
  std::string scriptFile;
  int autoplay = 0;  // Levels the bot plays; 0: no bot.
  AutoplaySkill autoplaySkill;
  bool autoplaySkillGiven = false;
  std::string contentDir;  // Replacement data tables; empty: the built-in ones.
  bool demo = false;       // The engine's demo scene instead of the game.
  int crowd = 0;           // Baked figures added to the demo scene.
  int msaa = -1;           // Multisampling's samples (0, 2 or 4); -1: the platform's choice.
  std::string demoScene;   // Which one: empty for the main demo, "paint" or "preview".
  bool gameScene = false;  // The framework's level run after the launch.
  bool devTools = false;   // The developers' overlay at home.
  // Pixels kept clear at the left, top, right and bottom edges; none when empty.
  std::optional<std::array<float, 4>> safeArea;
  bool help = false;

  int ScreenWidth() const { return width > 0 ? width : (headless ? 1080 : 540); }
  int ScreenHeight() const { return height > 0 ? height : (headless ? 1920 : 960); }
};

struct ParseResult {
  Options options;
  std::string error;  // Empty when the command line is good.
};

ParseResult ParseOptions(const std::vector<std::string>& args);
std::string UsageText(const std::string& program);

// Exit statuses of the executable.
inline constexpr int kExitBadArguments = 2;
inline constexpr int kExitScriptFailed = 3;
inline constexpr int kExitAutoplayFailed = 4;

}  // namespace App
