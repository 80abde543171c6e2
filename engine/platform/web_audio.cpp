// Starting the browser's audio on the player's gesture, for emscripten's OpenAL.
#ifdef __EMSCRIPTEN__

#include "engine/platform/web_audio.hpp"

#include <emscripten/emscripten.h>

namespace Engine::Platform {

namespace {

EM_JS(void, hg_audio_install_unlock, (), {
  function context() {
    return typeof AL != 'undefined' && AL.currentCtx ? AL.currentCtx.audioCtx : null;
  }
  function unlock() {
    var ctx = context();
    if (ctx && ctx.state == 'suspended') ctx.resume();
  }
  [ 'touchend', 'mouseup', 'keydown' ].forEach(
      function(name) { document.addEventListener(name, unlock, true); });
  Module.hgStatus = Module.hgStatus || {};
  Object.defineProperty(Module.hgStatus, 'audio', {
    get : function() {
      var ctx = context();
      return ctx ? ctx.state : 'none';
    },
    configurable : true
});
});

}  // namespace

void InstallWebAudioUnlock() {
  hg_audio_install_unlock();
}

}  // namespace Engine::Platform

#endif  // __EMSCRIPTEN__
