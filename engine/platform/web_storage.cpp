// Copies the data directory to IndexedDB after every change through the engine's file helpers.
#ifdef __EMSCRIPTEN__

#include "engine/platform/web_storage.hpp"

#include <emscripten/emscripten.h>

#include "engine/core/files.hpp"
#include "engine/core/log.hpp"

// Once a session: without the browser's storage (some private modes) every save would say it.
extern "C" EMSCRIPTEN_KEEPALIVE void hg_on_data_sync_failed() {
  static bool said = false;
  if (said) return;
  said = true;
  Engine::Log::Error(
      "Cannot store the data directory in the browser's storage; progress may be lost on reload");
}

namespace Engine::Platform {

namespace {

// One copy at a time (the file system refuses overlapping ones); a change during a copy asks for
// one more after it. Changes are copied once the current task is done, so that a whole atomic
// replacement goes together; when the page is hidden or left, after the game has saved for its
// pause, at once, as the page may not run again. The counters on Module.hgDataSync are for the
// page and its tests.
EM_JS(void, hg_install_data_sync, (), {
  var s = Module.hgDataSync =
      {running : false, again : false, timer : 0, dirty : false, done : 0, failed : 0};
  function run() {
    if (s.timer) clearTimeout(s.timer);
    s.timer = 0;
    s.running = true;
    s.again = false;
    s.dirty = false;
    FS.syncfs(
        false, function(e) {
          s.running = false;
          if (e) {
            s.failed++;
            console.error('IndexedDB sync failed:', e);
            _hg_on_data_sync_failed();
          } else {
            s.done++;
          }
          if (s.again) s.timer = setTimeout(run, 0);
        });
  }
  s.request = function(now) {
    if (Module.hgStorageMissing) {
      // Nothing to copy to; the game is told once, at its first save.
      if (!now && !s.told) {
        s.told = true;
        s.failed++;
        _hg_on_data_sync_failed();
      }
      return;
    }
    if (!now) s.dirty = true;
    if (!s.dirty) return;
    if (s.running) {
      s.again = true;
    } else if (now) {
      run();
    } else if (!s.timer) {
      s.timer = setTimeout(run, 0);
    }
  };
  // On the window, so these run after the document's listener that pauses the game.
  window.addEventListener(
      'visibilitychange', function() {
        if (document.hidden) s.request(true);
      });
  window.addEventListener(
      'pagehide', function() { s.request(true); });
});

EM_JS(void, hg_request_data_sync, (), { Module.hgDataSync.request(false); });

std::string& DataDir() {
  static std::string dir;
  return dir;
}

void OnChange(const std::string& path) {
  const std::string& dir = DataDir();
  if (path.compare(0, dir.size(), dir) != 0) return;
  if (path.size() > dir.size() && path[dir.size()] != '/' && dir.back() != '/') return;
  hg_request_data_sync();
}

}  // namespace

void InstallWebStorageSync(const std::string& dataDir) {
  DataDir() = dataDir;
  hg_install_data_sync();
  Files::SetChangeHook(OnChange);
}

}  // namespace Engine::Platform

#endif  // __EMSCRIPTEN__
