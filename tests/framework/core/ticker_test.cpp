// Framework behaviours' enable and disable sequences and the tick scheduler's fan-out.
#include "framework/core/ticker.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/tween/tween.hpp"
#include "framework/core/base_mono.hpp"
#include "framework/core/base_so.hpp"
#include "tests/support/world_fixture.hpp"

using namespace Quillmoor::Core;
using Engine::GameObject;

namespace {

std::vector<std::string> g_calls;

class Recorder : public BaseMono {
 public:
  std::string tag = "R";
  void BindVariable() override { g_calls.push_back(tag + ".BindVariable"); }
  void ListenEvents() override { g_calls.push_back(tag + ".ListenEvents"); }
  void DoEnable() override { g_calls.push_back(tag + ".DoEnable"); }
  void EarlyTick() override { g_calls.push_back(tag + ".EarlyTick"); }
  void Tick() override { g_calls.push_back(tag + ".Tick"); }
  void LateTick() override { g_calls.push_back(tag + ".LateTick"); }
  void FixedTick() override { g_calls.push_back(tag + ".FixedTick"); }
  void DoDisable() override { g_calls.push_back(tag + ".DoDisable"); }
  void StopListenEvents() override { g_calls.push_back(tag + ".StopListenEvents"); }
  void UnbindVariable() override { g_calls.push_back(tag + ".UnbindVariable"); }
};

class SelfDisabler : public BaseMono {
 public:
  void Tick() override {
    g_calls.push_back("Self.Tick");
    SetEnabled(false);
  }
};

class Thrower : public BaseMono {
 public:
  void Tick() override { throw std::runtime_error("tick failed"); }
};

class TickerTest : public TestSupport::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    g_calls.clear();
    ticker_ = Engine::Assets::Create<Ticker>("Ticker Asset");
  }
  // A disabled recorder that subscribes to the tick kinds given once enabled.
  Recorder* MakeRecorder(const std::string& tag, bool tick = true, bool early = false,
                         bool late = false, bool fixed = false) {
    GameObject* go = GameObject::Create(tag);
    go->SetActive(false);
    auto* r = go->AddComponent<Recorder>();
    r->tag = tag;
    r->ticker = ticker_;
    r->tick = tick;
    r->earlyTick = early;
    r->lateTick = late;
    r->fixedTick = fixed;
    return r;
  }
  int RunnerCount() {
    int n = 0;
    for (GameObject* go : GameObject::AllObjects(true))
      n += go->GetComponent<TickerMono>() != nullptr;
    return n;
  }
  std::vector<std::string> Ticks() {
    std::vector<std::string> out;
    for (const auto& c : g_calls)
      if (c.find("Tick") != std::string::npos) out.push_back(c);
    return out;
  }
  Ticker* ticker_ = nullptr;
};

TEST_F(TickerTest, EnableAndDisableRunTheStepsInOrderAndTickOnlyWhileEnabled) {
  Recorder* r = MakeRecorder("A");
  r->GetGameObject()->SetActive(true);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"A.BindVariable", "A.ListenEvents", "A.DoEnable"}));
  g_calls.clear();
  Frames(3);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"A.Tick", "A.Tick", "A.Tick"}));
  g_calls.clear();
  r->SetEnabled(false);
  EXPECT_EQ(g_calls,
            (std::vector<std::string>{"A.DoDisable", "A.StopListenEvents", "A.UnbindVariable"}));
  g_calls.clear();
  Frames(3);
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(TickerTest, TheFirstSubscriptionCreatesOneRunnerNamedTickerThatSurvivesSceneLoads) {
  EXPECT_EQ(RunnerCount(), 0);
  ticker_->UnsubTick(nullptr);
  EXPECT_EQ(RunnerCount(), 0) << "removal must not create the runner";
  MakeRecorder("A")->GetGameObject()->SetActive(true);
  MakeRecorder("B")->GetGameObject()->SetActive(true);
  ASSERT_EQ(RunnerCount(), 1);
  TickerMono* runner = ticker_->tickerMono.Get();
  ASSERT_NE(runner, nullptr);
  EXPECT_EQ(runner->GetGameObject()->GetName(), "Ticker");
  EXPECT_EQ(runner->GetTicker(), ticker_);
  EXPECT_TRUE(runner->GetGameObject()->IsKeptAcrossLoads());

  Engine::SceneManager::Register("Next", [](Engine::Scene&) {});
  Engine::SceneManager::LoadScene("Next");
  Frames(2);
  EXPECT_EQ(ticker_->tickerMono.Get(), runner);
}

