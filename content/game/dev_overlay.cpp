// The developers' overlay at home ("DebugCanvas"): a DEV button opens a panel with two tabs, the
// level run (its level list paged six to a swipe, each level started from where it stands) and
// the key-value store (the level system's progress and the other entries, each in a section
// that folds). Without --dev-tools the overlay removes itself as it starts.
#include <string>
#include <vector>

#include "content/game/game.hpp"
#include "content/game/scenes.hpp"
#include "content/game/screens/screen_kit.hpp"
#include "content/game/shared_assets.hpp"
#include "engine/core/core.hpp"
#include "framework/debug/common.hpp"
#include "framework/levels/level_system.hpp"
#include "framework/storage/data_storage.hpp"
#include "framework/ui/layouts.hpp"
#include "framework/ui/swiper.hpp"
#include "framework/ui/tabs.hpp"
#include "framework/utils/reflection_utils.hpp"
#include "game/level/game_manager.hpp"
#include "game/level/ui_manager.hpp"
#include "game/screens/home.hpp"

namespace Content::Game {

using namespace Engine;
using namespace Screens;
using Quillmoor::LevelSystem::LevelManager;
using Quillmoor::UI::Layouts::VerticalLayoutGroupCustom;
using Quillmoor::UI::Layouts::VerticalLayoutItem;
using Quillmoor::Utils::ReflectionUtils;

namespace {

constexpr int kDevSortingOrder = 70;  // Over the home's popups and tutorial.
// Tied to the grid in BuildLevelsTab, which lays out three columns and two rows; a larger number
// would put a seventh button on the second row's height, beyond what the view was sized for.
constexpr int kLevelsPerPage = 6;
constexpr Vector2 kPanel{1000, 1500};

// Prefers the UI manager's own loading path and loads the scene directly when the game manager or
// its UI manager is missing, so the buttons work in either case.
void LoadScene(const std::string& scene) {
  Velora::GameManager* gm = Velora::GameManager::instance.Get();
  if (Velora::UIManager* ui = gm != nullptr ? gm->UIManager.Get() : nullptr)
    ui->LoadingScene(scene);
  else
    SceneManager::LoadScene(scene);
}

// The level manager's fields as the store tab lists them, found through its bases.
void DescribeLevelManager() {
  // The base is described on its own because GetFieldsRecursive walks from LevelManager through
  // its bases; this is what puts "id" into the store tab's list. It has to run before StoreText
  // asks for the fields.
  ReflectionUtils::Describe<Quillmoor::Core::BaseSO>("Quillmoor.Core.BaseSO")
      .Field("id", [](const Quillmoor::Core::BaseSO& a) { return a.Id(); });
  ReflectionUtils::Describe<LevelManager, Quillmoor::Core::BaseSO>(
      "Quillmoor.LevelSystem.LevelManager")
      .Field("levels", [](const LevelManager& m) { return std::to_string(m.LevelCount()); })
      .Field("runOutOfLevel",
             [](const LevelManager& m) {
               // Indexed by the enum's numeric value, so the order must follow RunOutOfLevel; a
               // value outside 0 to 2 shows as "?" and never reads past the array.
               static const char* const names[] = {"PlayFromBeginning", "PlayLastLevel",
                                                   "PlayRandomLevel"};
               const int v = static_cast<int>(m.runOutOfLevel);
               return std::string(v >= 0 && v < 3 ? names[v] : "?");
             })
      .Field("initialized",
             [](const LevelManager& m) { return std::string(m.initialized ? "true" : "false"); });
}

// Builds the text of one section in a single pass over the store. Called with true it gives the
// level system's entries followed by the live manager's fields, with false everything else.
std::string StoreText(bool levelSystem) {
  std::string out;
  const auto& data = *Quillmoor::DataStorage::GameData::Storage().data;
  for (const auto& [key, value] : data) {
    // Three keys match whole; attempts have one key per level, so they match by prefix. Searching
    // backwards from position 0 can only succeed at the very start of the key.
    const bool ofLevels = key == LevelManager::LEVEL_ID_KEY ||
                          key == LevelManager::PLAY_STATE_KEY ||
                          key == LevelManager::COMPLETED_LEVEL_COUNT_KEY ||
                          key.rfind(LevelManager::ATTEMPT_KEY_PREFIX, 0) == 0;
    // Both calls apply the same test with opposite flags, so an entry appears in exactly one of
    // the two sections.
    if (ofLevels != levelSystem) continue;
    std::string text;
    // A value that can't be turned into text throws; catching it here, inside the loop, shows its
    // type name in brackets and lets the remaining entries still be listed.
    try {
      text = Quillmoor::DataStorage::ConvertValue<std::string>(value);
    } catch (const std::exception&) {
      text = std::string("(") + Quillmoor::DataStorage::ValueTypeName(value) + ")";
    }
    out += key + ": " + text + "\n";
  }
  // These lines come from the manager object and not from the store, hence " = " where stored
  // entries have ": ". Find doesn't create the asset, so the fields are left out when it doesn't
  // exist yet.
  if (levelSystem)
    if (const LevelManager* m = Assets::Find<LevelManager>(kLevelManagerAsset))
      for (const Quillmoor::Utils::FieldInfo* f :
           ReflectionUtils::GetFieldsRecursive(typeid(LevelManager)))
        out += f->Name + " = " + f->GetValueText(m) + "\n";
  return out.empty() ? std::string("(nothing stored)") : out;
}

// The two tabs' buttons: the chosen one in the ribbon's colour.
class DevTabButton : public Quillmoor::UI::Tabs::BaseTabButton {
 public:
  // Assigned after the component is added, so Tint skips the colour while this is empty.
  Ref<Image> face;
  void OnSelected() override { Tint(Colors::Ribbon); }
  void OnDeselected() override { Tint(Colors::Quiet); }

