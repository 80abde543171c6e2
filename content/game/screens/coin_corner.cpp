// The corner coin counter a screen drops in: the chip, its listeners and its feed.
#include "content/game/screens/screen_kit.hpp"
#include "content/game/screens/screens.hpp"
#include "content/game/shared_assets.hpp"
#include "engine/ui/layout.hpp"
#include "framework/events/events.hpp"
#include "framework/variables/variable_listeners.hpp"
#include "game/screens/coin_corner_feed.hpp"

namespace Content::Game::Screens {

using namespace Engine;
namespace Ev = Quillmoor::Events;

GameObject* CornerChip(Transform* screen, Text** text) {
  // The holder marks the corner; the panel hangs from it by its right edge, so its anchored x of
  // 0 is in view and 400 is off to the right.
  GameObject* holder = Ui::Node("CoinCornerHolder", screen);
  RectTransform* h = Ui::RectOf(holder);
  h->SetAnchors({1, 1}, {1, 1});
  h->SetSizeDelta({0, 0});
  h->SetAnchoredPosition({-30, -110});

  GameObject* panel = Ui::Node("CoinCorner", holder->GetTransform());
  panel->SetActive(false);
  RectTransform* p = Ui::RectOf(panel);
  p->SetPivot({1, 0.5f});
  p->SetSizeDelta({330, 110});
  Ui::AddImage(panel, Colors::HudChip, Rounded(52));
  auto* row = panel->AddComponent<HorizontalLayoutGroup>();
  row->SetPadding({12, 36, 7, 7});
  row->SetSpacing(14);
  row->SetChildAlignment(TextAnchor::MiddleLeft);
  row->SetChildControlWidth(true);  // The text takes its own width, and the chip with it.
  row->SetChildForceExpandWidth(false);
  row->SetChildForceExpandHeight(false);
  panel->AddComponent<ContentSizeFitter>()->SetHorizontalFit(
      ContentSizeFitter::FitMode::PreferredSize);
  Image* coin = Picture("CoinIcon", panel->GetTransform(), {0, 0}, {96, 96}, CoinSprite());
  auto* coinSize = coin->GetGameObject()->AddComponent<LayoutElement>();
  coinSize->preferredWidth = coinSize->preferredHeight = 96;
  *text = Ui::AddLabel(Ui::Placed("txt_Coin", panel->GetTransform(), {0, 0}, {120, 96}), "0", 56,
                       Color::White(), true, TextAnchor::MiddleLeft);
  (*text)->SetHorizontalOverflow(Text::HorizontalOverflow::Overflow);
  return panel;
}

Text* AddCoinCorner(Transform* screen, Transform* popupLayer) {
  Text* text = nullptr;
  GameObject* panel = CornerChip(screen, &text);
  RectTransform* p = Ui::RectOf(panel);
  auto* corner = panel->AddComponent<Quillmoor::UI::CoinCorner>();
  corner->rect = p;
  corner->flyCoinTemplate = Template::Find(kCoinIcon);
  // The screens show coins as plain numbers, and the screen writes this text itself; the
  // corner only resizes to it when the balance changes.
  auto* fly = panel->AddComponent<Ev::FlyCoinEventListener>();
  fly->event = Shared<Ev::FlyCoinEvent>(Channel::FlyCoin);
  fly->response.Bind(corner, &Quillmoor::UI::CoinCorner::FlyCoin);
  auto* balance = panel->AddComponent<Quillmoor::Variables::ShortDoubleVariableListener>();
  balance->event = Shared<Quillmoor::Variables::ShortDoubleVariable>(kCoinsVariable);
  balance->setOnEnable = true;
  balance->response.Bind(corner, &Quillmoor::UI::CoinCorner::OnChanged);
  auto* feed = panel->AddComponent<CoinCornerFeed>();
  feed->corner = corner;
  feed->coins = balance->event;
  feed->flyCoinEvent = fly->event;
  feed->popupLayer = popupLayer;
  panel->SetActive(true);
  return text;
}

}  // namespace Content::Game::Screens
