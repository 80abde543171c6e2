// The level UI controller's screens on the persistent game manager: the home panel, the full
// level HUD (markers, turns, level flash, scope overlay, scope and attack, hint, settings, the
// way home, the first-level and hint tutorials), the lost-connection panel, the popup and
// loading layers, the inventory tutorial, the audio manager and the popup templates.
#include <algorithm>

#include "content/game/screens/screen_kit.hpp"
#include "content/game/screens/screens.hpp"
#include "content/game/shared_assets.hpp"
#include "engine/anim/animator.hpp"
#include "engine/core/log.hpp"
#include "engine/render/render.hpp"
#include "engine/tween/tween.hpp"
#include "framework/common/common.hpp"
#include "framework/remote_config/remote_config.hpp"
#include "framework/ui/buttons.hpp"
#include "game/level/hold_human.hpp"
#include "game/level/ui_manager.hpp"
#include "game/screens/audio_manager.hpp"
#include "game/screens/game_ui.hpp"
#include "game/screens/home.hpp"
#include "game/screens/transitions.hpp"

namespace Content::Game::Screens {

using namespace Engine;
namespace Ev = Quillmoor::Events;

namespace {

// The screens under the popups, the inventory tutorial over the popups (it points into the
// inventory), the loading panel over everything but the advertisements.
constexpr int kScreensSortingOrder = 10;
constexpr int kPopupSortingOrder = 40;
constexpr int kTutorialSortingOrder = 50;
constexpr int kLoadingSortingOrder = 60;

// The smallest button side: 44 points on a phone 360 points wide, in reference units.
constexpr float kThumb = 132.0f;

Quillmoor::RemoteConfig::Config* Remote(const char* key) {
  return Assets::Find<Quillmoor::RemoteConfig::Config>(key);
}

// While `button` cannot be used: greys it out (pictures and label) and shows its badge, a
// padlock with the level it opens at.
class LockedLook : public Behaviour {
 public:
  Ref<Button> button;
  Ref<Quillmoor::UI::Buttons::GrayScaleButton> grey;
  Ref<GameObject> badge;
  Ref<Text> level;
  // The level before the one it opens at (a remote value); none: no level is named.
  Ref<Quillmoor::RemoteConfig::Config> unlockAfter;
  void LateUpdate() override {
    Button* b = button.Get();
    Quillmoor::UI::Buttons::GrayScaleButton* g = grey.Get();
    if (b == nullptr || g == nullptr) return;
    const bool locked = !b->IsInteractable();
    if (GameObject* tag = badge.Get(); tag != nullptr && tag->ActiveSelf() != locked)
      tag->SetActive(locked);
    if (locked)
      if (Text* t = level.Get(); t != nullptr && unlockAfter)
        t->SetText("Level " + std::to_string(unlockAfter->Value().LongValue + 1));
    if (g->IsEnabled() != locked) g->SetEnabled(locked);
  }
};

void GreyWhileLocked(Button* button, Quillmoor::RemoteConfig::Config* unlockAfter) {
  static const std::shared_ptr<Material> grey = [] {
    auto m = Material::Create("Grayscale", Color::White(), false);
    m->SetFloat(kGrayscaleProperty, 1.0f);
    return m;
  }();
  GameObject* go = button->GetGameObject();
  auto* g = go->AddComponent<Quillmoor::UI::Buttons::GrayScaleButton>();
  g->grayScaleMat = grey;
  g->SetEnabled(false);
  // Solid grey, not see-through: locked, not faded.
  ColorBlock colors = button->GetColors();
  colors.disabledColor = Color(0.85f, 0.85f, 0.88f, 1.0f);
  button->SetColors(colors);
  // Beside the button, not in it: the grey look and the squash leave it alone.
  const RectTransform* rect = Ui::RectOf(go);
  const Vector2 size = rect->GetSizeDelta();
  GameObject* badge =
      Ui::Placed("Locked", go->GetTransform()->GetParent(),
                 rect->GetAnchoredPosition() + Vector2(size.x * 0.5f - 70, size.y * 0.5f + 4),
                 {230, 68});
  Ui::AddImage(badge, Ui::Palette::Ink, Rounded(34));
  Picture("Padlock", badge->GetTransform(), {-78, 0}, {46, 46}, IconSprite(Icon::Lock),
          Colors::Gold);
  Text* level = Ui::AddLabel(Ui::Placed("Level", badge->GetTransform(), {22, 0}, {160, 60}),
                             "Level", 36, Color::White(), true);
  badge->SetActive(false);
  auto* watch = go->AddComponent<LockedLook>();
  watch->button = button;
  watch->grey = g;
  watch->badge = badge;
  watch->level = level;
  watch->unlockAfter = unlockAfter;
}

// The first map's pointer: a finger pressed on the screen that sweeps side to side ("Drag")
// until the player drags, then, moved onto the scope button, taps at it ("Tutorial").
std::shared_ptr<AnimatorController> DragPointerController() {
  static const std::shared_ptr<AnimatorController> controller = [] {
    auto drag = std::make_shared<AnimationClip>("Drag", true);
    drag->AddPositionTrack("Sweep", {{0, {-85, 0, 0}}, {0.9f, {85, 0, 0}}, {1.8f, {-85, 0, 0}}},
                           KeyInterpolation::Smooth);
    auto point = std::make_shared<AnimationClip>("Point", true);
    point->AddPositionTrack("Sweep", {{0, {0, 0, 0}}});
    auto c = std::make_shared<AnimatorController>("Drag Pointer");
    c->AddTrigger("Tutorial").AddState("Drag", drag).AddState("Point", point);
    c->AddTransition(kAnyState, "Point", {AnimatorCondition::If("Tutorial")}, 0.15f);
    return c;
  }();
  return controller;
}

// A hand pointing down whose fingertip is at the holder's position, the art above it.
GameObject* PointerDown(const std::string& name, Transform* parent, float size) {
  GameObject* holder = Ui::Placed(name, parent, {0, 0}, {size, size});
  Ui::RectOf(holder)->SetPivot({0.5f, 0.0f});
  GameObject* art = Ui::Placed("Hand", holder->GetTransform(), {0, 0}, {size, size});
  art->GetTransform()->SetLocalEulerAngles({0, 0, 180});
  Ui::AddImage(Ui::Placed("Shadow", art->GetTransform(), {-6, 6}, {size, size}),
               Color(0, 0, 0, 0.3f), IconSprite(Icon::PointingHand));
  Ui::AddImage(Ui::Stretched("Picture", art->GetTransform()), Color::White(),
               IconSprite(Icon::PointingHand));
  Bob(art->GetTransform(), {0, -18}, 0.45f);
  return holder;
}

// Keeps its text the same as `source`'s, for a face drawn over a shadow that code writes to.
class EchoText : public Behaviour {
 public:
  Ref<Text> source;
  void LateUpdate() override {
    Text* from = source.Get();
    Text* to = GetGameObject()->GetComponent<Text>();
    if (from != nullptr && to != nullptr && to->GetText() != from->GetText())
      to->SetText(from->GetText());
  }
};

// Hides `hidden` while `shown` is up, so two notes never say the same thing at once.
class HideWhileShown : public Behaviour {
 public:
  Ref<GameObject> hidden, shown;
  void LateUpdate() override {
    GameObject* h = hidden.Get();
    const GameObject* s = shown.Get();
    if (h == nullptr) return;
    const bool show = s == nullptr || !s->ActiveInHierarchy();
    if (h->ActiveSelf() != show) h->SetActive(show);
  }
};

// Steps out of sight (not out of play: its owner shows and hides it) while `to` is up, so one
// lesson shows at a time. Needs a CanvasGroup beside it.
class GiveWay : public Behaviour {
 public:
  Ref<GameObject> to;
  void Awake() override { group_ = GetComponent<CanvasGroup>(); }
  void LateUpdate() override {
    const GameObject* other = to.Get();
    const float alpha = other != nullptr && other->ActiveInHierarchy() ? 0.0f : 1.0f;
    if (CanvasGroup* g = group_.Get(); g != nullptr && g->GetAlpha() != alpha) g->SetAlpha(alpha);
  }

