// The game-wide dispatcher: creation under its host, registration, removal and posting.
#include "game/dispatcher/event_dispatcher.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/world_fixture.hpp"

using Engine::GameObject;

namespace {

class Sender : public Engine::Behaviour {};

class DispatcherTest : public TestSupport::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    host_ = GameObject::Create("GameManager");
    Engine::Ref<GameObject> host = host_;
    EventDispatcher::SetHost([host] { return host.Get(); });
  }
  void TearDown() override {
    EventDispatcher::SetHost(nullptr);
    WorldTest::TearDown();
  }
  EventCallback Recorder(const std::string& name) {
    return EventCallback([this, name](const std::any&) { calls_.push_back(name); });
  }
  GameObject* host_ = nullptr;
  std::vector<std::string> calls_;
};

TEST_F(DispatcherTest, TheFirstUseCreatesOneDispatcherUnderTheHost) {
  EXPECT_FALSE(EventDispatcher::HasInstance());
  EventDispatcher* d = EventDispatcher::Instance();
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(EventDispatcher::HasInstance());
  EXPECT_EQ(d->GetGameObject()->GetName(), "Singleton - EventDispatcher");
  EXPECT_EQ(d->GetTransform()->GetParent(), host_->GetTransform());
  EXPECT_EQ(EventDispatcher::Instance(), d);
}

TEST_F(DispatcherTest, WithoutAHostCreationFailsWithAnError) {
  EventDispatcher::SetHost(nullptr);
  EXPECT_THROW(EventDispatcher::Instance(), std::logic_error);
  EXPECT_FALSE(EventDispatcher::HasInstance());
}

TEST_F(DispatcherTest, ASecondDispatcherDestroysItselfOnWakeUp) {
  EventDispatcher* first = EventDispatcher::Instance();
  GameObject* second = GameObject::Create("Second");
  Engine::Ref<GameObject> secondRef = second;
  second->AddComponent<EventDispatcher>();
  Frames(1);
  EXPECT_FALSE(secondRef);
  EXPECT_EQ(EventDispatcher::Instance(), first);
}

TEST_F(DispatcherTest, TheDispatcherAndItsRegistrationsGoWithTheHost) {
  EventDispatcher::Instance()->RegisterListener(EventID::HumanDead, Recorder("A"));
  Engine::Object::Destroy(host_);
  Frames(1);
  EXPECT_FALSE(EventDispatcher::HasInstance());
}

TEST_F(DispatcherTest, APostWithNoListenerDoesNothingAndCreatesNoEntry) {
  EventDispatcher* d = EventDispatcher::Instance();
  d->PostEvent(EventID::OnReward);
  EXPECT_FALSE(d->HasListenerEntry(EventID::OnReward));
}

TEST_F(DispatcherTest, ThePostAfterTheLastRemovalCallsNothingAndRemovesTheEmptyEntry) {
  EventDispatcher* d = EventDispatcher::Instance();
  EventCallback a = Recorder("A");
  d->RegisterListener(EventID::OnChangeCoin, a);
  d->RemoveListener(EventID::OnChangeCoin, a);
  EXPECT_TRUE(d->HasListenerEntry(EventID::OnChangeCoin));
  d->PostEvent(EventID::OnChangeCoin);
  EXPECT_TRUE(calls_.empty());
  EXPECT_FALSE(d->HasListenerEntry(EventID::OnChangeCoin));
}

TEST_F(DispatcherTest, DoubleRegistrationRunsTwiceAndRemovalTakesTheLastOccurrence) {
  EventDispatcher* d = EventDispatcher::Instance();
  EventCallback a = Recorder("A"), b = Recorder("B");
  d->RegisterListener(EventID::PlayAudio, a);
  d->RegisterListener(EventID::PlayAudio, b);
  d->RegisterListener(EventID::PlayAudio, a);
  d->PostEvent(EventID::PlayAudio);
  EXPECT_EQ(calls_, (std::vector<std::string>{"A", "B", "A"}));
  calls_.clear();
  EventCallback copy = a;  // The same callback, kept elsewhere.
  d->RemoveListener(EventID::PlayAudio, copy);
  d->RemoveListener(EventID::PlayAudio, Recorder("A"));  // Another callback: nothing happens.
  d->PostEvent(EventID::PlayAudio);
  EXPECT_EQ(calls_, (std::vector<std::string>{"A", "B"}));
}

TEST_F(DispatcherTest, CallbacksGetThePayloadAndRegistrationsDuringAPostWaitForTheNext) {
  EventDispatcher* d = EventDispatcher::Instance();
  enum class Sound { Click = 3 };
  std::vector<int> got;
  EventCallback late = Recorder("late");
  d->RegisterListener(EventID::PlayAudio, EventCallback([&](const std::any& p) {
                        got.push_back(static_cast<int>(std::any_cast<Sound>(p)));
                        d->RegisterListener(EventID::PlayAudio, late);
                      }));
  d->PostEvent(EventID::PlayAudio, Sound::Click);
  EXPECT_EQ(got, (std::vector<int>{3}));
  EXPECT_TRUE(calls_.empty());
  d->PostEvent(EventID::PlayAudio, Sound::Click);
  EXPECT_EQ(calls_, (std::vector<std::string>{"late"}));
}

TEST_F(DispatcherTest, ACallbacksExceptionStopsTheRestAndReachesThePoster) {
  EventDispatcher* d = EventDispatcher::Instance();
  d->RegisterListener(EventID::HumanDead,
                      EventCallback([](const std::any&) { throw std::runtime_error("x"); }));
  d->RegisterListener(EventID::HumanDead, Recorder("after"));
  EXPECT_THROW(d->PostEvent(EventID::HumanDead), std::runtime_error);
  EXPECT_TRUE(calls_.empty());
}

TEST_F(DispatcherTest, TheExtensionHelpersForwardToTheInstance) {
  auto* b = GameObject::Create("Sender")->AddComponent<Sender>();
  EventCallback a = Recorder("A");
  EventDispatcherExtension::RegisterListener(b, EventID::EffectCoin, a);
  EventDispatcherExtension::PostEvent(b, EventID::EffectCoin);
  EventDispatcherExtension::PostEvent(b, EventID::EffectCoin, 5);
  EventDispatcherExtension::RemoveListener(b, EventID::EffectCoin, a);
  EventDispatcherExtension::PostEvent(b, EventID::EffectCoin);
  EXPECT_EQ(calls_, (std::vector<std::string>{"A", "A"}));
}

}  // namespace
