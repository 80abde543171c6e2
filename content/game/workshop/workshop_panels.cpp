// The workshop's panels: the cleaning panel (progress bar, back, Next past 70 %), the assembly
// panel (progress, Next at the last connection), the route choice (two tiles, and the guidance
// that points at the stencil) and the painting panel (two rows of paint swatches with their
// price badges, the brush-size slider, back and Next); and the kit they share.
#include "content/game/level_art.hpp"
#include "content/game/level_internal.hpp"
#include "content/game/screens/screen_kit.hpp"
#include "content/game/shared_assets.hpp"
#include "content/game/ui_art.hpp"
#include "content/game/workshop/panel_kit.hpp"
#include "content/game/workshop/workshop.hpp"
#include "content/game/workshop/workshop_art.hpp"
#include "content/game/workshop/workshop_data.hpp"
#include "engine/core/core.hpp"
#include "engine/ui/ui.hpp"
#include "framework/events/events.hpp"
#include "framework/ui/buttons.hpp"
#include "game/workshop/choose_maker_ui.hpp"
#include "game/workshop/clear.hpp"
#include "game/workshop/connect_hand.hpp"
#include "game/workshop/diy_manager.hpp"
#include "game/workshop/paint_ui.hpp"

namespace Content::Workshop {

using namespace Engine;
using namespace Content::Game::Screens;
namespace Ui = Content::Game::Ui;

namespace Panels {

// The corner hangs from the parent's top left. The tap is left to the caller's onClick, so a panel
// can route it to its own handler, as BuildClearUI does, or to the manager through HomeButton.
void BackButton(Transform* parent, Object* owner, std::function<void()> onClick) {
  GameObject* corner = Anchored("BackCorner", parent, {0, 1}, {120, kTopRow}, {140, 140});
  IconButton("OnClickBtnBack", corner->GetTransform(), {0, 0}, 132, Colors::Ribbon, Icon::Home,
             owner, std::move(onClick));
}

// The manager is looked up at the tap, not when the panel is built, so the panel can be made
// before a DIYManager exists. With none in the scene the tap does nothing.
void HomeButton(Transform* parent, Object* owner) {
  BackButton(parent, owner, [] {
    if (auto* diy = GameObject::FindObjectOfType<DIYManager>()) diy->OnClickBtnBack();
  });
}

// Returns the label inside the chip, not the chip itself, so a caller can change the words later,
// as AssemblyStepTitle does. A corner radius of half the height gives round ends: 38 for a chip 76
// high.
Text* Chip(const std::string& name, Transform* parent, Vector2 anchor, Vector2 position,
           Vector2 size, const std::string& text, float fontSize) {
  GameObject* chip = Anchored(name, parent, anchor, position, size);
  Ui::AddImage(chip, Colors::HudChip, Rounded(static_cast<int>(size.y * 0.5f)));
  return Ui::AddLabel(Ui::Stretched("Label", chip->GetTransform()), text, fontSize, Color::White(),
                      true);
}

// The given name goes to the fill, while the bar itself is called "Progress". The nesting is bar,
// track, fill, and the fill is what comes back. BuildClearUI and BuildConnectHandUI climb two
// parents from it to reach the bar, so a level added or removed here breaks both.
Image* ProgressBar(const std::string& name, Transform* parent, Vector2 position,
                   const Color& color) {
  GameObject* bar = Anchored("Progress", parent, {0.5f, 1}, position, {640, 92});
  Ui::AddImage(bar, Colors::HudChip, Rounded(46));
  Transform* b = bar->GetTransform();
  // Shifted 40 to the right, the track covers -210 to 290 of a bar that runs from -320 to 320.
  // That leaves 110 units free at the left for the pictures the panels add.
  GameObject* track = Ui::Placed("Track", b, {40, 0}, {500, 40});
  Ui::AddImage(track, Ui::Palette::Ink.WithAlpha(0.6f), Ui::Pill(500, 40));
  GameObject* fill = Ui::Stretched(name, track->GetTransform());
  Image* process = Ui::AddImage(fill, color, Ui::Pill(500, 40));
  // The image has to be of the Filled type for the fill amount to crop it. It starts at 0, an
  // empty bar.
  process->SetType(Image::Type::Filled);
  process->SetFillMethod(Image::FillMethod::Horizontal);
  process->SetFillOrigin(0);
  process->SetFillAmount(0.0f);
  return process;
}

// Builds the button back to front, as later children draw over earlier ones: ring, shadow, face,
// then the badges. The ring and both badges start hidden, and the ButtonSticker is given them so
// they can be switched per item.
ButtonSticker* ItemButton(const std::string& name, Transform* parent, int id,
                          std::shared_ptr<Sprite> face, Vector2 at, float size) {
  GameObject* go = Ui::Placed(name, parent, at, {size, size});
  Transform* t = go->GetTransform();
  auto* item = go->AddComponent<ButtonSticker>();
  item->Id = id;
  // The ring is a full disc behind the face, and just its rim shows. At size 176 it is 194 across
  // and the face 160, which leaves a rim of 17.
  GameObject* select = Ui::Placed("m_Select", t, {0, 0}, {size + 18, size + 18});
  Ui::AddImage(select, Color::White(), Ui::Circle());
  select->SetActive(false);
  item->m_Select = select;
  Ui::AddImage(Ui::Placed("Shadow", t, {0, -8}, {size - 16, size - 16}), Color(0, 0, 0, 0.3f),
               Ui::Circle());
  Image* picture = Ui::AddImage(Ui::Placed("Face", t, {0, 0}, {size - 16, size - 16}),
                                Color::White(), std::move(face));
  // The root object has no image of its own, so the face catches the touches for the Button on it.
  picture->SetRaycastTarget(true);
  auto* button = go->AddComponent<Button>();
  button->SetTargetGraphic(picture);
  go->AddComponent<Quillmoor::UI::Buttons::RippleButton>()->scale = 0.92f;  // Dips under a finger.

  // The price badge fits under the button, so neighbours' badges never touch.
  const float badge = std::min(150.0f, size * 0.82f), k = badge / 150.0f;
  // The badge is laid out for a width of 150, and k scales its parts down together. At size 176
  // the width is 0.82 * 176, about 144, so k is about 0.96 and the plate about 54 high, centred 74
  // below the middle. From a size of about 183 up, the cap of 150 holds.
  GameObject* coin = Ui::Placed("m_Coin", t, {0, -size * 0.42f}, {badge, 56 * k});
  Ui::AddImage(coin, Colors::Ink, Rounded(static_cast<int>(28 * k)));
  Picture("Coin", coin->GetTransform(), {-44 * k, 0}, {48 * k, 48 * k}, CoinSprite());
  Ui::AddLabel(Ui::Placed("Price", coin->GetTransform(), {18 * k, 0}, {90 * k, 52 * k}), "100",
               36 * k, Colors::Gold, true);
  coin->SetActive(false);
  item->m_Coin = coin;
  // This badge sits at the upper right, clear of the price at the bottom. Its place follows the
  // button's size, but its own 76 does not.
  GameObject* ads = Ui::Placed("m_Ads", t, {size * 0.34f, size * 0.34f}, {76, 76});
  Ui::AddImage(ads, Colors::Video, Ui::Circle());
  Picture("Video", ads->GetTransform(), {0, 0}, {44, 44}, IconSprite(Icon::Video));
  ads->SetActive(false);
  item->m_Ads = ads;
  return item;
}

// The position is that of the tray's centre, so half the height is added to keep its lower edge at
// `bottom`. The card catches touches, so a finger between the buttons does not reach UI drawn
// behind it.
GameObject* Tray(Transform* parent, float height, float bottom) {
  GameObject* tray =
      Anchored("Tray", parent, {0.5f, 0}, {0, bottom + height * 0.5f}, {950, height});
  Ui::AddImage(tray, Colors::Card.WithAlpha(0.96f), Rounded(64))->SetRaycastTarget(true);
  return tray;
}

}  // namespace Panels

namespace {

using namespace Panels;

GameObject* BuildClearUI(Transform* parent) {
  GameObject* root = Ui::Stretched(kClearUI, parent);
  auto* ui = root->AddComponent<ClearUI>();
  Transform* r = root->GetTransform();
  BackButton(r, ui, [ui] { ui->OnClickBtnBack(); });

  // The progress: a sponge of bubbles, then the bar filling as the dirt goes.
  ui->img_Process = ProgressBar("img_Process", r, {0, kTopRow - 150}, Color::FromHex(0x6fe3ff));
  // From the fill up through the track to the bar. The bubbles below are placed in the bar's own
  // units, in the free strip left of the track.
  Transform* b = ui->img_Process->GetTransform()->GetParent()->GetParent();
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
  // The button is hidden, not its holder, and ui keeps the button to switch it back on. The holder
  // carries the position, so the pulse has just the button to scale.
  next->GetGameObject()->SetActive(false);
  ui->btn_Next = next;
  return root;
}

// One paint's round button: the swatch, the selection ring, the price badges.
ButtonSticker* PaintButton(Transform* parent, const PaintType& paint, Vector2 at) {
  ButtonSticker* item = ItemButton("Paint " + std::to_string(paint.Id), parent, paint.Id,
                                   Art::Swatch(paint), at, 176);
  // The first paint of the table starts as the selected one. front() needs a paint in the table,
  // which holds because BuildPaintUI calls this while looping over that same list.
  item->m_Select->SetActive(paint.Id == Table().paints.front().Id);
  return item;
}

GameObject* BuildPaintUI(Transform* parent) {
  GameObject* root = Ui::Stretched(kPaintUI, parent);
  auto* ui = root->AddComponent<PaintUI>();
  Transform* r = root->GetTransform();
  HomeButton(r, ui);
  Chip("Title", r, {0.5f, 1}, {0, kTopRow - 150}, {600, 92}, "Spray your claw!", 46);

  // The tray along the bottom: two rows of paints, the brush size and Next.
  Transform* t = Tray(r, 640)->GetTransform();
  const auto& paints = Table().paints;
  // Four to a row: index 5 gives x = -330 + 220 = -110 and y = 0, the second place of the lower
  // row. The grid has eight places; an index of 8 would land on top of index 4.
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
  // A fully transparent image as tall as the row catches the finger, since the visible track is
  // just 26 high and hard to hit.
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
  // The range comes before the value, so the default is not held to the slider's initial limits.
  // The listener is added last, so OnChangeValueRadius cannot run during this setup, before
  // m_SliderRadius is set.
  slider->SetMinValue(Table().brushMin);
  slider->SetMaxValue(Table().brushMax);
  slider->SetValueWithoutNotify(Table().brushDefault);
  slider->onValueChanged.AddPersistentListener(ui, [ui](float) { ui->OnChangeValueRadius(); });
  ui->m_SliderRadius = slider;

  LabelButton(
      "OnClickBtnNext", t, {300, -200}, {330, kButtonHeight}, Colors::Go, "NEXT", ui,
      [ui] { ui->OnClickBtnNext(); }, IconSprite(Icon::Play));

  namespace Ev = Quillmoor::Events;
  // These channels are fetched by key instead of being created here, so the panel raises the same
  // events that others fetch under those keys.
  ui->m_AdsShowRewardedEvent = Game::Shared<Ev::AdsShowRewardedEvent>(Game::Channel::ShowRewarded);
  ui->m_AnalyticsLogEvent = Game::Shared<Ev::StringEvent>(Game::Channel::LogEvent);
  ui->m_UnlockFreeDiy = Game::LevelParts::RemoteEntry("unlock_free_diy");
  return root;
}

// The assembly's title tells the step at hand: first the cover, then the wires.
class AssemblyStepTitle : public Behaviour {
 public:
  Ref<Text> title;

