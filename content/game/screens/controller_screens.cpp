// The level UI controller's canvases: the home panel, the level HUD with its tutorials, the
// lost-connection panel and the inventory tutorial on the screen canvas; the popup layer; and the
// loading layer.
#include "content/game/screens/screen_kit.hpp"
#include "content/game/screens/screens.hpp"
#include "content/game/shared_assets.hpp"
#include "engine/core/log.hpp"
#include "engine/tween/tween.hpp"
#include "framework/remote_config/remote_config.hpp"
#include "game/level/hold_human.hpp"
#include "game/level/ui_manager.hpp"
#include "game/screens/game_ui.hpp"
#include "game/screens/home.hpp"

namespace Content::Game::Screens {

using namespace Engine;
namespace Ev = Quillmoor::Events;

namespace {

constexpr int kPopupSortingOrder = 100;
constexpr int kTutorialSortingOrder = 200;

Quillmoor::RemoteConfig::Config* Remote(const char* key) {
  return Assets::Find<Quillmoor::RemoteConfig::Config>(key);
}

// A gentle endless bob of `t` by `offset`, for pointers that call attention to themselves.
void Bob(Transform* t, Vector2 offset, float seconds) {
  const Vector3 start = t->GetLocalPosition();
  TweenShortcuts::LocalMove(t, start + Vector3(offset.x, offset.y, 0), seconds)
      .SetEase(Ease::InOutSine)
      .SetLoops(-1, LoopType::Yoyo)
      .SetUnscaled(true);
}
void Pulse(Transform* t, float scale, float seconds) {
  TweenShortcuts::Scale(t, scale, seconds)
      .SetEase(Ease::InOutSine)
      .SetLoops(-1, LoopType::Yoyo)
      .SetUnscaled(true);
}

// A pointing hand whose picture bobs inside a holder that code may place.
GameObject* Pointer(const std::string& name, Transform* parent, Vector2 position, float size,
                    float angle = 0.0f) {
  GameObject* holder = Ui::Placed(name, parent, position, {size, size});
  GameObject* art = Ui::Placed("Hand", holder->GetTransform(), {0, -size * 0.5f}, {size, size});
  Ui::AddImage(Ui::Placed("Shadow", art->GetTransform(), {6, -6}, {size, size}),
               Color(0, 0, 0, 0.35f), IconSprite(Icon::PointingHand));
  Ui::AddImage(art, Color::White(), IconSprite(Icon::PointingHand));
  art->GetTransform()->SetLocalEulerAngles({0, 0, angle});
  Bob(art->GetTransform(), {0, -26}, 0.45f);
  return holder;
}

// The scope's view: black around a round lens with a fine crosshair.
std::shared_ptr<Sprite> ScopeLens() {
  static const std::shared_ptr<Sprite> sprite = [] {
    constexpr int kSize = 512;
    auto tex = Texture2D::Create(kSize, kSize);
    const float c = kSize * 0.5f;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const float dx = x + 0.5f - c, dy = y + 0.5f - c;
        const float r = std::sqrt(dx * dx + dy * dy);
        float a = std::clamp((r - 236.0f) / 3.0f, 0.0f, 1.0f);                  // Outside the lens.
        a = std::max(a, 0.35f * std::clamp((r - 200.0f) / 36.0f, 0.0f, 1.0f));  // Its rim.
        const bool cross = (std::abs(dx) < 1.5f || std::abs(dy) < 1.5f) && r > 18 && r < 236;
        Color32 px =
            cross ? Color32(20, 20, 30, 210) : Color32(0, 0, 0, static_cast<uint8_t>(a * 255));
        tex->SetPixel(x, y, px);
      }
    tex->Apply();
    tex->name = "Scope Lens";
    return Sprite::Create(tex);
  }();
  return sprite;
}

GameObject* BuildScopeOverlay(Transform* hud) {
  GameObject* overlay = Ui::Stretched("img_ScopeOverlay", hud);
  Transform* o = overlay->GetTransform();
  Ui::AddImage(Ui::Placed("Lens", o, {0, 0}, {1200, 1200}), Color::White(), ScopeLens());
  Ui::AddImage(Ui::Placed("Above", o, {0, 1560}, {1400, 1920}), Color::Black());
  Ui::AddImage(Ui::Placed("Below", o, {0, -1560}, {1400, 1920}), Color::Black());
  overlay->SetActive(false);
  return overlay;
}

void BuildHud(Velora::UIManager& ui, HoldHuman* device, Transform* canvas) {
  GameObject* hudRoot = Ui::Stretched("GameUI", canvas);
  hudRoot->SetActive(false);
  Transform* h = hudRoot->GetTransform();
  auto* hud = hudRoot->AddComponent<GameUI>();
  hud->m_AdsShowRewardedEvent = Shared<Ev::AdsShowRewardedEvent>(Channel::ShowRewarded);
  hud->m_AnalyticsLogEvent = Shared<Ev::StringEvent>(Channel::LogEvent);
  hud->m_UnlimitedHands = Remote("unlimited_hands");
  ui.m_GameUI = hudRoot;

  GameObject* overlay = BuildScopeOverlay(h);

  // The top: the portraits and the turn counter, always in view.
  GameObject* turns = Ui::Placed("m_TurnUI", h, {0, 850}, {260, 110});
  Ui::AddImage(turns, Colors::HudChip, Ui::Rounded(55));
  Ui::AddImage(Ui::Placed("Icon", turns->GetTransform(), {-70, 0}, {84, 84}), Colors::Gold,
               IconSprite(Icon::Grab));
  ui.m_TxtTurn = Ui::AddLabel(Ui::Placed("m_TxtTurn", turns->GetTransform(), {40, 0}, {160, 100}),
                              "x0", 64, Color::White(), true);
  hud->m_TurnUI = turns;
  GameObject* row = Ui::Placed("m_ContentHuman", h, {0, 700}, {960, 130});
  auto* layout = row->AddComponent<HorizontalLayoutGroup>();
  layout->SetSpacing(18);
  layout->SetChildAlignment(TextAnchor::MiddleCenter);
  layout->SetChildForceExpandWidth(false);
  layout->SetChildForceExpandHeight(false);
  ui.m_ContentHuman = row->GetTransform();
  ui.m_HumanUITemplate = Template::Find(kHumanUI);

  // The normal controls.
  GameObject* normal = Ui::Stretched("m_GameUI", h);
  hud->m_GameUI = normal;
  Transform* n = normal->GetTransform();
  Button* home = IconButton("btn_Home", n, {-445, 850}, 130, Colors::Ribbon, Icon::Home, hud,
                            [hud] { hud->OnClickBtnHome(); });
  hud->btn_Home = home->GetGameObject();
  ui.btn_Home = home->GetGameObject();
  IconButton("OnClickBtnSetting", n, {445, 850}, 130, Colors::Ribbon, Icon::Gear, hud,
             [hud] { hud->OnClickBtnSetting(); });
  Button* hint = IconButton("btn_Hint", n, {-440, -330}, 150, Colors::Win, Icon::Bulb, hud,
                            [hud] { hud->OnClickBtnHint(); });
  hud->btn_Hint = hint;
  GameObject* ads = Ui::Placed("m_AdsHint", hint->GetTransform(), {52, 52}, {70, 70});
  Ui::AddImage(ads, Colors::Video, Ui::Circle());
  Ui::AddImage(Ui::Placed("Icon", ads->GetTransform(), {0, 0}, {44, 44}), Color::White(),
               IconSprite(Icon::Video));
  hud->m_AdsHint = ads;
  GameObject* count = Ui::Placed("HintCount", hint->GetTransform(), {50, -52}, {84, 56});
  hud->txt_Hint = Ui::AddLabel(count, "", 42, Color::White(), true);
  GameObject* hintTip = Ui::Placed("m_TutorialHint", n, {-150, -330}, {360, 120});
  Ui::AddImage(hintTip, Color::White(), Ui::Rounded(40));
  Ui::AddLabel(Ui::Stretched("Label", hintTip->GetTransform()), "Need a hint?", 44, Colors::Ink,
               true);
  Pointer("Arrow", hintTip->GetTransform(), {-200, 0}, 120, -90);
  hintTip->SetActive(false);
  hud->m_TutorialHint = hintTip;

  // The scope's controls.
  GameObject* scoped = Ui::Stretched("m_ScopeUI", h);
  hud->m_ScopeUI = scoped;
  Label("Zoom", scoped->GetTransform(), {0, 560}, {800, 80}, "Pinch to zoom", 44,
        Color::White().WithAlpha(0.85f), true);
  scoped->SetActive(false);

  // Scope and attack, over both sets.
  Button* scope = IconButton("btn_Scope", h, {-300, -760}, 210, Colors::Ribbon, Icon::Scope, hud,
                             [hud] { hud->OnClickBtnScope(); });
  Button* attack = IconButton("btn_Attack", h, {290, -760}, 270, Colors::Lose, Icon::Grab, hud,
                              [hud] { hud->OnClickBtnAttack(); });
  hud->btn_Attack = attack;

  // The first level's tutorial: the tap hint over the attack button, the hand on the human and
  // the pointer at the scope button.
  GameObject* tap = Ui::Placed("m_TutorialTap", h, {290, -760}, {340, 340});
  Ui::AddImage(Ui::Placed("Ring", tap->GetTransform(), {0, 0}, {340, 340}), Colors::Gold,
               IconSprite(Icon::Ring));
  Pulse(tap->GetTransform()->GetChild(0), 1.12f, 0.4f);
  GameObject* tapNote = Ui::Placed("Note", tap->GetTransform(), {-40, 250}, {420, 110});
  Ui::AddImage(tapNote, Color::White(), Ui::Rounded(40));
  Ui::AddLabel(Ui::Stretched("Label", tapNote->GetTransform()), "Tap to grab!", 48, Colors::Ink,
               true);
  tap->SetActive(false);
  hud->m_TutorialTap = tap;
  GameObject* handUi = Pointer("m_HandUI", h, {0, 0}, 150);
  Ui::RectOf(handUi)->SetPivot({0.5f, 1.0f});
  handUi->SetActive(false);
  hud->m_HandUI = handUi;
  GameObject* pointer = Pointer("tutorialUI", h, {-300, -560}, 150, 180);
  GameObject* pointerNote = Ui::Placed("Note", pointer->GetTransform(), {0, 150}, {480, 110});
  Ui::AddImage(pointerNote, Color::White(), Ui::Rounded(40));
  Ui::AddLabel(Ui::Stretched("Label", pointerNote->GetTransform()), "Aim with the scope", 44,
               Colors::Ink, true);
  pointer->SetActive(false);
  ui.tutorialUI = pointer;
  ui.pos_Scope = scope->GetTransform();

  // The level number flashes in the middle.
  ui.txt_Level = Label("txt_Level", h, {0, 280}, {900, 200}, "", 130, Color::White(), true);
  ui.txt_Level->GetTransform()->SetLocalScale(Vector3::Zero());

  if (device != nullptr) {
    device->btn_Scope = scope;
    device->btn_Attack = attack;
    device->img_ScopeOverlay = overlay;
    device->m_TutorialHint = hintTip;
  }
}

HomeUI* BuildHomePanel(Velora::UIManager& ui, Transform* canvas) {
  GameObject* panel = Ui::Stretched("HomeUI", canvas);
  panel->SetActive(false);
  Transform* p = panel->GetTransform();
  auto* home = panel->AddComponent<HomeUI>();
  home->m_LevelUnlockFristHand = Remote("level_unlock_first_hand");
  ui.m_HomeUI = panel;

  home->txt_Coin = CoinChip("CoinChip", p, {-300, 850}, "txt_Coin");
  IconButton("OnClickBtnSetting", p, {445, 850}, 130, Colors::Ribbon, Icon::Gear, home,
             [home] { home->OnClickBtnSetting(); });
  Text* title = Label("Title", p, {0, 640}, {1000, 170}, "Hand Grab", 130, Color::White(), true);
  Label("TitleShadow", p, {6, 632}, {1000, 170}, "Hand Grab", 130, Color(0, 0, 0, 0.25f), true)
      ->GetTransform()
      ->SetAsFirstSibling();
  (void)title;

  GameObject* levelPill = Ui::Placed("LevelPill", p, {0, -390}, {400, 100});
  Ui::AddImage(levelPill, Colors::HudChip, Ui::Rounded(50));
  home->txt_Level = Ui::AddLabel(Ui::Stretched("txt_Level", levelPill->GetTransform()), "Level 1",
                                 60, Color::White(), true);
  LabelButton(
      "OnClickBtnStartFight", p, {0, -570}, {640, 200}, Colors::Go, "PLAY", home,
      [home] { home->OnClickBtnStartFight(); }, IconSprite(Icon::Play));
  LabelButton(
      "OnClickBtnShop", p, {-240, -800}, {400, 150}, Colors::Win, "Shop", home,
      [home] { home->OnClickBtnShop(); }, IconSprite(Icon::Shop));
  home->btn_Inventory = LabelButton(
      "btn_Inventory", p, {240, -800}, {400, 150}, Colors::Ribbon, "Hands", home,
      [home] { home->OnClickBtnInventory(); }, IconSprite(Icon::Bag));

  // A developer's level picker, authored but kept hidden from players.
  GameObject* picker = Ui::Placed("LevelPicker", p, {0, 420}, {700, 120});
  Ui::AddImage(picker, Color::White().WithAlpha(0.85f), Ui::Rounded(30));
  GameObject* field = Ui::Placed("InputLevel", picker->GetTransform(), {-120, 0}, {380, 100});
  auto* input = field->AddComponent<InputField>();
  Text* fieldText = Ui::AddLabel(Ui::Stretched("Text", field->GetTransform()), "", 48, Colors::Ink);
  input->SetTextComponent(fieldText);
  input->SetContentType(InputField::ContentType::IntegerNumber);
  input->SetCharacterLimit(3);
  Ui::AddImage(field, Color::FromHex(0xe9e4ff))->SetRaycastTarget(true);
  input->onValueChanged.AddPersistentListener(
      home, [home](const std::string& text) { home->OnStringLevel(text); });
  LabelButton("OnClickBtnLoad", picker->GetTransform(), {210, 0}, {220, 100}, Colors::Ribbon,
              "Load", home, [home] { home->OnClickBtnLoad(); });
  picker->SetActive(false);
  return home;
}

void BuildLostConnection(Velora::UIManager& ui, Transform* canvas) {
  GameObject* lost = PopupRoot("m_LostConnect", canvas);
  const Vector2 size{860, 620};
  Transform* c = Card("Card", lost->GetTransform(), {0, 0}, size)->GetTransform();
  Ribbon(c, size.y, "No Connection", Colors::Lose);
  Label("Note", c, {0, 20}, {780, 200}, "Please check your internet\nconnection to keep playing.",
        50, Colors::Ink, true);
  lost->SetActive(false);
  ui.m_LostConnect = lost;
}

void BuildInventoryTutorial(Velora::UIManager& ui, HomeUI* home, Transform* root) {
  GameObject* canvas = Ui::CanvasRoot("TutorialCanvas", kTutorialSortingOrder, root);
  GameObject* tutorialGo = Ui::Stretched("TutorialGame", canvas->GetTransform());
  Transform* t = tutorialGo->GetTransform();
  Image* cover = Ui::AddImage(Ui::Stretched("Cover", t), Colors::Dim);
  cover->SetRaycastTarget(true);  // Only the highlighted control can be tapped.
  auto* tutorial = tutorialGo->AddComponent<TutorialGame>();
  tutorial->m_Mask = Ui::Stretched("m_Mask", t)->GetTransform();
  tutorial->m_Layout = Ui::Stretched("m_Layout", t)->GetTransform();
  Label("Note", t, {0, 300}, {900, 160}, "You got a new hand!\nLet's paint it.", 60, Color::White(),
        true);
  GameObject* hand = Pointer("m_HandTutorial", t, {0, 0}, 160);
  Ui::RectOf(hand)->SetPivot({0.5f, 1.0f});
  tutorial->m_HandTutorial = hand->GetTransform();
  tutorial->btn_Inventory = home != nullptr ? home->btn_Inventory : nullptr;
  tutorialGo->SetActive(false);
  ui.m_TutorialGame = tutorialGo;
}

}  // namespace

