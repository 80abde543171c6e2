// The game's screens on three phone shapes with their notches and rounded corners: every control
// lies inside the safe area and on the screen. The shapes are 9:16, 9:19.5 and 3:4, each with
// the insets such a device reports.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "content/game/game.hpp"
#include "content/game/scenes.hpp"
#include "content/game/screens/screens.hpp"
#include "content/game/ui_art.hpp"
#include "content/game/workshop/workshop.hpp"
#include "engine/core/core.hpp"
#include "engine/ui/ui.hpp"
#include "framework/core/ticker.hpp"
#include "framework/debug/ads_mock_ui.hpp"
#include "game/dispatcher/event_dispatcher.hpp"
#include "game/level/level_run.hpp"
#include "game/level/ui_manager.hpp"
#include "game/save/game_data.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using namespace Engine;

// Every popup of a stack shown at once, without its animation, as a level run's result shows.
void ShowEveryPopup(Quillmoor::UI::Popups::BasePopupController& stack) {
  for (auto& [type, popup] : stack.popupDict)
    stack.Show(popup.Get(), false,
               Quillmoor::UI::Popups::BasePopupController::ShowAction::DoNothing,
               Velora::LevelRunResult{true, 3, 60.0f, {}});
}
namespace S = Content::Game::Screens;

struct Shape {
  const char* name;
  int width, height;
  float left, top, right, bottom;  // Insets in pixels.
};
void PrintTo(const Shape& s, std::ostream* os) {
  *os << s.name;
}

// A status bar on a plain phone; a notch and a home indicator on a tall one; rounded corners
// on a tablet.
const Shape kShapes[] = {{"9:16", 1080, 1920, 0, 60, 0, 0},
                         {"9:19.5", 1080, 2340, 0, 132, 0, 102},
                         {"3:4", 1536, 2048, 0, 48, 0, 40}};

class LayoutTest : public TestSupport::WorldTest, public ::testing::WithParamInterface<Shape> {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    const Shape& s = GetParam();
    Screen::SetSize(s.width, s.height);
    Screen::SetSafeAreaInsets(s.left, s.top, s.right, s.bottom);
    Assets::Create<Quillmoor::Core::Ticker>("Ticker")->Validate();
    DataLocal::GameData::Data =
        std::make_unique<DataLocal::GameDataLocal>(DataLocal::GameData::GetGameData());
    host_ = GameObject::Create("GameManager");
    host_->DontDestroyOnLoad();
    Ref<GameObject> host = host_;
    EventDispatcher::SetHost([host] { return host.Get(); });
    S::RegisterTemplates();
  }
  void TearDown() override {
    world_.reset();
    EventDispatcher::SetHost(nullptr);
    DataLocal::GameData::Data.reset();
    Screen::SetSize(1080, 1920);
    Screen::ResetSafeArea();
    WorldTest::TearDown();
  }
  // Whether the control is scrolled wholly out of a mask above it (a page of a swiper not in
  // view): it cannot be seen or tapped there.
  static bool ScrolledAway(RectTransform* rt, const Vector3 c[4]) {
    for (Transform* t = rt->GetParent(); t != nullptr; t = t->GetParent()) {
      if (t->GetGameObject()->GetComponent<RectMask2D>() == nullptr) continue;
      Vector3 m[4];
      static_cast<RectTransform*>(t)->GetWorldCorners(m);
      if (c[2].x <= m[0].x || c[0].x >= m[2].x || c[2].y <= m[0].y || c[0].y >= m[2].y) return true;
    }
    return false;
  }
  // Each control under `root`, shown and laid out, inside the safe area.
  void ExpectInSafeArea(GameObject* root, const std::string& where) {
    for (Transform* t : root->GetComponentsInChildren<Transform>(true))
      t->GetGameObject()->SetActive(true);
    Seconds(1.0f);  // Past the cards' spring (the win's waits for its confetti), the safe areas' tick.
    Canvas::ForceUpdateCanvases();
    const Rect safe = Screen::SafeArea();
    int checked = 0;
    for (Selectable* s : root->GetComponentsInChildren<Selectable>(true)) {
      auto* rt = dynamic_cast<RectTransform*>(s->GetTransform());
      ASSERT_NE(rt, nullptr);
      Vector3 c[4];
      rt->GetWorldCorners(c);
      if (ScrolledAway(rt, c)) continue;
      constexpr float kSlack = 0.5f;
      const std::string what = where + ": " + s->GetGameObject()->GetPath();
      EXPECT_GE(c[0].x, safe.x - kSlack) << what;
      EXPECT_GE(c[0].y, safe.y - kSlack) << what;
      EXPECT_LE(c[2].x, safe.x + safe.width + kSlack) << what;
      EXPECT_LE(c[2].y, safe.y + safe.height + kSlack) << what;
      ++checked;
    }
    EXPECT_GT(checked, 0) << where;
  }
  GameObject* host_ = nullptr;
};