TEST_F(TickerTest, ARunnerMadeFromTheTemplateIsRenamedAndADestroyedRunnerIsRemade) {
  auto* tmpl = Engine::Template::Register(
      "Runner", [](Engine::Transform* parent) { return GameObject::Create("Runner", parent); });
  ticker_->tickerMonoTemplate = tmpl;
  ticker_->Validate();
  ASSERT_EQ(RunnerCount(), 1);
  EXPECT_EQ(ticker_->tickerMono->GetGameObject()->GetName(), "Ticker");
  Engine::Object::Destroy(ticker_->tickerMono->GetGameObject());
  Frames(1);
  EXPECT_EQ(RunnerCount(), 0);
  MakeRecorder("A")->GetGameObject()->SetActive(true);
  EXPECT_EQ(RunnerCount(), 1);
  Frames(1);
  EXPECT_EQ(Ticks(), (std::vector<std::string>{"A.Tick"}));
}

TEST_F(TickerTest, OneFrameRunsEarlyTickThenTickThenTheTweensThenLateTick) {
  MakeRecorder("A", true, true, true, false)->GetGameObject()->SetActive(true);
  g_calls.clear();
  float value = 0.0f;
  Engine::Tweens::To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 10.0f)
      .SetEase(Engine::Ease::Linear)
      .OnUpdate([] { g_calls.push_back("tween"); });
  Frames(1);
  EXPECT_EQ(Ticks(), (std::vector<std::string>{"A.EarlyTick", "A.Tick", "A.LateTick"}));
  EXPECT_EQ(g_calls, (std::vector<std::string>{"A.EarlyTick", "A.Tick", "tween", "A.LateTick"}));
  EXPECT_NEAR(value, 1.0f / 600.0f, 1e-6f);
}

TEST_F(TickerTest, WithNoSubscribersLeftTheRunnerStillAdvancesTweensOnGameAndRealTime) {
  Recorder* r = MakeRecorder("A");
  r->GetGameObject()->SetActive(true);
  r->SetEnabled(false);
  EXPECT_EQ(ticker_->OnTickEvent, nullptr);
  float scaled = 0.0f, unscaled = 0.0f;
  Engine::Tweens::To([&] { return scaled; }, [&](float v) { scaled = v; }, 1.0f, 1.0f)
      .SetEase(Engine::Ease::Linear);
  Engine::Tweens::To([&] { return unscaled; }, [&](float v) { unscaled = v; }, 1.0f, 1.0f)
      .SetEase(Engine::Ease::Linear)
      .SetUnscaled(true);
  Engine::Time::SetTimeScale(0.0f);
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(scaled, 0.0f);
  EXPECT_NEAR(unscaled, 0.5f, 1e-3f);
  Engine::Time::SetTimeScale(1.0f);
}

TEST_F(TickerTest, FixedTicksFollowTheFixedSteps) {
  MakeRecorder("A", false, false, false, true)->GetGameObject()->SetActive(true);
  Engine::Time::SetFixedDeltaTime(1.0f / 30.0f);
  Frames(6);  // 0.1 s of game time.
  EXPECT_EQ(Ticks().size(), 3u);
}

TEST_F(TickerTest, ABehaviourDisablingItselfInItsTickLetsTheRestOfTheFramesListRun) {
  MakeRecorder("A")->GetGameObject()->SetActive(true);
  GameObject* go = GameObject::Create("Self");
  go->SetActive(false);
  auto* self = go->AddComponent<SelfDisabler>();
  self->ticker = ticker_;
  self->tick = true;
  go->SetActive(true);
  MakeRecorder("C")->GetGameObject()->SetActive(true);
  Frames(1);
  EXPECT_EQ(Ticks(), (std::vector<std::string>{"A.Tick", "Self.Tick", "C.Tick"}));
  g_calls.clear();
  Frames(1);
  EXPECT_EQ(Ticks(), (std::vector<std::string>{"A.Tick", "C.Tick"}));
}

