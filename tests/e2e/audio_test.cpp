// What the game sounds like: levels played headless with the sound recorded (--record-audio: the
// silent backend's mix as a wave file), and each of the game's sounds found in the recording by
// its own waveform: when it starts and how loud it is. The sounds come when the hand device, the
// result and the daily reward say, at the sound setting's volume; the home music plays at home
// only, and only when the music setting is on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "content/audio/sounds.hpp"
#include "content/game/screens/screens.hpp"
#include "engine/audio/audio.hpp"
#include "engine/core/core.hpp"
#include "tests/e2e/game_process.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using Effect = Content::Sounds::Effect;

struct Wave {
  int rate = 0;
  std::vector<float> samples;
  double Seconds() const { return rate > 0 ? static_cast<double>(samples.size()) / rate : 0.0; }
};

// A 16-bit mono PCM wave file, as the game writes it.
Wave ReadWave(const std::string& path) {
  Wave w;
  const std::string bytes = Engine::Files::ReadAll(path).value_or("");
  auto u32 = [&bytes](size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
      v = (v << 8) | static_cast<uint8_t>(bytes[at + i]);
    return v;
  };
  if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
    return w;
  w.rate = static_cast<int>(u32(24));
  const size_t count = u32(40) / 2;
  w.samples.resize(std::min(count, (bytes.size() - 44) / 2));
  for (size_t i = 0; i < w.samples.size(); ++i) {
    const auto lo = static_cast<uint8_t>(bytes[44 + 2 * i]);
    const auto hi = static_cast<uint8_t>(bytes[45 + 2 * i]);
    w.samples[i] = static_cast<int16_t>(lo | (hi << 8)) / 32767.0f;
  }
  return w;
}

using Spectrum = std::vector<std::complex<double>>;

void Fft(Spectrum& a, bool inverse) {
  const size_t n = a.size();
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1)
      j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    const double angle = 2 * M_PI / static_cast<double>(len) * (inverse ? 1 : -1);
    const std::complex<double> step(std::cos(angle), std::sin(angle));
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> w(1);
      for (size_t k = 0; k < len / 2; ++k, w *= step) {
        const auto u = a[i + k], v = a[i + k + len / 2] * w;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
      }
    }
  }
  if (inverse)
    for (auto& x : a)
      x /= static_cast<double>(n);
}

// Where a sound starts in a recording, and at what gain (1: as the clip was made).
struct Onset {
  double at;
  double gain;
};

// Finds a clip in the mix: the correlation of the two (by FFT), read as the clip's gain, where
// the mix there is mostly that clip (other sounds may sound over it, a little).
class Listener {
 public:
  explicit Listener(const Wave& mix) : mix_(mix) {
    size_t n = 1;
    while (n < mix.samples.size() * 2)
      n <<= 1;
    spectrum_.assign(n, 0.0);
    for (size_t i = 0; i < mix.samples.size(); ++i)
      spectrum_[i] = mix.samples[i];
    Fft(spectrum_, false);
    energy_.assign(mix.samples.size() + 1, 0.0);
    for (size_t i = 0; i < mix.samples.size(); ++i)
      energy_[i + 1] = energy_[i] + double(mix.samples[i]) * mix.samples[i];
  }

  // Every start of `clip` (its first `seconds`, when given) heard at a gain above `minGain`. The
  // game plays its sounds at the volume 1 or 0; lower gains are where another sound resembles it.
  std::vector<Onset> Find(const Engine::AudioClip& clip, double minGain = 0.92,
                          double seconds = 0.0) const {
    std::vector<double> pcm;
    const size_t length = seconds > 0 ? std::min<size_t>(clip.Samples().size(),
                                                         static_cast<size_t>(seconds * mix_.rate))
                                      : clip.Samples().size();
    for (size_t i = 0; i < length; ++i)
      pcm.push_back(clip.Samples()[i] / 32767.0);
    double norm = 0.0;
    for (double v : pcm)
      norm += v * v;
    if (norm <= 0.0 || pcm.size() > mix_.samples.size()) return {};
    Spectrum t(spectrum_.size(), 0.0);
    for (size_t i = 0; i < pcm.size(); ++i)
      t[i] = pcm[i];
    Fft(t, false);
    for (size_t i = 0; i < t.size(); ++i)
      t[i] = spectrum_[i] * std::conj(t[i]);
    Fft(t, true);
    std::vector<Onset> found;
    const size_t last = mix_.samples.size() - pcm.size();
    const size_t apart = pcm.size() / 2 + 1;
    for (size_t k = 0; k <= last; ++k) {
      const double gain = t[k].real() / norm;
      if (gain < minGain) continue;
      // The clip is a good part of what sounds there (clicks sound over the coins they pay).
      const double here = energy_[k + pcm.size()] - energy_[k];
      if (gain * gain * norm < 0.1 * here) continue;
      if (!found.empty() && k - static_cast<size_t>(found.back().at * mix_.rate) < apart) {
        if (gain > found.back().gain) found.back() = {double(k) / mix_.rate, gain};
        continue;
      }
      found.push_back({double(k) / mix_.rate, gain});
    }
    return found;
  }

