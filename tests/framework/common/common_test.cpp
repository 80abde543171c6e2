// The common behaviours: facing, following, spinning, pulsing, hiding, random sounds, contacts.
#include "framework/common/common.hpp"

#include <gtest/gtest.h>

#include "engine/camera/camera.hpp"
#include "engine/core/core.hpp"
#include "framework/core/ticker.hpp"
#include "tests/support/world_fixture.hpp"

using namespace Quillmoor::Common;
using Engine::GameObject;
using Engine::Vector3;

namespace {

class CommonBehavioursTest : public TestSupport::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    Engine::Assets::Create<Quillmoor::Core::Ticker>("Ticker")->Validate();
  }
  void TearDown() override {
    Engine::Time::SetTimeScale(1.0f);
    WorldTest::TearDown();
  }
};

TEST_F(CommonBehavioursTest, ARotatorTurnsAQuarterPerSecondOfRealTimeWhileTheGameIsPaused) {
  auto* r = GameObject::Create("Spinner")->AddComponent<Rotator>();
  r->speed = 90;
  Engine::Time::SetTimeScale(0.0f);
  Seconds(1.0f);
  EXPECT_NEAR(r->GetTransform()->GetEulerAngles().y, 90.0f, 0.5f);
}

TEST_F(CommonBehavioursTest, APulseEnabledTwiceKeepsTheRestScaleOfItsFirstEnabling) {
  GameObject* go = GameObject::Create("Pulse");
  go->SetActive(false);
  go->GetTransform()->SetLocalScale(Vector3::One() * 2.0f);
  auto* p = go->AddComponent<PulseAnimation>();
  go->SetActive(true);
  Seconds(0.1f);
  EXPECT_GT(go->GetTransform()->GetLocalScale().x, 2.0f);
  go->SetActive(false);
  go->GetTransform()->SetLocalScale(Vector3::One() * 5.0f);
  go->SetActive(true);
  EXPECT_EQ(p->originalScale, Vector3::One() * 2.0f);
  EXPECT_EQ(go->GetTransform()->GetLocalScale(), Vector3::One() * 2.0f) << "reset to rest";
  Seconds(0.2f);
  EXPECT_NEAR(go->GetTransform()->GetLocalScale().x, 2.4f, 0.01f) << "scale 1.2 at the top";
  go->SetActive(false);
  EXPECT_EQ(Engine::Tweens::PlayingCount(p), 0);
}

TEST_F(CommonBehavioursTest, PlayOneTimePlaysOnTheFirstEnableOnlyAcrossDisableAndEnable) {
  GameObject* go = GameObject::Create("Voice");
  go->SetActive(false);
  auto* source = go->AddComponent<Engine::AudioSource>();
  auto Voices = [] { return Engine::Audio::Silent()->Voices().size(); };
  Engine::Audio::SetBackend(nullptr);
  auto* p = go->AddComponent<PlayAudioRandom>();
  p->audioSource = source;
  p->audioClips = {std::make_shared<Engine::AudioClip>("Clank", 8000, std::vector<int16_t>(800))};
  p->playOneTime = true;
  p->playWhenEnabled = true;
  go->SetActive(true);
  EXPECT_TRUE(p->played);
  EXPECT_EQ(Voices(), 1u);
  go->SetActive(false);  // The source stops what it plays.
  go->SetActive(true);
  EXPECT_EQ(Voices(), 0u) << "nothing new was played";
}

TEST_F(CommonBehavioursTest, AnEmptyClipListIsAConfigurationErrorNotACrash) {
  auto* p = GameObject::Create("Mute")->AddComponent<PlayAudioRandom>();
  Engine::LogCapture log;
  p->PlayOneShot();
  EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1);
  EXPECT_FALSE(p->played);
}

TEST_F(CommonBehavioursTest, BillboardsFaceTheCameraAndFollowersKeepTheirOffset) {
  GameObject* cam = GameObject::Create("Camera");
  cam->GetTransform()->SetEulerAngles({10, 200, 0});
  auto* camera = cam->AddComponent<Engine::Camera>();
  auto* variable = Engine::Assets::Create<Quillmoor::Variables::CameraVariable>("mainCamera");
  variable->SetValue(camera);
  auto* sign = GameObject::Create("Sign")->AddComponent<Billboard>();
  sign->mainCamera = variable;
  GameObject* target = GameObject::Create("Target");
  auto* follower = GameObject::Create("Follower")->AddComponent<KeepFollow>();
  follower->target = target->GetTransform();
  follower->offset = {0, 2, 0};
  target->GetTransform()->SetPosition({3, 0, 4});
  Frames(1);
  EXPECT_NEAR(sign->GetTransform()->GetEulerAngles().y, 200.0f, 1e-3f);
  EXPECT_EQ(follower->GetTransform()->GetPosition(), Vector3(3, 2, 4));
}

TEST_F(CommonBehavioursTest, DisableOnCreateHidesItsObjectAtOnce) {
  GameObject* go = GameObject::Create("Hidden");
  go->AddComponent<DisableOnCreate>();
  EXPECT_FALSE(go->ActiveSelf());
}

TEST_F(CommonBehavioursTest, ATriggerForwardsContactsToItsListeners) {
  auto* t = GameObject::Create("Cage")->AddComponent<Trigger>();
  auto* other = GameObject::Create("Human")->AddComponent<Engine::BoxCollider>();
  int entered = 0;
  t->onTriggerEnter.AddListener([&](Engine::Collider& c) { entered += &c == other ? 1 : 100; });
  t->OnTriggerEnter(*other);
  t->OnTriggerExit(*other);
  EXPECT_EQ(entered, 1);
}

TEST(StringFormatTest, FillsItsPlaceholder) {
  Quillmoor::Scripts::DataType::StringFormat f;
  f.format = "Level {0}";
  EXPECT_EQ(f.Format(12), "Level 12");
}

}  // namespace