TEST_F(TickerTest, HandlerListsAreMulticastLists) {
  Recorder* a = MakeRecorder("A", false);
  Recorder* b = MakeRecorder("B", false);
  ticker_->SubTick(a);
  ticker_->SubTick(b);
  ticker_->SubTick(a);
  Frames(1);
  EXPECT_EQ(Ticks(), (std::vector<std::string>{"A.Tick", "B.Tick", "A.Tick"}))
      << "twice runs twice";
  g_calls.clear();
  ticker_->UnsubTick(a);
  Frames(1);
  EXPECT_EQ(Ticks(), (std::vector<std::string>{"A.Tick", "B.Tick"})) << "the last one goes";
  g_calls.clear();
  ticker_->UnsubLateTick(a);  // Not subscribed there: nothing changes.
  ticker_->UnsubTick(a);
  ticker_->UnsubTick(b);
  EXPECT_EQ(ticker_->OnTickEvent, nullptr) << "an emptied list is absent";
  Frames(1);
  EXPECT_TRUE(Ticks().empty());
}

// Subscribes another entity, and unsubscribes a third, from inside its tick.
class Subscriber : public BaseMono {
 public:
  IEntity* add = nullptr;
  IEntity* remove = nullptr;
  void Tick() override {
    g_calls.push_back("S.Tick");
    if (add != nullptr) ticker->SubTick(add);
    if (remove != nullptr) ticker->UnsubTick(remove);
    add = remove = nullptr;
  }
};

TEST_F(TickerTest, ChangesMadeByAHandlerTakeEffectFromTheNextInvocation) {
  Recorder* late = MakeRecorder("Late", false);
  Recorder* gone = MakeRecorder("Gone", false);
  GameObject* go = GameObject::Create("S");
  auto* s = go->AddComponent<Subscriber>();
  s->ticker = ticker_;
  ticker_->SubTick(s);
  ticker_->SubTick(gone);
  s->add = late;
  s->remove = gone;
  Frames(1);
  EXPECT_EQ(Ticks(), (std::vector<std::string>{"S.Tick", "Gone.Tick"}));
  g_calls.clear();
  Frames(1);
  EXPECT_EQ(Ticks(), (std::vector<std::string>{"S.Tick", "Late.Tick"}));
}

TEST_F(TickerTest, AThrowingHandlerEndsThatTicksInvocationOnly) {
  GameObject* go = GameObject::Create("T");
  auto* t = go->AddComponent<Thrower>();
  Recorder* after = MakeRecorder("After", false);
  ticker_->SubTick(t);
  ticker_->SubTick(after);
  Engine::LogCapture capture;
  Frames(1);
  EXPECT_TRUE(Ticks().empty());
  EXPECT_TRUE(capture.Contains(Engine::LogLevel::Error, "tick failed"));
  ticker_->UnsubTick(t);
  Frames(1);
  EXPECT_EQ(Ticks(), (std::vector<std::string>{"After.Tick"}));
}

TEST_F(TickerTest, ABehaviourThatChangesItsFlagsWhileEnabledStillLeavesEveryListItJoined) {
  Recorder* r = MakeRecorder("A", true, true);
  r->GetGameObject()->SetActive(true);
  r->tick = false;
  r->earlyTick = false;
  Engine::Object::Destroy(r->GetGameObject());
  Frames(1);
  EXPECT_EQ(ticker_->OnTickEvent, nullptr);
  EXPECT_EQ(ticker_->OnEarlyTickEvent, nullptr);
}

TEST_F(TickerTest, ASubscribingBehaviourWithoutATickerLogsAnError) {
  Engine::LogCapture capture;
  GameObject* go = GameObject::Create("Orphan");
  go->SetActive(false);
  auto* r = go->AddComponent<Recorder>();
  r->tick = true;
  go->SetActive(true);
  EXPECT_TRUE(
      capture.Contains(Engine::LogLevel::Error, "'Orphan' asks for ticks but has no Ticker set"));
}

