// The game executable's command line: "--name value" or "--name=value", checked strictly so a
// mistyped option or value stops the run instead of being ignored.
#include "app/options.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <functional>
#include <map>

#include "engine/core/clock.hpp"

namespace App {

namespace {

bool ParseDouble(const std::string& text, double* out) {
  if (text.empty()) return false;
  size_t used = 0;
  try {
    *out = std::stod(text, &used);
  } catch (...) {
    return false;
  }
  return used == text.size() && std::isfinite(*out);
}

bool ParseInt(const std::string& text, long long* out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, *out);
  return !text.empty() && ec == std::errc() && ptr == end;
}

}  // namespace

std::string ParseAutoplaySkill(const std::string& text, AutoplaySkill* skill) {
  AutoplaySkill s = *skill;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t comma = std::min(text.find(',', start), text.size());
    const std::string item = text.substr(start, comma - start);
    start = comma + 1;
    const size_t eq = item.find('=');
    if (eq == std::string::npos) return "each item needs KEY=VALUE ('" + item + "')";
    const std::string key = item.substr(0, eq), value = item.substr(eq + 1);
    double v = 0;
    long long n = 0;
    if (key == "off" || key == "offers") {
      if (!ParseDouble(value, &v) || v < 0 || v > 1) return key + " needs a share from 0 to 1";
      (key == "off" ? s.offAim : s.offers) = v;
    } else if (key == "error") {
      if (!ParseDouble(value, &v) || v < 0 || v > 45) return "error needs degrees from 0 to 45";
      s.errorDegrees = v;
    } else if (key == "seed") {
      if (!ParseInt(value, &n) || n < 0 || n > 0xffffffffLL)
        return "seed needs a whole number from 0 to 4294967295";
      s.seed = static_cast<unsigned>(n);
    } else if (key == "workshop") {
      if (!ParseInt(value, &n) || n < 0 || n > 2) return "workshop needs 0, 1 or 2 visits";
      s.workshop = static_cast<int>(n);
    } else {
      return "unknown key '" + key + "' (off, error, offers, seed, workshop)";
    }
  }
  *skill = s;
  return "";
}

