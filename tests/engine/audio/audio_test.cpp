// Audio sources on the silent backend: overlapping one-shots, play and stop, loops, volume; its
// recording of what would be heard, and the wave file it is written to.
#include "engine/audio/audio.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/files.hpp"

#include "tests/support/world_fixture.hpp"

using namespace Engine;

namespace {

// Plays made-up tones through one source and inspects the silent backend, which keeps a list of
// voices and drops each as its clip runs out. The tones hold 1000 samples a second, all of value
// 100, so lengths and mixed levels can be worked out by hand. Frames drive the voices' time at 60
// to the second, and the listener's volume and pause act on all of them. The last test records the
// mix and also checks the bytes of a written wave file.
std::shared_ptr<AudioClip> Tone(const char* name, float seconds) {
  return std::make_shared<AudioClip>(
      name, 1000, std::vector<int16_t>(static_cast<size_t>(seconds * 1000), 100));
}

// Gives each test a fresh source and a pointer to the silent backend whose voices it reads.
class AudioTest : public TestSupport::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // The backend is reset before its pointer is fetched, so the tests look at the one now in use.
    Audio::SetBackend(nullptr);
    silent = Audio::Silent();
    source = GameObject::Create("AudioManager")->AddComponent<AudioSource>();
  }
  // Listener volume and pause are global. Without this reset, a test that left the listener paused
  // would hold the voices of the next one.
  void TearDown() override {
    AudioListener::SetVolume(1.0f);
    AudioListener::SetPause(false);
    WorldTest::TearDown();
  }
  SilentAudioBackend* silent = nullptr;
  AudioSource* source = nullptr;
};

TEST_F(AudioTest, OneShotsOverlapAndEachEndsWithItsClip) {
  auto click = Tone("click", 0.1f), coin = Tone("coin", 0.5f);
  source->PlayOneShot(click);
  source->PlayOneShot(click);
  source->PlayOneShot(coin, 0.5f);
  ASSERT_EQ(silent->Voices().size(), 3u);
  EXPECT_FLOAT_EQ(silent->Voices()[2].volume, 0.5f);
  // Twelve frames are 0.2 seconds: past both clicks, but not the coin's 0.5. The coin then moves
  // up from index 2 to index 0.
  Frames(12);
  ASSERT_EQ(silent->Voices().size(), 1u) << "the clicks are over after 0.1 s";
  EXPECT_EQ(silent->Voices()[0].clipName, "coin");
  EXPECT_TRUE(source->IsPlaying());
  Frames(30);
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_TRUE(silent->Voices().empty());
}

TEST_F(AudioTest, AClipMadeOnFirstUseIsMadeOnceWhenPlayedAndLastsAsLongAsItsSamples) {
  int made = 0;
  // The samples come from a function that counts its calls. Creating the clip must not call it,
  // and two plays must share one result.
  auto hum = std::make_shared<AudioClip>("hum", 1000, [&made] {
    ++made;
    return std::vector<int16_t>(300, 100);
  });
  EXPECT_EQ(made, 0);
  source->PlayOneShot(hum);
  source->PlayOneShot(hum);
  EXPECT_EQ(made, 1);
  EXPECT_FLOAT_EQ(hum->Length(), 0.3f);
  // At 0.2 seconds both voices still sound; after 12 more frames, at 0.4, they are past the 300 /
  // 1000 = 0.3 seconds.
  Frames(12);
  EXPECT_EQ(silent->Voices().size(), 2u);
  Frames(12);
  EXPECT_TRUE(silent->Voices().empty()) << "over after 0.3 s";
  EXPECT_EQ(made, 1);
}

TEST_F(AudioTest, PlayRestartsTheClipLoopsUntilStoppedAndDisablingStops) {
  source->SetClip(Tone("music", 0.2f));
  source->SetLoop(true);
  source->Play();
  source->Play();
  EXPECT_EQ(silent->Voices().size(), 1u) << "Play replaces the source's own play";
  source->PlayOneShot(Tone("click", 1.0f));
  // One second is five times the length of the music, so it can only still be there by looping.
  Frames(60);
  EXPECT_EQ(silent->Voices().size(), 2u) << "a loop goes on past its length";
  source->Stop();
  EXPECT_TRUE(silent->Voices().empty()) << "Stop ends the one-shots too";

  source->Play();
  source->SetEnabled(false);
  EXPECT_FALSE(source->IsPlaying());
  // Set while the source is disabled, so that enabling it is what starts the clip, with no call to
  // Play.
  source->SetPlayOnAwake(true);
  source->SetEnabled(true);
  EXPECT_TRUE(source->IsPlaying());
}

