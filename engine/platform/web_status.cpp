// The game's state for the page: frame count and recent log lines on Module.hgStatus.
#ifdef __EMSCRIPTEN__

#include "engine/platform/web_status.hpp"

#include <emscripten/emscripten.h>

#include <string>

#include "engine/core/log.hpp"

namespace Engine::Platform {

namespace {

EM_JS(void, hg_status_init, (), {
  Module.hgStatus =
      Module.hgStatus || {frames : 0, frameMs : 0, log : [], stopped : false, exitCode : 0};
});

EM_JS(void, hg_status_log, (int level, const char* text), {
  var s = Module.hgStatus;
  s.log.push((level == 2 ? "error: " : level == 1 ? "warning: " : "") + UTF8ToString(text));
  if (s.log.length > 200) s.log.splice(0, s.log.length - 200);
});

EM_JS(void, hg_status_frame, (double frames, double frameMs), {
  Module.hgStatus.frames = frames;
  Module.hgStatus.frameMs = frameMs;
});

EM_JS(void, hg_status_stopped, (int code), {
  Module.hgStatus.stopped = true;
  Module.hgStatus.exitCode = code;
});

}  // namespace

void InstallWebStatus() {
  hg_status_init();
  Log::AddSink([](LogLevel level, std::string_view message) {
    hg_status_log(static_cast<int>(level), std::string(message).c_str());
  });
}

void PublishWebFrame(long long frameCount, double frameMs) {
  hg_status_frame(static_cast<double>(frameCount), frameMs);
}

void PublishWebStopped(int exitCode) {
  hg_status_stopped(exitCode);
}

}  // namespace Engine::Platform

#endif  // __EMSCRIPTEN__
