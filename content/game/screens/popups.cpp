// The popup templates: settings, rating, daily reward, level result, more chance, new hand, bonus
// coins; the loading panel, the human marker and the flying coin.
#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "content/data_files.hpp"
#include "content/game/screens/screen_kit.hpp"
#include "content/game/screens/screens.hpp"
#include "content/game/shared_assets.hpp"
#include "engine/core/log.hpp"
#include "engine/tween/tween.hpp"
#include "framework/remote_config/remote_config.hpp"
#include "framework/utils/json_field.hpp"
#include "framework/variables/variable_listeners.hpp"
#include "framework/variables/variables.hpp"
#include "game/level/level_config.hpp"
#include "game/save/game_data.hpp"
#include "game/screens/audio_manager.hpp"
#include "game/screens/game_ui.hpp"
#include "game/screens/home_popups.hpp"
#include "game/screens/result_popups.hpp"
#include "game/screens/transitions.hpp"

namespace Content::Game::Screens {

using namespace Engine;
namespace Ev = Quillmoor::Events;

namespace {

constexpr float kButtonHeight = 150.0f;  // Thumb-sized: well over 44 points on a phone.

// The popups built below take the event from this one channel key, so every "watch a video" offer
// here asks through ShowRewarded.
Ev::AdsShowRewardedEvent* Rewarded() {
  return Shared<Ev::AdsShowRewardedEvent>(Channel::ShowRewarded);
}
Ev::StringEvent* Analytics() {
  return Shared<Ev::StringEvent>(Channel::LogEvent);
}
// A missing key gives a warning and null, not a stop. BuildReward stores the result unchecked in
// m_LevelUnlockFirstHand, so whoever reads that field must be ready for null.
Quillmoor::RemoteConfig::Config* Remote(const char* key) {
  Quillmoor::RemoteConfig::Config* c = Assets::Find<Quillmoor::RemoteConfig::Config>(key);
  if (c == nullptr) Log::Warning(std::string("No remote configuration entry '") + key + "'");
  return c;
}

// The picture of a hand type: its avatar when the configuration has one, else the claw.
std::shared_ptr<Sprite> HandPicture(int id) {
  // The first configuration that has both the hand and a picture for it wins; one that knows the
  // id but has no avatar does not end the search. Callers compare the result with Ui::ClawLogo()
  // to notice the fallback and tint it, so the fallback has to stay that very sprite.
  for (ConfigHands* hands : Assets::AllOfType<ConfigHands>())
    if (DataHandConfig* h = hands->Find(id); h != nullptr && h->Avatar) return h->Avatar;
  return Ui::ClawLogo();
}

// Places a burst of flying coins at `position`, aimed at `target`, which both callers set to their
// balance text. It copies the coin icon found by name, so kCoinIcon has to be registered first;
// RegisterTemplates does so before it registers the popups.
EffectCoin* AddCoinEffect(Transform* parent, Vector2 position, Transform* target) {
  GameObject* go = Ui::Placed("EffectCoin", parent, position, {10, 10});
  auto* effect = go->AddComponent<EffectCoin>();
  effect->target = target;
  effect->coinTemplate = Template::Find(kCoinIcon);
  effect->maxCoin = 10;
  effect->minAnimDuration = 0.45f;
  effect->maxAnimDuration = 0.9f;
  effect->spread = 130.0f;
  effect->ease = Ease::InBack;
  return effect;
}

// Shows its ring while its day is the one the next claim pays, so the calendar says which
// reward is today's.
class TodayRing : public Behaviour {
 public:
  int day = 0;  // 0-based.
  Ref<GameObject> ring;
  // Runs when the object is enabled and not again while it stays on, so a change of DayReward
  // moves the ring at the next enable. The component sits on the parent of the ring art: switching
  // off its own object instead would keep this method from running on it again.
  void OnEnable() override {
    // With no save loaded the pointer is null, and the ring is hidden on every day.
    const DataLocal::GameDataLocal* d = DataLocal::GameData::Data.get();
    if (GameObject* r = ring.Get()) r->SetActive(d != nullptr && d->DayReward == day);
  }
};

// ---------------------------------------------------------------------------------------------

GameObject* BuildSettings(Transform* parent) {
  GameObject* root = PopupRoot(kSettingUI, parent);
  auto* ui = root->AddComponent<SettingUI>();
  const Vector2 size{880, 920};
  GameObject* card = Card("Card", root->GetTransform(), {0, 40}, size);
  Transform* c = card->GetTransform();
  Ribbon(c, size.y, "Settings");
  struct Row {
    const char* field;
    const char* label;
    Icon icon;
    float y;
  };
  // `field` becomes the name of the switch's node. The rows stand 170 apart and are 150 high,
  // which leaves a gap of 20 between bands.
  const Row rows[] = {{"tg_Sound", "Sound", Icon::Speaker, 220},
                      {"tg_Music", "Music", Icon::Music, 50},
                      {"tg_Vibration", "Vibration", Icon::Vibrate, -120}};
  for (const Row& row : rows) {
    GameObject* band = Ui::Placed(std::string(row.label) + "Row", c, {0, row.y}, {760, 150});
    Ui::AddImage(band, Color::FromHex(0xe9e4ff), Rounded(40));
    Transform* b = band->GetTransform();
    Picture("Icon", b, {-300, 0}, {90, 90}, IconSprite(row.icon), Colors::Ribbon);
    Ui::AddLabel(Ui::Placed("Label", b, {-60, 0}, {320, 100}), row.label, 58, Colors::Ink, true,
                 TextAnchor::MiddleLeft);
    Toggle* toggle = Switch(row.field, b, {240, 0});
    // The icon decides which field and handler the switch gets. The last branch takes whatever is
    // neither Speaker nor Music as vibration, so a fourth row needs a branch of its own, or it
    // would overwrite tg_Vibration.
    if (row.icon == Icon::Speaker) {
      ui->tg_Sound = toggle;
      toggle->onValueChanged.AddPersistentListener(ui, [ui](bool on) { ui->OnChangeSound(on); });
    } else if (row.icon == Icon::Music) {
      ui->tg_Music = toggle;
      toggle->onValueChanged.AddPersistentListener(ui, [ui](bool on) { ui->OnChangeMusic(on); });
    } else {
      ui->tg_Vibration = toggle;
      toggle->onValueChanged.AddPersistentListener(ui,
                                                   [ui](bool on) { ui->OnChangeVibration(on); });
    }
  }
  // The rating question through the popup stack, for as long as the player has not rated.
  Button* rate = TextButton("OnClickBtnRate", c, {0, -300}, "Rate Hand Grab", ui,
                            [ui] { ui->OnClickBtnRate(); });
  // The listener sits on the root and not on the button, because its response switches the button
  // off; a listener on the button would go off with it and miss the change back.
  auto* rated = root->AddComponent<Quillmoor::Variables::BooleanVariableListener>();
  rated->event = Shared<Quillmoor::Variables::BooleanVariable>(kIsRateApp);
  rated->setOnEnable = true;
  Ref<GameObject> rateButton = rate->GetGameObject();
  // The flag is turned round: rated true hides the button, false shows it. The Ref is tested
  // first, since the response may still fire when the button is gone.
  rated->response.Bind(root, [rateButton](const bool& isRated) {
    if (rateButton) rateButton->SetActive(!isRated);
  });
  CloseButton("OnClickBtnBack", c, size, ui, [ui] { ui->OnClickBtnBack(); });
  return root;
}

GameObject* BuildRating(Transform* parent) {
  GameObject* root = PopupRoot(kRatingUI, parent);
  root->AddComponent<HudCover>();  // It comes after a level, in the result's place.
  auto* ui = root->AddComponent<RatingUI>();
  ui->m_AnalyticsLogEvent = Analytics();
  ui->isRateApp = Shared<Quillmoor::Variables::BooleanVariable>(kIsRateApp);
  const Vector2 size{900, 760};
  GameObject* card = Card("Card", root->GetTransform(), {0, 40}, size);
  Transform* c = card->GetTransform();
  Ribbon(c, size.y, "Rate Us", Colors::Win);
  Picture("Claw", c, {0, 190}, {190, 190}, Ui::ClawLogo(), Colors::Ribbon);
  Label("Question", c, {0, 30}, {820, 90}, "Enjoying Hand Grab?", 62, Colors::Ink, true);
  Label("Ask", c, {0, -50}, {820, 70}, "Tap a star to rate the game", 44, Colors::InkSoft);
  // k counts from 1, and the handler receives it as the number of stars, 1 to 5, while m_StarList
  // holds the same stars at 0 to 4. The x positions run from -320 for k = 1 through 0 for k = 3 to
  // 320 for k = 5.
  for (int k = 1; k <= 5; ++k) {
    GameObject* star = Ui::Placed("OnClickBtnStar" + std::to_string(k), c,
                                  {-320.0f + 160.0f * (k - 1), -200}, {150, 150});
    // The outline is the part that takes the tap, so it must stay a raycast target. The filled
    // star goes in as the first child; anything added to the star has to come after it.
    Image* base = Ui::AddImage(star, Color::FromHex(0xc9c3e6), IconSprite(Icon::StarOutline));
    base->SetRaycastTarget(true);
    // The first child is the filled star.
    Ui::AddImage(Ui::Stretched("Filled", star->GetTransform()), Colors::Gold,
                 IconSprite(Icon::Star));
    AddButton(star, ui, [ui, k] { ui->OnClickBtnStar(k); });
    ui->m_StarList.emplace_back(star);
  }
  CloseButton("OnClickBtnBack", c, size, ui, [ui] { ui->OnClickBtnBack(); });
  return root;
}

// Builds seven day tiles from DailyRewards() and hands them to DailyRewardUI through rewardDays,
// in day order. Which tile is today's is not decided here: TodayRing looks it up in the save
// whenever it is enabled.
GameObject* BuildDailyReward(Transform* parent) {
  GameObject* root = PopupRoot(kDailyRewardUI, parent);
  auto* ui = root->AddComponent<DailyRewardUI>();
  ui->m_AdsShowRewardedEvent = Rewarded();
  ui->m_AnalyticsLogEvent = Analytics();
  Transform* r = root->GetTransform();
  // Over the home's corner counter, the same chip, so the balance seems to count up in place.
  Text* balance = nullptr;
  // CornerChip hands its text back through `balance`, so txt_Coin can be set only after this call.
  // The coin effect at the end of the function flies to that same text.
  CornerChip(Ui::SafeNode("SafeArea", r), &balance)->SetActive(true);
  ui->txt_Coin = balance;
  const Vector2 size{960, 1440};
  GameObject* card = Card("Card", r, {0, -70}, size);
  Transform* c = card->GetTransform();
  Ribbon(c, size.y, "Daily Reward");
  Label("Subtitle", c, {0, 560}, {880, 70}, "Come back every day for more!", 44, Colors::InkSoft);

  const std::vector<DayReward> days = DailyRewards();
  for (size_t i = 0; i < days.size() && i < 7; ++i) {
    // Days 1 to 6 fill two rows of three, and day 7 is a wide tile below them. For i = 4 the
    // column is 4 % 3 = 1, so x is 0, and i >= 3 puts it in the lower row at y = 60. Tiles of 270
    // by 290 at steps of 290 and 310 leave gaps of 20.
    const bool last = i == 6;
    const Vector2 pos =
        last ? Vector2(0, -250) : Vector2(-290.0f + 290.0f * (i % 3), i < 3 ? 370.0f : 60.0f);
    const Vector2 daySize = last ? Vector2(850, 250) : Vector2(270, 290);
    // Today's gold ring, just outside the day's tile.
    GameObject* ring = Ui::Placed("Today", c, pos, daySize + Vector2(22, 22));
    // The ring is a filled shape made before its tile, so the tile covers its middle. The 22 extra
    // units leave 11 of gold visible on each side, which still fits the gap of 20 between tiles.
    auto* today = ring->AddComponent<TodayRing>();
    // Counted from 0 to match the save's DayReward, while the label and the node name show i + 1.
    today->day = static_cast<int>(i);
    GameObject* ringArt = Ui::Stretched("Ring", ring->GetTransform());
    Ui::AddImage(ringArt, Colors::Gold, Rounded(44));
    // The ring art is a child, so hiding it leaves the TodayRing object itself enabled.
    today->ring = ringArt;
    GameObject* dayGo = Ui::Placed("Day" + std::to_string(i + 1), c, pos, daySize);
    Ui::AddImage(dayGo, last ? Color::FromHex(0xffe7a3) : Color::FromHex(0xe9e4ff), Rounded(36));
    Transform* d = dayGo->GetTransform();
    auto* day = dayGo->AddComponent<RewardDay>();
    day->coinReward = days[i].coinReward;
    day->indexSticker = days[i].indexSticker;
    day->indexHand = days[i].indexHand;
    Label("DayName", d, {0, daySize.y * 0.5f - 40}, {daySize.x, 60}, "Day " + std::to_string(i + 1),
          40, Colors::InkSoft, true);
    // A tile has one picture, chosen in the order hand, sticker, coin. A day with both a hand and
    // a sticker therefore shows the hand; -1 means the day has none.
    std::shared_ptr<Sprite> icon = CoinSprite();
    Color tint = Color::White();
    if (days[i].indexHand != -1) {
      icon = HandPicture(days[i].indexHand);
      // White leaves an avatar in its own colours, while the claw logo, used when the hand has no
      // avatar, gets the ribbon colour.
      tint = icon == Ui::ClawLogo() ? Colors::Ribbon : Color::White();
    } else if (days[i].indexSticker != -1) {
      icon = IconSprite(Icon::Sticker);
      tint = Color::FromHex(0xff5fa2);
    }
    Picture("Icon", d, {last ? -220.0f : 0.0f, last ? 0.0f : 6.0f}, {120, 120}, icon, tint);
    const bool hand = days[i].indexHand != -1;
    // On the wide tile the text moves up to y = 22 when there is a hand: 70 high, it then ends at
    // -13, above the tag, whose top is at -48 + 29 = -19. On a small tile it sits 46 above the
    // bottom edge: -145 + 46 = -99. The text stays empty here and is reached through txt_Coin.
    day->txt_Coin = Ui::AddLabel(
        Ui::Placed("txt_Coin", d,
                   {last ? 90.0f : 0.0f, last ? (hand ? 22.0f : 0.0f) : -daySize.y * 0.5f + 46},
                   {last ? 520.0f : daySize.x, 70}),
        "", last ? 56 : 36, Colors::Ink, true);
    // The day's text names its coins; its hand is said beside them.
    if (hand) {
      GameObject* tag = Ui::Placed("HandTag", d, last ? Vector2(90, -48) : Vector2(58, -38),
                                   last ? Vector2(300, 58) : Vector2(150, 48));
      Ui::AddImage(tag, Colors::Ribbon, Rounded(24));
      Ui::AddLabel(Ui::Stretched("Label", tag->GetTransform()), last ? "+ a new hand" : "+ Hand",
                   last ? 36 : 30, Color::White(), true);
    }
    // The dark cover with its tick is made after the tile's other contents, so it lies over them.
    // It starts hidden, and RewardDay keeps the handle for showing it.
    GameObject* done = Ui::Stretched("finishReward", d);
    Ui::AddImage(done, Color(0.12f, 0.08f, 0.3f, 0.62f), Rounded(36));
    Picture("Tick", done->GetTransform(), {0, 0}, {130, 130}, IconSprite(Icon::Check), Colors::Go);
    done->SetActive(false);
    day->finishReward = done;
    ui->rewardDays.emplace_back(day);
  }
  LabelButton("OnClickBtnClaim", c, {-215, -555}, {400, kButtonHeight}, Colors::Go, "Claim", ui,
              [ui] { ui->OnClickBtnClaim(); });
  LabelButton(
      "OnClickBtnX2Claim", c, {215, -555}, {400, kButtonHeight}, Colors::Video, "x2", ui,
      [ui] { ui->OnClickBtnX2Claim(); }, IconSprite(Icon::Video));
  CloseButton("OnClickBtnBack", c, size, ui, [ui] { ui->OnClickBtnBack(); });
  AddCoinEffect(c, {0, -400}, ui->txt_Coin->GetTransform());
  return root;
}

// The needle over its dial; the needle turns with the slider's value.
Slider* Needle(Transform* parent, Vector2 position) {
  GameObject* dial = Ui::Placed("Dial", parent, position, {720, 382});
  Ui::AddImage(dial, Color::White(), DialSprite());
  Transform* d = dial->GetTransform();
  const char* marks[] = {"x3", "x5", "x10", "x5", "x3"};
  for (int i = 0; i < 5; ++i) {
    // Puts each mark in the middle of its fifth of the half circle, from left to right. i = 0
    // gives 0.9 pi, or 162 degrees, at about (-268, -81); i = 2 gives 90 degrees, straight up; i =
    // 4 gives 18 degrees.
    const float angle = 3.14159265f * (1.0f - (i + 0.5f) / 5.0f);
    const Vector2 at(std::cos(angle) * 282.0f, -168.0f + std::sin(angle) * 282.0f);
    Label(std::string("Mark") + std::to_string(i + 1), d, at, {150, 70}, marks[i], i == 2 ? 52 : 44,
          Color::White(), true);
  }
  GameObject* needle = Ui::Placed("Needle", d, {0, -168}, {26, 250});
  auto* needleRect = Ui::RectOf(needle);
  // With the pivot at its foot the needle turns about the hub and not about its own middle.
  needleRect->SetPivot({0.5f, 0.0f});
  // The anchored position says where the pivot lies, so with the new pivot this puts the needle's
  // foot on the hub, which is also the centre of the circle of marks.
  needleRect->SetAnchoredPosition({0, -168});
  Ui::AddImage(needle, Color::White(), Rounded(12));
  Picture("Hub", d, {0, -168}, {70, 70}, Ui::Circle(), Colors::Ink);
  auto* slider = dial->AddComponent<Slider>();
  slider->SetInteractable(false);  // The needle swings by itself; it is not the player's to set.
  // Without this, a slider that is not interactable would take on its disabled look.
  slider->SetTransition(Selectable::Transition::None);
  Ref<Transform> needleRef = needle->GetTransform();
  slider->onValueChanged.AddPersistentListener(needle, [needleRef](float v) {
    // 0 points left (90 degrees), 0.5 straight up (0) and 1 right (-90). A value of 0.1 gives 72
    // degrees left of upright, which is the direction of the first "x3"; 0.5 meets "x10". Changing
    // this line or the angle of the marks alone would make the needle point at the wrong one.
    if (needleRef) needleRef->SetLocalEulerAngles({0, 0, 90.0f - 180.0f * v});
  });
  // Setting the value silently does not run the listener, so the next line turns the needle by
  // hand to the angle that belongs to 0.
  slider->SetValueWithoutNotify(0.0f);
  needle->GetTransform()->SetLocalEulerAngles({0, 0, 90.0f});
  return slider;
}

// Builds the win and the loss as two panels over the same place, both left active; PopUpReward
// reaches them through m_Win and m_Lose. Inside the win, the offer m_PlusCoin is visible at first,
// while m_NoThanks and m_NoThank1 wait hidden to take its place.
GameObject* BuildReward(Transform* parent) {
  GameObject* root = PopupRoot(kPopUpReward, parent);
  root->AddComponent<HudCover>();
  auto* ui = root->AddComponent<PopUpReward>();
  ui->m_AdsShowRewardedEvent = Rewarded();
  ui->m_AdsShowInterstitial = Shared<Ev::Event>(Channel::ShowInterstitial);
  ui->m_AnalyticsLogEvent = Analytics();
  ui->m_LevelUnlockFirstHand = Remote("level_unlock_first_hand");
  Transform* r = root->GetTransform();
  // Opaque: it sits over the level's row of portraits, which would show through the HUD's tint.
  ui->txt_Coin = CoinChip("CoinChip", r, {0, 830}, "txt_Coin", Colors::HudChip.WithAlpha(1.0f));
  const Vector2 size{960, 1420};

  // The win. Its content hangs from the card's top edge, so the card can close up under the
  // buttons once the offer is settled.
  GameObject* win = Ui::Stretched("m_Win", r);
  ui->m_Win = win;
  GameObject* winCard = Card("Card", win->GetTransform(), {0, -40}, size);
  // Confetti and the fanfare first; then the card springs in.
  DelayEntrance(winCard, 0.55f);
  GameObject* content = Ui::Node("Content", winCard->GetTransform());
  RectTransform* contentRect = Ui::RectOf(content);
  // Anchored and pivoted at the top, with a fixed size of its own, the content keeps its distance
  // from the card's top edge when the card gets shorter. At full height it covers the card
  // exactly, so positions inside it read the same as positions on the card.
  contentRect->SetAnchors({0.5f, 1}, {0.5f, 1});
  contentRect->SetPivot({0.5f, 1});
  contentRect->SetAnchoredPosition({0, 0});
  contentRect->SetSizeDelta(size);
  Transform* w = content->GetTransform();
  Ribbon(w, size.y, "Level Complete!", Colors::Win);
  ui->txt_CoinRewardWin =
      CoinAmount("Reward", w, {0, 535}, 110, "txt_CoinRewardWin", 88, Colors::Ink);
  GameObject* skin = Ui::Placed("img_NewSkin", w, {0, 360}, {200, 200});
  ui->img_NewSkin = Ui::AddImage(skin, Color::White(), Ui::ClawLogo());
  ui->img_NewSkin->SetPreserveAspect(true);
  // The cover has the same sprite and rectangle as the hand beneath it, and both keep their
  // aspect, so the dark shape lies exactly over the hand. A different sprite on one of them would
  // break the match.
  Image* mask =
      Ui::AddImage(Ui::Stretched("img_Mask", skin->GetTransform()), Colors::Ink, Ui::ClawLogo());
  mask->SetType(Image::Type::Filled);
  mask->SetFillMethod(Image::FillMethod::Vertical);
  mask->SetFillOrigin(1);  // The cover shrinks towards the top as the hand fills in.
  mask->SetPreserveAspect(true);
  ui->img_Mask = mask;
  ui->txt_Process =
      Ui::AddLabel(Ui::Placed("txt_Process", skin->GetTransform(), {0, -140}, {600, 70}),
                   "Loading 0%", 46, Colors::InkSoft, true);
  // Says what is loading: the next hand, filling in level by level.
  GameObject* tag = Ui::Placed("NextHandTag", skin->GetTransform(), {165, 70}, {230, 60});
  Ui::AddImage(tag, Colors::Ribbon, Rounded(28));
  Ui::AddLabel(Ui::Stretched("Label", tag->GetTransform()), "Next hand", 30, Color::White(), true);

  // Everything that belongs to the offer hangs from this one node, so hiding it removes the dial,
  // the amount and both buttons together. The card's shrinking is tied to the same node.
  GameObject* plus = Ui::Placed("m_PlusCoin", w, {0, -240}, {960, 700});
  ui->m_PlusCoin = plus;
  Transform* p = plus->GetTransform();
  ui->ratioCoin = Needle(p, {0, 200});
  ui->m_txtCoinAds = CoinAmount("Offer", p, {0, -55}, 90, "m_txtCoinAds", 76, Colors::Video);
  LabelButton(
      "OnClickBtnAdsXCoin", p, {0, -190}, {560, kButtonHeight}, Colors::Video, "Claim", ui,
      [ui] { ui->OnClickBtnAdsXCoin(); }, IconSprite(Icon::Video));
  TextButton("OnClickBtnNoThanks", p, {0, -345}, "No, thanks", ui,
             [ui] { ui->OnClickBtnNoThanks(); });

  // Once settled, right under the progress to the next hand.
  GameObject* next = Ui::Placed("m_NoThanks", w, {0, -20}, {960, 420});
  // This panel and m_NoThank1 below have the same position and size, so only one of them can be
  // shown at a time.
  ui->m_NoThanks = next;
  LabelButton(
      "OnClickBtnNextMap", next->GetTransform(), {0, 60}, {600, kButtonHeight + 10}, Colors::Go,
      "Next Level", ui, [ui] { ui->OnClickBtnNextMap(); }, IconSprite(Icon::Play));
  // The lowest button of the settled card. Its centre is at -20 - 135 = -155 and its bottom at
  // -221, which is 710 + 221 = 931 below the card's top. The shrunken height, 1420 - 410 = 1010,
  // leaves 79 under it, so moving this button means adjusting the 410 as well.
  LabelButton(
      "OnClickBtnBackToHome", next->GetTransform(), {0, -135}, {420, 132}, Colors::Quiet, "Home",
      ui, [ui] { ui->OnClickBtnBackToHome(); }, IconSprite(Icon::Home));
  next->SetActive(false);

  GameObject* gift = Ui::Placed("m_NoThank1", w, {0, -20}, {960, 420});
  // Used in place of m_NoThanks when a hand waits at home: it offers no next level, only the way
  // home.
  ui->m_NoThank1 = gift;
  Label("GiftNote", gift->GetTransform(), {0, 110}, {860, 120},
        "A new hand is waiting for you at home!", 46, Colors::Ribbon, true);
  LabelButton(
      "OnClickBtnBackToHome", gift->GetTransform(), {0, -60}, {600, kButtonHeight + 10}, Colors::Go,
      "Go Home", ui, [ui] { ui->OnClickBtnBackToHome(); }, IconSprite(Icon::Home));
  gift->SetActive(false);
  // The settled card ends a margin below its lowest button.
  ShrinkWhenHidden(winCard, plus, size.y - 410);

  // The loss.
  GameObject* lose = Ui::Stretched("m_Lose", r);
  // Unlike the win card, the loss card has neither a delayed entrance nor a shrinking height, so
  // its contents are placed on the card directly.
  ui->m_Lose = lose;
  const Vector2 loseSize{940, 1000};
  Transform* l = Card("Card", lose->GetTransform(), {0, -40}, loseSize)->GetTransform();
  Ribbon(l, loseSize.y, "Level Failed", Colors::Lose);
  Picture("Claw", l, {0, 250}, {220, 220}, Ui::ClawLogo(), Colors::Quiet);
  Label("Note", l, {0, 90}, {860, 80}, "So close! Your reward:", 48, Colors::InkSoft, true);
  ui->txt_CoinRewardLose =
      CoinAmount("Reward", l, {0, -20}, 100, "txt_CoinRewardLose", 80, Colors::Ink);
  LabelButton("OnClickBtnRetry", l, {0, -200}, {600, kButtonHeight + 10}, Colors::Go, "Retry", ui,
              [ui] { ui->OnClickBtnRetry(); });
  LabelButton(
      "OnClickBtnBackToHome", l, {0, -385}, {420, 132}, Colors::Quiet, "Home", ui,
      [ui] { ui->OnClickBtnBackToHome(); }, IconSprite(Icon::Home));

  // The effect hangs from the root and not from either card, so hiding the win or the loss panel
  // does not take it away.
  AddCoinEffect(r, {0, 450}, ui->txt_Coin->GetTransform());
  return root;
}

// The 3 turns appear here as fixed text in the badge, the note and the button. No number is passed
// to OnClickBtnRevive, so a change of the amount has to be made in these three texts and in the
// handler's code alike.
GameObject* BuildMoreChance(Transform* parent) {
  GameObject* root = PopupRoot(kMoreChanceUI, parent);
  root->AddComponent<HudCover>();
  auto* ui = root->AddComponent<MoreChanceUI>();
  ui->m_AdsShowRewardedEvent = Rewarded();
  ui->m_AnalyticsLogEvent = Analytics();
  const Vector2 size{900, 980};
  Transform* c = Card("Card", root->GetTransform(), {0, 0}, size)->GetTransform();
  Ribbon(c, size.y, "Out of Turns!", Colors::Lose);
  Picture("Claw", c, {-40, 220}, {260, 260}, Ui::ClawLogo(), Colors::Ribbon);
  GameObject* badge = Ui::Placed("Badge", c, {120, 150}, {170, 170});
  Ui::AddImage(badge, Colors::Video, Ui::Circle());
  Label("Plus", badge->GetTransform(), {0, 0}, {170, 170}, "+3", 76, Color::White(), true);
  Label("Offer", c, {0, -10}, {820, 130}, "Watch a video to get\n3 more turns", 52, Colors::Ink,
        true);
  LabelButton(
      "OnClickBtnRevive", c, {0, -200}, {600, kButtonHeight + 10}, Colors::Video, "+3 Turns", ui,
      [ui] { ui->OnClickBtnRevive(); }, IconSprite(Icon::Video));
  TextButton("OnClickBtnNoThanks", c, {0, -360}, "No, thanks", ui,
             [ui] { ui->OnClickBtnNoThanks(); });
  return root;
}

GameObject* BuildNewHand(Transform* parent) {
  GameObject* root = PopupRoot(kNewHandUI, parent);
  root->AddComponent<HudCover>();
  auto* ui = root->AddComponent<NewHandUI>();
  ui->m_AdsShowRewardedEvent = Rewarded();
  ui->m_AnalyticsLogEvent = Analytics();
  const Vector2 size{900, 1080};

  // The video offer and the free hand are two cards of the same size on the same spot, both built
  // active. NewHandUI holds them as m_NewHand and m_NewHanFree, and one has to be hidden for the
  // other to be seen properly.
  GameObject* offer = Ui::Stretched("m_NewHand", root->GetTransform());
  ui->m_NewHand = offer;
  Transform* o = Card("Card", offer->GetTransform(), {0, 0}, size)->GetTransform();
  Ribbon(o, size.y, "New Hand!", Colors::Win);
  Picture("Glow", o, {0, 225}, {440, 440}, Ui::Circle(), Color::FromHex(0xfff0b3));
  // Shows the claw until another sprite is set through the field.
  ui->img_AvatarHand = Picture("img_AvatarHand", o, {0, 225}, {350, 350}, Ui::ClawLogo());
  Label("Offer", o, {0, -90}, {820, 130}, "Watch a video to add it\nto your collection", 50,
        Colors::Ink, true);
  LabelButton(
      "OnClickBtnRevive", o, {0, -270}, {600, kButtonHeight + 10}, Colors::Video, "Get It", ui,
      [ui] { ui->OnClickBtnRevive(); }, IconSprite(Icon::Video));
  TextButton("OnClickBtnNoThanks", o, {0, -430}, "No, thanks", ui,
             [ui] { ui->OnClickBtnNoThanks(); });

  GameObject* free = Ui::Stretched("m_NewHanFree", root->GetTransform());
  ui->m_NewHanFree = free;
  Transform* f = Card("Card", free->GetTransform(), {0, 0}, size)->GetTransform();
  Ribbon(f, size.y, "A Free Hand!", Colors::Go);
  Picture("Glow", f, {0, 225}, {440, 440}, Ui::Circle(), Color::FromHex(0xd4f7e2));
  // The free card is fixed to hand 1, and its picture is not kept in a field, so it stays what it
  // was when built. The lookup runs a second time for the tint, to tell a real avatar from the
  // claw.
  Picture("Avatar", f, {0, 225}, {350, 350}, HandPicture(1),
          HandPicture(1) == Ui::ClawLogo() ? Colors::Ribbon : Color::White());
  Label("Note", f, {0, -90}, {820, 130}, "A brand-new hand is yours.\nFind it in your inventory!",
        50, Colors::Ink, true);
  // Accepting the free hand runs the same handler as refusing the video offer, so that handler
  // must suit both cards.
  LabelButton("OnClickBtnNoThanks", f, {0, -300}, {600, kButtonHeight + 10}, Colors::Go, "Great!",
              ui, [ui] { ui->OnClickBtnNoThanks(); });
  return root;
}

GameObject* BuildBonusCoin(Transform* parent) {
  GameObject* root = PopupRoot(kBonusCoinUI, parent);
  auto* ui = root->AddComponent<BonusCoinUI>();
  ui->m_AdsShowRewardedEvent = Rewarded();
  const Vector2 size{900, 940};
  Transform* c = Card("Card", root->GetTransform(), {0, 0}, size)->GetTransform();
  Ribbon(c, size.y, "Free Coins", Colors::Win);
  Picture("Coin", c, {0, 228}, {230, 230}, CoinSprite());
  // The amount and the message are only starting values, "0" and empty; the real ones are written
  // through these two fields.
  ui->txt_CoinBonus = Label("txt_CoinBonus", c, {0, 40}, {600, 130}, "0", 96, Colors::Video, true);
  ui->txt_Content = Label("txt_Content", c, {0, -70}, {820, 80}, "", 46, Colors::Ink, true);
  // Built with an empty handler, unlike the other buttons here: a press does nothing until an
  // action is attached through btn_Ads.
  ui->btn_Ads = LabelButton(
      "btn_Ads", c, {0, -220}, {600, kButtonHeight + 10}, Colors::Video, "Watch", ui, [] {},
      IconSprite(Icon::Video));
  TextButton("OnClickBtnNoThanks", c, {0, -370}, "No, thanks", ui,
             [ui] { ui->OnClickBtnNoThanks(); });
  return root;
}

// A full-screen node of its own and not a PopupRoot like the popups: it brings its own sky, which
// hides the scene behind it.
GameObject* BuildLoading(Transform* parent) {
  GameObject* root = Ui::Stretched(kLoadingSceneUI, parent);
  Image* sky = Ui::AddImage(root, Color::White(), Ui::SkyGradient());
  sky->SetRaycastTarget(true);  // Nothing below is tapped while a scene loads.
  auto* ui = root->AddComponent<LoadingSceneUI>();
  // Added before FadeInGroup, so the group is already there when the fade is attached.
  root->AddComponent<CanvasGroup>();
  root->AddComponent<FadeInGroup>();  // Over the scene it leaves; the veil fades off the next.
  Transform* r = root->GetTransform();
  Picture("LogoGlow", r, {0, 160}, {560, 560}, Ui::Circle(), Color::White().WithAlpha(0.1f));
  ui->logo =
      Picture("logo", r, {0, 170}, {380, 380}, Ui::ClawLogo(), Ui::Palette::Metal)->GetTransform();
  Label("Title", r, {0, -130}, {1000, 150}, "Hand Grab", 120, Color::White(), true);
  GameObject* track = Ui::Placed("ProgressTrack", r, {0, -600}, {780, 56});
  Ui::AddImage(track, Ui::Palette::Ink.WithAlpha(0.45f), Rounded(28));
  GameObject* bar = Ui::Node("img_Process", track->GetTransform());
  RectTransform* rect = Ui::RectOf(bar);
  // Anchor and pivot at the left edge keep the bar's start in place while its width changes, so it
  // grows to the right.
  rect->SetAnchors({0, 0.5f}, {0, 0.5f});
  rect->SetPivot({0, 0.5f});
  rect->SetAnchoredPosition({8, 0});
  // The full width: 780 less a margin of 8 at either end. The height leaves the same 8 above and
  // below, 56 - 40 = 16.
  rect->SetSizeDelta({764, 40});
  Ui::AddImage(bar, Ui::Palette::Gold, Rounded(20));
  // The field keeps the rectangle and not the image, as progress is shown by the bar's shape and
  // not by an image fill.
  ui->img_Process = rect;
  ui->m_Process = Label("m_Process", r, {0, -680}, {780, 70}, "loading 0%...", 46, Color::White());
  return root;
}

GameObject* BuildHumanMarker(Transform* parent) {
  GameObject* root = Ui::Placed(kHumanUI, parent, {0, 0}, {124, 124});
  Ui::AddImage(root, Color::White().WithAlpha(0.92f), Ui::Circle());
  auto* marker = root->AddComponent<HumanUI>();
  // Has no sprite yet; the avatar is supplied through the field. The cross made after it lies on
  // top, and both start active.
  marker->m_Avatar = Picture("m_Avatar", root->GetTransform(), {0, 0}, {104, 104}, nullptr);
  marker->m_Close = Picture("m_Close", root->GetTransform(), {0, 0}, {80, 80},
                            IconSprite(Icon::Cross), Colors::Lose);
  return root;
}

// The template that AddCoinEffect looks up by name for the flying coins.
GameObject* BuildCoinIcon(Transform* parent) {
  GameObject* coin = Ui::Placed(kCoinIcon, parent, {0, 0}, {84, 84});
  Ui::AddImage(coin, Color::White(), CoinSprite());
  return coin;
}

}  // namespace

// A missing file becomes empty text, which the parser treats as an error, so the caller still gets
// seven days.
std::vector<DayReward> DailyRewards() {
  return ParseDailyRewards(Data::Text("daily_rewards.json").value_or(""));
}

// Returns exactly seven days whatever the text holds. A valid table of 5 days gets two default
// days of 100 coins at its end without an error logged, and one of 9 loses its last two. An error
// anywhere discards the whole table, not just the faulty day.
std::vector<DayReward> ParseDailyRewards(std::string_view text) {
  std::vector<DayReward> days;
  try {
    // Thrown and not returned, so a missing table takes the same path as a broken one: an error in
    // the log, then the default days.
    if (text.empty()) throw std::runtime_error("the table is missing");
    const nlohmann::json doc = nlohmann::json::parse(text);
    // A whole number of a day, or `absent` when it has none; anything else is no day.
    auto field = [](const nlohmann::json& d, const char* key, int absent) {
      // An absent key is allowed and takes its default, but a key that is present with an unusable
      // value rejects the table, so a typing mistake is not silently read as "none".
      auto it = d.find(key);
      if (it == d.end()) return absent;
      std::optional<int> n = Quillmoor::Utils::JsonNumber<int>(*it);
      if (!n) throw std::runtime_error(std::string("\"") + key + "\" is not a whole number");
      return *n;
    };
    // `at` throws when "days" is absent, and the library's exceptions derive from std::exception,
    // so the catch below covers that as well as malformed JSON.
    for (const nlohmann::json& d : doc.at("days")) {
      if (!d.is_object()) throw std::runtime_error("a day is not an object");
      DayReward day;
      day.coinReward = field(d, "coinReward", 0);
      day.indexSticker = field(d, "indexSticker", -1);
      day.indexHand = field(d, "indexHand", -1);
      if (day.coinReward < 0) throw std::runtime_error("a day pays a negative amount");
      days.push_back(day);
    }
  } catch (const std::exception& e) {
    Log::Error(std::string("daily_rewards.json cannot be read (") + e.what() +
               "); the missing days give 100 coins");
    // Drops the days read before the error, so players never get a mix of table and defaults: if
    // day 4 is bad, days 1 to 3 go too and all seven pay 100 coins.
    days.clear();
  }
  while (days.size() < 7)
    days.push_back(DayReward{100, -1, -1});
  // After the loop there are at least seven days, so this can only cut a longer table.
  days.resize(7);
  return days;
}

void RegisterTemplates() {
  // The result popup stands for the whole set: once it is registered, a repeated call does
  // nothing. Registering kPopUpReward anywhere else beforehand would therefore skip all the
  // others, the hand screens included.
  if (Template::Find(kPopUpReward) != nullptr) return;
  Template::Register(kCoinIcon, BuildCoinIcon);
  Template::Register(kSettingUI, BuildSettings);
  Template::Register(kRatingUI, BuildRating);
  Template::Register(kDailyRewardUI, BuildDailyReward);
  Template::Register(kPopUpReward, BuildReward);
  Template::Register(kMoreChanceUI, BuildMoreChance);
  Template::Register(kNewHandUI, BuildNewHand);
  Template::Register(kBonusCoinUI, BuildBonusCoin);
  Template::Register(kLoadingSceneUI, BuildLoading);
  Template::Register(kHumanUI, BuildHumanMarker);
  RegisterHandScreens();
}

}  // namespace Content::Game::Screens
