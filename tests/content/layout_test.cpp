// The game's screens on four phone shapes with their notches and rounded corners: every control
// lies inside the safe area and on the screen, on each screen as it opens nothing covers
// anything else (no two controls overlap, no text runs into another or half under a picture, no
// text is cut or off the screen), and every text draws in the fonts the browser ships. The
// shapes are 9:16, 9:19.5, 9:20 and 3:4, each with the insets such a device reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
#include "engine/text/font.hpp"
#include "engine/ui/ui.hpp"
#include "framework/core/ticker.hpp"
#include "framework/debug/ads_mock_ui.hpp"
#include "game/dispatcher/event_dispatcher.hpp"
#include "game/level/level_run.hpp"
#include "game/level/ui_manager.hpp"
#include "game/save/game_data.hpp"
#include "game/screens/game_ui.hpp"
#include "game/screens/home_popups.hpp"
#include "game/screens/inventory.hpp"
#include "game/screens/result_popups.hpp"
#include "game/screens/shop.hpp"
#include "tests/support/shipped_fonts.hpp"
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
                         {"9:20", 1080, 2400, 0, 140, 0, 100},
                         {"3:4", 1536, 2048, 0, 48, 0, 40}};

// A screen-space box, in pixels.
struct Box {
  float x0, y0, x1, y1;
  static Box Of(RectTransform* rt) {
    Vector3 c[4];
    rt->GetWorldCorners(c);
    return {c[0].x, c[0].y, c[2].x, c[2].y};
  }
  // Overlapping by more than a sliver (half a pixel each way).
  bool Overlaps(const Box& o) const {
    return std::min(x1, o.x1) - std::max(x0, o.x0) > 0.5f &&
           std::min(y1, o.y1) - std::max(y0, o.y0) > 0.5f;
  }
  bool Contains(const Box& o) const {
    return o.x0 >= x0 - 0.5f && o.y0 >= y0 - 0.5f && o.x1 <= x1 + 0.5f && o.y1 <= y1 + 0.5f;
  }
};
std::ostream& operator<<(std::ostream& os, const Box& b) {
  return os << "(" << b.x0 << ", " << b.y0 << ")-(" << b.x1 << ", " << b.y1 << ")";
}

// Where a text's letters are: its laid-out lines, from descent to ascent.
Box InkOf(Text* text) {
  const std::vector<Text::Line> lines = text->LayoutLines();
  auto font = text->GetFont();
  RectTransform* rt = text->GetRectTransform();
  Box ink{1e9f, 1e9f, -1e9f, -1e9f};
  for (const Text::Line& line : lines) {
    if (line.width <= 0.0f) continue;
    for (Vector2 p :
         {Vector2(line.x, line.baseline + font->Descent(text->GetFontSize())),
          Vector2(line.x + line.width, line.baseline + font->Ascent(text->GetFontSize()))}) {
      const Vector3 w = rt->TransformPoint(Vector3(p.x, p.y, 0));
      ink.x0 = std::min(ink.x0, w.x);
      ink.y0 = std::min(ink.y0, w.y);
      ink.x1 = std::max(ink.x1, w.x);
      ink.y1 = std::max(ink.y1, w.y);
    }
  }
  return ink;
}