TEST_F(AudioTest, VolumeReachesVoicesAlreadyPlayingAndZeroStillPlays) {
  source->SetVolume(0.0f);
  // A voice's volume is the source's times the one-shot's own, 0 * 0.5 here. It is worked out
  // again when the source's volume changes, giving 1 * 0.5.
  source->PlayOneShot(Tone("scream", 1.0f), 0.5f);
  ASSERT_EQ(silent->Voices().size(), 1u) << "a muted source still plays, at volume 0";
  EXPECT_FLOAT_EQ(silent->Voices()[0].volume, 0.0f);
  source->SetVolume(1.0f);
  EXPECT_FLOAT_EQ(silent->Voices()[0].volume, 0.5f);
  // Values above 1 are clamped to 1.
  source->SetVolume(3.0f);
  EXPECT_FLOAT_EQ(source->GetVolume(), 1.0f);

  AudioListener::SetPause(true);
  // Two seconds pass, twice the clip's length, yet the voice remains. The 61 frames after the
  // pause then cover its full second, with one to spare.
  Frames(120);
  EXPECT_EQ(silent->Voices().size(), 1u) << "a paused listener holds every voice";
  AudioListener::SetPause(false);
  Frames(61);
  EXPECT_TRUE(silent->Voices().empty());
}

TEST_F(AudioTest, EmptyClipsAndDestroyedSourcesLeaveNothingSounding) {
  // A null clip and a clip without samples are both accepted and start nothing.
  source->PlayOneShot(nullptr);
  source->PlayOneShot(std::make_shared<AudioClip>("empty", 44100, std::vector<int16_t>{}));
  EXPECT_FALSE(source->IsPlaying());
  source->PlayOneShot(Tone("whoosh", 5.0f));
  Object::Destroy(source->GetGameObject());
  // The clip lasts 5 seconds, so after a single frame only the destruction of its source can have
  // ended it.
  Frames(1);
  EXPECT_TRUE(silent->Voices().empty());
}

TEST_F(AudioTest, TheRecordingMixesEachVoiceAtItsVolumeAndPausesWithTheListener) {
  silent->StartRecording(1000);  // The tones' own rate: a sample each.
  source->SetVolume(0.5f);
  source->PlayOneShot(Tone("low", 0.1f));       // 100 / 32768 at half volume...
  source->PlayOneShot(Tone("high", 0.05f), 2);  // ... and twice that for half as long.
  AudioListener::SetVolume(0.5f);
  // One frame at 10 frames a second lasts 0.1 seconds, which is 100 samples at this recording
  // rate.
  World().RunFrames(1, 10.0f);  // 100 samples.
  AudioListener::SetPause(true);
  World().RunFrames(1, 10.0f);  // 100 of silence; the voices wait.
  AudioListener::SetPause(false);
  AudioListener::SetVolume(1.0f);
  World().RunFrames(1, 10.0f);
  const std::vector<float>& r = silent->Recording();
  ASSERT_EQ(r.size(), 300u);
  // One unit is the low tone's level. The high tone adds two, so the first 50 samples hold 3 units
  // and the next 50 hold 1, all halved by the listener.
  const float unit = 100.0f / 32768.0f * 0.5f;
  EXPECT_NEAR(r[0], unit * 0.5f * 3, 1e-6f) << "both, under the listener's half volume";
  EXPECT_NEAR(r[49], unit * 0.5f * 3, 1e-6f);
  EXPECT_NEAR(r[50], unit * 0.5f, 1e-6f) << "the short one is over";
  EXPECT_NEAR(r[150], 0.0f, 1e-9f) << "paused";
  EXPECT_NEAR(r[250], 0.0f, 1e-9f) << "the clip ended before the pause";

  // As a wave file: 16-bit mono, full scale 32767, clipped beyond.
  const std::string path = dir_.File("sound.wav");
  ASSERT_TRUE(WriteWaveFile(path, {0.0f, 0.5f, -1.0f, 2.0f}, 22050));
  const std::string wav = Files::ReadAll(path).value_or("");
  // The header takes 44 bytes and the four samples 2 bytes each.
  ASSERT_EQ(wav.size(), 44u + 8u);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
  // Joins two bytes, low one first. The casts to unsigned keep a low byte of 128 or more from
  // spreading its sign over the high one.
  auto sample = [&wav](int i) {
    return static_cast<int16_t>(static_cast<uint8_t>(wav[44 + 2 * i]) |
                                static_cast<uint8_t>(wav[45 + 2 * i]) << 8);
  };
  // 0.5 * 32767 = 16383.5, which is rounded up rather than cut off.
  EXPECT_EQ(sample(1), 16384);
  EXPECT_EQ(sample(2), -32767);
  EXPECT_EQ(sample(3), 32767);
}

}  // namespace
