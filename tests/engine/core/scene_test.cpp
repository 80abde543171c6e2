// Scene loading: replacement, objects kept across loads, held activation and progress.
#include <gtest/gtest.h>

#include "tests/support/world_fixture.hpp"

using namespace Engine;

namespace {

std::vector<std::string> g_events;

class Marker : public Behaviour {
 public:
  void Awake() override { g_events.push_back(GetName() + ".Awake"); }
  void Start() override { g_events.push_back(GetName() + ".Start"); }
  void OnDestroy() override { g_events.push_back(GetName() + ".OnDestroy"); }
};

class ListenerLike : public Marker {
 public:
  int ExecutionOrder() const override { return -3; }
  void OnEnable() override { g_events.push_back(GetName() + ".OnEnable"); }
};

class SceneTest : public TestSupport::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    g_events.clear();
    SceneManager::Register("First", [](Scene&) {
      GameObject::Create("FirstObject")->AddComponent<Marker>();
      GameObject* keeper = GameObject::Create("Keeper");
      keeper->AddComponent<Marker>();
      keeper->DontDestroyOnLoad();
    });
    SceneManager::Register("Second", [](Scene&) {
      GameObject::Create("SecondObject")->AddComponent<Marker>();
      GameObject::Create("SecondListener")->AddComponent<ListenerLike>();
    });
  }
};

TEST_F(SceneTest, SingleLoadReplacesEverythingButKeptObjects) {
  SceneManager::LoadScene("First");
  Frames(1);
  ASSERT_NE(GameObject::Find("FirstObject"), nullptr);
  EXPECT_EQ(SceneManager::GetActiveScene()->GetName(), "First");
  SceneManager::LoadScene("Second");
  Frames(1);
  EXPECT_EQ(GameObject::Find("FirstObject"), nullptr);
  EXPECT_NE(GameObject::Find("Keeper"), nullptr);
  EXPECT_TRUE(GameObject::Find("Keeper")->IsKeptAcrossLoads());
  EXPECT_NE(GameObject::Find("SecondObject"), nullptr);
  EXPECT_EQ(SceneManager::GetActiveScene()->GetName(), "Second");
  EXPECT_NE(std::find(g_events.begin(), g_events.end(), "FirstObject.OnDestroy"), g_events.end());
  EXPECT_EQ(std::find(g_events.begin(), g_events.end(), "Keeper.OnDestroy"), g_events.end());
}

TEST_F(SceneTest, ActivationWakesListenersFirstAndNothingStartsBeforeEveryoneIsAwake) {
  SceneManager::LoadScene("Second");
  Frames(2);
  std::vector<std::string> expected{"SecondListener.Awake", "SecondListener.OnEnable",
                                    "SecondObject.Awake", "SecondListener.Start",
                                    "SecondObject.Start"};
  EXPECT_EQ(g_events, expected);
}

TEST_F(SceneTest, HeldActivationStopsAtNinetyPercentAndActivatesWhenAllowed) {
  SceneManager::SetLoadSeconds("Second", 1.0f);
  auto op = SceneManager::LoadSceneAsync("Second");
  ASSERT_NE(op, nullptr);
  op->SetAllowSceneActivation(false);
  Seconds(0.5f);
  EXPECT_NEAR(op->Progress(), 0.45f, 0.02f);
  EXPECT_EQ(GameObject::Find("SecondObject"), nullptr);
  Seconds(2.0f);
  EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
  EXPECT_FALSE(op->IsDone());
  EXPECT_EQ(GameObject::Find("SecondObject"), nullptr);  // Built but not findable yet.
  EXPECT_TRUE(g_events.empty());                         // Nobody woke.
  op->SetAllowSceneActivation(true);
  Frames(1);
  EXPECT_TRUE(op->IsDone());
  EXPECT_FLOAT_EQ(op->Progress(), 1.0f);
  EXPECT_NE(GameObject::Find("SecondObject"), nullptr);
}

TEST_F(SceneTest, LoadProgressRunsOnRealTimeEvenWithGameTimeStopped) {
  SceneManager::SetLoadSeconds("Second", 1.0f);
  auto op = SceneManager::LoadSceneAsync("Second");
  Time::SetTimeScale(0.0f);
  Seconds(1.1f);
  EXPECT_TRUE(op->IsDone());
}

TEST_F(SceneTest, UnknownSceneIsAClearErrorThatReplacesNothing) {
  SceneManager::LoadScene("First");
  Frames(1);
  LogCapture capture;
  EXPECT_EQ(SceneManager::LoadSceneAsync("Nowhere"), nullptr);
  SceneManager::LoadScene("Nowhere");
  Frames(1);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "'Nowhere'"));
  EXPECT_NE(GameObject::Find("FirstObject"), nullptr);
  EXPECT_EQ(SceneManager::GetActiveScene()->GetName(), "First");
}

TEST_F(SceneTest, AdditiveLoadKeepsTheActiveScene) {
  SceneManager::LoadScene("First");
  Frames(1);
  SceneManager::LoadScene("Second", LoadSceneMode::Additive);
  Frames(1);
  EXPECT_NE(GameObject::Find("FirstObject"), nullptr);
  EXPECT_NE(GameObject::Find("SecondObject"), nullptr);
  EXPECT_EQ(SceneManager::GetActiveScene()->GetName(), "First");
  EXPECT_EQ(SceneManager::SceneCount(), 2);
}

TEST_F(SceneTest, DataAssetsLiveForTheRunAndAreFoundByName) {
  struct Config : Asset {
    int loaded = 0;
    void OnAfterLoad() override { ++loaded; }
  };
  Config* c = Assets::Create<Config>("Config");
  EXPECT_EQ(c->loaded, 1);
  SceneManager::LoadScene("First");
  Frames(1);
  EXPECT_EQ(Assets::Find<Config>("Config"), c);
  EXPECT_EQ(Assets::Find<Template>("Config"), nullptr);
}

}  // namespace