 private:
  void Tint(const Color& c) {
    if (face) face->SetColor(c);
  }
};

// A tab that fills itself each time it is shown.
class DevTab : public Quillmoor::UI::Tabs::BaseTab {
 public:
  // Set by the function that builds the tab. The texts are read when the tab begins to show, so a
  // change made while it stays open appears the next time it is shown.
  std::function<void()> refresh;
  void OnBeginShow() override {
    if (refresh) refresh();
  }
};

class DevPage : public Quillmoor::UI::SwipeUI::BasePage {};
// A page's dot: bright for the page in view.
class DevPageDot : public Quillmoor::UI::SwipeUI::BasePageLabel {
 public:
  void OnBeginShow() override { Set(1.0f); }
  void OnBeginDismiss() override { Set(0.35f); }

 private:
  void Set(float alpha) {
    if (auto* image = GetComponent<Image>()) image->SetColor(Colors::Ribbon.WithAlpha(alpha));
  }
};

// The panel's controller: it sets the tabs and the swiper up the first time it opens.
class DevPanel : public Behaviour {
 public:
  Ref<Quillmoor::UI::Tabs::BaseTabController> tabs;
  Ref<Quillmoor::UI::SwipeUI::BaseSwiper> swiper;
  Ref<GameObject> backdrop;
  // Activates the panel and backdrop first, so the swiper and tabs are initialized on live
  // objects. A negative currentTab means none has been chosen, and the first tab opens; otherwise
  // that tab is shown again, which also refreshes it.
  void Open() {
    GetGameObject()->SetActive(true);
    if (backdrop) backdrop->SetActive(true);
    if (!ready_) {
      ready_ = true;
      if (swiper) swiper->Initialize();
      if (tabs) tabs->Initialize();
    }
    if (tabs) tabs->Show(tabs->currentTab < 0 ? 0 : tabs->currentTab);
  }
  // The tabs are dismissed while the panel is still active, and only then is it hidden. The ready
  // flag stays set, so reopening doesn't initialize again.
  void Close() {
    if (tabs) tabs->Dismiss();
    GetGameObject()->SetActive(false);
    if (backdrop) backdrop->SetActive(false);
  }

