// The popups that live under the game manager's popup stack: the rating question and a level
// run's result. Each has a backdrop that stays put while its card (in the animated group) scales
// in and out.
#include "content/game/screens/screen_kit.hpp"
#include "content/game/screens/screens.hpp"
#include "content/game/shared_assets.hpp"
#include "engine/ui/ui.hpp"
#include "framework/common/common.hpp"
#include "framework/ui/coin_corner.hpp"
#include "framework/ui/popups.hpp"
#include "framework/variables/variable_listeners.hpp"
#include "game/level/ui_manager.hpp"
#include "game/screens/home_popups.hpp"
#include "game/screens/level_run_popups.hpp"
#include "game/screens/transitions.hpp"

namespace Content::Game::Screens {

using namespace Engine;
namespace Ev = Quillmoor::Events;
using Dev::Scripts::UI::RatingPopup;
using Quillmoor::UI::Popups::BasePopup;

namespace {

constexpr float kButtonHeight = 150.0f;
constexpr int kStackSortingOrder = 45;  // Over the template popups, under the tutorial.
constexpr const char* kRatingPopup = "RatingPopup";
constexpr const char* kLevelRunResult = "LevelRunResultPopup";
// A coin that flies over the popups (each popup draws on its own canvas above the stack's).
constexpr const char* kCoinOverPopups = "CoinOverPopups";
// The flying coin stays on top only while the popups' own canvases sort below 95. The stack starts
// at 45, which leaves 46 to 94 for them.
constexpr int kCoinSortingOrder = 95;

// A popup of the stack: the backdrop, then the animated group the card goes in.
template <class T>
T* StackPopup(const char* name, Transform* parent, Transform** group) {
  GameObject* root = PopupRoot(name, parent);
  root->AddComponent<Canvas>()->SetOverrideSorting(true);
  root->AddComponent<CanvasGroup>();
  auto* popup = root->AddComponent<T>();
  // The card must go into this group, which `group` hands back to the builder. Anything parented
  // to the root instead would stay still while the card scales.
  popup->animatedGroup = Ui::RectOf(Ui::Stretched("AnimatedGroup", root->GetTransform()));
  *group = popup->animatedGroup.Get();
  return popup;
}

GameObject* BuildRatingPopup(Transform* parent) {
  Transform* g = nullptr;
  auto* popup = StackPopup<RatingPopup>(kRatingPopup, parent, &g);
  popup->isRateApp = Shared<Quillmoor::Variables::BooleanVariable>(kIsRateApp);
  popup->logEvent = Shared<Ev::StringEvent>(Channel::LogEvent);
  const Vector2 size{900, 700};
  Transform* c = Card("Card", g, {0, 40}, size)->GetTransform();
  Ribbon(c, size.y, "Rate Us", Colors::Win);
  Picture("Claw", c, {0, 150}, {170, 170}, Ui::ClawLogo(), Colors::Ribbon);
  Label("Question", c, {0, 10}, {820, 90}, "Enjoying Hand Grab?", 62, Colors::Ink, true);
  Label("Ask", c, {0, -70}, {820, 70}, "A rating helps us a lot", 44, Colors::InkSoft);
  // Rate spans x from -20 to 360 and Later from -370 to -70, which leaves a gap of 50 between them
  // on a card reaching 450 to each side. The callbacks hold a bare pointer to the popup, which
  // stays valid because the buttons live under its root.
  LabelButton(
      "OnClickBtnYes", c, {170, -220}, {380, kButtonHeight}, Colors::Go, "Rate", popup,
      [popup] { popup->OnClickBtnYes(); }, IconSprite(Icon::Star));
  LabelButton("OnClickBtnNo", c, {-220, -220}, {300, kButtonHeight}, Colors::Quiet, "Later", popup,
              [popup] { popup->OnClickBtnNo(); });
  // The centre lies 50 in from the corner, at (400, 300). Half of 132 is 66, so the button
  // overhangs the card's top and right edges by 16.
  IconButton("OnClickBtnClose", c, {size.x * 0.5f - 50, size.y * 0.5f - 50}, 132, Colors::Lose,
             Icon::Cross, popup, [popup] { popup->OnClickBtnClose(); });
  return popup->GetGameObject();
}

// The text is written into the named asset on each call, so two different titles need two names.
Quillmoor::Scripts::DataType::StringFormat* Format(const char* name, const char* text) {
  auto* f = Shared<Quillmoor::Scripts::DataType::StringFormat>(name);
  f->format = text;
  return f;
}

// Both outcomes are built on one card, with the title, reward, balance and Home button shared. The
// next-level and retry buttons fill the same rectangle in separate holders, so just one holder
// should be visible at a time.
GameObject* BuildLevelRunResult(Transform* parent) {
  Transform* g = nullptr;
  auto* popup = StackPopup<LevelRunResultPopup>(kLevelRunResult, parent, &g);
  popup->GetGameObject()->AddComponent<HudCover>();
  popup->m_TitleWon = Format("LevelRunWon", "Level {0} complete!");
  popup->m_TitleLost = Format("LevelRunLost", "Level {0} failed");
  const Vector2 size{920, 900};
  Transform* c = Card("Card", g, {0, 0}, size)->GetTransform();
  popup->txt_Title = Ribbon(c, size.y, "Level", Colors::Ribbon);
  // The reward, from which the coins fly into the balance above it.
  GameObject* reward = Ui::Placed("Reward", c, {0, -20}, {360, 130});
  // A radius of 60 on a plate 130 high is almost half its height, so the ends look nearly
  // semicircular.
  Ui::AddImage(reward, Colors::Gold.WithAlpha(0.25f), Rounded(60));
  popup->txt_Reward =
      CoinAmount("Amount", reward->GetTransform(), {0, 0}, 100, "txt_Reward", 64, Colors::Ink);
  // The HUD colour is only 0.55 opaque, and full alpha keeps the pale card from showing through
  // the chip.
  popup->txt_Coin = CoinChip("CoinChip", c, {0, 230}, "txt_Coin", Colors::HudChip.WithAlpha(1));
  // CoinChip returns the number's text, so the chip is reached as its parent. This relies on the
  // text being a direct child of the chip.
  GameObject* chip = popup->txt_Coin->GetTransform()->GetParent()->GetGameObject();
  auto* target = chip->AddComponent<Quillmoor::Scripts::Common::FlyCoinTarget>();
  target->rect = Ui::RectOf(chip);
  // BuildPopupStack registers the coin template before this popup's, so the lookup finds it.
  target->flyCoinTemplate = Template::Find(kCoinOverPopups);
  popup->m_CoinTarget = target;

  GameObject* won = Ui::Stretched("m_Completed", c);
  // The button covers y from -295 to -145, which is 60 below the reward plate's bottom at -85 and
  // clear of Home at -370.
  LabelButton(
      "OnClickBtnNextLevel", won->GetTransform(), {0, -220}, {560, kButtonHeight}, Colors::Go,
      "Next level", popup, [popup] { popup->OnClickBtnNextLevel(); }, IconSprite(Icon::Play));
  popup->m_Completed = won;
  GameObject* lost = Ui::Stretched("m_Failed", c);
  LabelButton("OnClickBtnRetry", lost->GetTransform(), {0, -220}, {560, kButtonHeight},
              Colors::Video, "Try again", popup, [popup] { popup->OnClickBtnRetry(); });
  popup->m_Failed = lost;
  TextButton("OnClickBtnHome", c, {0, -370}, "Home", popup, [popup] { popup->OnClickBtnHome(); });
  return popup->GetGameObject();
}

}  // namespace

void BuildPopupStack(Velora::UIManager& ui, Transform* root) {
  // The rating template stands for all three, so a new template belongs inside this block. A later
  // call skips the registration but still builds a new canvas and controller.
  if (Template::Find(kRatingPopup) == nullptr) {
    Template::Register(kCoinOverPopups, [](Transform* parent) {
      // The plain coin's template must be registered by the time this builder runs, as the result
      // is used at once.
      GameObject* coin = Template::Find(kCoinIcon)->Instantiate(parent);
      coin->SetName(kCoinOverPopups);
      auto* own = coin->AddComponent<Canvas>();
      own->SetOverrideSorting(true);
      own->SetSortingOrder(kCoinSortingOrder);
      return coin;
    });
    Template::Register(kRatingPopup, BuildRatingPopup);
    Template::Register(kLevelRunResult, BuildLevelRunResult);
  }
  GameObject* canvas = Ui::CanvasRoot("PopupStackCanvas", kStackSortingOrder, root);
  auto* stack = canvas->AddComponent<Quillmoor::UI::Popups::BasePopupController>();
  stack->canvas = canvas->GetComponent<Canvas>();
  // These lookups must follow the registration above, since an unregistered name gives null.
  stack->popupTemplates = {Template::Find(kRatingPopup), Template::Find(kLevelRunResult)};
  ui.m_PopupStack = stack;
}

}  // namespace Content::Game::Screens