// Drawn this frame: active, enabled, not see-through itself or through a group above it.
bool Seen(Graphic* g) {
  if (!g->IsActiveAndEnabled() || g->GetColor().a * g->GetTint().a < 0.02f) return false;
  for (Transform* t = g->GetTransform(); t != nullptr; t = t->GetParent())
    if (auto* group = t->GetGameObject()->GetComponent<CanvasGroup>();
        group != nullptr && group->IsEnabled() && group->GetAlpha() < 0.02f)
      return false;
  return true;
}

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
    Seconds(
        1.0f);  // Past the cards' spring (the win's waits for its confetti), the safe areas' tick.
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
    for (Text* text : root->GetComponentsInChildren<Text>(true))
      TestSupport::ExpectDrawable(text->GetText(), where + ": " + text->GetGameObject()->GetPath());
  }
  // The screen under `root` as it stands (nothing is shown for it): its controls apart and in
  // the safe area, its texts whole, on the screen, clear of each other and of pictures they do
  // not sit on.
  void ExpectNothingOverlaps(GameObject* root, const std::string& where) {
    Canvas::ForceUpdateCanvases();
    const Rect safe = Screen::SafeArea();
    const Box screen{0, 0, static_cast<float>(Screen::Width()),
                     static_cast<float>(Screen::Height())};
    const Box inside{safe.x, safe.y, safe.x + safe.width, safe.y + safe.height};
    std::vector<std::pair<Box, Transform*>> controls;
    for (Selectable* c : root->GetComponentsInChildren<Selectable>(false)) {
      auto* rt = dynamic_cast<RectTransform*>(c->GetTransform());
      Vector3 corners[4];
      rt->GetWorldCorners(corners);
      if (ScrolledAway(rt, corners)) continue;
      const Box box = Box::Of(rt);
      const std::string name = c->GetGameObject()->GetPath();
      EXPECT_TRUE(inside.Contains(box)) << where << ": " << name << " " << box << " leaves the "
                                        << "safe area " << inside;
      // A control may sit on one it belongs to (a pencil on a hand's card), never on another.
      for (const auto& [other, otherControl] : controls)
        EXPECT_TRUE(!box.Overlaps(other) || c->GetTransform()->IsChildOf(otherControl))
            << where << ": " << name << " covers " << otherControl->GetGameObject()->GetPath();
      controls.emplace_back(box, c->GetTransform());
    }
    // Pictures by drawing order, for telling a text's own background from what it runs over.
    std::vector<Graphic*> drawn;
    for (Graphic* g : root->GetComponentsInChildren<Graphic>(false))
      if (Seen(g)) drawn.push_back(g);
    std::vector<std::pair<Box, Text*>> texts;
    int checked = 0;
    for (size_t i = 0; i < drawn.size(); ++i) {
      auto* text = dynamic_cast<Text*>(drawn[i]);
      if (text == nullptr || text->GetText().empty()) continue;
      Vector3 corners[4];
      text->GetRectTransform()->GetWorldCorners(corners);
      if (ScrolledAway(text->GetRectTransform(), corners)) continue;  // Out of its list's view.
      const std::string name = text->GetGameObject()->GetPath() + " \"" + text->GetText() + "\"";
      EXPECT_LE(text->GetPreferredHeight(), text->GetRectTransform()->GetRect().height + 1.0f)
          << where << ": " << name << " is cut short";
      const Box ink = InkOf(text);
      EXPECT_TRUE(screen.Contains(ink)) << where << ": " << name << " " << ink << " is off the "
                                        << "screen";
      for (const auto& [other, otherText] : texts) {
        // A drop shadow is the same words just beside them.
        const bool shadow = otherText->GetText() == text->GetText() &&
                            std::abs((other.x0 + other.x1) - (ink.x0 + ink.x1)) < 40.0f &&
                            std::abs((other.y0 + other.y1) - (ink.y0 + ink.y1)) < 40.0f;
        EXPECT_TRUE(shadow || !ink.Overlaps(other))
            << where << ": " << name << " runs into \"" << otherText->GetText() << "\"";
      }
      texts.emplace_back(ink, text);
      for (size_t j = 0; j < drawn.size(); ++j) {
        auto* picture = dynamic_cast<Image*>(drawn[j]);
        if (picture == nullptr) continue;
        const Box box = Box::Of(picture->GetRectTransform());
        if (!box.Overlaps(ink) || box.Contains(ink)) continue;
        // Half over a picture is fine when the text sits on a background drawn over it.
        bool onItsOwn = false;
        for (size_t k = j + 1; k < drawn.size() && !onItsOwn; ++k)
          if (auto* back = dynamic_cast<Image*>(drawn[k]))
            onItsOwn = Box::Of(back->GetRectTransform()).Contains(ink);
        EXPECT_TRUE(onItsOwn) << where << ": " << name << " runs half under "
                              << picture->GetGameObject()->GetPath();
      }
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

TEST_P(LayoutTest, HomeAndTheLevelHudCoverNothingInTheStatesTheyShow) {
  GameObject* root = GameObject::Create("Controller");
  Velora::UIManager* ui;
  {
    BuildScope scope;
    ui = root->AddComponent<Velora::UIManager>();
    S::BuildControllerScreens(*ui, nullptr, root->GetTransform());
  }
  auto& save = *DataLocal::GameData::Data;
  save.IsFinishTutorial = true;
  // Home before and after the Hands button opens (its padlock and level, then none).
  for (int level : {1, 5}) {
    save.CurrentLevel = level;
    ui->ActiveEvent(true);
    ui->ActiveEvent(false);
    Seconds(1.0f);
    ExpectNothingOverlaps(ui->m_HomeUI.Get(), "home at level " + std::to_string(level));
  }
  // The HUD: the first map's lesson; the second level's hint over the first map (a lost first
  // level), each lesson in turn; a later level; the scope with the first level's tap hint.
  struct State {
    const char* what;
    int level;
    bool dragLesson;
  } states[] = {{"the first level", 1, true},
                {"the second level on the first map", 2, true},
                {"a later level", 7, false}};
  for (const State& st : states) {
    save.CurrentLevel = st.level;
    ui->ActiveEvent(false);
    ui->ActiveEvent(true);
    ui->tutorialUI->SetActive(st.dragLesson);
    Seconds(1.0f);
    ExpectNothingOverlaps(ui->m_GameUI.Get(), std::string("the HUD on ") + st.what);
  }
  ui->ActiveScopeUI(true);
  ui->tutorialUI->SetActive(false);
  GameUI* hud = ui->m_GameUI->GetComponent<GameUI>();
  hud->ActiveTutorialTap(true);
  Seconds(0.5f);
  ExpectNothingOverlaps(ui->m_GameUI.Get(), "the HUD through the scope, with the tap hint");

  // The popup stack's popups, one at a time as they come.
  Quillmoor::UI::Popups::BasePopupController& stack = *ui->m_PopupStack;
  stack.Initialize();
  for (auto& [type, popup] : stack.popupDict) {
    stack.Show(popup.Get(), false,
               Quillmoor::UI::Popups::BasePopupController::ShowAction::DismissCurrent,
               Velora::LevelRunResult{true, 3, 60.0f, {}});
    Seconds(1.0f);
    ExpectNothingOverlaps(popup->GetGameObject(), popup->GetName());
  }
}

TEST_P(LayoutTest, EachPopupAsItsOpenerShowsItCoversNothing) {
  GameObject* canvas = Content::Game::Ui::CanvasRoot("Canvas", 0);
  auto open = [&](const char* name) {
    return Template::Find(name)->Instantiate(canvas->GetTransform());
  };
  auto check = [&](GameObject* popup, const std::string& what) {
    Seconds(1.5f);  // Past the cards' springs, the win's after its wait.
    ExpectNothingOverlaps(popup, what);
    Object::Destroy(popup);
    Frames(1);
  };
  GameObject* win = open(S::kPopUpReward);
  win->GetComponent<PopUpReward>()->Initialized(true, 3);
  Seconds(1.5f);
  ExpectNothingOverlaps(win, "the win's result with its offer");
  win->GetComponent<PopUpReward>()->OnClickBtnNoThanks();
  check(win, "the win's result, settled");
  GameObject* lose = open(S::kPopUpReward);
  lose->GetComponent<PopUpReward>()->Initialized(false, 2);
  check(lose, "the lost result");
  GameObject* more = open(S::kMoreChanceUI);
  more->GetComponent<MoreChanceUI>()->Initialized(1);
  check(more, "the second chance");
  DataHandConfig hand;
  hand.Id = 2;
  GameObject* offer = open(S::kNewHandUI);
  offer->GetComponent<NewHandUI>()->Initialized(hand);
  check(offer, "a new hand for a video");
  GameObject* free = open(S::kNewHandUI);
  free->GetComponent<NewHandUI>()->Initialized();
  check(free, "the free first hand");
  GameObject* bonus = open(S::kBonusCoinUI);
  bonus->GetComponent<BonusCoinUI>()->Initialized(100, {});
  check(bonus, "the bonus coins");
  GameObject* daily = open(S::kDailyRewardUI);
  daily->GetComponent<DailyRewardUI>()->Initialized();
  check(daily, "the daily reward");
  GameObject* settings = open(S::kSettingUI);
  settings->GetComponent<SettingUI>()->Initialized();
  check(settings, "the settings");
  GameObject* rating = open(S::kRatingUI);
  rating->GetComponent<RatingUI>()->Initialized({});
  check(rating, "the rating question");
}

TEST_P(LayoutTest, TheHandScreensAsTheyOpenCoverNothing) {
  Content::Game::Register();
  ConfigHands* hands = nullptr;
  for (ConfigHands* h : Assets::AllOfType<ConfigHands>())
    hands = h;
  ASSERT_NE(hands, nullptr);
  GameObject* canvas = Content::Game::Ui::CanvasRoot("Canvas", 0);
  auto open = [&](const char* name) {
    return Template::Find(name)->Instantiate(canvas->GetTransform());
  };
  auto check = [&](GameObject* popup, const std::string& what) {
    Seconds(1.5f);
    ExpectNothingOverlaps(popup, what);
    Object::Destroy(popup);
    Frames(1);
  };
  GameObject* inventory = open(S::kInventoryUI);
  inventory->GetComponent<InventoryUI>()->Initialized(hands, 0);
  check(inventory, "the inventory");
  GameObject* rename = open(S::kRenameHandUI);
  rename->GetComponent<RenameHandUI>()->Initialized("PlayTime", [](std::string) {});
  check(rename, "the rename popup");
  GameObject* shop = open(S::kShopUI);
  shop->GetComponent<ShopUI>()->Initialized(hands);
  check(shop, "the shop");
}

TEST_P(LayoutTest, TheDevelopersOverlayKeepsItsControlsInTheSafeArea) {
  Content::Game::Register();
  Content::Game::BuildDevOverlay(true);
  ExpectInSafeArea(GameObject::Find("DebugCanvas"), "DebugCanvas");
}

TEST_P(LayoutTest, EveryPopupKeepsItsControlsInTheSafeArea) {
  GameObject* canvas = Content::Game::Ui::CanvasRoot("Canvas", 0);
  for (const char* name :
       {S::kSettingUI, S::kRatingUI, S::kDailyRewardUI, S::kPopUpReward, S::kMoreChanceUI,
        S::kNewHandUI, S::kBonusCoinUI, S::kInventoryUI, S::kRenameHandUI, S::kShopUI}) {
    GameObject* popup = Template::Find(name)->Instantiate(canvas->GetTransform());
    ExpectInSafeArea(popup, name);
    Object::Destroy(popup);
    Frames(1);
  }
}

TEST_P(LayoutTest, TheWorkshopsPanelsKeepTheirControlsInTheSafeArea) {
  Content::Game::Register();
  namespace W = Content::Workshop;
  GameObject* canvas = Content::Game::Ui::CanvasRoot("Workshop Canvas", 10);
  for (const char* name : {W::kClearUI, W::kConnectHandUI, W::kChooseMakerUI, W::kPaintUI,
                           W::kStickerUI, W::kStencilUI, W::kEnterNameUI}) {
    GameObject* panel = Template::Find(name)->Instantiate(Content::Game::Ui::SafeArea(canvas));
    ExpectInSafeArea(panel, name);
    Object::Destroy(panel);
    Frames(1);
  }
}

TEST_P(LayoutTest, EachWorkshopPanelAsItOpensCoversNothing) {
  Content::Game::Register();
  namespace W = Content::Workshop;
  GameObject* canvas = Content::Game::Ui::CanvasRoot("Workshop Canvas", 10);
  for (const char* name : {W::kClearUI, W::kConnectHandUI, W::kChooseMakerUI, W::kPaintUI,
                           W::kStickerUI, W::kStencilUI, W::kEnterNameUI}) {
    GameObject* panel = Template::Find(name)->Instantiate(Content::Game::Ui::SafeArea(canvas));
    Seconds(1.0f);
    ExpectNothingOverlaps(panel, name);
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
