// The audio manager with the synthesised effects, and the home music: a soft four-chord loop of
// plucked arpeggios over a round bass, made in code so every run plays the same tune.
#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include "content/audio/sounds.hpp"
#include "content/game/screens/screens.hpp"
#include "game/screens/audio_manager.hpp"

namespace Content::Game::Screens {

using namespace Engine;

namespace {

constexpr int kRate = Content::Sounds::kSampleRate;
constexpr float kTau = 6.28318530718f;

float Midi(int note) {
  return 440.0f * std::pow(2.0f, (note - 69) / 12.0f);
}

// A plucked note added into `out` from `start` seconds: a sine with soft overtones, decaying.
// What rings past the end comes round again at the start, so the loop has no seam. The sines and
// the decay advance by a rotation and a factor a sample (in double precision, so they do not
// drift), which makes the whole loop at start-up a matter of milliseconds.
void Pluck(std::vector<float>& out, float start, float seconds, int note, float gain) {
  const double f = Midi(note);
  const size_t from = static_cast<size_t>(start * kRate);
  const size_t count = static_cast<size_t>(seconds * kRate);
  const double step = kTau * f / kRate;
  const std::complex<double> turn(std::cos(step), std::sin(step));
  const double fall = std::exp(-3.2 / kRate);
  std::complex<double> phase(1.0, 0.0);
  double decay = 1.0;
  size_t at = from % out.size();  // Wrapped by a compare, not a division a sample.
  for (size_t i = 0; i < count; ++i, at = at + 1 == out.size() ? 0 : at + 1) {
    const double t = static_cast<double>(i) / kRate;
    const double attack = std::min(1.0, t / 0.012);
    // sin 2x = 2 sin x cos x; sin 3x = 3 sin x - 4 sin^3 x.
    const double sin1 = phase.imag(), cos1 = phase.real();
    const double s =
        sin1 + 0.28 * (2.0 * sin1 * cos1) + 0.08 * (3.0 * sin1 - 4.0 * sin1 * sin1 * sin1);
    out[at] += static_cast<float>(gain * attack * decay * s);
    phase *= turn;
    decay *= fall;
  }
}

}  // namespace

AudioManager* BuildAudioManager(Transform* parent) {
  GameObject* go = GameObject::Create("AudioManager", parent);
  go->AddComponent<AudioSource>();
  auto* manager = go->AddComponent<AudioManager>();
  manager->audioClips = Content::Sounds::MakeAll();
  return manager;
}

std::shared_ptr<AudioClip> HomeMusic() {
  static const std::shared_ptr<AudioClip> clip = [] {
    constexpr float kBeat = 0.375f;  // 160 steps a minute: eighth notes at 80 beats.
    constexpr int kStepsPerChord = 8;
    // C, A minor, F, G: root notes and the arpeggio of each chord.
    const int roots[4] = {48, 45, 41, 43};
    const int chords[4][4] = {
        {60, 64, 67, 72}, {57, 60, 64, 69}, {53, 57, 60, 65}, {55, 59, 62, 67}};
    const int pattern[kStepsPerChord] = {0, 1, 2, 3, 2, 1, 2, 1};
    const float length = kBeat * kStepsPerChord * 4;
    std::vector<float> mix(static_cast<size_t>(length * kRate), 0.0f);
    for (int c = 0; c < 4; ++c) {
      const float chordStart = c * kBeat * kStepsPerChord;
      Pluck(mix, chordStart, kBeat * kStepsPerChord, roots[c], 0.55f);
      Pluck(mix, chordStart + kBeat * 4, kBeat * 4, roots[c] + 7, 0.3f);
      for (int s = 0; s < kStepsPerChord; ++s)
        Pluck(mix, chordStart + s * kBeat, kBeat * 2.5f, chords[c][pattern[s]], 0.22f);
    }
    float peak = 0.0f;
    for (float v : mix)
      peak = std::max(peak, std::abs(v));
    std::vector<int16_t> samples(mix.size());
    const float scale = peak > 0.0f ? 0.55f / peak : 0.0f;
    for (size_t i = 0; i < mix.size(); ++i)
      samples[i] = static_cast<int16_t>(std::lround(mix[i] * scale * 32767.0f));
    return std::make_shared<AudioClip>("HomeMusic", kRate, std::move(samples));
  }();
  return clip;
}

}  // namespace Content::Game::Screens