class AssetRecorder : public BaseSO {
 public:
  void BindVariable() override { g_calls.push_back("BindVariable"); }
  void ListenEvents() override { g_calls.push_back("ListenEvents"); }
  void DoEnable() override { g_calls.push_back("DoEnable"); }
  void Tick() override { g_calls.push_back("Tick"); }
  void DoDisable() override { g_calls.push_back("DoDisable"); }
  void StopListenEvents() override { g_calls.push_back("StopListenEvents"); }
  void UnbindVariable() override { g_calls.push_back("UnbindVariable"); }
};

TEST_F(TickerTest, DataAssetsRunTheLifeCycleWithoutTheirOwnEnableSteps) {
  auto* a = Engine::Assets::Create<AssetRecorder>("Asset");
  a->ticker = ticker_;
  a->tick = true;
  a->Enable();
  Frames(1);
  a->Disable();
  Frames(1);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"BindVariable", "ListenEvents", "Tick",
                                               "StopListenEvents", "UnbindVariable"}));
}

TEST_F(TickerTest, ADataAssetReleasedWhileSubscribedLeavesTheLists) {
  auto* a = Engine::Assets::Create<AssetRecorder>("Asset");
  a->ticker = ticker_;
  a->tick = true;
  a->Enable();
  a->Enable();
  Engine::Object::Destroy(a);
  Frames(2);
  EXPECT_EQ(ticker_->OnTickEvent, nullptr);
}

// An engine behaviour that subscribes by hand and never unsubscribes (it has no framework base).
class Forgetful : public Engine::Behaviour, public IEntity {
 public:
  std::string tag = "F";
  Engine::Ref<Engine::GameObject> destroys;  // Destroyed from this one's tick, when set.
  void BindVariable() override {}
  void ListenEvents() override {}
  void DoEnable() override {}
  void Initialize() override {}
  void EarlyTick() override {}
  void Tick() override {
    g_calls.push_back(tag + ".Tick");
    if (destroys) Engine::Object::Destroy(destroys.Get());
  }
  void LateTick() override { g_calls.push_back(tag + ".LateTick"); }
  void FixedTick() override {}
  void CleanUp() override {}
  void DoDisable() override {}
  void StopListenEvents() override {}
  void UnbindVariable() override {}
};

TEST_F(TickerTest, ASubscriberDestroyedWithoutUnsubscribingIsSkippedAndDropped) {
  auto make = [this](const std::string& tag) {
    auto* f = GameObject::Create(tag)->AddComponent<Forgetful>();
    f->tag = tag;
    ticker_->SubTick(f);
    return f;
  };
  Forgetful* a = make("A");
  Forgetful* b = make("B");
  ticker_->SubLateTick(b);
  make("C");
  Frames(1);
  EXPECT_EQ(Ticks(), (std::vector<std::string>{"A.Tick", "B.Tick", "C.Tick", "B.LateTick"}));

  // Freed at the end of the frame: the next frame's walks must not call into its memory (the
  // address sanitizer reports any use after free).
  Engine::Object::Destroy(b->GetGameObject());
  Frames(1);
  g_calls.clear();
  Frames(1);
  EXPECT_EQ(Ticks(), (std::vector<std::string>{"A.Tick", "C.Tick"}));
  ASSERT_NE(ticker_->OnTickEvent, nullptr);
  EXPECT_EQ(ticker_->OnTickEvent->size(), 2u) << "dropped from the list";
  EXPECT_EQ(ticker_->OnLateTickEvent, nullptr) << "its only entry gone, the list is absent";

  // Destroyed by an earlier subscriber in the same walk: skipped at once.
  a->destroys = make("D")->GetGameObject();
  g_calls.clear();
  Frames(1);
  EXPECT_EQ(Ticks(), (std::vector<std::string>{"A.Tick", "C.Tick"}));
  g_calls.clear();
  Frames(1);
  EXPECT_EQ(Ticks(), (std::vector<std::string>{"A.Tick", "C.Tick"}));
}

}  // namespace