void BuildControllerScreens(Velora::UIManager& ui, HoldHuman* device, Transform* root) {
  RegisterTemplates();
  GameObject* screens = Ui::CanvasRoot("ScreensCanvas", kScreensSortingOrder, root);
  ui.m_Canvas = screens;
  HomeUI* home = BuildHomePanel(ui, screens->GetTransform());
  BuildHud(ui, device, screens->GetTransform());
  BuildLostConnection(ui, screens->GetTransform());

  GameObject* popups = Ui::CanvasRoot("PopupCanvas", kPopupSortingOrder, root);
  ui.m_PopUp = Ui::Stretched("m_PopUp", popups->GetTransform())->GetTransform();
  BuildInventoryTutorial(ui, home, root);
  GameObject* loading = Ui::CanvasRoot("LoadingCanvas", kLoadingSortingOrder, root);
  ui.m_Canvas1 = loading->GetTransform();

  ui.m_SettingUI = Template::Find(kSettingUI);
  ui.m_LoadingSceneUI = Template::Find(kLoadingSceneUI);
  ui.m_PopUpReward = Template::Find(kPopUpReward);
  ui.m_DailyRewardUI = Template::Find(kDailyRewardUI);
  ui.m_MoreChanceUI = Template::Find(kMoreChanceUI);
  ui.m_NewHandUI = Template::Find(kNewHandUI);
  ui.m_BonusCoinUI = Template::Find(kBonusCoinUI);
  ui.m_RatingUI = Template::Find(kRatingUI);
}

}  // namespace Content::Game::Screens
