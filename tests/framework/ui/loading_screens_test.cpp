// The loading overlay's launch and ordinary routines, the level-loading popup's minimum window,
// the input blocker and the fade to black.
#include "framework/ui/loading_screens.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/core.hpp"
#include "engine/ui/ui.hpp"
#include "framework/core/ticker.hpp"
#include "framework/pooling/pools.hpp"
#include "tests/support/world_fixture.hpp"

using namespace Quillmoor::UI;
using Engine::GameObject;
using Engine::RectTransform;
using Engine::SceneManager;
using Quillmoor::Events::LoadingScreenData;

namespace {

GameObject* UiObject(const char* name, Engine::Transform* parent = nullptr) {
  return GameObject::CreateWith<RectTransform>(name, parent);
}

class TweenedTest : public TestSupport::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    Engine::Assets::Create<Quillmoor::Core::Ticker>("Ticker")->Validate();
  }
};

class LoadingScreenTest : public TweenedTest {
 protected:
  void SetUp() override {
    TweenedTest::SetUp();
    SceneManager::Register("Next", [](Engine::Scene&) { GameObject::Create("Next Root"); });
    GameObject* root = GameObject::Create("LoadingScreen");
    screen_ = root->AddComponent<LoadingScreen>();
    GameObject* canvas = UiObject("Canvas", root->GetTransform());
    screen_->canvas = canvas->AddComponent<Engine::Canvas>();
    GameObject* launching = UiObject("launching", canvas->GetTransform());
    screen_->launching = launching;
    auto* bar = UiObject("progress", launching->GetTransform())->AddComponent<Engine::Image>();
    bar->SetType(Engine::Image::Type::Filled);
    bar->SetFillAmount(0.0f);
    screen_->progress = bar;
    screen_->txtLoading =
        UiObject("txtLoading", launching->GetTransform())->AddComponent<Engine::Text>();
    GameObject* loading = UiObject("loading", canvas->GetTransform());
    screen_->loading = loading;
    screen_->logo = UiObject("logo", loading->GetTransform())->GetTransform();
    canvas->SetActive(false);
    Frames(1);
  }
  static std::shared_ptr<LoadingScreenData> Request(bool launching, float minLoadTime,
                                                    std::function<bool()> condition = {}) {
    auto data = std::make_shared<LoadingScreenData>();
    data->IsLaunching = launching;
    data->Scene = "Next";
    data->MinLoadTime = minLoadTime;
    data->LaunchCondition = std::move(condition);
    return data;
  }
  static bool NextActive() { return GameObject::Find("Next Root") != nullptr; }
  float Fill() const { return screen_->progress->GetFillAmount(); }
  std::string Label() const { return screen_->txtLoading->GetText(); }
  float LogoScale() const { return screen_->logo->GetLocalScale().x; }
  bool CanvasShown() const { return screen_->canvas->GetGameObject()->ActiveSelf(); }

  LoadingScreen* screen_ = nullptr;
};

TEST_F(LoadingScreenTest, TheLaunchBarFollowsTheClockAndTheSceneActivatesAfterTheMinimumTime) {
  SceneManager::SetLoadSeconds("Next", 1.0f);
  Engine::Ref<GameObject> overlay = screen_->GetGameObject();
  screen_->Load(Request(true, 4.0f));
  EXPECT_TRUE(CanvasShown());
  EXPECT_TRUE(screen_->launching->ActiveSelf());
  EXPECT_FALSE(screen_->loading->ActiveSelf());
  EXPECT_TRUE(screen_->GetGameObject()->IsKeptAcrossLoads());

  Seconds(2.0f - 1.0f / 60.0f);
  EXPECT_NEAR(Fill(), 0.5f, 0.01f);
  EXPECT_EQ(Label(), "Loading 50%...");
  Seconds(1.85f);
  EXPECT_FALSE(NextActive());
  EXPECT_GT(Fill(), 0.95f);
  Seconds(0.25f);
  EXPECT_TRUE(NextActive());
  EXPECT_FALSE(overlay) << "the launch overlay is used once";
}

TEST_F(LoadingScreenTest, ASlowLoadHoldsTheLaunchBarBack) {
  SceneManager::SetLoadSeconds("Next", 6.0f);  // 0.45 of progress at 3 s.
  screen_->Load(Request(true, 4.0f));
  Seconds(3.0f);
  EXPECT_NEAR(Fill(), 0.5f, 0.01f) << "0.45 / 0.9, not 3 / 4";
  EXPECT_EQ(Label(), "Loading " + std::to_string(std::lround(Fill() * 100)) + "%...");
  Seconds(2.5f);
  EXPECT_FALSE(NextActive()) << "the load is not done at 5.5 s";
  Seconds(0.7f);
  EXPECT_TRUE(NextActive());
}

TEST_F(LoadingScreenTest, TheSceneWaitsForTheLaunchConditionWithoutATimeOut) {
  bool ready = false;
  screen_->Load(Request(true, 4.0f, [&ready] { return ready; }));
  Seconds(30.0f);
  EXPECT_FALSE(NextActive());
  EXPECT_TRUE(screen_->GetLoading());
  ready = true;
  Frames(2);
  EXPECT_TRUE(NextActive());
}