TEST_P(LayoutTest, TheHomePanelAndTheLevelHudKeepEveryControlInTheSafeArea) {
  GameObject* root = GameObject::Create("Controller");
  Velora::UIManager* ui;
  {
    BuildScope scope;
    ui = root->AddComponent<Velora::UIManager>();
    S::BuildControllerScreens(*ui, nullptr, root->GetTransform());
  }
  for (GameObject* screen : {ui->m_GameUI.Get(), ui->m_HomeUI.Get()})
    ExpectInSafeArea(screen, screen->GetName());
  // The popup stack's popups (the rating question, a level run's result).
  ui->m_PopupStack->Initialize();
  ShowEveryPopup(*ui->m_PopupStack);
  ExpectInSafeArea(ui->m_PopupStack->GetGameObject(), "PopupStack");
}

TEST_P(LayoutTest, TheDevelopersOverlayKeepsItsControlsInTheSafeArea) {
  Content::Game::Register();
  Content::Game::BuildDevOverlay(true);
  ExpectInSafeArea(GameObject::Find("DebugCanvas"), "DebugCanvas");
}

TEST_P(LayoutTest, EveryPopupKeepsItsControlsInTheSafeArea) {
  GameObject* canvas = Content::Game::Ui::CanvasRoot("Canvas", 0);
  for (const char* name : {S::kSettingUI, S::kRatingUI, S::kDailyRewardUI, S::kPopUpReward,
                           S::kMoreChanceUI, S::kNewHandUI, S::kBonusCoinUI}) {
    GameObject* popup = Template::Find(name)->Instantiate(canvas->GetTransform());
    ExpectInSafeArea(popup, name);
    Object::Destroy(popup);
    Frames(1);
  }
}

TEST_P(LayoutTest, TheWorkshopsPanelsKeepTheirControlsInTheSafeArea) {
  Content::Game::Register();
  GameObject* canvas = Content::Game::Ui::CanvasRoot("Workshop Canvas", 10);
  for (const char* name : {Content::Workshop::kClearUI, Content::Workshop::kPaintUI}) {
    GameObject* panel = Template::Find(name)->Instantiate(Content::Game::Ui::SafeArea(canvas));
    ExpectInSafeArea(panel, name);
    Object::Destroy(panel);
    Frames(1);
  }
}

TEST_P(LayoutTest, TheAdvertisementMockUpsKeepTheirButtonsInTheSafeArea) {
  GameObject* canvas = Content::Game::Ui::CanvasRoot("AdsMockCanvas", 1000);
  Quillmoor::DebugUtils::BuildAdsMockUps(
      nullptr, {}, Content::Game::Ui::RectOf(Content::Game::Ui::SafeArea(canvas)->GetGameObject()),
      "");
  ExpectInSafeArea(canvas, "AdsMockUps");
}

INSTANTIATE_TEST_SUITE_P(PhoneShapes, LayoutTest, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                           std::string n = info.param.name;
                           for (char& c : n)
                             if (c == ':' || c == '.') c = '_';
                           return n;
                         });

}  // namespace
