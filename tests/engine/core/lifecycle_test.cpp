// Behaviour life cycle, activation, destruction and weak references.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world_internal.hpp"
#include "tests/support/world_fixture.hpp"

using namespace Engine;

namespace {

std::vector<std::string> g_calls;

class Recorder : public Behaviour {
 public:
  std::string tag = "R";
  void Awake() override { g_calls.push_back(tag + ".Awake"); }
  void OnEnable() override { g_calls.push_back(tag + ".OnEnable"); }
  void Start() override { g_calls.push_back(tag + ".Start"); }
  void Update() override { g_calls.push_back(tag + ".Update"); }
  void LateUpdate() override { g_calls.push_back(tag + ".LateUpdate"); }
  void OnDisable() override { g_calls.push_back(tag + ".OnDisable"); }
  void OnDestroy() override { g_calls.push_back(tag + ".OnDestroy"); }
};

class Early : public Recorder {
 public:
  int ExecutionOrder() const override { return -3; }
};

class SelfDisabler : public Behaviour {
 public:
  int updates = 0;
  void Update() override {
    ++updates;
    g_calls.push_back("SelfDisabler.Update");
    SetEnabled(false);
  }
};

class SelfDestroyer : public Behaviour {
 public:
  void Update() override {
    g_calls.push_back("SelfDestroyer.Update");
    Object::Destroy(GetGameObject());
  }
};

class Counter : public Behaviour {
 public:
  int updates = 0, fixed = 0;
  void Update() override { ++updates; }
  void FixedUpdate() override { ++fixed; }
};

class NoCallbacks : public Behaviour {};

class LifecycleTest : public TestSupport::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    g_calls.clear();
  }
};

TEST_F(LifecycleTest, AddingToAnActiveObjectWakesAndEnablesAtOnceAndStartsBeforeTheFirstUpdate) {
  GameObject* go = GameObject::Create("A");
  go->AddComponent<Recorder>();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"R.Awake", "R.OnEnable"}));
  Frames(1);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"R.Awake", "R.OnEnable", "R.Start", "R.Update",
                                               "R.LateUpdate"}));
}

TEST_F(LifecycleTest, UpdatesRunByExecutionOrderThenCreationOrder) {
  auto* a = GameObject::Create("A")->AddComponent<Recorder>();
  a->tag = "A";
  auto* b = GameObject::Create("B")->AddComponent<Early>();
  b->tag = "B";
  auto* c = GameObject::Create("C")->AddComponent<Recorder>();
  c->tag = "C";
  g_calls.clear();
  Frames(1);
  std::vector<std::string> updates;
  for (auto& s : g_calls)
    if (s.find(".Update") != std::string::npos) updates.push_back(s);
  EXPECT_EQ(updates, (std::vector<std::string>{"B.Update", "A.Update", "C.Update"}));
}

TEST_F(LifecycleTest, BehaviourDisablingItselfInUpdateLetsTheRestOfTheFrameRunAndIsNotCalledAgain) {
  auto* first = GameObject::Create("A")->AddComponent<SelfDisabler>();
  auto* after = GameObject::Create("B")->AddComponent<Recorder>();
  Frames(1);
  g_calls.clear();
  Frames(1);
  EXPECT_EQ(first->updates, 1);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"R.Update", "R.LateUpdate"}));
  EXPECT_TRUE(after->IsEnabled());
}

TEST_F(LifecycleTest, SelfDestructionReadsAsDestroyedAtOnceAndCallsBackAtTheEndOfTheFrame) {
  GameObject* go = GameObject::Create("A");
  go->AddComponent<SelfDestroyer>();
  auto* rec = go->AddComponent<Recorder>();
  Ref<GameObject> ref(go);
  Ref<Recorder> recRef(rec);
  g_calls.clear();
  Frames(1);
  // The recorder on the same object no longer updates once its object reads as destroyed.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"R.Start", "SelfDestroyer.Update", "R.OnDisable",
                                               "R.OnDestroy"}));
  EXPECT_FALSE(ref);
  EXPECT_FALSE(recRef);
  EXPECT_EQ(GameObject::Find("A"), nullptr);
}