 private:
  const Wave& mix_;
  Spectrum spectrum_;
  std::vector<double> energy_;
};

std::string Describe(const std::vector<Onset>& onsets) {
  std::string s;
  for (const Onset& o : onsets)
    s += " " + std::to_string(o.at) + "s@" + std::to_string(o.gain);
  return s.empty() ? " none" : s;
}

// Every gain near `gain`.
void ExpectGains(const std::vector<Onset>& onsets, double gain, const std::string& what) {
  for (const Onset& o : onsets)
    EXPECT_NEAR(o.gain, gain, 0.08) << what << " at " << o.at << " s";
}

// The one onset of `of` that comes `after` seconds (within a frame or two) after `from`.
void ExpectAfter(const Onset& from, const std::vector<Onset>& of, double after,
                 const std::string& what) {
  const bool there = std::any_of(of.begin(), of.end(), [&](const Onset& o) {
    return std::abs(o.at - from.at - after) < 0.05;
  });
  EXPECT_TRUE(there) << what << ": expected " << after << " s after " << from.at << " s, heard"
                     << Describe(of);
}

std::string Record(bool sound, bool music, int level, int map, bool finished) {
  return std::string("{\"CurrentLevel\":") + std::to_string(level) +
         ",\"CurrentLevelMap\":" + std::to_string(map) +
         ",\"Music\":" + (music ? "true" : "false") + ",\"Sound\":" + (sound ? "true" : "false") +
         ",\"Vibrate\":true,\"Coin\":0.0,\"Sticker\":[],\"DateTimeLogin\":\"2999-12-31T00:00:00Z\","
         "\"DayReward\":0,\"OwnHands\":[{\"Id\":7,\"IsConnect\":true,\"IsUnlock\":true}],"
         "\"SlotHands\":[{\"Id\":7,\"PaintID\":0,\"IsClear\":true,\"IsConnect\":true,"
         "\"IsStencil\":false,\"TextureID\":-1,\"NameHand\":\"PlayTime\",\"IsFreeEdit\":true}],"
         "\"IndexSlot\":0,\"IsFinishTutorial\":" +
         (finished ? "true" : "false") +
         ",\"IsTutorialConnect\":false,\"IsTutorialInGame\":true,\"UnLockHands\":[],"
         "\"FreeHint\":2,\"IsRating\":true,\"IsClearData\":true,\"FirstPlayLevel\":" +
         std::to_string(level) + "}";
}

class AudioRun : public ::testing::Test {
 protected:
  // Plays `script` headless from `record` (none: a first start) and returns the recording.
  Wave Play(const std::string& script, const std::string& record = "") {
    if (!record.empty()) {
      Engine::Files::CreateDirectories(data_.Path() + "/data/Velora");
      std::ofstream(data_.File("data/Velora/Pinwhistle.txt")) << record;
    }
    std::ofstream(dir_.File("script.jsonl")) << script << "{\"quit\": true}\n";
    const TestSupport::GameRun run = TestSupport::RunGame(
        {"--headless", "--data-dir", data_.Path(), "--now", "2027-03-01T09:00:00Z", "--log",
         dir_.File("game.log"), "--record-audio", dir_.File("sound.wav"), "--script",
         dir_.File("script.jsonl"), "--seconds", "200"});
    EXPECT_EQ(run.exitCode, 0) << Engine::Files::ReadAll(dir_.File("game.log")).value_or("");
    return ReadWave(dir_.File("sound.wav"));
  }
  static std::shared_ptr<Engine::AudioClip> Clip(Effect e) { return Content::Sounds::Make(e); }

