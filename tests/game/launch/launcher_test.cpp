// The launch sequence, the display settings it makes, the home scene held back until the three
// services are ready, and the scene launchers' readiness raises and saves.
#include "game/launch/launchers.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/core.hpp"
#include "engine/ui/ui.hpp"
#include "framework/core/launcher.hpp"
#include "framework/core/ticker.hpp"
#include "framework/pooling/pools.hpp"
#include "framework/storage/data_storage.hpp"
#include "framework/ui/loading_screens.hpp"
#include "framework/utils/time_utils.hpp"
#include "game/save/game_data.hpp"
#include "tests/support/world_fixture.hpp"

using namespace Quillmoor;
using Brindle::Launcher::GameLauncher;
using Brindle::Launcher::HomeLauncher;
using Engine::GameObject;
using Engine::Template;

namespace {

std::vector<std::string> g_log;
ObjectPooling::Pools* g_pools = nullptr;

// A service behaviour that notes what it finds when the launcher initialises it.
class ServiceProbe : public Core::BaseMono {
 public:
  bool throws = false;
  void Initialize() override {
    const size_t services = GameObject::FindObjectsOfType<ServiceProbe>(true).size();
    g_log.push_back(GetName() + (DataLocal::GameData::Data ? " record" : " no record") +
                    (g_pools && g_pools->initialized ? " pools " : " no pools ") +
                    std::to_string(services));
    if (throws) throw std::runtime_error("service failed");
  }
};

Template* ServiceTemplate(const std::string& name, std::vector<std::string> children = {},
                          bool inactiveChildren = false) {
  return Template::Register(name, [name, children, inactiveChildren](Engine::Transform* parent) {
    GameObject* root = GameObject::Create(name, parent);
    root->AddComponent<ServiceProbe>();
    for (const auto& c : children) {
      GameObject* child = GameObject::Create(c, root->GetTransform());
      child->AddComponent<ServiceProbe>();
      child->SetActive(!inactiveChildren);
    }
    return root;
  });
}

class LaunchTest : public TestSupport::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    g_log.clear();
    g_pools = nullptr;
    DataLocal::GameData::Data.reset();
    DataStorage::GameData::Clear();
    Brindle::Launcher::UseSaveRecord();
  }
  void TearDown() override {
    Core::BaseLauncher::SetSaveRecordLoader({});
    DataLocal::GameData::Data.reset();
    DataStorage::GameData::Clear();
    g_pools = nullptr;
    WorldTest::TearDown();
  }
  // A launcher of type T on an inactive object, so nothing starts by itself.
  template <class T>
  T* Dormant(const char* name = "Launcher") {
    GameObject* go = GameObject::Create(name);
    go->SetActive(false);
    return go->AddComponent<T>();
  }
  // A listener that notes each raise of `channel` as `text`.
  static void Note(Events::Event* channel, const std::string& text) {
    auto* l = GameObject::Create("Listener " + text)->AddComponent<Events::EventListener>();
    l->event = channel;
    l->response.Bind(nullptr, [text] { g_log.push_back(text); });
    l->SetEnabled(false);
    l->SetEnabled(true);
  }
  std::string StorePath() const { return dir_.File("data.dat"); }
};

TEST_F(LaunchTest, TheRecordAndPoolsComeFirstAndServicesInitialiseOnlyOnceAllAreInstantiated) {
  auto* launcher = Dormant<Core::BaseLauncher>();
  g_pools = Engine::Assets::Create<ObjectPooling::Pools>("Pools");
  launcher->pools = g_pools;
  launcher->templates = {ServiceTemplate("Ads", {"Mediation"}, true), nullptr,
                         ServiceTemplate("Analytics", {"Provider A", "Provider B"})};
  Engine::LogCapture log;
  launcher->Initialize();
  EXPECT_EQ(g_log,
            (std::vector<std::string>{"Ads(Clone) record pools 5", "Mediation record pools 5",
                                      "Analytics(Clone) record pools 5",
                                      "Provider A record pools 5", "Provider B record pools 5"}))
      << "inactive behaviours too, in hierarchy order, after every instance exists";
  EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "empty template"));
  EXPECT_TRUE(std::filesystem::exists(DataLocal::GameData::FilePath()));
}

TEST_F(LaunchTest, AnExceptionInOneInitializeEndsTheLoopAndPropagates) {
  auto* launcher = Dormant<Core::BaseLauncher>();
  Template* failing = Template::Register("Failing", [](Engine::Transform* parent) {
    GameObject* go = GameObject::Create("Failing", parent);
    go->AddComponent<ServiceProbe>()->throws = true;
    return go;
  });
  launcher->templates = {ServiceTemplate("First"), failing, ServiceTemplate("Last")};
  EXPECT_THROW(launcher->Initialize(), std::runtime_error);
  ASSERT_EQ(g_log.size(), 2u);
  EXPECT_EQ(g_log[1].rfind("Failing", 0), 0u);
  EXPECT_NE(GameObject::Find("Last(Clone)"), nullptr) << "instantiated, never initialised";
}

