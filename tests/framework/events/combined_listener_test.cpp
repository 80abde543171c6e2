// Combined listeners: several channels, one response.
#include "framework/events/combined_listener.hpp"

#include <gtest/gtest.h>

#include "tests/support/world_fixture.hpp"

using namespace Quillmoor::Events;
using Engine::GameObject;

namespace {

class CombinedListenerTest : public TestSupport::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    a_ = Engine::Assets::Create<Event>("A");
    b_ = Engine::Assets::Create<Event>("B");
  }
  CombinedEventListener* Listen(std::vector<Event*> channels) {
    GameObject* go = GameObject::Create("Combined");
    go->SetActive(false);
    auto* l = go->AddComponent<CombinedEventListener>();
    for (Event* e : channels)
      l->events.emplace_back(e);
    l->response.Bind(nullptr, [this] { ++calls_; });
    go->SetActive(true);
    return l;
  }
  Event* a_ = nullptr;
  Event* b_ = nullptr;
  int calls_ = 0;
};

TEST_F(CombinedListenerTest, EachChannelReachesTheResponseUntilDisabled) {
  CombinedEventListener* l = Listen({a_, b_});
  a_->Raise();
  b_->Raise();
  EXPECT_EQ(calls_, 2);
  l->SetEnabled(false);
  a_->Raise();
  b_->Raise();
  EXPECT_EQ(calls_, 2);
  EXPECT_EQ(a_->ListenerCount() + b_->ListenerCount(), 0);
}

TEST_F(CombinedListenerTest, AChannelListedTwiceIsJoinedOnce) {
  CombinedEventListener* l = Listen({a_, a_, nullptr});
  a_->Raise();
  EXPECT_EQ(calls_, 1);
  Engine::Object::Destroy(l->GetGameObject());
  Frames(1);
  EXPECT_EQ(a_->ListenerCount(), 0) << "destruction disables it first";
}

TEST_F(CombinedListenerTest, CombinedListenersRegisterBeforeOrdinaryBehaviours) {
  EXPECT_LT(Listen({a_})->ExecutionOrder(), 0);
}

}  // namespace