TEST_F(LoadingScreenTest, AnOrdinaryLoadStopsGameTimeForAtLeastTwoSecondsOfRealTime) {
  Engine::Time::SetTimeScale(0.5f);
  screen_->Load(Request(false, 1.0f));
  EXPECT_EQ(Engine::Time::TimeScale(), 0.0f);
  EXPECT_FALSE(screen_->launching->ActiveSelf());
  EXPECT_TRUE(screen_->loading->ActiveSelf());
  EXPECT_EQ(LogoScale(), 10.0f);
  Seconds(0.5f);
  EXPECT_GT(LogoScale(), 1.0f);
  EXPECT_LT(LogoScale(), 2.5f) << "zooming in from 2.5 to 1";
  Seconds(1.45f);
  EXPECT_FALSE(NextActive());
  EXPECT_EQ(Engine::Time::TimeScale(), 0.0f);
  EXPECT_GE(LogoScale(), 1.0f) << "pulsing between 1 and 1.1";
  EXPECT_LE(LogoScale(), 1.1f);
  Seconds(0.15f);
  EXPECT_TRUE(NextActive());
  EXPECT_EQ(Engine::Time::TimeScale(), 0.5f) << "the saved time scale comes back";
  EXPECT_TRUE(CanvasShown()) << "the overlay waits for the new scene's launcher";
  EXPECT_TRUE(screen_->GetLoading());

  const float pulsed = LogoScale();
  screen_->OnLoadingFinished();
  Seconds(0.5f);
  EXPECT_GT(LogoScale(), pulsed + 0.1f) << "zooming out to 2.5";
  EXPECT_LT(LogoScale(), 2.5f);
  Seconds(0.55f);
  EXPECT_NEAR(LogoScale(), 2.5f, 1e-4f);
  EXPECT_FALSE(CanvasShown());
  EXPECT_FALSE(screen_->GetLoading());
}

TEST_F(LoadingScreenTest, ARequestDuringALoadIsIgnoredButStillEmptiesThePools) {
  auto* pools = Engine::Assets::Create<Quillmoor::ObjectPooling::Pools>("Pools");
  screen_->pools = pools;
  auto* coin = Engine::Template::Register(
      "Coin", [](Engine::Transform* parent) { return GameObject::Create("Coin", parent); });
  Engine::Ref<GameObject> first = pools->Spawn(coin);
  screen_->Load(Request(false, 1.0f));
  Frames(1);
  EXPECT_FALSE(first) << "handed-out pooled objects do not survive a load request";

  Engine::Ref<GameObject> second = pools->Spawn(coin);
  auto ignored = Request(true, 0.0f);
  ignored->Scene = "Unknown";
  Engine::LogCapture log;
  screen_->Load(ignored);
  Frames(1);
  EXPECT_FALSE(second);
  EXPECT_FALSE(log.Contains("Unknown")) << "the second request loads nothing";
  EXPECT_FALSE(screen_->launching->ActiveSelf());
  Seconds(2.1f);
  EXPECT_TRUE(NextActive());
}

TEST_F(LoadingScreenTest, FinishingOutsideTheOrdinaryPresentationOnlyHidesTheOverlay) {
  screen_->OnLoadingFinished();
  EXPECT_FALSE(CanvasShown()) << "idle";
  screen_->canvas->GetGameObject()->SetActive(true);
  screen_->loading->SetActive(false);
  screen_->OnLoadingFinished();
  EXPECT_FALSE(CanvasShown());
  EXPECT_EQ(Engine::Tweens::PlayingCount(screen_), 0);
}

TEST_F(LoadingScreenTest, AnUnknownSceneIsReportedAndLeavesTheGameRunning) {
  Engine::LogCapture log;
  auto data = Request(false, 1.0f);
  data->Scene = "Nowhere";
  screen_->Load(data);
  Seconds(1.1f);
  EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Nowhere"));
  EXPECT_FALSE(screen_->GetLoading());
  EXPECT_FALSE(CanvasShown());
  EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);
}

class LoadingLevelPopupTest : public TweenedTest {
 protected:
  void SetUp() override {
    TweenedTest::SetUp();
    GameObject* go = UiObject("LoadingLevelPopup");
    go->AddComponent<Engine::Canvas>();
    go->AddComponent<Engine::CanvasGroup>();
    popup_ = go->AddComponent<LoadingLevelPopup>();
    popup_->logo = UiObject("logo", go->GetTransform())->GetTransform();
    go->SetActive(false);
  }
  float Alpha() const { return popup_->GetComponent<Engine::CanvasGroup>()->GetAlpha(); }
  bool Shown() const { return popup_->GetGameObject()->ActiveSelf(); }

  LoadingLevelPopup* popup_ = nullptr;
};