  TestSupport::TempDir dir_, data_;
};

TEST_F(AudioRun, AFirstLevelWonSoundsAsTheHandTheCageAndTheResultSayWithMusicOnlyAtHome) {
  const Wave mix = Play(
      "{\"wait_for\": \"btn_Scope\", \"timeout\": 30}\n{\"wait\": 3.0}\n"
      "{\"tap\": \"btn_Scope\"}\n{\"wait\": 0.9}\n{\"wait_for\": \"m_TutorialTap\", \"timeout\": "
      "2}\n"
      "{\"tap\": \"btn_Attack\"}\n{\"wait\": 6.0}\n"
      "{\"drag\": [[0.6, 0.45], [0.36667, 0.45]], \"seconds\": 1.5}\n{\"wait\": 0.5}\n"
      "{\"tap\": \"btn_Scope\"}\n{\"wait\": 0.9}\n{\"tap\": \"btn_Attack\"}\n"
      "{\"wait_for\": \"OnClickBtnAdsXCoin\", \"timeout\": 20}\n{\"wait\": 1.2}\n"
      "{\"tap\": \"OnClickBtnNoThanks\"}\n{\"wait\": 1.0}\n"
      "{\"tap\": \"OnClickBtnBackToHome\"}\n"
      "{\"wait_for\": \"OnClickBtnClaim\", \"timeout\": 10}\n{\"wait\": 1.0}\n"
      "{\"tap\": \"OnClickBtnClaim\"}\n{\"wait\": 14.0}\n");
  ASSERT_EQ(mix.rate, 22050);
  ASSERT_GT(mix.Seconds(), 30.0);
  const Listener ear(mix);

  // The two shots: the first grabs the human ahead, the second is the last human's final grab.
  const auto hold = ear.Find(*Clip(Effect::HandHold));
  const auto slow = ear.Find(*Clip(Effect::SlowMotion));
  ASSERT_EQ(hold.size(), 1u) << "the hand flies out once; the final grab rides it"
                             << Describe(hold);
  ASSERT_EQ(slow.size(), 1u) << Describe(slow);
  // Each grabbed human cries as the grip closes: half a second out, half a second holding; in the
  // final grab when its sequence takes the human, 1.5 seconds in.
  ExpectAfter(hold[0], ear.Find(*Content::Sounds::MakeCry(1)), 1.0, "the first human's cry");
  const auto secondCry = ear.Find(*Content::Sounds::MakeCry(4));
  ExpectAfter(slow[0], secondCry, 1.5, "the last human's cry");
  ASSERT_FALSE(secondCry.empty());
  // The door opens and shuts for each human: when the camera is at the cage, and 1.5 s later.
  const auto cage = ear.Find(*Clip(Effect::Cage));
  ASSERT_EQ(cage.size(), 4u) << Describe(cage);
  EXPECT_NEAR(cage[1].at - cage[0].at, 1.5, 0.05);
  EXPECT_NEAR(cage[3].at - cage[2].at, 1.5, 0.05);
  EXPECT_NEAR(cage[0].at - hold[0].at, 1.0 + 0.5 + 0.5, 0.05) << "the trip back, the camera over";
  // The fanfare opens the result once the winning cage has shut and the camera is back.
  const auto win = ear.Find(*Clip(Effect::Win));
  ASSERT_EQ(win.size(), 1u) << Describe(win);
  EXPECT_NEAR(win[0].at - cage[3].at, 1.0, 0.05);
  EXPECT_TRUE(ear.Find(*Clip(Effect::Lose)).empty());
  EXPECT_TRUE(ear.Find(*Clip(Effect::HoldMiss)).empty()) << "no shot missed";
  // Coins: as the result settles, as the daily reward pays and as they land in home's counter;
  // and a chime (the coin's or a sparkle) as each human lands in the cage.
  const auto coin = ear.Find(*Clip(Effect::Coin));
  const auto sparkle = ear.Find(*Clip(Effect::FinishDIY));
  EXPECT_EQ(coin.size() + sparkle.size(), 3u + 2u)
      << "coins" << Describe(coin) << "; sparkles" << Describe(sparkle);
  // Every button pressed clicks: the scope and attack twice, No thanks, Home, Claim.
  const auto click = ear.Find(*Clip(Effect::ClickButton));
  EXPECT_EQ(click.size(), 7u) << Describe(click);
  for (const auto& sounds : {hold, slow, cage, win, coin, sparkle, click})
    ExpectGains(sounds, 1.0, "with the sound setting on, every sound at full volume");

  // The music: silent through the first level (a new player's home is quiet), then home's loop
  // at full volume once the level is won and home opens.
  const auto music = ear.Find(*Content::Game::Screens::HomeMusic(), 0.92, 3.0);
  ASSERT_FALSE(music.empty()) << "home's music after the first level";
  EXPECT_GT(music.front().at, win[0].at) << "no music before the level is won";
  ExpectGains(music, 1.0, "the home music");
}