TEST_F(LaunchTest, ALaterLauncherKeepsTheRecordInMemory) {
  auto* first = Dormant<Core::BaseLauncher>("First");
  first->Initialize();
  ASSERT_NE(DataLocal::GameData::Data, nullptr);
  DataLocal::GameDataLocal* record = DataLocal::GameData::Data.get();
  record->Coin = 55;
  Dormant<Core::BaseLauncher>("Second")->Initialize();
  EXPECT_EQ(DataLocal::GameData::Data.get(), record) << "holders of the record stay valid";
  EXPECT_EQ(DataLocal::GameData::Data->Coin, 55);
}

TEST_F(LaunchTest, TheLauncherSetsTheDisplayUpAndAsksForTheHomeScene) {
  struct Case {
    int refreshRate;
    int targetFrameRate;
  } cases[] = {{120, 120}, {90, 90}, {60, 60}, {0, 60}};
  for (const Case& c : cases) {
    Engine::Screen::SetRefreshRate(c.refreshRate);
    Engine::Screen::SetMultiTouchEnabled(true);
    Engine::Screen::SetSleepTimeout(30);
    auto* launcher = Dormant<Core::Launcher>();
    auto* channel = Engine::Assets::Create<Events::LoadingScreenEvent>("loadingScreenEvent");
    auto* login = Engine::Assets::Create<Variables::DoubleVariable>("lastTimeLogin");
    launcher->loadingScreenEvent = channel;
    launcher->lastTimeLogin = login;
    std::shared_ptr<Events::LoadingScreenData> request;
    auto* listener =
        GameObject::Create("Loading")->AddComponent<Events::LoadingScreenEventListener>();
    listener->event = channel;
    listener->response.Bind(nullptr, [&request](const auto& data) { request = data; });
    listener->SetEnabled(false);
    listener->SetEnabled(true);

    const double before = static_cast<double>(Utils::TimeUtils::CurrentTicksUtc());
    launcher->Initialize();
    EXPECT_EQ(Engine::Application::TargetFrameRate(), c.targetFrameRate) << c.refreshRate << " Hz";
    EXPECT_FALSE(Engine::Screen::MultiTouchEnabled());
    EXPECT_EQ(Engine::Screen::SleepTimeout(), Engine::kSleepTimeoutNeverSleep);
    EXPECT_GE(login->Value(), before);
    EXPECT_LE(login->Value(), before + 1e7) << "ticks of 100 ns";
    ASSERT_TRUE(request);
    EXPECT_TRUE(request->IsLaunching);
    EXPECT_EQ(request->Scene, "Home Scene");
    EXPECT_EQ(request->MinLoadTime, 4.0f);
    ASSERT_TRUE(request->LaunchCondition);
    EXPECT_FALSE(request->LaunchCondition());
    launcher->OnAdsInitialize();
    launcher->OnAnalyticsInitialized();
    EXPECT_FALSE(request->LaunchCondition());
    launcher->RemoteConfigFetched();
    EXPECT_TRUE(request->LaunchCondition());
    World().Clear();
  }
  Engine::Screen::SetRefreshRate(60);
}

// The launch scene as content builds it, with the services' channels raised by the test.
class LaunchSceneTest : public LaunchTest {
 protected:
  void SetUp() override {
    LaunchTest::SetUp();
    Engine::Assets::Create<Core::Ticker>("Ticker")->Validate();
    for (auto** e : {&ads_, &analytics_, &remote_, &done_})
      *e = Engine::Assets::Create<Events::Event>("channel");
    auto* loadingScreenEvent = Engine::Assets::Create<Events::LoadingScreenEvent>("loading");
    Engine::SceneManager::Register("Home Scene",
                                   [](Engine::Scene&) { GameObject::Create("Home Root"); });
    Engine::SceneManager::Register("Launch", [=, this](Engine::Scene&) {
      GameObject* go = GameObject::Create("Launcher");
      auto* launcher = go->AddComponent<Core::Launcher>();
      launcher->loadingScreenEvent = loadingScreenEvent;
      Listen(go, ads_, launcher, &Core::Launcher::OnAdsInitialize);
      Listen(go, analytics_, launcher, &Core::Launcher::OnAnalyticsInitialized);
      Listen(go, remote_, launcher, &Core::Launcher::RemoteConfigFetched);

      GameObject* overlay = GameObject::Create("LoadingScreen");
      auto* screen = overlay->AddComponent<UI::LoadingScreen>();
      screen->canvas =
          GameObject::CreateWith<Engine::RectTransform>("Canvas", overlay->GetTransform())
              ->AddComponent<Engine::Canvas>();
      auto* l = overlay->AddComponent<Events::LoadingScreenEventListener>();
      l->event = loadingScreenEvent;
      l->response.Bind(screen, &UI::LoadingScreen::Load);
    });
    Engine::SceneManager::LoadScene("Launch");
    Frames(1);
  }
  static void Listen(GameObject* go, Events::Event* channel, Core::Launcher* launcher,
                     void (Core::Launcher::*method)()) {
    auto* l = go->AddComponent<Events::EventListener>();
    l->event = channel;
    l->response.Bind(launcher, method);
  }
  static bool HomeActive() { return GameObject::Find("Home Root") != nullptr; }