ParseResult ParseOptions(const std::vector<std::string>& args) {
  ParseResult r;
  Options& o = r.options;
  using Setter = std::function<std::string(const std::string&)>;  // Returns an error or "".
  const std::map<std::string, Setter> valued = {
      {"--fps",
       [&](const std::string& v) -> std::string {
         double fps = 0;
         if (!ParseDouble(v, &fps) || fps < 1 || fps > 1000)
           return "--fps needs frames a second from 1 to 1000";
         o.fps = static_cast<float>(fps);
         o.fpsGiven = true;
         return "";
       }},
      {"--data-dir",
       [&](const std::string& v) -> std::string {
         if (v.empty()) return "--data-dir needs a directory";
         o.dataDir = v;
         return "";
       }},
      {"--seconds",
       [&](const std::string& v) -> std::string {
         double s = 0;
         if (!ParseDouble(v, &s) || s <= 0) return "--seconds needs a number of seconds above 0";
         o.seconds = s;
         return "";
       }},
      {"--frames",
       [&](const std::string& v) -> std::string {
         long long n = 0;
         if (!ParseInt(v, &n) || n <= 0) return "--frames needs a whole number above 0";
         o.frames = n;
         return "";
       }},
      {"--size",
       [&](const std::string& v) -> std::string {
         const size_t x = v.find('x');
         long long w = 0, h = 0;
         if (x == std::string::npos || !ParseInt(v.substr(0, x), &w) ||
             !ParseInt(v.substr(x + 1), &h) || w < 16 || h < 16 || w > 16384 || h > 16384)
           return "--size needs WIDTHxHEIGHT in pixels, each from 16 to 16384 (for example "
                  "1080x1920)";
         o.width = static_cast<int>(w);
         o.height = static_cast<int>(h);
         return "";
       }},
      {"--safe-area",
       [&](const std::string& v) -> std::string {
         std::array<long long, 4> edges{};
         size_t from = 0;
         for (size_t k = 0; k < edges.size(); ++k) {
           const size_t comma = k + 1 < edges.size() ? v.find(',', from) : v.size();
           if (comma == std::string::npos || !ParseInt(v.substr(from, comma - from), &edges[k]) ||
               edges[k] < 0 || edges[k] > 16384)
             return "--safe-area needs LEFT,TOP,RIGHT,BOTTOM in pixels from 0 to 16384 (for "
                    "example 0,132,0,102)";
           from = comma + 1;
         }
         o.safeArea = {static_cast<float>(edges[0]), static_cast<float>(edges[1]),
                       static_cast<float>(edges[2]), static_cast<float>(edges[3])};
         return "";
       }},
      {"--now",
       [&](const std::string& v) -> std::string {
         o.now = Engine::UtcClock::ParseIso8601(v);
         if (!o.now)
           return "--now needs a UTC time as YYYY-MM-DDTHH:MM:SSZ (for example "
                  "2024-12-31T23:59:00Z)";
         return "";
       }},
      {"--log",
       [&](const std::string& v) -> std::string {
         if (v.empty()) return "--log needs a file";
         o.logFile = v;
         return "";
       }},
      {"--record-audio",
       [&](const std::string& v) -> std::string {
#ifdef __EMSCRIPTEN__
         (void)v;
         return "--record-audio is not available in the browser";
#else
         if (v.empty()) return "--record-audio needs a file";
         o.recordAudio = v;
         return "";
#endif
       }},
      {"--screenshot-dir",
       [&](const std::string& v) -> std::string {
         if (v.empty()) return "--screenshot-dir needs a directory";
         o.screenshotDir = v;
         return "";
       }},
      {"--content",
       [&](const std::string& v) -> std::string {
         if (v.empty()) return "--content needs a directory";
         o.contentDir = v;
         return "";
       }},
      {"--script",
       [&](const std::string& v) -> std::string {
         if (v.empty()) return "--script needs a file";
         o.scriptFile = v;
         return "";
       }},
      {"--crowd",
       [&](const std::string& v) -> std::string {
         long long n = 0;
         if (!ParseInt(v, &n) || n < 0 || n > 20000)
           return "--crowd needs a number of figures from 0 to 20000";
         o.crowd = static_cast<int>(n);
         return "";
       }},
      {"--msaa",
       [&](const std::string& v) -> std::string {
         long long n = 0;
         if (!ParseInt(v, &n) || (n != 0 && n != 2 && n != 4))
           return "--msaa needs 0, 2 or 4 samples";
         o.msaa = static_cast<int>(n);
         return "";
       }},
      {"--autoplay",
       [&](const std::string& v) -> std::string {
         long long n = 0;
         if (!ParseInt(v, &n) || n <= 0 || n > 100000)
           return "--autoplay needs a number of levels from 1 to 100000";
         o.autoplay = static_cast<int>(n);
         return "";
       }},
      {"--autoplay-skill",
       [&](const std::string& v) -> std::string {
         if (std::string err = ParseAutoplaySkill(v, &o.autoplaySkill); !err.empty())
           return "--autoplay-skill: " + err;
         o.autoplaySkillGiven = true;
         return "";
       }},
  };

  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i], value;
    bool inlineValue = false;
    if (size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
      inlineValue = true;
    }
    if (name == "--demo" && inlineValue) {
      if (value != "paint" && value != "preview") {
        r.error =
            "--demo takes no value, =paint for the mesh-painting demo or =preview for the "
            "render-to-texture demo, not '" +
            value + "'";
        return r;
      }
      o.demo = true;
      o.demoScene = value;
      continue;
    }
    if (name == "--headless" || name == "--offline" || name == "--demo" || name == "--help" ||
        name == "-h" || name == "--game-scene" || name == "--dev-tools" || name == "--verbose") {
      if (inlineValue) {
        r.error = name + " takes no value";
        return r;
      }
      if (name == "--headless") o.headless = true;
      if (name == "--offline") o.offline = true;
      if (name == "--demo") o.demo = true;
      if (name == "--game-scene") o.gameScene = true;
      if (name == "--dev-tools") o.devTools = true;
      if (name == "--verbose") o.verbose = true;
      if (name == "--help" || name == "-h") o.help = true;
      continue;
    }
    auto it = valued.find(name);
    if (it == valued.end()) {
      r.error = "unknown option '" + args[i] + "'";
      return r;
    }
    if (!inlineValue) {
      if (i + 1 >= args.size()) {
        r.error = name + " needs a value";
        return r;
      }
      value = args[++i];
    }
    if (std::string err = it->second(value); !err.empty()) {
      r.error = err + ", not '" + value + "'";
      return r;
    }
  }
  if (o.crowd > 0 && (!o.demo || !o.demoScene.empty()))
    r.error = "--crowd fills the demo scene: it needs --demo";
  return r;
}