TEST_F(AudioRun, MissesWhooshAndSplashAndWithTheMusicOffHomeIsQuiet) {
  const Wave mix = Play(
      "{\"wait_for\": \"OnClickBtnStartFight\", \"timeout\": 40}\n{\"wait\": 2.0}\n"
      "{\"tap\": \"OnClickBtnStartFight\"}\n{\"wait_for\": \"btn_Attack\", \"timeout\": 20}\n"
      "{\"wait\": 3.0}\n"
      // Down at the pond in front, then up at the sky.
      "{\"drag\": [[0.5, 0.2], [0.5, 0.4]], \"seconds\": 1.0}\n{\"wait\": 0.5}\n"
      "{\"tap\": \"btn_Attack\"}\n{\"wait\": 2.0}\n"
      "{\"drag\": [[0.5, 0.6], [0.5, 0.1]], \"seconds\": 1.0}\n{\"wait\": 0.5}\n"
      "{\"tap\": \"btn_Attack\"}\n{\"wait\": 2.0}\n",
      Record(true, false, 2, 2, true));
  const Listener ear(mix);
  const auto hold = ear.Find(*Clip(Effect::HandHold));
  const auto miss = ear.Find(*Clip(Effect::HoldMiss));
  const auto water = ear.Find(*Clip(Effect::TouchWater));
  ASSERT_EQ(hold.size(), 2u) << Describe(hold);
  ASSERT_EQ(miss.size(), 2u) << Describe(miss);
  // The miss sounds when the hand arrives, half a second out; the splash as it is sent.
  ExpectAfter(hold[0], miss, 0.5, "the pond's miss");
  ExpectAfter(hold[1], miss, 0.5, "the sky's miss");
  ASSERT_EQ(water.size(), 1u) << "only the pond splashes" << Describe(water);
  EXPECT_NEAR(water[0].at, hold[0].at, 0.05);
  EXPECT_TRUE(ear.Find(*Content::Game::Screens::HomeMusic(), 0.05, 3.0).empty())
      << "the music setting is off";
}

TEST_F(AudioRun, WithTheSoundOffOnlyTheMusicIsHeardAndOnlyAtHome) {
  const Wave mix = Play(
      "{\"wait_for\": \"OnClickBtnStartFight\", \"timeout\": 40}\n{\"wait\": 8.0}\n"
      "{\"tap\": \"OnClickBtnStartFight\"}\n{\"wait_for\": \"btn_Attack\", \"timeout\": 20}\n"
      "{\"wait\": 2.0}\n{\"drag\": [[0.5, 0.6], [0.5, 0.1]], \"seconds\": 1.0}\n{\"wait\": 0.5}\n"
      "{\"tap\": \"btn_Attack\"}\n{\"wait\": 14.0}\n",
      Record(false, true, 5, 3, true));
  const Listener ear(mix);
  for (Effect e : {Effect::ClickButton, Effect::HandHold, Effect::HoldMiss, Effect::Coin})
    EXPECT_TRUE(ear.Find(*Clip(e), 0.05).empty())
        << Content::Sounds::EffectName(e) << " plays at volume 0"
        << Describe(ear.Find(*Clip(e), 0.05));
  const auto music = ear.Find(*Content::Game::Screens::HomeMusic(), 0.92, 3.0);
  ASSERT_FALSE(music.empty()) << "home plays its music";
  ExpectGains(music, 1.0, "the home music");
  // Home's loop comes round every 12 seconds; the level, 8 seconds in, has none.
  for (const Onset& m : music)
    EXPECT_LT(m.at, 10.0) << "music in the level at " << m.at << " s";
}

}  // namespace
