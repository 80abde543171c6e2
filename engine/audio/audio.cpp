// Audio: clips, the silent backend, the installed backend with the listener's settings, sources.
#include "engine/audio/audio.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/core/files.hpp"

#include "engine/core/time.hpp"
#include "engine/core/world.hpp"

namespace Engine {

namespace {

struct AudioState {
  std::unique_ptr<IAudioBackend> backend = std::make_unique<SilentAudioBackend>();
  float volume = 1.0f;
  bool paused = false;
};

// Never freed: clips held by statics may outlive everything else at exit.
AudioState& State() {
  static AudioState* state = new AudioState();
  return *state;
}

// Atomic, so clips built on different threads still get distinct ids; ReleaseClip relies on them
// to find a clip's voices.
std::atomic<uint64_t> g_nextClipId{1};

// Advances the backend once a frame in every world that plays sound.
struct AudioModule : WorldModule {
  AudioModule() {
    // Unscaled time keeps sound running at its own pace when game time is slowed; pausing sound is
    // a separate flag. State() is read on every call, so a newly installed backend is picked up.
    World::Get().AddSystem(FramePhase::EndOfFrame,
                           [] { State().backend->Update(Time::UnscaledDeltaTime()); });
  }
};

void EnsureModule() {
  World::Get().GetModule<AudioModule>();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Clips.

AudioClip::AudioClip(std::string name, int sampleRate, std::vector<int16_t> samples)
    : name_(std::move(name)),
      sampleRate_(std::max(0, sampleRate)),
      samples_(std::move(samples)),
      id_(g_nextClipId++) {}

// Only stores the function; no samples are produced here.
AudioClip::AudioClip(std::string name, int sampleRate, std::function<std::vector<int16_t>()> make)
    : name_(std::move(name)),
      sampleRate_(std::max(0, sampleRate)),
      make_(std::move(make)),
      id_(g_nextClipId++) {}

AudioClip::~AudioClip() {
  // Voices hold a raw pointer to their clip, so they must be gone before its samples are.
  State().backend->ReleaseClip(id_);
}

// ---------------------------------------------------------------------------------------------
// The silent backend.

uint32_t SilentAudioBackend::Start(const AudioClip& clip, float volume, bool loop) {
  // A clip with no samples or no rate gets no voice.
  if (clip.SampleCount() == 0 || clip.SampleRate() <= 0) return 0;
  const uint32_t id = nextId_++;
  voices_.push_back({id, clip.Id(), clip.GetName(), clip.Length(), 0.0f, volume, loop, &clip, 0.0});
  return id;
}

void SilentAudioBackend::Stop(uint32_t voice) {
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                               [voice](const Voice& v) { return v.id == voice; }),
                voices_.end());
}

void SilentAudioBackend::SetVolume(uint32_t voice, float volume) {
  for (Voice& v : voices_)
    if (v.id == voice) v.volume = volume;
}

bool SilentAudioBackend::IsPlaying(uint32_t voice) const {
  return voice != 0 && std::any_of(voices_.begin(), voices_.end(),
                                   [voice](const Voice& v) { return v.id == voice; });
}

void SilentAudioBackend::StartRecording(int sampleRate) {
  recordRate_ = std::max(1, sampleRate);
  recording_.clear();
  recordDue_ = 0.0;
}

void SilentAudioBackend::Mix(float seconds) {
  // The fraction of a sample left over is carried to the next call, so the recording doesn't
  // drift. At 1000 Hz, steps of 0.0625 s are 62.5 samples each and yield 62, then 63.
  recordDue_ += static_cast<double>(seconds) * recordRate_;
  const auto count = static_cast<size_t>(recordDue_);
  recordDue_ -= static_cast<double>(count);
  const size_t from = recording_.size();
  // Silence is appended before the pause check, so a paused stretch still takes up its time in the
  // recording.
  recording_.resize(from + count, 0.0f);
  if (paused_) return;
  for (Voice& v : voices_) {
    if (v.clip == nullptr) continue;
    const std::vector<int16_t>& pcm = v.clip->Samples();
    // Clip samples to advance per recorded sample: a 22050 Hz clip recorded at 44100 Hz steps by
    // 0.5, so each sample is used twice.
    const double step = static_cast<double>(v.clip->SampleRate()) / recordRate_;
    const float gain = v.volume * master_ / 32768.0f;
    for (size_t i = 0; i < count; ++i) {
      auto at = static_cast<size_t>(v.cursor);
      if (at >= pcm.size()) {
        if (!v.loop) break;
        // Subtracting the length instead of resetting to zero keeps the fraction: with 100
        // samples, a cursor at 100.5 continues at 0.5.
        v.cursor -= static_cast<double>(pcm.size());
        at = static_cast<size_t>(v.cursor);
      }
      recording_[from + i] += pcm[at] * gain;
      v.cursor += step;
    }
  }
}

void SilentAudioBackend::Update(float realDeltaSeconds) {
  // Mixing comes before expiry, so a voice ending in this frame still gets its last samples
  // recorded.
  if (recordRate_ > 0) Mix(realDeltaSeconds);
  if (paused_) return;
  for (Voice& v : voices_)
    v.played += realDeltaSeconds;
  // Looping voices never expire by age; they go only through Stop or ReleaseClip.
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                               [](const Voice& v) { return !v.loop && v.played >= v.length; }),
                voices_.end());
}

void SilentAudioBackend::ReleaseClip(uint64_t clipId) {
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                               [clipId](const Voice& v) { return v.clipId == clipId; }),
                voices_.end());
}

