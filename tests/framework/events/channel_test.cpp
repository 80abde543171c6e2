// Event channels, listener components and responses.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/events/event_dispatcher.hpp"
#include "framework/events/events.hpp"
#include "tests/support/world_fixture.hpp"

using namespace Quillmoor::Events;
using Engine::GameObject;

namespace {

std::vector<std::string> g_calls;

class ChannelTest : public TestSupport::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    g_calls.clear();
    channel_ = Engine::Assets::Create<Event>("Channel");
  }
  // An enabled listener on `channel` whose response records its name.
  EventListener* Listen(const std::string& name, Event* channel = nullptr) {
    GameObject* go = GameObject::Create(name);
    go->SetActive(false);
    auto* l = go->AddComponent<EventListener>();
    l->event = channel != nullptr ? channel : channel_;
    l->response.Bind(nullptr, [name] { g_calls.push_back(name); });
    go->SetActive(true);
    return l;
  }
  Event* channel_ = nullptr;
};

TEST_F(ChannelTest, ARaiseCallsTheMostRecentlyRegisteredListenerFirst) {
  Listen("A");
  Listen("B");
  Listen("C");
  channel_->Raise();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"C", "B", "A"}));
}

TEST_F(ChannelTest, AListenerDisablingItselfDuringARaiseLeavesTheEarlierOnesCalled) {
  Listen("A");
  EventListener* b = Listen("B");
  b->response.Bind(b, [b] { b->SetEnabled(false); });
  Listen("C");
  channel_->Raise();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"C", "B", "A"}));
  EXPECT_EQ(channel_->ListenerCount(), 2);
  g_calls.clear();
  channel_->Raise();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"C", "A"}));
}

TEST_F(ChannelTest, AListenerRegisteredDuringARaiseIsCalledFromTheNextRaise) {
  EventListener* a = Listen("A");
  bool added = false;
  a->response.Bind(nullptr, [&] {
    if (!added) Listen("Late"), added = true;
  });
  channel_->Raise();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"A"}));
  g_calls.clear();
  channel_->Raise();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"Late", "A"}));
}

TEST_F(ChannelTest, RegistrationIsOncePerListenerAndUnknownRemovalsChangeNothing) {
  EventListener* a = Listen("A");
  channel_->AddListener(a);
  channel_->RemoveListener(nullptr);
  EXPECT_EQ(channel_->ListenerCount(), 1);
  channel_->Raise();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"A"}));
  channel_->RemoveAll();
  channel_->Raise();
  EXPECT_EQ(g_calls.size(), 1u);
}

TEST_F(ChannelTest, ARaiseOfAnotherChannelFromAResponseRunsToCompletionFirst) {
  auto* inner = Engine::Assets::Create<Event>("Inner");
  Listen("A");
  EventListener* b = Listen("B");
  b->response.Bind(nullptr, [inner] { inner->Raise(); });
  Listen("I1", inner);
  Listen("I2", inner);
  channel_->Raise();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"B", "I2", "I1", "A"}));
}

TEST_F(ChannelTest, AResponseRemovingOtherListenersCannotStepOutsideTheList) {
  Listen("A");
  Listen("B");
  EventListener* c = Listen("C");
  c->response.Bind(nullptr, [this] { channel_->RemoveAll(); });
  channel_->Raise();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"C"}));
}

TEST_F(ChannelTest, ListenersAreRegisteredBeforeOrdinaryBehavioursOfTheirSceneEnable) {
  class RaiseOnEnable : public Engine::Behaviour {
   public:
    Event* channel = nullptr;
    void OnEnable() override { channel->Raise(); }
  };
  Event* channel = channel_;
  Engine::SceneManager::Register("Level", [channel](Engine::Scene&) {
    GameObject::Create("Raiser")->AddComponent<RaiseOnEnable>()->channel = channel;
    auto* l = GameObject::Create("Listener")->AddComponent<EventListener>();
    l->event = channel;
    l->response.Bind(nullptr, [] { g_calls.push_back("heard"); });
  });
  Engine::SceneManager::LoadScene("Level");
  Frames(2);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"heard"}));
}

TEST_F(ChannelTest, AListenerLeavesTheChannelItJoinedWhenDestroyed) {
  EventListener* a = Listen("A");
  a->event = Engine::Assets::Create<Event>("Other");  // Changed while registered.
  Engine::Object::Destroy(a->GetGameObject());
  Frames(1);
  EXPECT_EQ(channel_->ListenerCount(), 0);
  channel_->Raise();
  EXPECT_TRUE(g_calls.empty());
}

// A listener registered by hand that never unregisters (it is no listener component).
template <class T>
class ForgetfulListener : public Engine::Behaviour, public IEventListener<T> {
 public:
  std::string name = "F";
  void OnEventRaised(const T& value) override { g_calls.push_back(name + " " + value); }
};

