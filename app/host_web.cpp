// The browser host's loop: one frame per animation frame of the page (emscripten's main loop),
// the data directory on the browser's storage, and the game's state published to the page.
#ifdef __EMSCRIPTEN__

#include <emscripten/emscripten.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/host.hpp"
#include "app/script.hpp"
#include "engine/core/core.hpp"
#include "engine/platform/web_audio.hpp"
#include "engine/platform/web_status.hpp"
#include "engine/platform/web_storage.hpp"
#include "engine/platform/web_window.hpp"

namespace App {

using namespace Engine;

namespace {

struct Loop {
  Host* host = nullptr;
  World* world = nullptr;
  ScriptDriver* script = nullptr;
  long long frames = 0;
  double lastStep = -1.0;
};

Loop g_loop;

// hgStatus.locate(name): where on the page a tap on that element or object lands, or null.
EM_JS(void, hg_install_locate, (), {
  Module.hgStatus.locate = function(name) {
    stringToUTF8(name, _hg_locate_name(), 512);
    var p = _hg_locate() >> 3;
    return HEAPF64[p] ? {x : HEAPF64[p + 1], y : HEAPF64[p + 2]} : null;
  };
});

// A new tab on the address; the page keeps no hold on it.
EM_JS(void, hg_open_url, (const char* url), {
  window.open(UTF8ToString(url), '_blank', 'noopener');
});

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE char* hg_locate_name() {
  static char name[512];
  return name;
}

// {found, x, y} in the page's CSS pixels.
extern "C" EMSCRIPTEN_KEEPALIVE const double* hg_locate() {
  static double out[3];
  out[0] = 0.0;
  Vector2 pixels;
  std::string why;
  Platform::Window* window = g_loop.host != nullptr ? g_loop.host->GetWindow() : nullptr;
  if (window == nullptr || !ScriptDriver::ScreenPointOf(hg_locate_name(), &pixels, &why))
    return out;  // Polled until the element shows: the reason would only fill the log.
  window->ToPage(pixels.x, pixels.y, &out[1], &out[2]);
  out[0] = 1.0;
  return out;
}

void ApplyPlatformDefaults(Options& options) {
  if (options.dataDir.empty()) options.dataDir = Platform::kWebDataDir;
}

void Host::StartPlatform() {
  Platform::InstallWebStatus();
  Platform::InstallWebAudioUnlock();
  hg_install_locate();
  Application::SetUrlOpener([](const std::string& url) {
    hg_open_url(url.c_str());
    return true;
  });
  const std::string& dir = Application::PersistentDataPath();
  // web/pre.js has loaded the folder from the browser's storage before main.
  std::error_code ec;
  std::vector<std::string> files;
  for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    if (it->is_regular_file(ec))
      files.push_back(std::filesystem::relative(it->path(), dir).string());
  std::sort(files.begin(), files.end());
  std::string names;
  for (size_t i = 0; i < files.size() && i < 10; ++i)
    names += (i ? ", " : " (") + files[i];
  if (!files.empty()) names += files.size() > 10 ? ", ...)" : ")";
  Log::Info("Data directory " + dir + ": " + std::to_string(files.size()) +
            " files kept by the browser" + names);
  Platform::InstallWebStorageSync(dir);
}

// The page's animation frames come at the display's rate; slower targets skip some of them.
void Host::PaceFrame() {}

int Host::Run(World& world, ScriptDriver* script) {
  Loop& loop = g_loop;
  loop = Loop{this, &world, script};
  emscripten_set_main_loop_arg(
      [](void* arg) {
        auto* l = static_cast<Loop*>(arg);
        if (int target = Application::TargetFrameRate(); target > 0 && l->lastStep >= 0.0) {
          // Three quarters of the interval is enough: animation frames come with some jitter,
          // and 60 on a 60 Hz display must drop none, while 60 on 120 Hz takes every second.
          const double now = emscripten_get_now() / 1000.0;
          if (now - l->lastStep < 0.75 / target) return;
        }
        const double began = emscripten_get_now();
        l->lastStep = began / 1000.0;
        const bool going = l->host->Frame(*l->world);
        ++l->frames;
        Platform::PublishWebFrame(Time::FrameCount(), emscripten_get_now() - began);
        const bool limitReached = going && l->host->LimitReached(l->frames);
        if (going && !limitReached) return;
        emscripten_cancel_main_loop();
        const int code = l->host->Finish(*l->world, l->script, limitReached);
        Log::Info("The game has stopped with status " + std::to_string(code));
        Platform::PublishWebStopped(code);
      },
      &loop, 0, 1);
  return 0;  // Not reached: the main loop above does not return here.
}

}  // namespace App

#endif  // __EMSCRIPTEN__
