// The browser build's sound: browsers start audio suspended until the player touches the page.
#pragma once

namespace Engine::Platform {

// Resumes the OpenAL context's audio on every touch, click or key until it runs (some phones
// take only the end of a touch as the player's gesture). `Module.hgStatus.audio` tells its state.
void InstallWebAudioUnlock();

}  // namespace Engine::Platform