 private:
  bool ready_ = false;
};

GameObject* Tab(const std::string& name, Transform* parent, DevTab** out) {
  GameObject* tab = Ui::Stretched(name, parent);
  // Lowers the tab's top edge by 240: in a panel 1500 high the tab is 1260 high and its centre
  // lies 120 below the panel's. Positions inside a tab count from that centre.
  Ui::RectOf(tab)->SetOffsetMax({0, -240});
  *out = tab->AddComponent<DevTab>();
  return tab;
}

void BuildLevelsTab(Transform* parent, DevPanel* panel) {
  DevTab* tab = nullptr;
  Transform* t = Tab("LevelsTab", parent, &tab)->GetTransform();
  LabelButton("OnClickBtnPlayLevelRun", t, {0, 420}, {760, 150}, Colors::Go, "Play the level run",
              panel, [] { LoadScene(Velora::kLevelRunScene); });
  // The swiper: a view one page wide over the pages side by side.
  const Vector2 view{900, 700};
  GameObject* viewObject = Ui::Placed("LevelPages", t, {0, -50}, view);
  // The image takes raycasts so that a drag starting in the gaps between buttons still lands on
  // the swiper's object.
  Ui::AddImage(viewObject, Colors::CardEdge.WithAlpha(0.4f), Rounded(40))->SetRaycastTarget(true);
  // The pages are cut to the view; the dots below it stay outside the cut.
  GameObject* viewport = Ui::Stretched("Viewport", viewObject->GetTransform());
  viewport->AddComponent<RectMask2D>();
  GameObject* content = Ui::Node("Content", viewport->GetTransform());
  RectTransform* c = Ui::RectOf(content);
  // Pinned to the viewport's left edge and stretched to its height, so the width set below grows
  // to the right and the first page fills the view at position zero.
  c->SetAnchors({0, 0}, {0, 1});
  c->SetPivot({0, 0.5f});
  auto* swiper = viewObject->AddComponent<Quillmoor::UI::SwipeUI::BaseSwiper>();
  swiper->SetContent(c);
  swiper->SetViewport(Ui::RectOf(viewport));
  swiper->SetVertical(false);
  swiper->SetMovementType(ScrollRect::MovementType::Clamped);
  panel->swiper = swiper;

  LevelManager* list = LevelList();
  const int count = list->LevelCount();
  // Rounds up: 13 levels give (13 + 5) / 6 = 3 pages, 12 give 2, and an empty list gives none, so
  // no pages or dots are made.
  const int pages = (count + kLevelsPerPage - 1) / kLevelsPerPage;
  c->SetSizeDelta({view.x * static_cast<float>(pages), 0});
  std::vector<std::pair<Ref<Text>, int>> labels;
  for (int p = 0; p < pages; ++p) {
    GameObject* page = Ui::Node("Page" + std::to_string(p + 1), content->GetTransform());
    RectTransform* pr = Ui::RectOf(page);
    pr->SetAnchors({0, 0}, {0, 1});
    pr->SetPivot({0, 0.5f});
    pr->SetSizeDelta({view.x, 0});
    pr->SetAnchoredPosition({view.x * static_cast<float>(p), 0});
    page->AddComponent<DevPage>();
    // The second condition ends a part-filled last page: with 13 levels, page index 2 gets only k
    // = 0, which is level index 12.
    for (int k = 0; k < kLevelsPerPage && p * kLevelsPerPage + k < count; ++k) {
      const int index = p * kLevelsPerPage + k;
      // Columns at -260, 0 and 260, the first three buttons in the upper row: k = 4 lands at (0,
      // -150).
      const Vector2 at{-260.0f + 260.0f * static_cast<float>(k % 3), k < 3 ? 150.0f : -150.0f};
      Text* label = nullptr;
      LabelButton(
          "OnClickBtnLevel" + std::to_string(index + 1), page->GetTransform(), at, {230, 250},
          Colors::Ribbon, "", panel,
          [index] {
            // Only the index is captured and the list is looked up at the tap. The level must be
            // set before the load, because the level run's scene works from this same manager.
            LevelManager* m = LevelList();
            m->SetCurrentLevel(m->GetLevel(index));
            LoadScene(Velora::kLevelRunScene);
          },
          nullptr, &label);
      label->SetFontSize(40);
      labels.emplace_back(label, index);
    }
  }
  // One dot per page, under the view (the swiper finds them among its own children).
  for (int p = 0; p < pages; ++p) {
    // Centres the row whatever its length: three pages put dots at -60, 0 and 60. The height, -350
    // - 40 = -390, is just under the view's lower edge.
    GameObject* dot = Ui::Placed(
        "Dot" + std::to_string(p + 1), viewObject->GetTransform(),
        {(static_cast<float>(p) - (pages - 1) * 0.5f) * 60.0f, -view.y * 0.5f - 40}, {36, 36});
    Ui::AddImage(dot, Color::White(), Ui::Circle());
    dot->AddComponent<DevPageDot>();
  }
  // Each level as it stands: its map, its attempts, done or not.
  tab->refresh = [labels] {
    LevelManager* m = LevelList();
    // Completion is a count and not a flag per level, so the first that many levels in list order
    // get the tick: a count of 4 ticks levels 1 to 4. The current level is matched by id instead.
    const int completed = m->CompletedLevelCount();
    for (const auto& [label, index] : labels) {
      const auto* level = m->GetLevel(index);
      if (!label || level == nullptr) continue;
      const bool current = level->Id() == m->LevelID();
      label->SetText("Level " + std::to_string(index + 1) + (index < completed ? " ✓" : "") + "\n" +
                     level->Id() + (current ? " ◀" : "") + "\ntries " +
                     std::to_string(m->GetLevelAttempt(level->Id())));
    }
  };
}

void BuildStoreTab(Transform* parent) {
  DevTab* tab = nullptr;
  Transform* t = Tab("StoreTab", parent, &tab)->GetTransform();
  GameObject* list = Ui::Placed("Sections", t, {0, 480}, {900, 0});
  // With the pivot on its top edge, the list keeps its top in place and its sections run
  // downwards.
  Ui::RectOf(list)->SetPivot({0.5f, 1.0f});
  // Kept inactive while it is filled, so the layout group first wakes with its spacing, children
  // and item ids in place.
  list->SetActive(false);
  auto* group = list->AddComponent<VerticalLayoutGroupCustom>();
  group->spacing = 12;
  std::vector<Ref<Text>> bodies;
  // The running top edge of the next item, going down. The first header is centred at -66 and its
  // body at -344; the second header follows at -622 and its body at -900.
  float y = 0;
  for (const char* title : {"Level system", "Other entries"}) {
    const bool levels = std::string(title) == "Level system";
    GameObject* header =
        Ui::Placed(std::string(title) + "Header", list->GetTransform(), {0, y - 66}, {900, 132});
    header->AddComponent<VerticalLayoutItem>()->tweenId = std::string(title) + "Header";
    y -= 132 + group->spacing;
    GameObject* body =
        Ui::Placed(std::string(title) + "Body", list->GetTransform(), {0, y - 200}, {900, 400});
    Ui::AddImage(body, Color::White().WithAlpha(0.8f), Rounded(30));
    auto* item = body->AddComponent<VerticalLayoutItem>();
    item->tweenId = std::string(title) + "Body";
    Text* text = Ui::AddLabel(Ui::Stretched("Entries", body->GetTransform()), "", 34, Colors::Ink,
                              false, TextAnchor::UpperLeft);
    Ui::RectOf(text->GetGameObject())->SetOffsetMin({24, 16});
    Ui::RectOf(text->GetGameObject())->SetOffsetMax({-24, -16});
    bodies.push_back(text);
    y -= 400 + group->spacing;
    // The header's button folds the body below it. The reference is checked at the tap, in case
    // the item is gone by then.
    Ref<VerticalLayoutItem> fold = item;
    LabelButton("OnClickBtnFold" + std::string(levels ? "Levels" : "Others"),
                header->GetTransform(), {0, 0}, {900, 132}, Colors::Quiet, title, header, [fold] {
                  if (fold) fold->Toggle(!fold->Showing, true, true);
                });
  }
  list->SetActive(true);
  tab->refresh = [bodies] {
    // Relies on the bodies being in the order of the titles above: index 0 is the level system's
    // section.
    for (size_t i = 0; i < bodies.size(); ++i)
      if (bodies[i]) bodies[i]->SetText(StoreText(i == 0));
  };
}

}  // namespace

void BuildDevOverlay(bool enabled) {
  GameObject* canvas = Ui::CanvasRoot("DebugCanvas", kDevSortingOrder);
  if (!enabled) {
    // Players never see it.
    canvas->AddComponent<Quillmoor::DebugUtils::DebugCanvas>();
    // Leaves before the level list is asked for, so a run without the tools doesn't create the
    // level assets on the overlay's account.
    return;
  }
  DescribeLevelManager();
  Transform* safe = Ui::SafeArea(canvas);
  // The panel's backdrop covers the screen and takes every tap while it is open.
  GameObject* backdrop = Ui::Stretched("DevBackdrop", canvas->GetTransform());
  Ui::AddImage(backdrop, Colors::Dim)->SetRaycastTarget(true);
  // The safe area was made earlier, so without this the backdrop would lie over the panel and take
  // its taps too.
  backdrop->GetTransform()->SetAsFirstSibling();
  GameObject* panelObject = Ui::Placed("DevPanel", safe, {0, -40}, kPanel);
  auto* panel = panelObject->AddComponent<DevPanel>();
  panel->backdrop = backdrop;
  GameObject* open = Ui::Node("DevButtonHolder", safe);
  // A holder of zero size at the safe area's top centre: the button at its origin stays 110 below
  // the top edge on any screen height.
  Ui::RectOf(open)->SetAnchors({0.5f, 1}, {0.5f, 1});
  Ui::RectOf(open)->SetAnchoredPosition({0, -110});
  Ui::RectOf(open)->SetSizeDelta({0, 0});
  Ref<DevPanel> p = panel;
  LabelButton("OnClickBtnDev", open->GetTransform(), {0, 0}, {220, 132}, Colors::Ink, "DEV", panel,
              [p] {
                if (p) p->Open();
              });

  Ui::AddImage(panelObject, Colors::Card, Rounded(56))->SetRaycastTarget(true);
  Transform* c = panelObject->GetTransform();
  Label("Title", c, {0, kPanel.y * 0.5f - 80}, {800, 90}, "Developer tools", 58, Colors::Ink, true);
  GameObject* tabsObject = Ui::Stretched("Tabs", c);
  auto* tabs = tabsObject->AddComponent<Quillmoor::UI::Tabs::BaseTabController>();
  panel->tabs = tabs;
  Transform* tt = tabsObject->GetTransform();
  int index = 0;
  for (const char* name : {"Level run", "Key-value store"}) {
    // The button's action reaches the tab button made on it just after.
    auto tabButton = std::make_shared<Ref<DevTabButton>>();
    Button* b = LabelButton(std::string("OnClickBtnTab") + (index == 0 ? "Levels" : "Store"), tt,
                            {-230.0f + 460.0f * static_cast<float>(index), kPanel.y * 0.5f - 200},
                            {440, 132}, Colors::Quiet, name, panel, [tabButton] {
                              if (DevTabButton* t = tabButton->Get()) t->OnClicked();
                            });
    auto* made = b->GetGameObject()->AddComponent<DevTabButton>();
    // If the button's graphic isn't an Image the cast gives null, and the tab button just goes
    // without its tint.
    made->face = dynamic_cast<Image*>(b->GetTargetGraphic());
    *tabButton = made;
    ++index;
  }
  BuildLevelsTab(tt, panel);
  BuildStoreTab(tt);
  // Made after the tabs, so it lies above their stretched object and gets the taps in its corner.
  IconButton("OnClickBtnCloseDev", c, {kPanel.x * 0.5f - 60, kPanel.y * 0.5f - 60}, 132,
             Colors::Lose, Icon::Cross, panel, [p] {
               if (p) p->Close();
             });
  // Hidden directly and not through Close, which would dismiss tabs that Open hasn't initialized
  // yet.
  panelObject->SetActive(false);
  backdrop->SetActive(false);
}

}  // namespace Content::Game
