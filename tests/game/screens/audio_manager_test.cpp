// The audio manager's routing and volume rules, and the coin effect's bursts.
#include "game/screens/audio_manager.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/game/screens/screens_fixture.hpp"

using Engine::AudioClip;
using Engine::GameObject;
using Engine::Vector3;

namespace {

std::shared_ptr<AudioClip> Clip(const std::string& name, float seconds = 0.5f) {
  return std::make_shared<AudioClip>(name, 1000, std::vector<int16_t>(size_t(seconds * 1000), 0));
}

class AudioManagerTest : public ScreensTest::ScreensTest {
 protected:
  AudioManager* MakeManager() {
    GameObject* go = GameObject::Create("AudioManager", host_->GetTransform());
    go->AddComponent<Engine::AudioSource>();
    auto* manager = go->AddComponent<AudioManager>();
    for (const char* name : {"ClickButton", "HoldMiss", "Coin"})
      manager->audioClips.push_back(Clip(name));
    Frames(1);  // Start registers the callbacks.
    return manager;
  }
  const std::vector<Engine::SilentAudioBackend::Voice>& Voices() {
    return Engine::Audio::Silent()->Voices();
  }
  void PostSound(EventSound s) { EventDispatcher::Instance()->PostEvent(EventID::PlayAudio, s); }
};

TEST_F(AudioManagerTest, PlayAudioPlaysTheClipAtTheSoundsIndexOnceWithOverlap) {
  MakeManager();
  PostSound(EventSound::Coin);
  PostSound(EventSound::Coin);
  PostSound(EventSound::ClickButton);
  ASSERT_EQ(Voices().size(), 3u);
  EXPECT_EQ(Voices()[0].clipName, "Coin");
  EXPECT_EQ(Voices()[1].clipName, "Coin");
  EXPECT_EQ(Voices()[2].clipName, "ClickButton");
  EXPECT_FALSE(Voices()[0].loop);
  EXPECT_FLOAT_EQ(Voices()[0].volume, 1.0f);
}

TEST_F(AudioManagerTest, WithSoundOffClipsStillPlayAtVolumeZeroUntilTheSettingReturns) {
  D().Sound = false;
  AudioManager* manager = MakeManager();
  PostSound(EventSound::HoldMiss);
  ASSERT_EQ(Voices().size(), 1u);
  EXPECT_FLOAT_EQ(Voices()[0].volume, 0.0f);

  D().Sound = true;
  EXPECT_FLOAT_EQ(manager->m_AudioSource->GetVolume(), 0.0f) << "only the event applies it";
  EventDispatcher::Instance()->PostEvent(EventID::OnChangeSound);
  EXPECT_FLOAT_EQ(manager->m_AudioSource->GetVolume(), 1.0f);
  EXPECT_FLOAT_EQ(Voices()[0].volume, 1.0f) << "the sound already playing follows";
}

TEST_F(AudioManagerTest, PlayAudioChangePlaysTheGivenClip) {
  MakeManager();
  EventDispatcher::Instance()->PostEvent(EventID::PlayAudioChange, Clip("Cry"));
  ASSERT_EQ(Voices().size(), 1u);
  EXPECT_EQ(Voices()[0].clipName, "Cry");
}

TEST_F(AudioManagerTest, ADisabledManagerPlaysNothingButStillFollowsTheSoundSetting) {
  AudioManager* manager = MakeManager();
  manager->SetEnabled(false);
  PostSound(EventSound::Coin);
  EventDispatcher::Instance()->PostEvent(EventID::PlayAudioChange, Clip("Cry"));
  EXPECT_TRUE(Voices().empty());
  D().Sound = false;
  EventDispatcher::Instance()->PostEvent(EventID::OnChangeSound);
  EXPECT_FLOAT_EQ(manager->m_AudioSource->GetVolume(), 0.0f);
}

TEST_F(AudioManagerTest, ASoundWithoutAClipOrABadPayloadIsReportedAndSkipped) {
  MakeManager();
  Engine::LogCapture log;
  PostSound(EventSound::ConnectHand);  // The list holds three clips.
  EventDispatcher::Instance()->PostEvent(EventID::PlayAudio, 2);
  EXPECT_TRUE(Voices().empty());
  EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "no clip for sound 11"));
  EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "needs an EventSound"));
}

TEST_F(AudioManagerTest, ADestroyedManagerLeavesNoCallbackBehind) {
  AudioManager* manager = MakeManager();
  Engine::Object::Destroy(manager->GetGameObject());
  Frames(1);
  PostSound(EventSound::Coin);
  EventDispatcher::Instance()->PostEvent(EventID::OnChangeSound);
  EXPECT_TRUE(Voices().empty());
}

// ---------------------------------------------------------------------------------------------

