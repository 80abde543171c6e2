// The game's sound effects: a few oscillators, noise, envelopes and resonant filters, mixed in
// floating point, then faded at the ends, normalised and quantised to 16 bits.
#include "content/audio/sounds.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

namespace Content::Sounds {

namespace {

constexpr float kRate = static_cast<float>(kSampleRate);
constexpr float kTau = 6.28318530718f;
constexpr float kPeak = 0.8f;  // About -2 dB of full scale, headroom for overlapping sounds.

using Buffer = std::vector<float>;

size_t SampleCount(float seconds) {
  return static_cast<size_t>(std::max(0.0f, seconds) * kRate + 0.5f);
}

// xorshift32: cheap, and the same noise on every platform.
class Rng {
 public:
  explicit Rng(uint32_t seed) : s_(seed != 0 ? seed : 0x9e3779b9u) {}
  float Next() {  // -1..1
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return static_cast<float>(s_) / 2147483648.0f - 1.0f;
  }

 private:
  uint32_t s_;
};

// Robert Bristow-Johnson's biquad filters.
class Biquad {
 public:
  enum class Kind { LowPass, HighPass, BandPass };
  Biquad(Kind kind, float freq, float q) : kind_(kind) { Tune(freq, q); }
  void Tune(float freq, float q) {
    const float w = kTau * std::clamp(freq, 20.0f, kRate * 0.45f) / kRate;
    const float alpha = std::sin(w) / (2.0f * q), c = std::cos(w);
    const float a0 = 1.0f + alpha;
    switch (kind_) {
      case Kind::LowPass:
        b0_ = (1.0f - c) * 0.5f, b1_ = 1.0f - c, b2_ = (1.0f - c) * 0.5f;
        break;
      case Kind::HighPass:
        b0_ = (1.0f + c) * 0.5f, b1_ = -(1.0f + c), b2_ = (1.0f + c) * 0.5f;
        break;
      case Kind::BandPass:
        b0_ = alpha, b1_ = 0.0f, b2_ = -alpha;
        break;
    }
    b0_ /= a0, b1_ /= a0, b2_ /= a0;
    a1_ = -2.0f * c / a0, a2_ = (1.0f - alpha) / a0;
  }
  float Process(float x) {
    const float y = b0_ * x + z1_;
    z1_ = b1_ * x - a1_ * y + z2_;
    z2_ = b2_ * x - a2_ * y;
    return y;
  }

 private:
  Kind kind_;
  float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0, z1_ = 0, z2_ = 0;
};

enum class Wave { Sine, Triangle, Square, Saw };

float WaveAt(Wave wave, float phase) {  // phase in 0..1
  switch (wave) {
    case Wave::Sine:
      return std::sin(kTau * phase);
    case Wave::Triangle:
      return 4.0f * std::fabs(phase - 0.5f) - 1.0f;
    case Wave::Square:
      return phase < 0.5f ? 0.7f : -0.7f;
    case Wave::Saw:
      return 2.0f * phase - 1.0f;
  }
  return 0.0f;
}

// A struck sound: a quick rise, then an exponential fall with time constant `decay`.
float Strike(float t, float attack, float decay) {
  return t < attack ? t / attack : std::exp(-(t - attack) / decay);
}

// A swell: up over `rise`, held, down over `fall` at the end of `total` seconds.
float Swell(float t, float rise, float fall, float total) {
  if (t < rise) return t / rise;
  if (t > total - fall) return std::max(0.0f, (total - t) / fall);
  return 1.0f;
}

// An oscillator whose frequency and level follow functions of time (seconds).
template <class Freq, class Level>
Buffer Tone(float seconds, Wave wave, Freq freqAt, Level levelAt) {
  Buffer out(SampleCount(seconds));
  float phase = 0.0f;
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    out[i] = WaveAt(wave, phase) * levelAt(t);
    phase += freqAt(t) / kRate;
    phase -= std::floor(phase);
  }
  return out;
}

// White noise through a band-pass whose centre follows `centreAt`, shaped by `levelAt`.
template <class Centre, class Level>
Buffer FilteredNoise(float seconds, uint32_t seed, float q, Centre centreAt, Level levelAt) {
  Buffer out(SampleCount(seconds));
  Rng rng(seed);
  Biquad band(Biquad::Kind::BandPass, centreAt(0.0f), q);
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    if (i % 32 == 0) band.Tune(centreAt(t), q);
    out[i] = band.Process(rng.Next()) * levelAt(t);
  }
  return out;
}

void Mix(Buffer& into, const Buffer& sound, float atSeconds, float gain = 1.0f) {
  const size_t start = SampleCount(atSeconds);
  if (into.size() < start + sound.size()) into.resize(start + sound.size(), 0.0f);
  for (size_t i = 0; i < sound.size(); ++i)
    into[start + i] += sound[i] * gain;
}

