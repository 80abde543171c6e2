// The OpenAL audio backend: the sound device when one opens.
#pragma once

#include <memory>

#include "engine/audio/audio.hpp"

namespace Engine::Platform {

// The device backend, or null (with the reason logged) when no device or context opens.
std::unique_ptr<IAudioBackend> CreateOpenALAudioBackend();

// The device backend when a device opens, else the silent one; logs which it chose.
std::unique_ptr<IAudioBackend> CreateAudioBackend();

}  // namespace Engine::Platform