  void LateUpdate() override {
    // The search repeats each frame until a cover is found, so the cover may appear after the
    // panel. Once held, it is not searched for again while the reference stays valid.
    if (cover_.Get() == nullptr) cover_ = GameObject::FindObjectOfType<OpenConnectHand>();
    const OpenConnectHand* cover = cover_.Get();
    Text* t = title.Get();
    if (t == nullptr) return;
    // With no cover in the scene, the title goes straight to the wires, the same as with an open
    // one.
    const char* words = cover != nullptr && !cover->isOpen ? kOpenTheBox : kPlugTheWires;
    // The text is set when the words change, not on each frame.
    if (t->GetText() != words) t->SetText(words);
  }

  static constexpr const char* kOpenTheBox = "Tap the box to open it!";
  static constexpr const char* kPlugTheWires = "Plug each wire in its colour!";

 private:
  Ref<OpenConnectHand> cover_;
};

GameObject* BuildConnectHandUI(Transform* parent) {
  GameObject* root = Ui::Stretched(kConnectHandUI, parent);
  auto* ui = root->AddComponent<ConnectHandUI>();
  Transform* r = root->GetTransform();
  HomeButton(r, ui);
  // The progress: a plug in each wire's colour, then the bar counting the connections.
  ui->m_Process = ProgressBar("m_Process", r, {0, kTopRow - 150}, Colors::Gold);
  Transform* b = ui->m_Process->GetTransform()->GetParent()->GetParent();
  const Color wires[] = {Color::FromHex(0xe8303a), Color::FromHex(0xffcc1f),
                         Color::FromHex(0x2f7fe8)};
  // The dots stand at -290, -266 and -242. Being 34 wide and 24 apart, they overlap by 10 and
  // still end left of the track, which begins at -210.
  for (int i = 0; i < 3; ++i)
    Picture("Plug", b, {-290.0f + 24 * i, 0}, {34, 34}, Ui::Circle(), wires[i]);
  // The title opens with the wires' words, and AssemblyStepTitle swaps them at its next LateUpdate
  // if a closed cover is there. It sits on the root, so it runs with the panel.
  root->AddComponent<AssemblyStepTitle>()->title = Chip(
      "Title", r, {0.5f, 1}, {0, kTopRow - 260}, {640, 76}, AssemblyStepTitle::kPlugTheWires, 38);

  GameObject* nextHolder = Anchored("NextHolder", r, {0.5f, 0}, {0, 330}, {420, kButtonHeight});
  Button* next = LabelButton(
      "btn_Next", nextHolder->GetTransform(), {0, 0}, {420, kButtonHeight}, Colors::Go, "NEXT", ui,
      [ui] { ui->OnClickBtnNext(); }, IconSprite(Icon::Play));
  Pulse(next->GetTransform(), 1.06f, 0.5f);
  next->GetGameObject()->SetActive(false);
  ui->btn_Next = next;
  return root;
}

// A big tile of the route choice: a card with a picture and two lines, the whole a button.
RectTransform* RouteTile(const std::string& name, Transform* parent, Vector2 at, Object* owner,
                         std::function<void()> onClick, const std::string& title,
                         const std::string& line, const Color& color) {
  // BuildChooseMakerUI repeats this size for the guidance's place over the stencil tile, so the
  // two must change together.
  constexpr Vector2 kSize{430, 600};
  GameObject* tile = Ui::Placed(name, parent, at, kSize);
  Transform* t = tile->GetTransform();
  Ui::AddImage(Ui::Placed("Shadow", t, {0, -14}, kSize), Color(0, 0, 0, 0.3f), Rounded(56));
  Image* face = Ui::AddImage(Ui::Stretched("Face", t), Colors::Card, Rounded(56));
  face->SetRaycastTarget(true);
  auto* button = AddButton(tile, owner, std::move(onClick));
  button->SetTargetGraphic(face);
  // The band covers -290 to -90 of a card that runs from -300 to 300. Callers add their pictures
  // to the returned tile, above the band.
  Ui::AddImage(Ui::Placed("Band", t, {0, -190}, {kSize.x, 200}), color, Rounded(56));
  Ui::AddLabel(Ui::Placed("Title", t, {0, -160}, {400, 80}), title, 46, Color::White(), true);
  Ui::AddLabel(Ui::Placed("Line", t, {0, -230}, {400, 60}), line, 32, Color::White());
  return Ui::RectOf(tile);
}

GameObject* BuildChooseMakerUI(Transform* parent) {
  GameObject* root = Ui::Stretched(kChooseMakerUI, parent);
  auto* ui = root->AddComponent<ChooseMakerUI>();
  Transform* r = root->GetTransform();
  HomeButton(r, ui);
  Chip("Title", r, {0.5f, 1}, {0, kTopRow - 150}, {700, 92}, "How will you decorate it?", 44);

  // The stencil's tile, the guidance's place and its pointer all start from kStencilAt, so moving
  // it moves the three together. Tiles 430 wide at 228 either side leave a gap of 26 in the
  // middle.
  constexpr Vector2 kSprayAt{-228, 40}, kStencilAt{228, 40};
  RectTransform* spray = RouteTile(
      "OnClickBtnSticker", r, kSprayAt, ui, [ui] { ui->OnClickBtnSticker(); }, "SPRAY",
      "and stickers", Colors::Ribbon);
  // Paint swatches and a star sticker.
  const auto& paints = Table().paints;
  // Shows up to three swatches, at x of -90, 0 and 90, and fewer when the table is shorter. The
  // sticker below is likewise skipped when there are none, as front() needs one.
  for (size_t i = 0; i < 3 && i < paints.size(); ++i)
    Picture("Swatch", spray, {-90.0f + 90 * i, 120}, {120, 120}, Art::Swatch(paints[i]));
  if (!Table().stickers.empty())
    Picture("Sticker", spray, {70, 20}, {150, 150}, Art::StickerSprite(Table().stickers.front()));

  RectTransform* stencil = RouteTile(
      "OnClickBtnStencil", r, kStencilAt, ui, [ui] { ui->OnClickBtnStencil(); }, "STENCIL",
      "a ready design", Colors::Video);
  // The sample pattern is described here with its own colours, so it does not depend on what the
  // table holds.
  Level::HandType::Stencil flames{"flames", Color::FromHex(0x14123a), Color::FromHex(0xff5a1f),
                                  Color::FromHex(0xffd23f)};
  Picture("Pattern", stencil, {0, 80}, {300, 300},
          Art::SpriteOfTexture(Art::RoundSwatchOf(Level::Art::StencilTexture(flames))));
  ui->m_Stencil = stencil;

  // The guidance: the panel dimmed, the stencil lifted above it, a pointer at it. The dimming
  // takes no taps, so either route stays open.
  GameObject* tutorial = Ui::Stretched("m_Tutorial", r);
  Ui::AddImage(tutorial, Colors::Dim.WithAlpha(0.55f));
  // An empty marker with the tile's own position and size. It comes after the dimming and before
  // the pointer and hint, so whatever is put under it draws above the first and below the others.
  GameObject* place = Ui::Placed("m_Pos", tutorial->GetTransform(), kStencilAt, {430, 600});
  ui->m_Pos = Ui::RectOf(place);
  GameObject* pointer = Pointer("Pointer", tutorial->GetTransform(), 180, 20);
  // The offset takes the pointer to (288, -190), over the lower right part of the stencil tile.
  Ui::RectOf(pointer)->SetAnchoredPosition(kStencilAt + Vector2(60, -230));
  Chip("Hint", tutorial->GetTransform(), {0.5f, 0.5f}, {0, -430}, {760, 92},
       "New here? Try a stencil!", 44);
  tutorial->SetActive(false);
  ui->m_Tutorial = tutorial;
  return root;
}

}  // namespace

// The four panels are registered together, so finding the first stands for them all and a second
// call changes nothing. RegisterWorkshop calls this before it registers the scene, whose builder
// looks the panels up by these same keys to hand them to DIYManager.
void RegisterPanelTemplates() {
  if (Template::Find(kClearUI) != nullptr) return;
  Template::Register(kClearUI, BuildClearUI);
  Template::Register(kConnectHandUI, BuildConnectHandUI);
  Template::Register(kChooseMakerUI, BuildChooseMakerUI);
  Template::Register(kPaintUI, BuildPaintUI);
}

}  // namespace Content::Workshop