  Events::Event* ads_ = nullptr;
  Events::Event* analytics_ = nullptr;
  Events::Event* remote_ = nullptr;
  Events::Event* done_ = nullptr;
};

TEST_F(LaunchSceneTest, TheHomeSceneWaitsForAllThreeServicesEvenAfterTheMinimumTime) {
  EXPECT_NE(GameObject::Find("LoadingScreen/Canvas"), nullptr) << "the launch overlay is up";
  analytics_->Raise();
  remote_->Raise();
  Seconds(6.0f);
  EXPECT_FALSE(HomeActive()) << "the ad service has not reported";
  EXPECT_NE(GameObject::Find("Launcher"), nullptr);
  ads_->Raise();
  Frames(2);
  EXPECT_TRUE(HomeActive());
  EXPECT_EQ(GameObject::Find("Launcher"), nullptr) << "the launch scene is replaced";
  EXPECT_EQ(GameObject::Find("LoadingScreen"), nullptr);
}

TEST_F(LaunchSceneTest, ServicesReadyEarlyStillLeaveTheLaunchScreenUpForFourSeconds) {
  ads_->Raise();
  analytics_->Raise();
  remote_->Raise();
  Seconds(3.9f);
  EXPECT_FALSE(HomeActive());
  Seconds(0.2f);
  EXPECT_TRUE(HomeActive());
}

template <class T>
class SceneLauncherTest : public LaunchTest {};
using SceneLaunchers = ::testing::Types<GameLauncher, HomeLauncher>;
TYPED_TEST_SUITE(SceneLauncherTest, SceneLaunchers);

TYPED_TEST(SceneLauncherTest, SavesTheKeyValueStoreWhenSentAwayOrQuittingOnly) {
  auto* launcher = this->template Dormant<TypeParam>();
  launcher->GetGameObject()->SetActive(true);
  this->Frames(1);
  DataStorage::GameData::Set("MUSIC", false);
  const std::string path = this->StorePath();
  struct Step {
    const char* what;
    std::function<void(Engine::World&)> send;
    bool saves;
  } steps[] = {
      {"resumed", [](Engine::World& w) { w.SendApplicationPause(false); }, false},
      {"focused", [](Engine::World& w) { w.SendApplicationFocus(true); }, false},
      {"paused", [](Engine::World& w) { w.SendApplicationPause(true); }, true},
      {"focus lost", [](Engine::World& w) { w.SendApplicationFocus(false); }, true},
      {"quitting", [](Engine::World& w) { w.SendApplicationQuit(); }, true},
  };
  for (const Step& s : steps) {
    std::filesystem::remove(path);
    s.send(this->World());
    EXPECT_EQ(std::filesystem::exists(path), s.saves) << s.what;
  }
  DataStorage::GameData::Clear();
  EXPECT_FALSE(DataStorage::GameData::Music()) << "the saved store reads back";
}

TEST_F(LaunchTest, TheHomeLauncherReportsTheSceneReadyThenHidesTheBanner) {
  auto* launcher = Dormant<HomeLauncher>();
  auto* done = Engine::Assets::Create<Events::Event>("loadingEventDoneEvent");
  auto* hideBanner = Engine::Assets::Create<Events::Event>("hideBannerEvent");
  launcher->loadingEventDoneEvent = done;
  launcher->hideBannerEvent = hideBanner;
  launcher->templates = {ServiceTemplate("Home Service")};
  Note(done, "done");
  Note(hideBanner, "hide banner");
  launcher->GetGameObject()->SetActive(true);
  EXPECT_TRUE(g_log.empty()) << "nothing before the scene starts";
  Frames(1);
  EXPECT_EQ(g_log, (std::vector<std::string>{"Home Service(Clone) record no pools 1", "done",
                                             "hide banner"}));
}

TEST_F(LaunchTest, TheGameLauncherReportsTheSceneReadyAndPausesGameTime) {
  auto* launcher = Dormant<GameLauncher>();
  auto* done = Engine::Assets::Create<Events::Event>("loadingEventDoneEvent");
  launcher->loadingEventDoneEvent = done;
  Note(done, "done");
  launcher->GetGameObject()->SetActive(true);
  Frames(1);
  EXPECT_EQ(g_log, (std::vector<std::string>{"done"}));
  ASSERT_NE(DataLocal::GameData::Data, nullptr);
  launcher->OnPauseGame(true);
  EXPECT_EQ(Engine::Time::TimeScale(), 0.0f);
  launcher->OnPauseGame(false);
  EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);
}

}  // namespace