TEST_F(LoadingLevelPopupTest, AnEarlyHideWaitsForTheEndOfTheMinimumTime) {
  popup_->OnLoad(true);
  EXPECT_TRUE(Shown());
  EXPECT_EQ(Alpha(), 1.0f);
  Seconds(0.5f);
  EXPECT_GT(popup_->logo->GetLocalScale().x, 1.0f) << "the logo zooms in";
  popup_->OnLoad(false);
  EXPECT_TRUE(popup_->IsHide);
  Seconds(1.45f);
  EXPECT_EQ(Alpha(), 1.0f);
  Seconds(0.55f);
  EXPECT_LT(Alpha(), 0.95f) << "fading since 2 s";
  EXPECT_FALSE(popup_->IsLoading);
  EXPECT_FALSE(popup_->IsHide);
  Seconds(1.0f);
  EXPECT_FALSE(Shown());
}

TEST_F(LoadingLevelPopupTest, AHideAfterTheMinimumTimeActsAtOnce) {
  popup_->OnLoad(true);
  Seconds(3.0f);
  EXPECT_FALSE(popup_->IsLoading);
  EXPECT_EQ(Alpha(), 1.0f) << "shown past its window until asked to hide";
  popup_->OnLoad(false);
  Seconds(0.5f);
  EXPECT_NEAR(Alpha(), 0.5f, 0.25f);
  Seconds(0.55f);
  EXPECT_FALSE(Shown());
}

TEST_F(LoadingLevelPopupTest, ASecondShowDuringTheWindowAlsoEndsItAndDeactivationResetsIt) {
  popup_->OnLoad(true);
  popup_->OnLoad(true);
  EXPECT_TRUE(popup_->IsHide);
  popup_->GetGameObject()->SetActive(false);
  EXPECT_FALSE(popup_->IsLoading);
  EXPECT_EQ(Engine::Tweens::PlayingCount(popup_), 0);

  popup_->OnLoad(true);
  EXPECT_TRUE(Shown()) << "a window cut short does not block the next show";
  EXPECT_TRUE(popup_->IsLoading);
  Seconds(2.1f);
  EXPECT_FALSE(popup_->IsLoading);
  EXPECT_EQ(Alpha(), 1.0f);
}

class BlackScreenTest : public TweenedTest {};

TEST_F(BlackScreenTest, FadesInAndOutOnGameTimeThenCallsBack) {
  GameObject* go = UiObject("BlackScreen");
  go->AddComponent<Engine::Canvas>();
  auto* black = go->AddComponent<BlackScreen>();
  black->image = UiObject("image", go->GetTransform())->AddComponent<Engine::Image>();
  black->image->SetColor(Engine::Color(0, 0, 0, 1));
  black->Initialize();
  EXPECT_FALSE(black->image->GetGameObject()->ActiveSelf());
  EXPECT_TRUE(go->IsKeptAcrossLoads());

  int done = 0;
  black->Show(0.5f, [&done] { ++done; });
  EXPECT_TRUE(black->image->GetGameObject()->ActiveSelf());
  EXPECT_EQ(black->image->GetColor().a, 0.0f);
  Engine::Time::SetTimeScale(0.0f);
  Seconds(1.0f);
  EXPECT_EQ(done, 0) << "game time stands still";
  Engine::Time::SetTimeScale(1.0f);
  Seconds(0.55f);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(black->image->GetColor().a, 1.0f);

  black->Hide(0.5f, [&done] { ++done; });
  Seconds(0.55f);
  EXPECT_EQ(done, 2);
  EXPECT_EQ(black->image->GetColor().a, 0.0f);
  EXPECT_FALSE(black->image->GetGameObject()->ActiveSelf());
}

class LoadingBlockerCanvasTest : public TestSupport::WorldTest {};

TEST_F(LoadingBlockerCanvasTest, TheFirstBlockerServesTheRunAndLaterOnesRemoveThemselves) {
  GameObject* first = UiObject("Blocker");
  auto* blocker = first->AddComponent<LoadingBlockerCanvas>();
  EXPECT_EQ(LoadingBlockerCanvas::Instance(), blocker);
  EXPECT_FALSE(first->ActiveSelf()) << "hidden until shown";
  EXPECT_TRUE(first->IsKeptAcrossLoads());

  Engine::Ref<GameObject> second = UiObject("Another Blocker");
  second->AddComponent<LoadingBlockerCanvas>();
  Frames(1);
  EXPECT_FALSE(second);
  blocker->Show();
  EXPECT_TRUE(first->ActiveSelf());
  blocker->Hide();
  EXPECT_FALSE(first->ActiveSelf());
}

TEST_F(LoadingBlockerCanvasTest, AnUnwokenBlockerIsFoundAndHiddenOnFirstUse) {
  GameObject* holder = UiObject("Holder");
  holder->SetActive(false);
  GameObject* go = UiObject("Blocker", holder->GetTransform());
  auto* blocker = go->AddComponent<LoadingBlockerCanvas>();
  EXPECT_EQ(LoadingBlockerCanvas::Instance(), blocker);
  EXPECT_FALSE(go->ActiveSelf());
}

}  // namespace