TEST_F(ChannelTest, AListenerDestroyedWithoutUnregisteringIsSkippedAndDropped) {
  auto* texts = Engine::Assets::Create<StringEvent>("Texts");
  std::vector<ForgetfulListener<std::string>*> made;
  for (const char* name : {"A", "B", "C"}) {
    auto* l = GameObject::Create(name)->AddComponent<ForgetfulListener<std::string>>();
    l->name = name;
    texts->AddListener(l);
    made.push_back(l);
  }
  texts->Raise("one");
  EXPECT_EQ(g_calls, (std::vector<std::string>{"C one", "B one", "A one"}));

  // Freed at the end of the frame: the raise must not call into its memory (the address
  // sanitizer reports any use after free).
  Engine::Object::Destroy(made[1]->GetGameObject());
  Frames(1);
  EXPECT_EQ(texts->ListenerCount(), 2);
  g_calls.clear();
  texts->Raise("two");
  EXPECT_EQ(g_calls, (std::vector<std::string>{"C two", "A two"}));
  EXPECT_EQ(texts->listeners.items.size(), 2u) << "dropped by the raise";

  // A new listener may take the freed memory; it is registered as itself.
  auto* d = GameObject::Create("D")->AddComponent<ForgetfulListener<std::string>>();
  d->name = "D";
  texts->AddListener(d);
  texts->AddListener(d);
  g_calls.clear();
  texts->Raise("three");
  EXPECT_EQ(g_calls, (std::vector<std::string>{"D three", "C three", "A three"}));
}

TEST_F(ChannelTest, ListenersWithoutAResponseOrAChannelDoNothing) {
  Engine::LogCapture capture;
  GameObject* go = GameObject::Create("Silent");
  go->SetActive(false);
  go->AddComponent<EventListener>()->event = channel_;
  go->SetActive(true);
  channel_->Raise();
  GameObject::Create("NoChannel")->AddComponent<EventListener>();
  EXPECT_TRUE(capture.Contains(Engine::LogLevel::Warning, "'NoChannel' has no event channel"));
}

class Target : public Engine::Behaviour {
 public:
  std::vector<int> got;
  void Take(int v) { got.push_back(v); }
  void Ping() { got.push_back(-1); }
};

TEST_F(ChannelTest, ResponsesSkipBindingsWhoseTargetIsGoneAndPassPayloadsOrFixedArguments) {
  auto* ints = Engine::Assets::Create<IntegerEvent>("Ints");
  auto* t = GameObject::Create("T")->AddComponent<Target>();
  auto* gone = GameObject::Create("Gone")->AddComponent<Target>();
  GameObject* go = GameObject::Create("L");
  go->SetActive(false);
  auto* l = go->AddComponent<IntegerEventListener>();
  l->event = ints;
  l->response.Bind(t, &Target::Take);
  l->response.Bind(t, &Target::Ping);
  l->response.BindArgument(t, &Target::Take, 99);
  l->response.Bind(gone, &Target::Take);
  go->SetActive(true);
  Engine::Object::Destroy(gone->GetGameObject());
  Frames(1);
  ints->Raise(5);
  EXPECT_EQ(t->got, (std::vector<int>{5, -1, 99}));
}

TEST_F(ChannelTest, EveryListenerReceivesTheRaisersOneRecord) {
  auto* ads = Engine::Assets::Create<AdsShowRewardedEvent>("Rewarded");
  std::vector<AdsShowRewardedData*> seen;
  for (int i = 0; i < 2; ++i) {
    GameObject* go = GameObject::Create("L");
    go->SetActive(false);
    auto* l = go->AddComponent<AdsShowRewardedEventListener>();
    l->event = ads;
    l->response.Bind(
        nullptr, [&](const std::shared_ptr<AdsShowRewardedData>& d) { seen.push_back(d.get()); });
    go->SetActive(true);
  }
  auto data = std::make_shared<AdsShowRewardedData>();
  ads->Raise(data);
  EXPECT_EQ(seen, (std::vector<AdsShowRewardedData*>{data.get(), data.get()}));
}

TEST_F(ChannelTest, TheDispatcherBehaviourRaisesAtStartWhenAskedAndOnDemand) {
  Listen("A");
  GameObject* go = GameObject::Create("D");
  go->SetActive(false);
  auto* d = go->AddComponent<Quillmoor::Events::EventDispatcher>();
  d->event = channel_;
  d->dispatchOnEnable = true;
  go->SetActive(true);
  EXPECT_TRUE(g_calls.empty()) << "it raises when it starts, not before";
  Frames(1);
  EXPECT_EQ(g_calls.size(), 1u);
  d->Dispatch();
  EXPECT_EQ(g_calls.size(), 2u);
}

}  // namespace

namespace {

TEST_F(ChannelTest, AResponseChangedWhileItRunsFinishesTheListAsItStoodWhenItBegan) {
  EventResponse response;
  std::vector<std::string> calls;
  response.Bind(nullptr, [&] {
    calls.push_back("first");
    response.Bind(nullptr, [&] { calls.push_back("added"); });
    response.Clear();
  });
  response.Bind(nullptr, [&] { calls.push_back("second"); });
  response.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(response.Count(), 0);
  response.Invoke();
  EXPECT_EQ(calls.size(), 2u);
}

}  // namespace
