// The decoration's panels: the sticker panel (two rows of stickers with their price badges, the
// chosen sticker's tool on its pad above the tray, Finish), the stencil panel (the hand's
// textures as round swatches, Finish) and the name entry (a text field and OK).
#include "content/game/level_internal.hpp"
#include "content/game/screens/screen_kit.hpp"
#include "content/game/shared_assets.hpp"
#include "content/game/ui_art.hpp"
#include "content/game/workshop/panel_kit.hpp"
#include "content/game/workshop/workshop.hpp"
#include "content/game/workshop/workshop_art.hpp"
#include "content/game/workshop/workshop_data.hpp"
#include "engine/core/core.hpp"
#include "engine/paint/paint.hpp"
#include "engine/ui/ui.hpp"
#include "framework/events/events.hpp"
#include "game/workshop/diy_manager.hpp"
#include "game/workshop/enter_name_ui.hpp"
#include "game/workshop/paint_ui.hpp"
#include "game/workshop/stencil.hpp"
#include "game/workshop/sticker_ui.hpp"

namespace Content::Workshop {

using namespace Engine;
using namespace Content::Game::Screens;
using namespace Panels;
namespace Ui = Content::Game::Ui;

namespace {

constexpr float kItemSize = 140.0f;
// Where the chosen sticker waits to be dragged: above the tray, right of the hand.
constexpr Vector2 kPadAt{300, 800};

Ref<Quillmoor::Events::AdsShowRewardedEvent> Rewarded() {
  return Game::Shared<Quillmoor::Events::AdsShowRewardedEvent>(Game::Channel::ShowRewarded);
}

// The stencil buttons show the hand's own textures, known once the workshop knows its slot.
class StencilFaces : public Behaviour {
 public:
  void Start() override {
    auto* diy = GameObject::FindObjectOfType<DIYManager>();
    const TextureHand* set = diy != nullptr ? diy->TextureSet() : nullptr;
    for (ButtonSticker* b : GetComponentsInChildren<ButtonSticker>(true)) {
      const size_t index = static_cast<size_t>(std::max(0, b->Id - 1));
      const bool has = set != nullptr && index < set->texture2Ds.size();
      // A hand with fewer textures shows fewer buttons.
      b->GetGameObject()->SetActive(has);
      if (!has) continue;
      if (Transform* face = b->GetTransform()->Find("Face"))
        if (auto* image = face->GetGameObject()->GetComponent<Image>())
          image->SetSprite(Art::SpriteOfTexture(Art::RoundSwatchOf(set->texture2Ds[index])));
    }
  }
};

// A sticker's tool on the pad: its picture, the stuck image, and what it sticks with.
void StickerToolFor(Transform* tools, const StickerType& sticker, bool shown) {
  GameObject* go =
      Anchored("Sticker Tool " + std::to_string(sticker.Id), tools, {0.5f, 0}, kPadAt, {190, 190});
  Image* picture = Ui::AddImage(go, Color::White(), Art::StickerSprite(sticker));
  picture->SetRaycastTarget(true);
  auto* painter = go->AddComponent<DecalPainter>();
  painter->decal = Art::StickerImage(sticker);
  painter->color = Color::White();
  painter->radius = Table().stickerRadius;
  painter->layerMask = LayerMask::Of(kPaintableLayer);
  go->AddComponent<StickerTool>()->m_Painter = painter;
  go->SetActive(shown);
}

GameObject* BuildStickerUI(Transform* parent) {
  GameObject* root = Ui::Stretched(kStickerUI, parent);
  auto* ui = root->AddComponent<StickerUI>();
  Transform* r = root->GetTransform();
  HomeButton(r, ui);
  Chip("Title", r, {0.5f, 1}, {0, kTopRow - 150}, {600, 92}, "Add stickers!", 46);
  Chip("Hint", r, {0.5f, 1}, {0, kTopRow - 250}, {700, 70}, "Drag a sticker onto your claw", 34);

  // The tray is the row: it goes with the stickers when the name entry opens.
  GameObject* row = Tray(r, 640);
  row->SetName("chooseStickerUI");
  Transform* t = row->GetTransform();
  ui->chooseStickerUI = row;
  // The pad the chosen sticker waits on, under the tools.
  GameObject* pad = Anchored("Pad", r, {0.5f, 0}, kPadAt, {220, 220});
  Ui::AddImage(pad, Colors::HudChip, Ui::Circle());
  GameObject* tools = Ui::Stretched("tools", r);
  ui->tools = tools;
  const auto& stickers = Table().stickers;
  for (size_t i = 0; i < stickers.size(); ++i) {
    const float x = -375.0f + 150.0f * static_cast<float>(i % 6);
    const float y = i < 6 ? 205.0f : 45.0f;
    ButtonSticker* item =
        ItemButton("Sticker " + std::to_string(stickers[i].Id), row->GetTransform(), stickers[i].Id,
                   Art::StickerSprite(stickers[i]), {x, y}, kItemSize);
    StickerToolFor(tools->GetTransform(), stickers[i], i == 0);
    item->m_Target = tools->GetTransform()->GetChild(static_cast<int>(i))->GetGameObject();
    item->m_Select->SetActive(i == 0);
  }
  Chip("Pinch", t, {0.5f, 0.5f}, {-190, -200}, {420, 80}, "Pinch to zoom", 34);
  Button* finish = LabelButton(
      "btn_Finish", t, {235, -200}, {400, kButtonHeight}, Colors::Go, "FINISH", ui,
      [ui] { ui->OnClickBtnFinish(); }, IconSprite(Icon::Check));
  ui->btn_Finish = finish;

  namespace Ev = Quillmoor::Events;
  ui->m_AdsShowRewardedEvent = Rewarded();
  ui->m_AnalyticsLogEvent = Game::Shared<Ev::StringEvent>(Game::Channel::LogEvent);
  ui->m_UnlockFreeDiy = Game::LevelParts::RemoteEntry("unlock_free_diy");
  return root;
}

GameObject* BuildStencilUI(Transform* parent) {
  GameObject* root = Ui::Stretched(kStencilUI, parent);
  auto* ui = root->AddComponent<StencilUI>();
  Transform* r = root->GetTransform();
  HomeButton(r, ui);
  Chip("Title", r, {0.5f, 1}, {0, kTopRow - 150}, {600, 92}, "Pick a stencil!", 46);

  // Above the bottom banner, which the route choice asked for and this panel keeps.
  GameObject* row = Tray(r, 470, kAboveBottomBanner);
  row->SetName("chooseStencilUI");
  Transform* t = row->GetTransform();
  row->AddComponent<StencilFaces>();
  ui->chooseStencilUI = row;
  // As many buttons as the hand with the most textures has; each hand shows its own.
  size_t most = 0;
  for (const auto& hand : Level::Hands())
    most = std::max(most, hand.stencils.size());
  for (size_t i = 0; i < most; ++i) {
    const int id = static_cast<int>(i) + 1;
    const float x = -375.0f + 150.0f * static_cast<float>(i % 6);
    const float y = 110.0f - 150.0f * static_cast<float>(i / 6);
    ButtonSticker* item = ItemButton("Stencil " + std::to_string(id), row->GetTransform(), id,
                                     Ui::Circle(), {x, y}, kItemSize);
    // Here the mark says "yours now": a tick at the corner.
    auto* mark = static_cast<RectTransform*>(item->m_Select->GetTransform());
    mark->SetSizeDelta({60, 60});
    mark->SetAnchoredPosition({-kItemSize * 0.34f, kItemSize * 0.34f});
    mark->SetAsLastSibling();
    item->m_Select->GetComponent<Image>()->SetColor(Colors::Go);
    Picture("Tick", mark, {0, 0}, {40, 40}, IconSprite(Icon::Check));
  }
  Button* finish = LabelButton(
      "btn_Finish", t, {0, -120}, {420, kButtonHeight}, Colors::Go, "FINISH", ui,
      [ui] { ui->OnClickBtnFinish(); }, IconSprite(Icon::Check));
  ui->btn_Finish = finish;
  ui->m_PaintStencil = Template::Find(kPaintStencil);
  ui->m_AdsShowRewardedEvent = Rewarded();
  return root;
}

GameObject* BuildEnterNameUI(Transform* parent) {
  GameObject* root = PopupRoot(kEnterNameUI, parent);
  auto* ui = root->AddComponent<EnterNameUI>();
  // In the upper half: a phone's keyboard covers the lower one.
  GameObject* card = Card("Card", root->GetTransform(), {0, 250}, {880, 580});
  Transform* c = card->GetTransform();
  Ribbon(c, 580, "Name your claw!");
  Label("Line", c, {0, 150}, {760, 70}, "It will carry this name into every level", 34,
        Colors::InkSoft);

  Ui::AddImage(Ui::Placed("Edge", c, {0, 20}, {732, 152}), Colors::Ribbon, Rounded(46));
  GameObject* box = Ui::Placed("InputField", c, {0, 20}, {720, 140});
  Image* back = Ui::AddImage(box, Color::White(), Rounded(40));
  back->SetRaycastTarget(true);
  Text* text = Ui::AddLabel(Ui::Placed("Text", box->GetTransform(), {0, 0}, {660, 120}), "", 58,
                            Colors::Ink, true);
  Text* hint = Ui::AddLabel(Ui::Placed("Placeholder", box->GetTransform(), {0, 0}, {660, 120}),
                            "Tap here to type", 46, Colors::Quiet);
  auto* field = box->AddComponent<InputField>();
  field->SetTextComponent(text);
  field->SetPlaceholder(hint);
  field->SetCharacterLimit(14);
  field->SetCharacterFilter(Ui::IsNameCharacter);  // Whatever it takes, the fonts can draw.
  field->SetTargetGraphic(back);
  field->onValueChanged.AddPersistentListener(
      ui, [ui](const std::string& name) { ui->SetNameHand(name); });

  ui->btn_Submit = LabelButton(
      "btn_Submit", c, {0, -175}, {420, kButtonHeight}, Colors::Go, "OK", ui, [] {},
      IconSprite(Icon::Check));
  return root;
}

}  // namespace

void RegisterDecorPanelTemplates() {
  if (Template::Find(kStickerUI) != nullptr) return;
  Template::Register(kStickerUI, BuildStickerUI);
  Template::Register(kStencilUI, BuildStencilUI);
  Template::Register(kEnterNameUI, BuildEnterNameUI);
}

}  // namespace Content::Workshop