std::string UsageText(const std::string& program) {
  return "Usage: " + program +
         " [options]\n"
         "The hand-grab game: a window by default.\n"
         "\n"
         "  --headless             run without a window on the simulated clock, as fast as it can\n"
         "  --fps N                frames a second of the simulated clock (default 60); in a "
         "window,\n"
         "                         the target frame rate\n"
         "  --data-dir DIR         the persistent-data directory (default: the XDG data "
         "directory)\n"
         "  --seconds S            stop after S seconds of game time\n"
         "  --frames N             stop after N frames\n"
         "  --size WxH             window or headless screen size in pixels\n"
         "                         (default 540x960 in a window, 1080x1920 headless)\n"
         "  --offline              report no internet reachability\n"
         "  --now YYYY-MM-DDTHH:MM:SSZ\n"
         "                         the UTC time the game's clock starts from\n"
         "  --log FILE             write every log line, with its level, to FILE (default:\n"
         "                         game.log in the data directory)\n"
         "  --verbose              print every log line on the terminal too (by default it\n"
         "                         shows only warnings and errors)\n"
         "  --record-audio FILE    record what the game sounds like into FILE (a wave file): the\n"
         "                         mix of the silent backend when headless, OpenAL Soft's in a\n"
         "                         window\n"
         "  --screenshot-dir DIR   where screenshots are written (default: the current directory)\n"
         "  --script FILE          run the steps of a JSON-lines script\n"
         "  --autoplay N           a bot plays N levels through the touch input, prints a line\n"
         "                         for each and a summary, and quits (the game's own log then\n"
         "                         shows only warnings and errors; --log keeps all of it)\n"
         "  --autoplay-skill off=S,error=D,offers=S,seed=N,workshop=W\n"
         "                         how the bot plays: a share S of its shots aimed D degrees off,\n"
         "                         the offers taken on a share S of the levels (default: every\n"
         "                         other level), N seeds its choices, W workshop visits (0 to 2,\n"
         "                         default 2: a stencil, then spray and stickers) with a bought\n"
         "                         hand or one whose edit is free\n"
         "  --content DIR          data tables (ads.json, ...) found in DIR replace the built-in\n"
         "                         ones\n"
         "  --remote-config FILE   the remote configuration's server file (JSON of key to text);\n"
         "                         the values it serves are activated for the next start\n"
         "  --safe-area L,T,R,B    pixels kept clear at the screen's left, top, right and bottom\n"
         "                         edges, as a phone with a notch reports them\n"
         "  --game-scene           after the launch, play the framework's level run\n"
         "                         (\"GameScene\") instead of opening home\n"
         "  --dev-tools            show the developers' overlay at home (the level run, its\n"
         "                         level list and the key-value store's entries)\n"
         "  --msaa N               multisampling with N samples (0, 2 or 4) instead of the\n"
         "                         platform's choice\n"
         "  --demo                 open the engine's demo scene instead of the game\n"
         "  --crowd N              with --demo: N more figures drawn from their baked\n"
         "                         animation (the instanced crowd)\n"
         "  --demo=paint           open the mesh-painting demo scene instead\n"
         "  --demo=preview         open the render-to-texture demo scene instead\n"
         "  --help                 show this text\n"
         "\n"
         "Exit status: 0 when the game ends, 2 for bad arguments, 3 when a script step fails,\n"
         "4 when the autoplay bot fails (a level unfinished in time, an error logged).\n";
}

}  // namespace App