bool WriteWaveFile(const std::string& path, const std::vector<float>& samples, int sampleRate) {
  std::string out;
  // Writes the low byte first, as WAVE requires, whatever the machine's byte order.
  auto put = [&out](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
      out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  const auto data = static_cast<uint32_t>(samples.size() * 2);
  out += "RIFF";
  // The size counts what follows this field: 36 header bytes plus the data. 1000 samples make 2000
  // data bytes, so 2036.
  put(36 + data, 4);
  out += "WAVEfmt ";
  put(16, 4);
  put(1, 2);  // PCM
  put(1, 2);  // mono
  put(static_cast<uint32_t>(sampleRate), 4);
  put(static_cast<uint32_t>(sampleRate) * 2, 4);
  put(2, 2);
  put(16, 2);
  out += "data";
  put(data, 4);
  for (float v : samples) {
    // Overlapping voices are summed without a limit while mixing, so peaks can pass 1 and would
    // overflow 16 bits here.
    const float clipped = std::clamp(v, -1.0f, 1.0f);
    put(static_cast<uint16_t>(static_cast<int16_t>(std::lround(clipped * 32767.0f))), 2);
  }
  return Files::WriteAtomically(path, out);
}

// ---------------------------------------------------------------------------------------------
// The installed backend and the listener.

void Audio::SetBackend(std::unique_ptr<IAudioBackend> backend) {
  AudioState& s = State();
  s.backend = backend ? std::move(backend) : std::make_unique<SilentAudioBackend>();
  // A new backend knows nothing of the listener's settings, so they are handed over again.
  s.backend->SetMasterVolume(s.volume);
  s.backend->SetPaused(s.paused);
}

IAudioBackend& Audio::Backend() {
  return *State().backend;
}

SilentAudioBackend* Audio::Silent() {
  // Null when another kind of backend is installed.
  return dynamic_cast<SilentAudioBackend*>(State().backend.get());
}

float AudioListener::GetVolume() {
  return State().volume;
}

void AudioListener::SetVolume(float volume) {
  State().volume = std::clamp(volume, 0.0f, 1.0f);
  State().backend->SetMasterVolume(State().volume);
}

bool AudioListener::GetPause() {
  return State().paused;
}

void AudioListener::SetPause(bool paused) {
  State().paused = paused;
  State().backend->SetPaused(paused);
}

// ---------------------------------------------------------------------------------------------
// Sources.

AudioSource::~AudioSource() {
  // The backend may already be a different one; stopping unknown voices is harmless.
  if (voice_ != 0) Audio::Backend().Stop(voice_);
  for (const OneShot& s : oneShots_)
    Audio::Backend().Stop(s.voice);
}

void AudioSource::Awake() {
  EnsureModule();
}

void AudioSource::OnEnable() {
  if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() {
  Stop();
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  // Ended voices are dropped first, so only live ones are adjusted.
  Prune();
  IAudioBackend& backend = Audio::Backend();
  if (voice_ != 0) backend.SetVolume(voice_, volume_);
  for (const OneShot& s : oneShots_)
    backend.SetVolume(s.voice, volume_ * s.scale);
}

void AudioSource::Play() {
  EnsureModule();
  IAudioBackend& backend = Audio::Backend();
  // Restarts the main sound only; one-shots play on. The old voice is stopped before playing_ lets
  // go of its clip.
  if (voice_ != 0) backend.Stop(voice_);
  voice_ = 0;
  playing_.reset();
  if (!clip_) return;
  voice_ = backend.Start(*clip_, volume_, loop_);
  // Holds the clip for as long as its voice is tracked, since releasing the last owner would cut
  // the sound.
  if (voice_ != 0) playing_ = clip_;
}

void AudioSource::Stop() {
  IAudioBackend& backend = Audio::Backend();
  if (voice_ != 0) backend.Stop(voice_);
  voice_ = 0;
  playing_.reset();
  for (const OneShot& s : oneShots_)
    backend.Stop(s.voice);
  oneShots_.clear();
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
  if (!clip) return;
  EnsureModule();
  Prune();
  const float scale = std::max(0.0f, volumeScale);
  // The scale is stored apart from the product so SetVolume can reapply it: volume 0.5 and scale
  // 0.5 start at 0.25, and raising the volume to 1 gives 0.5.
  if (uint32_t voice =
          Audio::Backend().Start(*clip, std::clamp(volume_ * scale, 0.0f, 1.0f), false))
    oneShots_.push_back({voice, scale, clip});
}

bool AudioSource::IsPlaying() const {
  const IAudioBackend& backend = Audio::Backend();
  if (voice_ != 0 && backend.IsPlaying(voice_)) return true;
  return std::any_of(oneShots_.begin(), oneShots_.end(),
                     [&](const OneShot& s) { return backend.IsPlaying(s.voice); });
}

// Forgets voices the backend has finished and releases their clips. It runs only from SetVolume
// and PlayOneShot, so IsPlaying asks the backend instead of trusting the stored ids.
void AudioSource::Prune() {
  const IAudioBackend& backend = Audio::Backend();
  if (voice_ != 0 && !backend.IsPlaying(voice_)) {
    voice_ = 0;
    playing_.reset();
  }
  oneShots_.erase(std::remove_if(oneShots_.begin(), oneShots_.end(),
                                 [&](const OneShot& s) { return !backend.IsPlaying(s.voice); }),
                  oneShots_.end());
}

}  // namespace Engine
