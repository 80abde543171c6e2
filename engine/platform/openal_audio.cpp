// The OpenAL audio backend: one buffer per clip, a pool of sources as voices, the listener's gain.
// NOTE: Sounds are not positioned; every source plays relative to the listener at its position.
#include "engine/platform/openal_audio.hpp"

#include <AL/al.h>
#include <AL/alc.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/log.hpp"

namespace Engine::Platform {

namespace {

constexpr size_t kMaxSources = 32;

class OpenALBackend final : public IAudioBackend {
 public:
  OpenALBackend(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {}

  ~OpenALBackend() override {
    for (const Voice& v : voices_)
      alSourceStop(v.source);
    if (!sources_.empty()) alDeleteSources(static_cast<ALsizei>(sources_.size()), sources_.data());
    for (const auto& [id, buffer] : buffers_)
      alDeleteBuffers(1, &buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
  }

  const char* Name() const override { return "OpenAL"; }

  uint32_t Start(const AudioClip& clip, float volume, bool loop) override {
    if (clip.SampleCount() == 0 || clip.SampleRate() <= 0) return 0;
    ALuint buffer = BufferOf(clip);
    if (buffer == 0) return 0;
    ALuint source = FreeSource();
    if (source == 0) return 0;
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(source, AL_GAIN, volume);
    alSourcePlay(source);
    if (paused_) alSourcePause(source);
    const uint32_t id = nextId_++;
    voices_.push_back({id, source, clip.Id(), loop});
    return id;
  }

  void Stop(uint32_t voice) override {
    for (size_t i = 0; i < voices_.size(); ++i)
      if (voices_[i].id == voice) {
        Release(i);
        return;
      }
  }

  void SetVolume(uint32_t voice, float volume) override {
    if (const Voice* v = Find(voice)) alSourcef(v->source, AL_GAIN, volume);
  }

  bool IsPlaying(uint32_t voice) const override {
    const Voice* v = Find(voice);
    if (v == nullptr) return false;
    ALint state = AL_STOPPED;
    alGetSourcei(v->source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING || state == AL_PAUSED;
  }

  void SetMasterVolume(float volume) override { alListenerf(AL_GAIN, volume); }

  void SetPaused(bool paused) override {
    if (paused == paused_) return;
    paused_ = paused;
    for (const Voice& v : voices_)
      paused ? alSourcePause(v.source) : alSourcePlay(v.source);
  }

  void Update(float /*realDeltaSeconds*/) override {
    for (size_t i = voices_.size(); i-- > 0;)
      if (!IsPlaying(voices_[i].id)) Release(i);
  }

  void ReleaseClip(uint64_t clipId) override {
    for (size_t i = voices_.size(); i-- > 0;)
      if (voices_[i].clipId == clipId) Release(i);
    if (auto it = buffers_.find(clipId); it != buffers_.end()) {
      alDeleteBuffers(1, &it->second);
      buffers_.erase(it);
    }
  }

 private:
  struct Voice {
    uint32_t id;
    ALuint source;
    uint64_t clipId;
    bool loop;
  };

  const Voice* Find(uint32_t id) const {
    for (const Voice& v : voices_)
      if (v.id == id) return &v;
    return nullptr;
  }

  void Release(size_t index) {
    ALuint source = voices_[index].source;
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    voices_.erase(voices_.begin() + static_cast<std::ptrdiff_t>(index));
  }

  ALuint BufferOf(const AudioClip& clip) {
    if (auto it = buffers_.find(clip.Id()); it != buffers_.end()) return it->second;
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, clip.Samples().data(),
                 static_cast<ALsizei>(clip.Samples().size() * sizeof(int16_t)), clip.SampleRate());
    if (ALenum err = alGetError(); err != AL_NO_ERROR) {
      Log::Error("Audio: cannot upload the clip '" + clip.GetName() + "' (OpenAL error " +
                 std::to_string(err) + ")");
      alDeleteBuffers(1, &buffer);
      return 0;
    }
    buffers_[clip.Id()] = buffer;
    return buffer;
  }

  // A source no voice uses; a new one while the pool is not full; else the oldest one-shot's.
  ALuint FreeSource() {
    for (ALuint s : sources_) {
      bool used = false;
      for (const Voice& v : voices_)
        used = used || v.source == s;
      if (!used) return s;
    }
    if (sources_.size() < kMaxSources) {
      alGetError();
      ALuint s = 0;
      alGenSources(1, &s);
      if (alGetError() == AL_NO_ERROR) {
        sources_.push_back(s);
        return s;
      }
    }
    for (size_t i = 0; i < voices_.size(); ++i)
      if (!voices_[i].loop) {
        ALuint s = voices_[i].source;
        Release(i);
        return s;
      }
    return 0;
  }

  ALCdevice* device_;
  ALCcontext* context_;
  std::vector<ALuint> sources_;
  std::unordered_map<uint64_t, ALuint> buffers_;
  std::vector<Voice> voices_;  // Oldest first.
  uint32_t nextId_ = 1;
  bool paused_ = false;
};

}  // namespace

std::unique_ptr<IAudioBackend> CreateOpenALAudioBackend() {
  ALCdevice* device = alcOpenDevice(nullptr);
  if (device == nullptr) {
    Log::Info("Audio: no sound device opens");
    return nullptr;
  }
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (context == nullptr || alcMakeContextCurrent(context) == ALC_FALSE) {
    Log::Warning("Audio: the sound device opened but no OpenAL context could be made");
    if (context != nullptr) alcDestroyContext(context);
    alcCloseDevice(device);
    return nullptr;
  }
  return std::make_unique<OpenALBackend>(device, context);
}

std::unique_ptr<IAudioBackend> CreateAudioBackend() {
  if (auto backend = CreateOpenALAudioBackend()) {
    Log::Info("Audio: OpenAL");
    return backend;
  }
  Log::Info("Audio: silent");
  return std::make_unique<SilentAudioBackend>();
}

}  // namespace Engine::Platform