TEST_F(LifecycleTest, RefsAreEmptyOnceTheTargetIsDestroyedAndAfterTheSlotIsReused) {
  GameObject* go = GameObject::Create("A");
  Ref<GameObject> ref(go);
  EXPECT_EQ(ref.Get(), go);
  Object::Destroy(go);
  EXPECT_TRUE(go->IsDestroyed());
  EXPECT_FALSE(ref);
  EXPECT_THROW(ref->GetName(), MissingReferenceError);
  Frames(1);
  GameObject* other = GameObject::Create("B");  // May take the freed slot.
  EXPECT_FALSE(ref);
  EXPECT_TRUE(Ref<GameObject>(other));
}

TEST_F(LifecycleTest, DestroyWithDelayWaitsForGameTime) {
  GameObject* go = GameObject::Create("A");
  Ref<GameObject> ref(go);
  Object::Destroy(go, 2.0f);
  Seconds(1.9f);
  EXPECT_TRUE(ref);
  Time::SetTimeScale(0.0f);
  Seconds(5.0f);
  EXPECT_TRUE(ref);
  Time::SetTimeScale(1.0f);
  Seconds(0.2f);
  EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DeactivatingAParentCascadesAndReactivatingDoesNotWakeTwice) {
  GameObject* parent = GameObject::Create("P");
  GameObject* child = GameObject::Create("C", parent->GetTransform());
  auto* rec = child->AddComponent<Recorder>();
  Frames(1);
  g_calls.clear();
  parent->SetActive(false);
  EXPECT_FALSE(child->ActiveInHierarchy());
  EXPECT_TRUE(child->ActiveSelf());
  EXPECT_FALSE(rec->IsActiveAndEnabled());
  Frames(1);
  parent->SetActive(true);
  Frames(1);
  EXPECT_EQ(g_calls,
            (std::vector<std::string>{"R.OnDisable", "R.OnEnable", "R.Update", "R.LateUpdate"}));
}

TEST_F(LifecycleTest, AnInactiveObjectWakesOnlyWhenFirstActivated) {
  GameObject* go = GameObject::Create("A");
  go->SetActive(false);
  auto* rec = go->AddComponent<Recorder>();
  EXPECT_TRUE(g_calls.empty());
  EXPECT_FALSE(rec->HasAwoken());
  go->SetActive(true);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"R.Awake", "R.OnEnable"}));
}

TEST_F(LifecycleTest, DisabledBehaviourWakesButDoesNotEnableOrStart) {
  GameObject* go = GameObject::Create("A");
  go->SetActive(false);
  auto* rec = go->AddComponent<Recorder>();
  rec->SetEnabled(false);
  go->SetActive(true);
  Frames(2);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"R.Awake"}));
  rec->SetEnabled(true);
  Frames(1);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"R.Awake", "R.OnEnable", "R.Start", "R.Update",
                                               "R.LateUpdate"}));
}

TEST_F(LifecycleTest, TemplatesWakeTheirTreeByExecutionOrderBeforeAnyStarts) {
  Template::Register("Popup", [](Transform* parent) {
    GameObject* root = GameObject::Create("Root", parent);
    root->AddComponent<Recorder>()->tag = "Ordinary";
    GameObject* child = GameObject::Create("Child", root->GetTransform());
    child->AddComponent<Early>()->tag = "Listener";
    return root;
  });
  GameObject* instance = Template::Find("Popup")->Instantiate();
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(instance->GetName(), "Popup(Clone)");
  EXPECT_EQ(g_calls, (std::vector<std::string>{"Listener.Awake", "Listener.OnEnable",
                                               "Ordinary.Awake", "Ordinary.OnEnable"}));
  Frames(1);
  EXPECT_EQ(g_calls[4], "Listener.Start");
  EXPECT_EQ(g_calls[5], "Ordinary.Start");
}