class EffectCoinTest : public ScreensTest::ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    coin_ = Engine::Template::Register(
        "Coin Icon", [](Engine::Transform* parent) { return GameObject::Create("Coin", parent); });
    target_ = GameObject::Create("txt_Coin");
    target_->GetTransform()->SetPosition({500, 1700, 0});
  }
  EffectCoin* MakeEffect(int maxCoin, float minDuration, float maxDuration) {
    GameObject* go = GameObject::Create("EffectCoin");
    go->SetActive(false);  // Authored first, woken with its fields set.
    go->GetTransform()->SetPosition({540, 900, 0});
    auto* effect = go->AddComponent<EffectCoin>();
    effect->target = target_->GetTransform();
    effect->coinTemplate = coin_;
    effect->maxCoin = maxCoin;
    effect->minAnimDuration = minDuration;
    effect->maxAnimDuration = maxDuration;
    effect->spread = 50;
    effect->ease = Engine::Ease::Linear;
    go->SetActive(true);
    return effect;
  }
  static int ActiveCoins(EffectCoin* e) {
    int n = 0;
    for (Engine::Transform* t : e->GetTransform()->Children())
      n += t->GetGameObject()->ActiveSelf() ? 1 : 0;
    return n;
  }
  void Burst() { EventDispatcher::Instance()->PostEvent(EventID::EffectCoin); }

  Engine::Template* coin_ = nullptr;
  GameObject* target_ = nullptr;
};

TEST_F(EffectCoinTest, CreationPoolsMaxCoinIdleCoinsUnderTheEffect) {
  EffectCoin* e = MakeEffect(10, 0.5f, 1.0f);
  EXPECT_EQ(e->GetTransform()->ChildCount(), 10);
  EXPECT_EQ(e->coinQueue.size(), 10u);
  EXPECT_EQ(ActiveCoins(e), 0);
}

TEST_F(EffectCoinTest, ABurstScattersEveryCoinWithinTheSpreadAndLandsThemOnTheTarget) {
  EffectCoin* e = MakeEffect(10, 0.5f, 1.0f);
  Burst();
  EXPECT_EQ(Sounds(EventSound::Coin), 1);
  EXPECT_EQ(e->CoinsInFlight(), 10);
  EXPECT_TRUE(e->coinQueue.empty());
  for (Engine::Transform* t : e->GetTransform()->Children()) {
    Vector3 p = t->GetPosition();
    EXPECT_LE(std::abs(p.x - 540), 50.0f);
    EXPECT_LE(std::abs(p.y - 900), 50.0f);
    EXPECT_EQ(p.z, 0.0f);
  }
  Frames(1);
  Seconds(1.1f);
  EXPECT_EQ(e->CoinsInFlight(), 0);
  EXPECT_EQ(e->coinQueue.size(), 10u);
  EXPECT_EQ(ActiveCoins(e), 0);
  EXPECT_EQ(vibration_->calls.size(), 10u) << "one short buzz per coin landing";
  EXPECT_EQ(vibration_->calls[0].milliseconds, 50);
  EXPECT_EQ(vibration_->calls[0].amplitude, Engine::Services::kDefaultAmplitude);
}

TEST_F(EffectCoinTest, ASecondBurstLaunchesOnlyTheCoinsThatHaveLanded) {
  EffectCoin* e = MakeEffect(10, 0.5f, 1.0f);
  Burst();
  Seconds(0.75f);
  const int landed = static_cast<int>(e->coinQueue.size());
  ASSERT_GT(landed, 0);
  ASSERT_LT(landed, 10);
  Burst();
  EXPECT_EQ(e->CoinsInFlight(), 10) << "the landed coins flew again, no more";
  EXPECT_TRUE(e->coinQueue.empty());
  EXPECT_EQ(e->GetTransform()->ChildCount(), 10);

  Burst();  // Nothing is idle: only the sound.
  EXPECT_EQ(e->CoinsInFlight(), 10);
  EXPECT_EQ(Sounds(EventSound::Coin), 3);
}

TEST_F(EffectCoinTest, CoinsLandWhereTheTargetWasWhenTheEffectWasCreated) {
  EffectCoin* e = MakeEffect(3, 0.5f, 0.5f);
  target_->GetTransform()->SetPosition({0, 0, 0});
  Burst();
  Seconds(0.7f);
  ASSERT_EQ(e->coinQueue.size(), 3u);
  for (Engine::Transform* coin : e->GetTransform()->Children()) {
    EXPECT_NEAR(coin->GetPosition().x, 500, 1e-3);
    EXPECT_NEAR(coin->GetPosition().y, 1700, 1e-3);
  }
}

TEST_F(EffectCoinTest, WithVibrationOffLandingCoinsDoNotVibrate) {
  D().Vibrate = false;
  EffectCoin* e = MakeEffect(4, 0.2f, 0.2f);
  Burst();
  Seconds(0.5f);
  EXPECT_EQ(e->coinQueue.size(), 4u);
  EXPECT_TRUE(vibration_->calls.empty());
}

}  // namespace
