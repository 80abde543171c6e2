// The game executable: parses the command line, makes the world, installs the engine's device
// backends, then hands over to the content's entry point.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/autoplay.hpp"
#include "app/host.hpp"
#include "app/options.hpp"
#include "app/script.hpp"
#include "content/data_files.hpp"
#include "content/demo/demo.hpp"
#include "content/game/game.hpp"
#include "engine/core/core.hpp"
#include "engine/services/services.hpp"

int main(int argc, char** argv) {
  const std::string program = argc > 0 ? argv[0] : "game";
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  // The device services' own options go to them first.
  if (std::string error; !Engine::Services::ConsumeServiceArguments(args, &error)) {
    std::fprintf(stderr, "%s: %s (see --help)\n", program.c_str(), error.c_str());
    return App::kExitBadArguments;
  }
  App::ParseResult parsed = App::ParseOptions(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "%s: %s (see --help)\n", program.c_str(), parsed.error.c_str());
    return App::kExitBadArguments;
  }
  App::Options& options = parsed.options;
  App::ApplyPlatformDefaults(options);
  if (options.help) {
    std::fputs(App::UsageText(program).c_str(), stdout);
    return 0;
  }
  if (std::string error = App::ApplyOptions(options); !error.empty()) {
    std::fprintf(stderr, "%s: %s\n", program.c_str(), error.c_str());
    return App::kExitBadArguments;
  }

  // Made before the world, so it outlives the frame hook it installs there.
  std::unique_ptr<App::ScriptDriver> script;
  if (!options.scriptFile.empty()) {
    if (!Engine::Files::Exists(options.scriptFile)) {
      std::fprintf(stderr, "%s: the script '%s' does not exist\n", program.c_str(),
                   options.scriptFile.c_str());
      return App::kExitBadArguments;
    }
    std::string error;
    script = App::ScriptDriver::Load(options.scriptFile, &error);
    if (!script) {
      Engine::Log::Error(error);
      return App::kExitScriptFailed;
    }
    // A run with nothing to do would never end headless.
    if (script->Steps().empty()) {
      std::fprintf(stderr, "%s: the script '%s' has no steps\n", program.c_str(),
                   options.scriptFile.c_str());
      return App::kExitBadArguments;
    }
    script->SetScreenshotDir(options.screenshotDir);
  }

  std::unique_ptr<App::Autoplay> autoplay;
  if (options.autoplaySkillGiven && options.autoplay <= 0) {
    std::fprintf(stderr, "%s: --autoplay-skill needs --autoplay N\n", program.c_str());
    return App::kExitBadArguments;
  }
  if (options.autoplay > 0) {
    if (script) {
      std::fprintf(stderr, "%s: --autoplay and --script cannot run together\n", program.c_str());
      return App::kExitBadArguments;
    }
    App::AutoplaySettings settings;
    settings.levels = options.autoplay;
    settings.skill = options.autoplaySkill;
    autoplay = std::make_unique<App::Autoplay>(settings);
    // The bot's lines are the output, beside the warnings and errors; with --verbose the log
    // prints them among every other line, once.
    if (options.verbose) autoplay->SetOutput(nullptr);
  }

  Engine::World world;
  App::Host host(options);
  if (std::string error; !host.Start(world, &error)) {
    std::fprintf(stderr, "%s: %s (try --headless)\n", program.c_str(), error.c_str());
    return 1;
  }
#ifndef __EMSCRIPTEN__
  if (!options.headless && !options.verbose && options.logFile.empty())
    std::fprintf(stderr, "%s: the log is in %s (--verbose prints it here too)\n", program.c_str(),
                 App::DefaultLogFile().c_str());
#endif
  if (script) script->Install(world);
  if (autoplay) autoplay->Install(world);
  if (options.demo) {
    if (options.demoScene == "paint")
      Content::Demo::StartPaint();
    else if (options.demoScene == "preview")
      Content::Demo::StartPreview();
    else
      Content::Demo::Start(options.crowd);
  } else {
    Content::Data::SetOverrideDirectory(options.contentDir);
    Content::Game::StartOptions start;
    start.developerTools = options.devTools;
    start.levelRun = options.gameScene;
    Content::Game::Start(start);
  }
  const int status = host.Run(world, script.get());
  return autoplay ? autoplay->Finish(status) : status;
}