 private:
  Ref<CanvasGroup> group_;
};

// The inventory tutorial's words for its step: the news of the hand over home, then what to tap
// over the inventory's top, where its card is dimmed anyway.
class TutorialNote : public Behaviour {
 public:
  Ref<TutorialGame> tutorial;
  Ref<Text> text;
  void LateUpdate() override {
    TutorialGame* t = tutorial.Get();
    Text* label = text.Get();
    if (t == nullptr || label == nullptr || t->value == shown_) return;
    shown_ = t->value;
    static const char* const kWords[] = {"You got a new hand!\nLet's build it.",
                                         "Tap your new hand", "Now decorate it!"};
    label->SetText(kWords[std::clamp(shown_, 0, 2)]);
    Ui::RectOf(GetGameObject())->SetAnchoredPosition({0, shown_ == 0 ? 300.0f : 690.0f});
  }

 private:
  int shown_ = -1;
};

// A note in a white bubble.
GameObject* Bubble(const std::string& name, Transform* parent, Vector2 position, Vector2 size,
                   const std::string& text) {
  GameObject* bubble = Ui::Placed(name, parent, position, size);
  Ui::AddImage(bubble, Color::White(), Rounded(40));
  Ui::AddLabel(Ui::Stretched("Label", bubble->GetTransform()), text, 44, Colors::Ink, true);
  return bubble;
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
  Ui::AddImage(Anchored("Lens", o, {0.5f, 0.5f}, {0, 0}, {1080, 1080}), Color::White(),
               ScopeLens());
  for (float side : {1.0f, -1.0f}) {
    GameObject* band = Ui::Node(side > 0 ? "Above" : "Below", o);
    RectTransform* rt = Ui::RectOf(band);
    rt->SetAnchors({0, side > 0 ? 0.5f : 0.0f}, {1, side > 0 ? 1.0f : 0.5f});
    rt->SetOffsetMin({0, side > 0 ? 538.0f : 0.0f});
    rt->SetOffsetMax({0, side > 0 ? 0.0f : -538.0f});
    Ui::AddImage(band, Color::Black());
  }
  overlay->SetActive(false);
  return overlay;
}

void BuildHud(Velora::UIManager& ui, HoldHuman* device, Transform* canvas) {
  GameObject* hudRoot = Ui::Stretched("GameUI", canvas);
  hudRoot->SetActive(false);
  // Out of the way while a result covers the level.
  hudRoot->AddComponent<CanvasGroup>();
  hudRoot->AddComponent<HudFader>();
  Transform* h = hudRoot->GetTransform();
  auto* hud = hudRoot->AddComponent<GameUI>();
  hud->m_AdsShowRewardedEvent = Shared<Ev::AdsShowRewardedEvent>(Channel::ShowRewarded);
  hud->m_AnalyticsLogEvent = Shared<Ev::StringEvent>(Channel::LogEvent);
  hud->m_UnlimitedHands = Remote("unlimited_hands");
  ui.m_GameUI = hudRoot;
  GameObject* overlay = BuildScopeOverlay(h);
  // Everything but the scope's black surround keeps clear of notches and rounded corners.
  h = Ui::SafeNode("SafeArea", h);

  // Always in view: the portraits and the turns left.
  GameObject* row = Anchored("m_ContentHuman", h, {0.5f, 1}, {0, -150}, {900, 140});
  auto* layout = row->AddComponent<HorizontalLayoutGroup>();
  layout->SetSpacing(16.0f);
  layout->SetChildAlignment(TextAnchor::MiddleCenter);
  layout->SetChildForceExpandWidth(false);
  layout->SetChildForceExpandHeight(false);
  ui.m_ContentHuman = row->GetTransform();
  ui.m_HumanUITemplate = Template::Find(kHumanUI);
  GameObject* turns = Anchored("m_TurnUI", h, {1, 1}, {-150, -290}, {240, 96});
  Ui::AddImage(turns, Colors::HudChip, Rounded(40));
  Picture("Icon", turns->GetTransform(), {-62, 0}, {70, 70}, IconSprite(Icon::Grab), Colors::Gold);
  ui.m_TxtTurn = Ui::AddLabel(Ui::Placed("m_TxtTurn", turns->GetTransform(), {30, 0}, {130, 90}),
                              "x0", 60, Color::White(), true);
  hud->m_TurnUI = turns;

  // The normal controls: home, settings and the hint.
  GameObject* normal = Ui::Stretched("m_GameUI", h);
  hud->m_GameUI = normal;
  Transform* n = normal->GetTransform();
  GameObject* homeHolder = Anchored("HomeButton", n, {0, 1}, {110, -290}, {kThumb, kThumb});
  Button* home = IconButton("btn_Home", homeHolder->GetTransform(), {0, 0}, kThumb,
                            Ui::Palette::Ink.WithAlpha(0.7f), Icon::Home, hud,
                            [hud] { hud->OnClickBtnHome(); });
  hud->btn_Home = home->GetGameObject();
  ui.btn_Home = home->GetGameObject();
  GameObject* settings = Anchored("SettingButton", n, {0, 1}, {255, -290}, {kThumb, kThumb});
  IconButton("OnClickBtnSetting", settings->GetTransform(), {0, 0}, kThumb,
             Ui::Palette::Ink.WithAlpha(0.7f), Icon::Gear, hud,
             [hud] { hud->OnClickBtnSetting(); });
  GameObject* hintHolder = Anchored("HintButton", n, {0, 0}, {160, 560}, {150, 150});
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
  // The pointer to the hint button: the second level shows it from the start, as its lesson, and
  // the hand device shows it after a while without a grab, so its words suit both moments.
  // One line, wide enough for its text, up and to the right of the bulb; the hand at its left
  // end points down at the button's edge, clear of the bulb itself.
  GameObject* hintTip = Anchored("m_TutorialHint", n, {0, 0}, {520, 770}, {470, 110});
  Ui::AddImage(hintTip, Color::White(), Rounded(40));
  Ui::AddLabel(Ui::Stretched("Label", hintTip->GetTransform()), "Tap for a hint!", 40, Colors::Ink,
               true);
  GameObject* arrow = Pointer("Arrow", hintTip->GetTransform(), 110, -45);
  Ui::RectOf(arrow)->SetAnchoredPosition({-263, -58});
  hintTip->SetActive(false);
  hud->m_TutorialHint = hintTip;
  hintTip->AddComponent<CanvasGroup>();
  auto* giveWay = hintTip->AddComponent<GiveWay>();

  // While aiming through the scope.
  GameObject* scoped = Ui::Stretched("m_ScopeUI", h);
  hud->m_ScopeUI = scoped;
  Text* fire = Ui::AddLabel(Anchored("Hint", scoped->GetTransform(), {0.5f, 1}, {0, -385},
                                     {900, 80}),
                            "Tap the claw to fire", 50, Color::White(), true);
  scoped->SetActive(false);

  // Scope and attack, over both sets. The device binds them; the HUD's tutorial listens too.
  GameObject* scopeHolder = Anchored("ScopeButton", h, {0, 0}, {190, 290}, {190, 190});
  Button* scope = IconButton(
      "btn_Scope", scopeHolder->GetTransform(), {0, 0}, 190, Color::FromHex(0x17a2b8), Icon::Scope,
      hud, [hud] { hud->OnClickBtnScope(); }, Press::Ripple);
  GameObject* attackHolder = Anchored("AttackButton", h, {1, 0}, {-210, 300}, {260, 260});
  Button* attack = IconButton(
      "btn_Attack", attackHolder->GetTransform(), {0, 0}, 260, Colors::Lose, Icon::Grab, hud,
      [hud] { hud->OnClickBtnAttack(); }, Press::Ripple);
  hud->btn_Attack = attack;
  // A white rim sets the fire button off the claw behind it.
  GameObject* rim = Ui::Placed("Rim", attack->GetTransform(), {0, 0}, {284, 284});
  Ui::AddImage(rim, Color::White(), Ui::Circle());
  rim->GetTransform()->SetSiblingIndex(1);  // Over the shadow, under the face.

  // The first level's tutorial: the tap hint over the attack button and the hand on the human.
  GameObject* tap = Anchored("m_TutorialTap", h, {1, 0}, {-210, 300}, {330, 330});
  GameObject* ring = Ui::Stretched("Ring", tap->GetTransform());
  Ui::AddImage(ring, Colors::Gold, IconSprite(Icon::Ring));
  Pulse(ring->GetTransform(), 1.12f, 0.4f);
  Bubble("Note", tap->GetTransform(), {-60, 300}, {400, 110}, "Tap to grab!");
  tap->SetActive(false);
  hud->m_TutorialTap = tap;
  // One instruction at a time: the tutorial's note says it while it shows.
  auto* once = scoped->AddComponent<HideWhileShown>();
  once->hidden = fire->GetGameObject();
  once->shown = tap;
  GameObject* handUi = Pointer("m_HandUI", h, 150);
  handUi->SetActive(false);
  hud->m_HandUI = handUi;
  // The first map's pointer: "drag to aim" over a sweeping finger until the player drags, then
  // it points down at the scope button. The bubble stays clear of the finger's whole sweep.
  GameObject* pointer = Anchored("tutorialUI", h, {0.5f, 0.5f}, {-100, -480}, {10, 10});
  GameObject* loop =
      Bubble("infinite", pointer->GetTransform(), {0, 250}, {420, 110}, "Drag to aim");
  GameObject* sweep = Ui::Placed("Sweep", pointer->GetTransform(), {0, 0}, {10, 10});
  PointerDown("Pointer", sweep->GetTransform(), 150);
  pointer->AddComponent<Animator>()->SetController(DragPointerController());
  pointer->SetActive(false);
  ui.tutorialUI = pointer;
  ui.infinite = loop;
  // A second level played on the first map shows both lessons: the first one's, then the hint's.
  giveWay->to = loop;
  // Where the finger lands on the scope button: just above its top edge.
  GameObject* scopeSpot = Ui::Placed("pos_Scope", scopeHolder->GetTransform(), {0, 105}, {10, 10});
  ui.pos_Scope = scopeSpot->GetTransform();

  // The level number flashes below the markers: the controller's text is the dark drop shadow,
  // and a white copy of it on top reads on pale skies and clouds.
  ui.txt_Level = Ui::AddLabel(Anchored("txt_Level", h, {0.5f, 1}, {0, -430}, {900, 170}), "", 130,
                              Color(0.08f, 0.06f, 0.22f, 0.55f), true);
  Text* face = Ui::AddLabel(Ui::Placed("Face", ui.txt_Level->GetTransform(), {-5, 7}, {900, 170}),
                            "", 130, Color::White(), true);
  face->GetGameObject()->AddComponent<EchoText>()->source = ui.txt_Level.Get();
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
  ui.m_HomeUI = panel;
  Transform* p = panel->GetTransform();
  auto* home = panel->AddComponent<HomeUI>();
  home->m_LevelUnlockFristHand = Remote("level_unlock_first_hand");

  // The corners of the safe area: the settings at the top left, the coins at the top right.
  GameObject* gear = Anchored("SettingButton", p, {0, 1}, {110, -110}, {kThumb, kThumb});
  IconButton("OnClickBtnSetting", gear->GetTransform(), {0, 0}, kThumb, Colors::Ribbon, Icon::Gear,
             home, [home] { home->OnClickBtnSetting(); });
  home->txt_Coin = AddCoinCorner(p, ui.m_PopUp.Get());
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
  // The play button breathes gently to draw the eye; its holder pulses, the button squashes.
  GameObject* playHolder = Ui::Placed("PlayPulse", b, {0, 70}, {640, 200});
  playHolder->SetActive(false);
  auto* pulse = playHolder->AddComponent<Quillmoor::Common::PulseAnimation>();
  pulse->scale = 1.04f;
  pulse->duration = 0.7f;
  pulse->ease = Ease::InOutSine;
  playHolder->SetActive(true);
  LabelButton(
      "OnClickBtnStartFight", playHolder->GetTransform(), {0, 0}, {640, 200}, Colors::Go, "PLAY",
      home, [home] { home->OnClickBtnStartFight(); }, IconSprite(Icon::Play));
  LabelButton(
      "OnClickBtnShop", b, {-240, -170}, {400, 150}, Colors::Win, "Shop", home,
      [home] { home->OnClickBtnShop(); }, IconSprite(Icon::Shop));
  home->btn_Inventory = LabelButton(
      "btn_Inventory", b, {240, -170}, {400, 150}, Colors::Ribbon, "Hands", home,
      [home] { home->OnClickBtnInventory(); }, IconSprite(Icon::Bag));
  GreyWhileLocked(home->btn_Inventory.Get(), home->m_LevelUnlockFristHand.Get());

  // A developer's level picker, authored but kept hidden from players.
  GameObject* picker = Anchored("LevelPicker", p, {0.5f, 0.5f}, {0, 200}, {700, 150});
  Ui::AddImage(picker, Color::White().WithAlpha(0.85f), Rounded(30));
  GameObject* field = Ui::Placed("InputLevel", picker->GetTransform(), {-120, 0}, {380, 132});
  Ui::AddImage(field, Color::FromHex(0xe9e4ff))->SetRaycastTarget(true);
  auto* input = field->AddComponent<InputField>();
  input->SetTextComponent(
      Ui::AddLabel(Ui::Stretched("Text", field->GetTransform()), "", 48, Colors::Ink));
  input->SetContentType(InputField::ContentType::IntegerNumber);
  input->SetCharacterLimit(3);
  input->onValueChanged.AddPersistentListener(
      home, [home](const std::string& text) { home->OnStringLevel(text); });
  LabelButton("OnClickBtnLoad", picker->GetTransform(), {210, 0}, {220, 132}, Colors::Ribbon,
              "Load", home, [home] { home->OnClickBtnLoad(); });
  picker->AddComponent<Quillmoor::Common::DisableOnCreate>();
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
  GameObject* note = Ui::Placed("Note", t, {0, 300}, {900, 170});
  Ui::AddImage(note, Colors::HudChip.WithAlpha(0.8f), Rounded(60));
  auto* words = note->AddComponent<TutorialNote>();
  words->tutorial = tutorial;
  words->text =
      Ui::AddLabel(Ui::Stretched("Label", note->GetTransform()), "", 60, Color::White(), true);
  tutorial->m_HandTutorial = Pointer("m_HandTutorial", t, 160)->GetTransform();
  tutorial->btn_Inventory = home->btn_Inventory;
  tutorialGo->SetActive(false);
  ui.m_TutorialGame = tutorialGo;
}

}  // namespace

void BuildControllerScreens(Velora::UIManager& ui, HoldHuman* device, Transform* root) {
  RegisterTemplates();
  // Popups cover the whole screen (their cards stay well inside the safe area).
  GameObject* popups = Ui::CanvasRoot("PopupCanvas", kPopupSortingOrder, root);
  ui.m_PopUp = Ui::Stretched("m_PopUp", popups->GetTransform())->GetTransform();
  GameObject* screens = Ui::CanvasRoot("ScreensCanvas", kScreensSortingOrder, root);
  ui.m_Canvas = screens;
  HomeUI* home = BuildHomePanel(ui, Ui::SafeArea(screens));
  BuildHud(ui, device, screens->GetTransform());
  BuildLostConnection(ui, screens->GetTransform());
  BuildPopupStack(ui, root);
  BuildInventoryTutorial(ui, home, root);
  ui.m_Canvas1 = Ui::CanvasRoot("LoadingCanvas", kLoadingSortingOrder, root)->GetTransform();
  // The loading sky fades off each new scene, the launch screen's too (the game manager is made
  // as home opens after it).
  GameObject* veil = Ui::Stretched("ScreenVeil", ui.m_Canvas1.Get());
  Ui::AddImage(veil, Color::White(), Ui::SkyGradient());
  auto* fade = veil->AddComponent<ScreenVeil>();
  fade->panels = ui.m_Canvas1;
  fade->coveredAtStart = true;
  BuildLevelFeedback(root);
  BuildAudioManager(root);

  ui.m_SettingUI = Template::Find(kSettingUI);
  ui.m_LoadingSceneUI = Template::Find(kLoadingSceneUI);
  ui.m_PopUpReward = Template::Find(kPopUpReward);
  ui.m_DailyRewardUI = Template::Find(kDailyRewardUI);
  ui.m_MoreChanceUI = Template::Find(kMoreChanceUI);
  ui.m_NewHandUI = Template::Find(kNewHandUI);
  ui.m_BonusCoinUI = Template::Find(kBonusCoinUI);
  ui.m_RatingUI = Template::Find(kRatingUI);
  ui.m_InventoryUI = Template::Find(kInventoryUI);
  ui.m_RenameHandUI = Template::Find(kRenameHandUI);
  ui.m_ShopUI = Template::Find(kShopUI);
}

}  // namespace Content::Game::Screens
