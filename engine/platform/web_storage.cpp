// Copies the data directory to IndexedDB after every change through the engine's file helpers.
#ifdef __EMSCRIPTEN__

#include "engine/platform/web_storage.hpp"

#include <emscripten/emscripten.h>

#include "engine/core/files.hpp"
#include "engine/core/log.hpp"

extern "C" EMSCRIPTEN_KEEPALIVE void hg_on_data_sync_failed() {
  Engine::Log::Error(
      "Cannot store the data directory in the browser's storage; progress may be lost on reload");
}

namespace Engine::Platform {

namespace {

// One copy at a time (the file system refuses overlapping ones); a change during a copy asks for
// one more after it. The counters are on Module.hgDataSync for the page and its tests.
EM_JS(void, hg_request_data_sync, (), {
  var s = Module.hgDataSync;
  if (!s)
    s = Module.hgDataSync = {running : false, again : false, queued : false, done : 0, failed : 0};
  if (s.running) {
    s.again = true;
    return;
  }
  if (s.queued) return;
  s.queued = true;
  setTimeout(
      function run() {
        s.queued = false;
        s.running = true;
        s.again = false;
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
              if (s.again) {
                s.again = false;
                s.queued = true;
                setTimeout(run, 0);
              }
            });
      },
      0);
});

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
  Files::SetChangeHook(OnChange);
}

}  // namespace Engine::Platform

#endif  // __EMSCRIPTEN__
