// Audio sources on the silent backend: overlapping one-shots, play and stop, loops, volume.
#include "engine/audio/audio.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "tests/support/world_fixture.hpp"

using namespace Engine;

namespace {

std::shared_ptr<AudioClip> Tone(const char* name, float seconds) {
  return std::make_shared<AudioClip>(
      name, 1000, std::vector<int16_t>(static_cast<size_t>(seconds * 1000), 100));
}

class AudioTest : public TestSupport::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    Audio::SetBackend(nullptr);
    silent = Audio::Silent();
    source = GameObject::Create("AudioManager")->AddComponent<AudioSource>();
  }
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
  auto hum = std::make_shared<AudioClip>("hum", 1000, [&made] {
    ++made;
    return std::vector<int16_t>(300, 100);
  });
  EXPECT_EQ(made, 0);
  source->PlayOneShot(hum);
  source->PlayOneShot(hum);
  EXPECT_EQ(made, 1);
  EXPECT_FLOAT_EQ(hum->Length(), 0.3f);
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
  Frames(60);
  EXPECT_EQ(silent->Voices().size(), 2u) << "a loop goes on past its length";
  source->Stop();
  EXPECT_TRUE(silent->Voices().empty()) << "Stop ends the one-shots too";

  source->Play();
  source->SetEnabled(false);
  EXPECT_FALSE(source->IsPlaying());
  source->SetPlayOnAwake(true);
  source->SetEnabled(true);
  EXPECT_TRUE(source->IsPlaying());
}

TEST_F(AudioTest, VolumeReachesVoicesAlreadyPlayingAndZeroStillPlays) {
  source->SetVolume(0.0f);
  source->PlayOneShot(Tone("scream", 1.0f), 0.5f);
  ASSERT_EQ(silent->Voices().size(), 1u) << "a muted source still plays, at volume 0";
  EXPECT_FLOAT_EQ(silent->Voices()[0].volume, 0.0f);
  source->SetVolume(1.0f);
  EXPECT_FLOAT_EQ(silent->Voices()[0].volume, 0.5f);
  source->SetVolume(3.0f);
  EXPECT_FLOAT_EQ(source->GetVolume(), 1.0f);

  AudioListener::SetPause(true);
  Frames(120);
  EXPECT_EQ(silent->Voices().size(), 1u) << "a paused listener holds every voice";
  AudioListener::SetPause(false);
  Frames(61);
  EXPECT_TRUE(silent->Voices().empty());
}

TEST_F(AudioTest, EmptyClipsAndDestroyedSourcesLeaveNothingSounding) {
  source->PlayOneShot(nullptr);
  source->PlayOneShot(std::make_shared<AudioClip>("empty", 44100, std::vector<int16_t>{}));
  EXPECT_FALSE(source->IsPlaying());
  source->PlayOneShot(Tone("whoosh", 5.0f));
  Object::Destroy(source->GetGameObject());
  Frames(1);
  EXPECT_TRUE(silent->Voices().empty());
}

}  // namespace