void Filter(Buffer& b, Biquad filter) {
  for (float& x : b)
    x = filter.Process(x);
}

// Fades the ends (no clicks), scales the loudest sample to kPeak and quantises.
std::vector<int16_t> Pcm(Buffer b) {
  const size_t fade = std::min(SampleCount(0.004f), b.size() / 2);
  for (size_t i = 0; i < fade; ++i) {
    const float g = static_cast<float>(i) / static_cast<float>(fade);
    b[i] *= g;
    b[b.size() - 1 - i] *= g;
  }
  float peak = 0.0f;
  for (float x : b)
    peak = std::max(peak, std::fabs(x));
  const float scale = peak > 0.0f ? kPeak / peak : 0.0f;
  std::vector<int16_t> pcm(b.size());
  for (size_t i = 0; i < b.size(); ++i)
    pcm[i] = static_cast<int16_t>(std::lround(std::clamp(b[i] * scale, -1.0f, 1.0f) * 32767.0f));
  return pcm;
}

// The clip, its samples made the first time it is played.
std::shared_ptr<Engine::AudioClip> Finish(std::string name, std::function<Buffer()> make) {
  return std::make_shared<Engine::AudioClip>(std::move(name), kSampleRate,
                                             [make = std::move(make)] { return Pcm(make()); });
}

float NoteHz(int semitonesFromA4) {
  return 440.0f * std::pow(2.0f, static_cast<float>(semitonesFromA4) / 12.0f);
}

// ---------------------------------------------------------------------------------------------
// Recipes.

Buffer Click() {
  Buffer b = Tone(
      0.045f, Wave::Sine, [](float t) { return 1900.0f - 9000.0f * t; },
      [](float t) { return Strike(t, 0.001f, 0.008f); });
  Mix(b,
      FilteredNoise(
          0.01f, 7, 0.8f, [](float) { return 5000.0f; },
          [](float t) { return Strike(t, 0.0005f, 0.002f); }),
      0.0f, 0.6f);
  return b;
}

Buffer Whoosh(float seconds, float fromHz, float toHz, uint32_t seed) {
  return FilteredNoise(
      seconds, seed, 1.4f, [=](float t) { return fromHz * std::pow(toHz / fromHz, t / seconds); },
      [=](float t) {
        const float x = t / seconds;
        return std::sin(3.14159265f * x) * std::sin(3.14159265f * x) * (1.0f - 0.3f * x);
      });
}

Buffer HoldMiss() {
  Buffer b = Whoosh(0.42f, 2200.0f, 280.0f, 11);
  Mix(b,
      Tone(
          0.12f, Wave::Sine, [](float t) { return 140.0f - 300.0f * t; },
          [](float t) { return Strike(t, 0.004f, 0.04f); }),
      0.3f, 0.5f);
  return b;
}

// A bell-like note: a fundamental with two inharmonic partials that die faster.
Buffer Bell(float hz, float seconds, float decay) {
  Buffer b = Tone(
      seconds, Wave::Sine, [=](float) { return hz; },
      [=](float t) { return Strike(t, 0.002f, decay); });
  Mix(b,
      Tone(
          seconds, Wave::Sine, [=](float) { return hz * 2.76f; },
          [=](float t) { return Strike(t, 0.001f, decay * 0.4f); }),
      0.0f, 0.35f);
  Mix(b,
      Tone(
          seconds, Wave::Sine, [=](float) { return hz * 5.4f; },
          [=](float t) { return Strike(t, 0.001f, decay * 0.15f); }),
      0.0f, 0.15f);
  return b;
}

Buffer Coin() {
  Buffer b = Bell(NoteHz(19), 0.3f, 0.07f);       // E6
  Mix(b, Bell(NoteHz(24), 0.45f, 0.14f), 0.07f);  // A6
  return b;
}

Buffer TouchWater() {
  Buffer b = FilteredNoise(
      0.5f, 23, 0.7f, [](float t) { return 1800.0f - 2400.0f * t; },
      [](float t) { return Strike(t, 0.003f, 0.09f); });
  Rng rng(5);
  for (int i = 0; i < 7; ++i) {
    const float at = 0.02f + 0.05f * static_cast<float>(i) + 0.02f * rng.Next();
    const float base = 500.0f + 350.0f * rng.Next();
    Mix(b,
        Tone(
            0.05f, Wave::Sine, [=](float t) { return base * (1.0f + 14.0f * t); },
            [](float t) { return Strike(t, 0.002f, 0.015f); }),
        std::max(0.0f, at), 0.35f);
  }
  return b;
}

