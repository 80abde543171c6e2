// The workshop's panels: the cleaning panel (progress bar, back, Next past 70 %) and the painting
// panel (two rows of paint swatches with their price badges, the brush-size slider, back and
// Next).
#include "content/game/level_internal.hpp"
#include "content/game/screens/screen_kit.hpp"
#include "content/game/shared_assets.hpp"
#include "content/game/ui_art.hpp"
#include "content/game/workshop/workshop.hpp"
#include "content/game/workshop/workshop_art.hpp"
#include "content/game/workshop/workshop_data.hpp"
#include "engine/core/core.hpp"
#include "engine/ui/ui.hpp"
#include "framework/events/events.hpp"
#include "game/workshop/clear.hpp"
#include "game/workshop/diy_manager.hpp"
#include "game/workshop/paint_ui.hpp"

namespace Content::Workshop {

using namespace Engine;
using namespace Content::Game::Screens;
namespace Ui = Content::Game::Ui;

namespace {

// Below the top banner's strip (150 units) when it shows.
constexpr float kTopRow = -250.0f;
constexpr float kButtonHeight = 150.0f;

// The round back button at the top left, wired to the workshop controller's way home.
void BackButton(Transform* parent, Object* owner, std::function<void()> onClick) {
  GameObject* corner = Anchored("BackCorner", parent, {0, 1}, {120, kTopRow}, {140, 140});
  IconButton("OnClickBtnBack", corner->GetTransform(), {0, 0}, 132, Colors::Ribbon, Icon::Home,
             owner, std::move(onClick));
}

// A label on a dark rounded chip.
Text* Chip(const std::string& name, Transform* parent, Vector2 anchor, Vector2 position,
           Vector2 size, const std::string& text, float fontSize) {
  GameObject* chip = Anchored(name, parent, anchor, position, size);
  Ui::AddImage(chip, Colors::HudChip, Rounded(static_cast<int>(size.y * 0.5f)));
  return Ui::AddLabel(Ui::Stretched("Label", chip->GetTransform()), text, fontSize, Color::White(),
                      true);
}

GameObject* BuildClearUI(Transform* parent) {
  GameObject* root = Ui::Stretched(kClearUI, parent);
  auto* ui = root->AddComponent<ClearUI>();
  Transform* r = root->GetTransform();
  BackButton(r, ui, [ui] { ui->OnClickBtnBack(); });

  // The progress: a sponge of bubbles, then the bar filling as the dirt goes.
  GameObject* bar = Anchored("Progress", r, {0.5f, 1}, {0, kTopRow - 150}, {640, 92});
  Ui::AddImage(bar, Colors::HudChip, Rounded(46));
  Transform* b = bar->GetTransform();
  GameObject* track = Ui::Placed("Track", b, {40, 0}, {500, 40});
  Ui::AddImage(track, Ui::Palette::Ink.WithAlpha(0.6f), Ui::Pill(500, 40));
  GameObject* fill = Ui::Stretched("img_Process", track->GetTransform());
  Image* process = Ui::AddImage(fill, Color::FromHex(0x6fe3ff), Ui::Pill(500, 40));
  process->SetType(Image::Type::Filled);
  process->SetFillMethod(Image::FillMethod::Horizontal);
  process->SetFillOrigin(0);
  process->SetFillAmount(0.0f);
  ui->img_Process = process;
  Picture("Bubbles", b, {-265, 0}, {86, 86}, Ui::Circle(), Color::FromHex(0xbfeaff));
  Picture("Bubble", b, {-245, 22}, {36, 36}, Ui::Circle(), Color::White());
  Picture("Sparkle", b, {-280, -16}, {24, 24}, Ui::Circle(), Color::White().WithAlpha(0.8f));
  Chip("Title", r, {0.5f, 1}, {0, kTopRow - 260}, {560, 76}, "Wipe off the dirt!", 40);

  // Next, once most of the dirt is gone: above the bottom banner, calling for a tap.
  GameObject* nextHolder = Anchored("NextHolder", r, {0.5f, 0}, {0, 330}, {420, kButtonHeight});
  Button* next = LabelButton(
      "btn_Next", nextHolder->GetTransform(), {0, 0}, {420, kButtonHeight}, Colors::Go, "NEXT", ui,
      [ui] { ui->OnClickBtnFinish(); }, IconSprite(Icon::Play));
  Pulse(next->GetTransform(), 1.06f, 0.5f);
  next->GetGameObject()->SetActive(false);
  ui->btn_Next = next;
  return root;
}

// One paint's round button: the swatch, the selection ring, the price badges.
ButtonSticker* PaintButton(Transform* parent, const PaintType& paint, Vector2 at) {
  constexpr float kSize = 176;
  GameObject* go = Ui::Placed("Paint " + std::to_string(paint.Id), parent, at, {kSize, kSize});
  Transform* t = go->GetTransform();
  auto* item = go->AddComponent<ButtonSticker>();
  item->Id = paint.Id;
  GameObject* select = Ui::Placed("m_Select", t, {0, 0}, {kSize + 18, kSize + 18});
  Ui::AddImage(select, Color::White(), Ui::Circle());
  select->SetActive(paint.Id == Table().paints.front().Id);
  item->m_Select = select;
  Ui::AddImage(Ui::Placed("Shadow", t, {0, -8}, {kSize - 16, kSize - 16}), Color(0, 0, 0, 0.3f),
               Ui::Circle());
  Image* face = Ui::AddImage(Ui::Placed("Face", t, {0, 0}, {kSize - 16, kSize - 16}),
                             Color::White(), Art::Swatch(paint));
  face->SetRaycastTarget(true);
  auto* button = go->AddComponent<Button>();
  button->SetTargetGraphic(face);

  GameObject* coin = Ui::Placed("m_Coin", t, {0, -kSize * 0.42f}, {150, 56});
  Ui::AddImage(coin, Colors::Ink, Rounded(28));
  Picture("Coin", coin->GetTransform(), {-44, 0}, {48, 48}, CoinSprite());
  Ui::AddLabel(Ui::Placed("Price", coin->GetTransform(), {18, 0}, {90, 52}), "100", 36,
               Colors::Gold, true);
  coin->SetActive(false);
  item->m_Coin = coin;
  GameObject* ads = Ui::Placed("m_Ads", t, {kSize * 0.34f, kSize * 0.34f}, {76, 76});
  Ui::AddImage(ads, Colors::Video, Ui::Circle());
  Picture("Video", ads->GetTransform(), {0, 0}, {44, 44}, IconSprite(Icon::Video));
  ads->SetActive(false);
  item->m_Ads = ads;
  return item;
}

GameObject* BuildPaintUI(Transform* parent) {
  GameObject* root = Ui::Stretched(kPaintUI, parent);
  auto* ui = root->AddComponent<PaintUI>();
  Transform* r = root->GetTransform();
  BackButton(r, ui, [] {
    if (auto* diy = GameObject::FindObjectOfType<DIYManager>()) diy->OnClickBtnBack();
  });
  Chip("Title", r, {0.5f, 1}, {0, kTopRow - 150}, {600, 92}, "Spray your claw!", 46);

  // The tray along the bottom: two rows of paints, the brush size and Next.
  GameObject* tray = Anchored("Tray", r, {0.5f, 0}, {0, 330}, {950, 640});
  Ui::AddImage(tray, Colors::Card.WithAlpha(0.96f), Rounded(64))->SetRaycastTarget(true);
  Transform* t = tray->GetTransform();
  const auto& paints = Table().paints;
  for (size_t i = 0; i < paints.size(); ++i) {
    const float x = -330.0f + 220.0f * static_cast<float>(i % 4);
    const float y = i < 4 ? 200.0f : 0.0f;
    PaintButton(t, paints[i], {x, y});
  }

  // The brush: a small dot, the slider, a big dot.
  GameObject* sliderRow = Ui::Placed("Brush", t, {-165, -200}, {540, 132});
  Transform* s = sliderRow->GetTransform();
  Picture("Small", s, {-240, 0}, {34, 34}, Ui::Circle(), Colors::InkSoft);
  Picture("Big", s, {236, 0}, {76, 76}, Ui::Circle(), Colors::InkSoft);
  GameObject* sliderGo = Ui::Placed("m_SliderRadius", s, {0, 0}, {370, 132});
  Image* hit = Ui::AddImage(sliderGo, Color(1, 1, 1, 0));
  hit->SetRaycastTarget(true);
  GameObject* track = Ui::Placed("Track", sliderGo->GetTransform(), {0, 0}, {370, 26});
  Ui::AddImage(track, Colors::CardEdge, Ui::Pill(370, 26));
  GameObject* fillArea = Ui::Stretched("Fill Area", track->GetTransform());
  GameObject* fill = Ui::Stretched("Fill", fillArea->GetTransform());
  Ui::AddImage(fill, Colors::Ribbon, Ui::Pill(370, 26));
  GameObject* handleArea = Ui::Stretched("Handle Area", track->GetTransform());
  GameObject* handle = Ui::Placed("Handle", handleArea->GetTransform(), {0, 0}, {70, 70});
  Ui::AddImage(Ui::Placed("Shadow", handle->GetTransform(), {0, -5}, {70, 70}),
               Color(0, 0, 0, 0.25f), Ui::Circle());
  Ui::AddImage(Ui::Stretched("Knob", handle->GetTransform()), Color::White(), Ui::Circle());
  auto* slider = sliderGo->AddComponent<Slider>();
  slider->SetFillRect(Ui::RectOf(fill));
  slider->SetHandleRect(Ui::RectOf(handle));
  slider->SetMinValue(Table().brushMin);
  slider->SetMaxValue(Table().brushMax);
  slider->SetValueWithoutNotify(Table().brushDefault);
  slider->onValueChanged.AddPersistentListener(ui, [ui](float) { ui->OnChangeValueRadius(); });
  ui->m_SliderRadius = slider;

  LabelButton(
      "OnClickBtnNext", t, {300, -200}, {330, kButtonHeight}, Colors::Go, "NEXT", ui,
      [ui] { ui->OnClickBtnNext(); }, IconSprite(Icon::Play));

  namespace Ev = Quillmoor::Events;
  ui->m_AdsShowRewardedEvent = Game::Shared<Ev::AdsShowRewardedEvent>(Game::Channel::ShowRewarded);
  ui->m_AnalyticsLogEvent = Game::Shared<Ev::StringEvent>(Game::Channel::LogEvent);
  ui->m_UnlockFreeDiy = Game::LevelParts::RemoteEntry("unlock_free_diy");
  return root;
}

}  // namespace

void RegisterPanelTemplates() {
  if (Template::Find(kClearUI) != nullptr) return;
  Template::Register(kClearUI, BuildClearUI);
  Template::Register(kPaintUI, BuildPaintUI);
}

}  // namespace Content::Workshop