TEST_F(LifecycleTest, FixedStepsFollowGameTimeAndStopAtTimeScaleZero) {
  auto* c = GameObject::Create("A")->AddComponent<Counter>();
  Seconds(1.0f);
  EXPECT_EQ(c->updates, 60);
  EXPECT_EQ(c->fixed, 50);
  Time::SetTimeScale(0.0f);
  Seconds(1.0f);
  EXPECT_EQ(c->updates, 120);
  EXPECT_EQ(c->fixed, 50);
  EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.0f);
  EXPECT_NEAR(Time::UnscaledDeltaTime(), 1.0f / 60.0f, 1e-6f);
}

TEST_F(LifecycleTest, BehavioursWithoutPerFrameCallbacksStayOffTheUpdateLists) {
  for (int i = 0; i < 10; ++i)
    GameObject::Create("N")->AddComponent<NoCallbacks>();
  auto* c = GameObject::Create("C")->AddComponent<Counter>();
  Frames(3);
  EXPECT_EQ(c->updates, 3);
  EXPECT_EQ(World().State().updates.Size(), 1u);
  EXPECT_EQ(World().State().lateUpdates.Size(), 0u);
}

TEST_F(LifecycleTest, LookupsFollowHierarchyOrderAndSkipInactiveUnlessAsked) {
  GameObject* root = GameObject::Create("Root");
  GameObject* a = GameObject::Create("A", root->GetTransform());
  GameObject* b = GameObject::Create("B", root->GetTransform());
  GameObject* a1 = GameObject::Create("A1", a->GetTransform());
  auto* ra1 = a1->AddComponent<Recorder>();
  auto* rb = b->AddComponent<Recorder>();
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(), ra1);
  a->SetActive(false);
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(), rb);
  EXPECT_EQ(root->GetComponentsInChildren<Recorder>(true).size(), 2u);
  EXPECT_EQ(GameObject::Find("Root/A/A1"), nullptr);
  EXPECT_EQ(GameObject::FindIncludingInactive("Root/A/A1"), a1);
  EXPECT_EQ(GameObject::Find("B"), b);
  EXPECT_EQ(a1->GetComponentInParent<Recorder>(true), ra1);
  EXPECT_EQ(GameObject::FindObjectsOfType<Recorder>().size(), 1u);
}

TEST_F(LifecycleTest, ApplicationNotificationsReachAwakeBehaviours) {
  struct Listener : Behaviour {
    std::vector<std::string>* log = nullptr;
    void OnApplicationPause(bool p) override { log->push_back(p ? "pause" : "resume"); }
    void OnApplicationFocus(bool f) override { log->push_back(f ? "focus" : "blur"); }
    void OnApplicationQuit() override { log->push_back("quit"); }
  };
  std::vector<std::string> log;
  GameObject::Create("A")->AddComponent<Listener>()->log = &log;
  World().SendApplicationPause(true);
  World().SendApplicationFocus(false);
  World().SendApplicationQuit();
  World().SendApplicationQuit();
  EXPECT_EQ(log, (std::vector<std::string>{"pause", "blur", "quit"}));
}

TEST_F(LifecycleTest, TimedInvocationsRunOnGameTimeAndCancel) {
  auto* c = GameObject::Create("A")->AddComponent<Counter>();
  int once = 0, repeat = 0;
  c->Invoke([&] { ++once; }, 0.5f);
  c->InvokeRepeating([&] { ++repeat; }, 0.1f, 0.25f);
  EXPECT_TRUE(c->IsInvoking());
  Seconds(1.0f);
  EXPECT_EQ(once, 1);
  EXPECT_EQ(repeat, 4);  // 0.1, 0.35, 0.6, 0.85
  c->CancelInvoke();
  Seconds(1.0f);
  EXPECT_EQ(repeat, 4);
  EXPECT_FALSE(c->IsInvoking());
}

TEST_F(LifecycleTest, AnExceptionInUpdateIsLoggedAndTheFrameGoesOn) {
  struct Thrower : Behaviour {
    void Update() override { throw std::runtime_error("boom"); }
  };
  LogCapture capture;
  GameObject::Create("Bad")->AddComponent<Thrower>();
  auto* c = GameObject::Create("Good")->AddComponent<Counter>();
  Frames(2);
  EXPECT_EQ(c->updates, 2);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "boom"));
  EXPECT_TRUE(capture.Contains("Update of 'Bad'"));
}

}  // namespace
