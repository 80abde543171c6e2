// Audio: clips of mono 16-bit PCM, sources that play them (once with overlap, play and stop,
// loop), the listener's volume and pause, and the backend that reaches the device.
//
// The backend is chosen from outside: the app installs the device backend (engine/platform)
// when a device opens and keeps the silent one otherwise. The silent backend plays nothing but
// keeps every voice for as long as its clip would sound, so tests see what would be heard.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.hpp"

namespace Engine {

class AudioClip {
 public:
  // `samples` are mono signed 16-bit PCM at `sampleRate` samples a second.
  AudioClip(std::string name, int sampleRate, std::vector<int16_t> samples);
  // A clip whose samples `make` computes on first use (procedural sounds most games never play
  // in a session cost nothing at start-up); main thread only.
  AudioClip(std::string name, int sampleRate, std::function<std::vector<int16_t>()> make);
  // Tells the backend to drop what it made from this clip.
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& GetName() const { return name_; }
  int SampleRate() const { return sampleRate_; }
  const std::vector<int16_t>& Samples() const {
    if (make_) {
      samples_ = make_();
      make_ = nullptr;
    }
    return samples_;
  }
  int SampleCount() const { return static_cast<int>(Samples().size()); }
  // Seconds.
  float Length() const {
    return sampleRate_ > 0 ? static_cast<float>(Samples().size()) / sampleRate_ : 0.0f;
  }
  // Unique for the run; backends key their buffers by it.
  uint64_t Id() const { return id_; }

 private:
  std::string name_;
  int sampleRate_;
  mutable std::vector<int16_t> samples_;
  mutable std::function<std::vector<int16_t>()> make_;
  uint64_t id_;
};

// The device side of audio. Voice ids are never 0 and never reused within a run.
class IAudioBackend {
 public:
  virtual ~IAudioBackend() = default;
  virtual const char* Name() const = 0;
  // Starts `clip`; 0 when it cannot be played (no free voice, an empty clip).
  virtual uint32_t Start(const AudioClip& clip, float volume, bool loop) = 0;
  virtual void Stop(uint32_t voice) = 0;
  virtual void SetVolume(uint32_t voice, float volume) = 0;
  virtual bool IsPlaying(uint32_t voice) const = 0;
  virtual void SetMasterVolume(float volume) = 0;
  virtual void SetPaused(bool paused) = 0;
  // Once a frame, with the real seconds that passed; ends voices whose clip is over.
  virtual void Update(float realDeltaSeconds) = 0;
  // The clip is going away: stop its voices and drop anything made from it.
  virtual void ReleaseClip(uint64_t clipId) = 0;
};

class SilentAudioBackend final : public IAudioBackend {
 public:
  struct Voice {
    uint32_t id;
    uint64_t clipId;
    std::string clipName;
    float length;  // Seconds.
    float played = 0.0f;
    float volume;
    bool loop;
    // For the recording: the clip (its voices go when it does) and where in it the mix is.
    const AudioClip* clip = nullptr;
    double cursor = 0.0;
  };
  const char* Name() const override { return "silent"; }
  uint32_t Start(const AudioClip& clip, float volume, bool loop) override;
  void Stop(uint32_t voice) override;
  void SetVolume(uint32_t voice, float volume) override;
  bool IsPlaying(uint32_t voice) const override;
  void SetMasterVolume(float volume) override { master_ = volume; }
  void SetPaused(bool paused) override { paused_ = paused; }
  void Update(float realDeltaSeconds) override;
  void ReleaseClip(uint64_t clipId) override;

  // What would be sounding now.
  const std::vector<Voice>& Voices() const { return voices_; }
  float MasterVolume() const { return master_; }
  bool Paused() const { return paused_; }

  // From now on, mixes what would be heard into a recording at `sampleRate` samples a second:
  // every voice at its volume times the master volume, nothing while paused (the time still
  // passes), on the clock Update is given. Mono, 1 is full scale (sums may pass it).
  void StartRecording(int sampleRate);
  const std::vector<float>& Recording() const { return recording_; }
  int RecordingRate() const { return recordRate_; }

 private:
  void Mix(float seconds);

  std::vector<Voice> voices_;
  std::vector<float> recording_;
  int recordRate_ = 0;
  double recordDue_ = 0.0;  // Samples owed to the recording, the fraction carried over.
  uint32_t nextId_ = 1;
  float master_ = 1.0f;
  bool paused_ = false;
};

// Writes mono `samples` (1 is full scale, clipped beyond) as a 16-bit PCM wave file; false when
// it cannot be written.
bool WriteWaveFile(const std::string& path, const std::vector<float>& samples, int sampleRate);

class Audio {
 public:
  // Null puts the silent backend back.
  static void SetBackend(std::unique_ptr<IAudioBackend> backend);
  static IAudioBackend& Backend();
  // The silent backend when it is the one installed, else null.
  static SilentAudioBackend* Silent();
};

// The one listener: the volume of everything heard and a pause for all sound.
class AudioListener : public Behaviour {
 public:
  static float GetVolume();
  static void SetVolume(float volume);
  static bool GetPause();
  static void SetPause(bool paused);
};

class AudioSource : public Behaviour {
 public:
  ~AudioSource() override;

  const std::shared_ptr<AudioClip>& GetClip() const { return clip_; }
  void SetClip(std::shared_ptr<AudioClip> clip) { clip_ = std::move(clip); }
  // 0..1; applies to what is playing too, one-shots included.
  float GetVolume() const { return volume_; }
  void SetVolume(float volume);
  bool GetLoop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }
  bool GetPlayOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool play) { playOnAwake_ = play; }

  // Plays the source's clip from the start, replacing its previous play (one-shots go on).
  void Play();
  // Stops the clip and every one-shot of this source.
  void Stop();
  // Plays `clip` once on top of whatever this source plays; `volumeScale` times the volume.
  // A null clip is ignored.
  void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.0f);
  // The source's clip or any of its one-shots is sounding.
  bool IsPlaying() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct OneShot {
    uint32_t voice;
    float scale;
    std::shared_ptr<AudioClip> clip;  // Kept alive while it sounds.
  };
  void Prune();

  std::shared_ptr<AudioClip> clip_;
  std::shared_ptr<AudioClip> playing_;
  uint32_t voice_ = 0;
  std::vector<OneShot> oneShots_;
  float volume_ = 1.0f;
  bool loop_ = false;
  bool playOnAwake_ = false;
};

}  // namespace Engine
