// The screens' part of the persistent game manager: the full level HUD over the level's
// controls (hint, settings, the home button's way home, the first-level and hint tutorials), the
// home panel, the inventory tutorial, the audio manager, and the popup templates the level UI
// controller opens.
#include "content/game/level_art.hpp"
#include "content/game/levels.hpp"
#include "content/game/screens/screen_kit.hpp"
#include "content/game/screens/screens.hpp"
#include "content/game/shared_assets.hpp"
#include "engine/core/log.hpp"
#include "engine/tween/tween.hpp"
#include "framework/remote_config/remote_config.hpp"
#include "game/level/hold_human.hpp"
#include "game/level/ui_manager.hpp"
#include "game/screens/audio_manager.hpp"
#include "game/screens/game_ui.hpp"
#include "game/screens/home.hpp"

namespace Content::Game::Screens {

using namespace Engine;
namespace Ev = Quillmoor::Events;

namespace {

constexpr int kTutorialSortingOrder = 50;  // Over the popups (the inventory), under loading.

Quillmoor::RemoteConfig::Config* Remote(const char* key) {
  return Assets::Find<Quillmoor::RemoteConfig::Config>(key);
}

// An element anchored to a point of its parent (a screen corner, an edge's middle).
GameObject* Anchored(const std::string& name, Transform* parent, Vector2 anchor, Vector2 position,
                     Vector2 size) {
  GameObject* go = Ui::Node(name, parent);
  RectTransform* rt = Ui::RectOf(go);
  rt->SetAnchors(anchor, anchor);
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(position);
  return go;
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

// A pointing hand whose picture bobs inside a holder that code may place; the fingertip is at
// the holder's position.
GameObject* Pointer(const std::string& name, Transform* parent, float size, float angle = 0.0f) {
  GameObject* holder = Ui::Placed(name, parent, {0, 0}, {size, size});
  Ui::RectOf(holder)->SetPivot({0.5f, 1.0f});
  GameObject* art = Ui::Placed("Hand", holder->GetTransform(), {0, 0}, {size, size});
  art->GetTransform()->SetLocalEulerAngles({0, 0, angle});
  Ui::AddImage(Ui::Placed("Shadow", art->GetTransform(), {6, -6}, {size, size}),
               Color(0, 0, 0, 0.35f), Level::Art::PointerHand());
  Ui::AddImage(Ui::Stretched("Picture", art->GetTransform()), Color::White(),
               Level::Art::PointerHand());
  Bob(art->GetTransform(), {0, -24}, 0.45f);
  return holder;
}

// A note in a white bubble.
GameObject* Bubble(const std::string& name, Transform* parent, Vector2 position, Vector2 size,
                   const std::string& text) {
  GameObject* bubble = Ui::Placed(name, parent, position, size);
  Ui::AddImage(bubble, Color::White(), Rounded(40));
  Ui::AddLabel(Ui::Stretched("Label", bubble->GetTransform()), text, 44, Colors::Ink, true);
  return bubble;
}

void BuildHud(GameManagerRig& rig) {
  auto* hud = rig.hud->GetComponent<GameUI>();
  HoldHuman* device = rig.device;
  Velora::UIManager* ui = rig.uiManager;
  hud->m_AdsShowRewardedEvent = Shared<Ev::AdsShowRewardedEvent>(Channel::ShowRewarded);
  hud->m_AnalyticsLogEvent = Shared<Ev::StringEvent>(Channel::LogEvent);
  hud->m_UnlimitedHands = Remote("unlimited_hands");
  Transform* h = rig.hud->GetTransform();
  Transform* controls = rig.controls->GetTransform();
  if (Transform* turns = controls->Find("TurnPanel")) hud->m_TurnUI = turns->GetGameObject();

  // The way home, and the settings beside it.
  if (GameObject* home = ui->btn_Home.Get()) {
    if (Transform* icon = home->GetTransform()->Find("Icon"))
      if (auto* image = icon->GetGameObject()->GetComponent<Image>())
        image->SetSprite(IconSprite(Icon::Home));
    if (auto* button = home->GetComponent<Button>())
      button->onClick.AddPersistentListener(hud, [hud] { hud->OnClickBtnHome(); });
  }
  GameObject* settings = Anchored("OnClickBtnSetting", controls, {0, 1}, {250, -290}, {120, 120});
  IconButton("Face", settings->GetTransform(), {0, 0}, 120, Ui::Palette::Ink.WithAlpha(0.7f),
             Icon::Gear, hud, [hud] { hud->OnClickBtnSetting(); });

  // The hint: a bulb with the free hints left, or a video badge once they are spent.
  GameObject* hintHolder = Anchored("HintButton", controls, {0, 0}, {160, 520}, {150, 150});
  Button* hint = IconButton("btn_Hint", hintHolder->GetTransform(), {0, 0}, 150, Colors::Win,
                            Icon::Bulb, hud, [hud] { hud->OnClickBtnHint(); });
  hud->btn_Hint = hint;
  GameObject* ads = Ui::Placed("m_AdsHint", hint->GetTransform(), {54, 54}, {72, 72});
  Ui::AddImage(ads, Colors::Video, Ui::Circle());
  Ui::AddImage(Ui::Placed("Icon", ads->GetTransform(), {0, 0}, {44, 44}), Color::White(),
               IconSprite(Icon::Video));
  hud->m_AdsHint = ads;
  // The hints left, under the bulb inside the button (hidden on the first two levels).
  if (Transform* icon = hint->GetTransform()->Find("Icon")) {
    Ui::RectOf(icon->GetGameObject())->SetAnchoredPosition({0, 16});
    Ui::RectOf(icon->GetGameObject())->SetSizeDelta({72, 72});
  }
  hud->txt_Hint = Ui::AddLabel(Ui::Placed("txt_Hint", hint->GetTransform(), {0, -42}, {120, 48}),
                               "", 38, Colors::Ink, true);
  // The second level's pointer to the hint button.
  GameObject* hintTip = Anchored("m_TutorialHint", controls, {0, 0}, {420, 640}, {360, 120});
  Ui::AddImage(hintTip, Color::White(), Rounded(40));
  Ui::AddLabel(Ui::Stretched("Label", hintTip->GetTransform()), "Stuck? Try a hint!", 42,
               Colors::Ink, true);
  GameObject* arrow = Pointer("Arrow", hintTip->GetTransform(), 110, 135);
  Ui::RectOf(arrow)->SetAnchoredPosition({-200, -40});
  hintTip->SetActive(false);
  hud->m_TutorialHint = hintTip;

  // Scope and attack belong to the device; the HUD's first-level tutorial listens too.
  if (Button* scope = device->btn_Scope.Get())
    scope->onClick.AddPersistentListener(hud, [hud] { hud->OnClickBtnScope(); });
  if (Button* attack = device->btn_Attack.Get()) {
    attack->onClick.AddPersistentListener(hud, [hud] { hud->OnClickBtnAttack(); });
    hud->btn_Attack = attack;
  }
  GameObject* tap = Anchored("m_TutorialTap", h, {1, 0}, {-210, 260}, {330, 330});
  GameObject* ring = Ui::Stretched("Ring", tap->GetTransform());
  Ui::AddImage(ring, Colors::Gold, IconSprite(Icon::Ring));
  Pulse(ring->GetTransform(), 1.12f, 0.4f);
  Bubble("Note", tap->GetTransform(), {-60, 250}, {400, 110}, "Tap to grab!");
  tap->SetActive(false);
  hud->m_TutorialTap = tap;
  GameObject* handUi = Pointer("m_HandUI", h, 150);
  handUi->SetActive(false);
  hud->m_HandUI = handUi;
}

HomeUI* BuildHomePanel(GameManagerRig& rig) {
  GameObject* panel = rig.homePanel;
  Transform* p = panel->GetTransform();
  auto* home = panel->AddComponent<HomeUI>();
  home->m_LevelUnlockFristHand = Remote("level_unlock_first_hand");

  GameObject* top = Anchored("Top", p, {0.5f, 1}, {0, -120}, {1080, 160});
  Transform* t = top->GetTransform();
  home->txt_Coin = CoinChip("CoinChip", t, {-300, 0}, "txt_Coin");
  IconButton("OnClickBtnSetting", t, {440, 0}, 130, Colors::Ribbon, Icon::Gear, home,
             [home] { home->OnClickBtnSetting(); });
  GameObject* titleArea = Anchored("TitleArea", p, {0.5f, 1}, {0, -330}, {1080, 200});
  Label("TitleShadow", titleArea->GetTransform(), {6, -8}, {1000, 170}, "Hand Grab", 130,
        Color(0, 0, 0, 0.25f), true);
  Label("HomeTitle", titleArea->GetTransform(), {0, 0}, {1000, 170}, "Hand Grab", 130,
        Color::White(), true);

  GameObject* bottom = Anchored("Bottom", p, {0.5f, 0}, {0, 420}, {1080, 800});
  Transform* b = bottom->GetTransform();
  GameObject* levelPill = Ui::Placed("LevelPill", b, {0, 250}, {400, 100});
  Ui::AddImage(levelPill, Colors::HudChip, Rounded(50));
  home->txt_Level = Ui::AddLabel(Ui::Stretched("txt_Level", levelPill->GetTransform()), "Level 1",
                                 60, Color::White(), true);
  LabelButton(
      "OnClickBtnStartFight", b, {0, 70}, {640, 200}, Colors::Go, "PLAY", home,
      [home] { home->OnClickBtnStartFight(); }, IconSprite(Icon::Play));
  LabelButton(
      "OnClickBtnShop", b, {-240, -170}, {400, 150}, Colors::Win, "Shop", home,
      [home] { home->OnClickBtnShop(); }, IconSprite(Icon::Shop));
  home->btn_Inventory = LabelButton(
      "btn_Inventory", b, {240, -170}, {400, 150}, Colors::Ribbon, "Hands", home,
      [home] { home->OnClickBtnInventory(); }, IconSprite(Icon::Bag));

  // A developer's level picker, authored but kept hidden from players.
  GameObject* picker = Anchored("LevelPicker", p, {0.5f, 0.5f}, {0, 200}, {700, 120});
  Ui::AddImage(picker, Color::White().WithAlpha(0.85f), Rounded(30));
  GameObject* field = Ui::Placed("InputLevel", picker->GetTransform(), {-120, 0}, {380, 100});
  Ui::AddImage(field, Color::FromHex(0xe9e4ff))->SetRaycastTarget(true);
  auto* input = field->AddComponent<InputField>();
  input->SetTextComponent(
      Ui::AddLabel(Ui::Stretched("Text", field->GetTransform()), "", 48, Colors::Ink));
  input->SetContentType(InputField::ContentType::IntegerNumber);
  input->SetCharacterLimit(3);
  input->onValueChanged.AddPersistentListener(
      home, [home](const std::string& text) { home->OnStringLevel(text); });
  LabelButton("OnClickBtnLoad", picker->GetTransform(), {210, 0}, {220, 100}, Colors::Ribbon,
              "Load", home, [home] { home->OnClickBtnLoad(); });
  picker->SetActive(false);
  return home;
}

void BuildInventoryTutorial(GameManagerRig& rig, HomeUI* home) {
  GameObject* tutorialGo = rig.tutorialGame;
  auto* canvas = tutorialGo->AddComponent<Canvas>();
  canvas->SetOverrideSorting(true);
  canvas->SetSortingOrder(kTutorialSortingOrder);
  Transform* t = tutorialGo->GetTransform();
  Image* cover = Ui::AddImage(Ui::Stretched("Cover", t), Colors::Dim);
  cover->SetRaycastTarget(true);  // Only the highlighted control can be tapped.
  auto* tutorial = tutorialGo->AddComponent<TutorialGame>();
  tutorial->m_Mask = Ui::Stretched("m_Mask", t)->GetTransform();
  tutorial->m_Layout = Ui::Stretched("m_Layout", t)->GetTransform();
  Label("Note", t, {0, 300}, {900, 160}, "You got a new hand!\nLet's build it.", 60, Color::White(),
        true);
  tutorial->m_HandTutorial = Pointer("m_HandTutorial", t, 160)->GetTransform();
  tutorial->btn_Inventory = home->btn_Inventory;
}

void BuildScreensPart(GameManagerRig& rig) {
  RegisterTemplates();
  Velora::UIManager* ui = rig.uiManager;
  ui->m_SettingUI = Template::Find(kSettingUI);
  ui->m_LoadingSceneUI = Template::Find(kLoadingSceneUI);
  ui->m_PopUpReward = Template::Find(kPopUpReward);
  ui->m_DailyRewardUI = Template::Find(kDailyRewardUI);
  ui->m_MoreChanceUI = Template::Find(kMoreChanceUI);
  ui->m_NewHandUI = Template::Find(kNewHandUI);
  ui->m_BonusCoinUI = Template::Find(kBonusCoinUI);
  ui->m_RatingUI = Template::Find(kRatingUI);
  BuildAudioManager(rig.root->GetTransform());
  BuildHud(rig);
  HomeUI* home = BuildHomePanel(rig);
  BuildInventoryTutorial(rig, home);
}

}  // namespace

void Register() {
  RegisterTemplates();
  AddGameManagerPart("screens", BuildScreensPart);
}

}  // namespace Content::Game::Screens