Buffer HandHold() {
  Buffer b = Whoosh(0.38f, 320.0f, 2600.0f, 31);
  // The cable's rattle as it pays out.
  Mix(b,
      Tone(
          0.3f, Wave::Square, [](float) { return 38.0f; },
          [](float t) { return 0.12f * Swell(t, 0.05f, 0.2f, 0.3f); }),
      0.02f);
  return b;
}

Buffer SlowMotion() {
  Buffer b = FilteredNoise(
      1.6f, 41, 2.0f, [](float t) { return 140.0f + 380.0f * t; },
      [](float t) { return Swell(t, 0.5f, 0.7f, 1.6f); });
  Mix(b,
      Tone(
          1.6f, Wave::Sine, [](float t) { return 70.0f - 18.0f * t; },
          [](float t) { return 0.6f * Swell(t, 0.3f, 0.9f, 1.6f); }),
      0.0f);
  return b;
}

Buffer Cage() {
  Buffer b;
  const float partials[] = {233.0f, 587.0f, 1021.0f, 1543.0f, 2210.0f};
  const float levels[] = {1.0f, 0.7f, 0.5f, 0.35f, 0.2f};
  for (int i = 0; i < 5; ++i) {
    const float hz = partials[i], decay = 0.25f / (1.0f + static_cast<float>(i));
    Mix(b,
        Tone(
            0.6f, Wave::Sine, [=](float) { return hz; },
            [=](float t) { return Strike(t, 0.001f, decay); }),
        0.0f, levels[i]);
  }
  Mix(b,
      FilteredNoise(
          0.03f, 53, 0.9f, [](float) { return 3000.0f; },
          [](float t) { return Strike(t, 0.0005f, 0.006f); }),
      0.0f, 0.8f);
  return b;
}

struct Vowel {
  float f1, f2, f3;
};

Buffer Cry(float baseHz, Vowel vowel, float seconds, uint32_t seed) {
  // A sawtooth voice rising, then falling, with vibrato and a little breath.
  Buffer voice = Tone(
      seconds, Wave::Saw,
      [=](float t) {
        const float x = t / seconds;
        const float contour =
            x < 0.25f ? 1.0f + 0.7f * (x / 0.25f) : 1.7f - 0.45f * ((x - 0.25f) / 0.75f);
        return baseHz * contour * (1.0f + 0.03f * std::sin(kTau * 6.0f * t));
      },
      [=](float t) { return Swell(t, 0.03f, 0.25f, seconds); });
  Rng rng(seed);
  for (size_t i = 0; i < voice.size(); ++i)
    voice[i] += 0.08f * rng.Next();
  Buffer out(voice.size(), 0.0f);
  const float formants[] = {vowel.f1, vowel.f2, vowel.f3};
  const float gains[] = {1.0f, 0.6f, 0.3f};
  for (int f = 0; f < 3; ++f) {
    Biquad band(Biquad::Kind::BandPass, formants[f], 6.0f);
    for (size_t i = 0; i < voice.size(); ++i)
      out[i] += band.Process(voice[i]) * gains[f];
  }
  return out;
}

Buffer Jingle(const int* notes, int count, float step, float hold, Wave wave, bool wobble) {
  Buffer b;
  for (int i = 0; i < count; ++i) {
    const float hz = NoteHz(notes[i]);
    const bool last = i == count - 1;
    const float seconds = last ? hold : step * 1.1f;
    Mix(b,
        Tone(
            seconds, wave,
            [=](float t) {
              return hz * (wobble && last ? 1.0f + 0.02f * std::sin(kTau * 5.0f * t) : 1.0f);
            },
            [=](float t) { return Swell(t, 0.01f, last ? hold * 0.6f : 0.04f, seconds); }),
        step * static_cast<float>(i));
    Mix(b,
        Tone(
            seconds, Wave::Sine, [=](float) { return hz * 2.0f; },
            [=](float t) { return 0.25f * Swell(t, 0.01f, 0.05f, seconds); }),
        step * static_cast<float>(i));
  }
  return b;
}

Buffer Win() {
  const int notes[] = {3, 7, 10, 15, 19};  // C5 E5 G5 C6 E6
  Buffer b = Jingle(notes, 5, 0.09f, 0.5f, Wave::Square, false);
  Filter(b, Biquad(Biquad::Kind::LowPass, 5000.0f, 0.7f));
  return b;
}

Buffer Lose() {
  const int notes[] = {-2, -3, -4, -5};  // G4 F#4 F4 E4
  Buffer b = Jingle(notes, 4, 0.24f, 0.7f, Wave::Triangle, true);
  Filter(b, Biquad(Biquad::Kind::LowPass, 2500.0f, 0.7f));
  return b;
}

Buffer FinishDIY() {
  Buffer b;
  Rng rng(61);
  for (int i = 0; i < 10; ++i) {
    const float hz = NoteHz(15 + 2 * i) * (1.0f + 0.01f * rng.Next());
    Mix(b, Bell(hz, 0.25f, 0.05f), 0.045f * static_cast<float>(i), 0.6f);
  }
  Mix(b,
      FilteredNoise(
          0.8f, 67, 3.0f, [](float) { return 7000.0f; },
          [](float t) { return 0.2f * Swell(t, 0.1f, 0.5f, 0.8f); }),
      0.0f);
  return b;
}

Buffer ConnectHand() {
  Buffer b = Tone(
      0.18f, Wave::Sine, [](float t) { return 110.0f - 200.0f * t; },
      [](float t) { return Strike(t, 0.002f, 0.035f); });
  Mix(b, Click(), 0.0f, 0.7f);
  Mix(b, Click(), 0.06f, 0.9f);
  return b;
}

const Vowel kVowels[] = {{800, 1150, 2900}, {400, 1700, 2600}, {350, 800, 2400}, {600, 1000, 2450}};

}  // namespace

const char* EffectName(Effect effect) {
  switch (effect) {
    case Effect::ClickButton:
      return "ClickButton";
    case Effect::HoldMiss:
      return "HoldMiss";
    case Effect::Coin:
      return "Coin";
    case Effect::TouchWater:
      return "TouchWater";
    case Effect::HandHold:
      return "HandHold";
    case Effect::SlowMotion:
      return "SlowMotion";
    case Effect::Cage:
      return "Cage";
    case Effect::HumanScream:
      return "HumanScream";
    case Effect::Lose:
      return "Lose";
    case Effect::Win:
      return "Win";
    case Effect::FinishDIY:
      return "FinishDIY";
    case Effect::ConnectHand:
      return "ConnectHand";
  }
  return "?";
}

namespace {

Buffer EffectSound(Effect effect) {
  Buffer b;
  switch (effect) {
    case Effect::ClickButton:
      b = Click();
      break;
    case Effect::HoldMiss:
      b = HoldMiss();
      break;
    case Effect::Coin:
      b = Coin();
      break;
    case Effect::TouchWater:
      b = TouchWater();
      break;
    case Effect::HandHold:
      b = HandHold();
      break;
    case Effect::SlowMotion:
      b = SlowMotion();
      break;
    case Effect::Cage:
      b = Cage();
      break;
    case Effect::HumanScream:
      b = Cry(330.0f, kVowels[0], 0.8f, 71);
      break;
    case Effect::Lose:
      b = Lose();
      break;
    case Effect::Win:
      b = Win();
      break;
    case Effect::FinishDIY:
      b = FinishDIY();
      break;
    case Effect::ConnectHand:
      b = ConnectHand();
      break;
  }
  return b;
}

}  // namespace

std::shared_ptr<Engine::AudioClip> Make(Effect effect) {
  return Finish(EffectName(effect), [effect] { return EffectSound(effect); });
}

std::vector<std::shared_ptr<Engine::AudioClip>> MakeAll() {
  std::vector<std::shared_ptr<Engine::AudioClip>> clips;
  for (int i = 0; i < kEffectCount; ++i)
    clips.push_back(Make(static_cast<Effect>(i)));
  return clips;
}

std::shared_ptr<Engine::AudioClip> MakeCry(int voice) {
  const uint32_t v = static_cast<uint32_t>(voice);
  const float baseHz = 240.0f + 37.0f * static_cast<float>(v % 6);
  const float seconds = 0.65f + 0.05f * static_cast<float>(v % 4);
  return Finish("Cry " + std::to_string(voice),
                [=] { return Cry(baseHz, kVowels[v % 4], seconds, 100 + v); });
}

std::shared_ptr<Engine::AudioClip> MakeSpray(bool paint) {
  // A second of hiss with a slow flutter, the same level at both ends so it loops evenly.
  const float centre = paint ? 6200.0f : 2600.0f;
  return Finish(paint ? "Spray Paint" : "Spray Water", [paint, centre] {
    return FilteredNoise(
        1.0f, paint ? 71u : 73u, paint ? 0.8f : 1.2f,
        [centre](float t) {
          return centre * (1.0f + 0.06f * std::sin(t * 2.0f * 3.14159265f * 3.0f));
        },
        [paint](float t) {
          return (paint ? 0.55f : 0.45f) *
                 (0.85f + 0.15f * std::sin(t * 2.0f * 3.14159265f * (paint ? 5.0f : 8.0f)));
        });
  });
}

}  // namespace Content::Sounds
