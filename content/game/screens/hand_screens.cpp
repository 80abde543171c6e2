// The hand screens' templates: the inventory popup (the turning preview of the selected slot,
// play / edit / copy, six slots to a page), one slot's entry, the rename popup, the shop popup
// (the turning stand, the price or the padlock with its level, four hands to a page) and one
// shop item.
#include <string>

#include "content/game/hand_previews.hpp"
#include "content/game/screens/screen_kit.hpp"
#include "content/game/screens/screens.hpp"
#include "content/game/shared_assets.hpp"
#include "engine/core/core.hpp"
#include "engine/ui/ui.hpp"
#include "framework/events/events.hpp"
#include "game/screens/inventory.hpp"
#include "game/screens/screen_common.hpp"
#include "game/screens/shop.hpp"

namespace Content::Game::Screens {

using namespace Engine;

namespace {

// Builds the node trees for the hand popups and their list entries, and registers each builder
// under a template key. A builder lays out its nodes and stores the parts that change later in
// fields of the screen component on the root, while taps go back the other way through small
// lambdas that call that component's methods. Parts that depend on the player's hands start
// hidden, blank or with a stand-by text for the component to fill in. The inventory and shop
// builders look up their entry templates by key, so those keys must be registered before either
// popup is built.
constexpr float kButtonHeight = 150.0f;
// Child positions are offsets from the card's centre, so y runs from -800 to 800. A 132-high
// button at -732 ends at -798, just inside the bottom edge.
const Vector2 kCardSize{960, 1600};
// Low enough on the screen that the corner counter above it stays clear.
const Vector2 kCardAt{0, -120};
// One inventory entry, and the gap between entries; three to a row, two rows to a page.
const Vector2 kEntrySize{280, 280};
// Leaves room for what reaches past an entry: the gold frame by 11 on each side, and the pencil's
// tap area by 14 on the right and 18 at the top.
constexpr float kEntryGap = 24.0f;
// One shop item; four to a page.
const Vector2 kItemSize{210, 260};
// A selected item's frame reaches 10 into this gap, which leaves 6 before the next item.
constexpr float kItemGap = 16.0f;

// A picture of what a stand's camera draws, on a soft round glow.
GameObject* StandPicture(const std::string& name, Transform* parent, Vector2 position, float size,
                         Previews::Stand stand, const Color& glow) {
  // The glow is a sibling made before the picture, so it draws behind it. Only the picture is
  // returned, so hiding that leaves the glow on the card.
  Picture(name + "Glow", parent, position, {size * 0.9f, size * 0.9f}, Ui::Circle(), glow);
  GameObject* go = Ui::Placed(name, parent, position, {size, size});
  auto* picture = go->AddComponent<RawImage>();
  picture->SetTexture(Previews::StandTexture(stand));
  // The picture is for show and must not catch taps.
  picture->SetRaycastTarget(false);
  return go;
}

// The popup's balance: the corner counter's chip, standing over the home's own.
Text* Balance(GameObject* popup) {
  // CornerChip hands back its panel switched off so that listeners can be added first. None are
  // added here, so the panel is switched on at once, and the label reads "0" until the screen
  // writes the balance to the returned text.
  Text* balance = nullptr;
  CornerChip(Ui::SafeNode("SafeArea", popup->GetTransform()), &balance)->SetActive(true);
  return balance;
}

// A list window of `size` that shows what lies inside it and clips the rest (the pages beyond).
Transform* Window(Transform* parent, Vector2 position, Vector2 size) {
  GameObject* window = Ui::Placed("Window", parent, position, size);
  // The mask clips only what is parented under this node, so a list has to be built inside the
  // returned transform.
  window->AddComponent<RectMask2D>();
  return window->GetTransform();
}

// A button with a label over a price: a coin and the amount (or "Free"); returns the amount.
Text* PricedButton(const std::string& name, Transform* parent, Vector2 position, Vector2 size,
                   const Color& color, const std::string& label, const std::string& price,
                   Object* owner, std::function<void()> onClick) {
  Button* button =
      LabelButton(name, parent, position, size, color, label, owner, std::move(onClick));
  Transform* t = button->GetTransform();
  // Makes room for the price by moving the button's own label up 30 and shrinking its box and
  // font. The label is found by its node name; without a child called "Label" this step is skipped
  // and the text stays where LabelButton put it.
  if (Transform* text = t->Find("Label")) {
    Ui::RectOf(text->GetGameObject())->SetAnchoredPosition({0, 30});
    Ui::RectOf(text->GetGameObject())->SetSizeDelta({size.x - 20, 70});
    text->GetGameObject()->GetComponent<Text>()->SetFontSize(54);
  }
  GameObject* chip = Ui::Placed("Price", t, {0, -42}, {size.x - 60, 58});
  Ui::AddImage(chip, Color(0, 0, 0, 0.22f), Rounded(29));
  Picture("Coin", chip->GetTransform(), {-62, 0}, {46, 46}, CoinSprite());
  return Ui::AddLabel(Ui::Placed("Amount", chip->GetTransform(), {22, 0}, {130, 56}), price, 40,
                      Color::White(), true);
}

// ---------------------------------------------------------------------------------------------
// The inventory.

GameObject* BuildHandEntry(Transform* parent) {
  GameObject* root = Ui::Placed(kHandInventoryUI, parent, {0, 0}, kEntrySize);
  Transform* r = root->GetTransform();
  auto* entry = root->AddComponent<HandInventoryUI>();
  // Made before the face so that it lies behind it. At 302 by 302 against the entry's 280, only an
  // 11-wide gold rim shows when it is switched on.
  GameObject* select = Ui::Placed("img_Select", r, {0, 0}, kEntrySize + Vector2(22, 22));
  entry->img_Select = Ui::AddImage(select, Colors::Gold, Rounded(48));
  select->SetActive(false);
  Image* face = Ui::AddImage(Ui::Stretched("Face", r), Color::FromHex(0xe9e4ff), Rounded(44));
  face->SetRaycastTarget(true);
  // The button sits on the root and the face is its graphic, so the whole tile is the target. The
  // handler is empty, so this builder gives the tap no action of its own.
  AddButton(root, entry, [] {})->SetTargetGraphic(face);
  // No sprite yet: the picture depends on the hand that the entry is filled with.
  entry->img_AvatarHand = Picture("img_AvatarHand", r, {0, 26}, {196, 196}, nullptr);
  entry->txt_NameHand =
      Ui::AddLabel(Ui::Placed("txt_NameHand", r, {0, -108}, {260, 56}), "", 38, Colors::Ink, true);
  entry->btn_EditNameHand =
      IconButton("btn_EditNameHand", r, {88, 92}, 132, Colors::Ribbon, Icon::Pencil, entry,
                 [entry] { entry->OnClickBtnEditNameHand(); });
  // The pencil is a badge in the corner: its picture is smaller than its target, which an
  // invisible image keeps thumb-sized.
  for (const char* part : {"Shadow", "Face", "Icon"})
    if (Transform* p = entry->btn_EditNameHand->GetTransform()->Find(part))
      p->SetLocalScale(Vector3::One() * 0.62f);
  // This image is on the button node itself, which is not scaled, so the target stays 132 wide
  // while the pencil's parts shrink to about 82 (132 * 0.62).
  Ui::AddImage(entry->btn_EditNameHand->GetGameObject(), Color(1, 1, 1, 0))->SetRaycastTarget(true);
  return root;
}

GameObject* BuildInventory(Transform* parent) {
  GameObject* root = PopupRoot(kInventoryUI, parent);
  auto* ui = root->AddComponent<InventoryUI>();
  ui->m_HandEventoryUI = Template::Find(kHandInventoryUI);
  Transform* c = Card("Card", root->GetTransform(), kCardAt, kCardSize)->GetTransform();
  Ribbon(c, kCardSize.y, "My Hands");
  // Added after the card, so the counter draws over it where the two meet.
  ui->txt_Coin = Balance(root);
  CloseButton("OnClickBtnBack", c, kCardSize, ui, [ui] { ui->OnClickBtnBack(); });

  ui->img_RenderHand = StandPicture("img_RenderHand", c, {0, 450}, 540, Previews::Stand::Inventory,
                                    Color::FromHex(0xe2dcff));
  ui->img_RenderHand->SetActive(false);

  LabelButton("OnClickBtnSelect", c, {-310, 70}, {290, 170}, Colors::Go, "Play", ui,
              [ui] { ui->OnClickBtnSelect(); });
  // The amount is kept because the screen can change the edit price. The three buttons are 290
  // wide and 310 apart, which leaves gaps of 20 between them.
  ui->txt_CoinEdit = PricedButton("OnClickBtnEdit", c, {0, 70}, {290, 170}, Colors::Ribbon, "Edit",
                                  "Free", ui, [ui] { ui->OnClickBtnEdit(); });
  // PricedButton returns the amount, not the button, so the button is found again by name. This
  // string must match the name passed above, or Find gives null and the call on it crashes.
  ui->edit = c->Find("OnClickBtnEdit")->GetGameObject();
  // The returned amount is dropped: the copy price is a constant, written once here.
  PricedButton("OnClickBtnDuplicate", c, {310, 70}, {290, 170}, Colors::Win, "Copy",
               ::Screens::CoinText(InventoryUI::kCopyPrice), ui,
               [ui] { ui->OnClickBtnDuplicate(); });

  // One page is 3 * 280 + 2 * 24 = 888 wide and 2 * 280 + 24 = 584 high.
  const float listWidth = kEntrySize.x * 3 + kEntryGap * 2;
  const float listHeight = kEntrySize.y * 2 + kEntryGap;
  // The extra 24 is a margin of 12 on each side, so the mask does not cut the 11-wide selection
  // rim of the outer entries.
  Transform* window = Window(c, {0, -360}, {listWidth + 24, listHeight + 24});
  GameObject* layout = Ui::Node("m_Layout", window);
  RectTransform* rt = Ui::RectOf(layout);
  // Anchor and pivot are both at the top middle, so the first row stays under the window's top
  // edge. Rows after the second fall below the window and are clipped.
  rt->SetAnchors({0.5f, 1}, {0.5f, 1});
  rt->SetPivot({0.5f, 1});
  rt->SetSizeDelta({listWidth, listHeight});
  rt->SetAnchoredPosition({0, -12});
  auto* grid = layout->AddComponent<GridLayoutGroup>();
  grid->SetCellSize(kEntrySize);
  grid->SetSpacing({kEntryGap, kEntryGap});
  grid->SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount);
  // Must agree with the 3 in listWidth, or the columns no longer fill the window.
  grid->SetConstraintCount(3);
  ui->m_Layout = layout->GetTransform();

  Button* next = LabelButton(
      "btn_Next", c, {0, -732}, {380, 132}, Colors::Quiet, "More", ui,
      [ui] { ui->OnClickBtnNext(); }, IconSprite(Icon::Arrow));
  // Hidden at first; the screen gets the node through btn_Next to show it when needed.
  next->GetGameObject()->SetActive(false);
  ui->btn_Next = next->GetGameObject();
  return root;
}

GameObject* BuildRename(Transform* parent) {
  GameObject* root = PopupRoot(kRenameHandUI, parent);
  auto* ui = root->AddComponent<RenameHandUI>();
  const Vector2 size{900, 720};
  // High on the screen, clear of a phone's keyboard.
  Transform* c = Card("Card", root->GetTransform(), {0, 300}, size)->GetTransform();
  Ribbon(c, size.y, "Rename");
  Label("Ask", c, {0, 170}, {800, 70}, "What is this hand called?", 44, Colors::InkSoft, true);
  GameObject* field = Ui::Placed("if_EditNameHand", c, {0, 40}, {760, 150});
  Ui::AddImage(field, Color::FromHex(0xe9e4ff), Rounded(40))->SetRaycastTarget(true);
  auto* input = field->AddComponent<InputField>();
  // The typed text and the placeholder share the same 700 by 130 box, so the words do not jump
  // when typing starts.
  input->SetTextComponent(Ui::AddLabel(
      Ui::Placed("Text", field->GetTransform(), {0, 0}, {700, 130}), "", 60, Colors::Ink, true));
  input->SetPlaceholder(
      Ui::AddLabel(Ui::Placed("Placeholder", field->GetTransform(), {0, 0}, {700, 130}),
                   "Name your hand", 52, Colors::Quiet));
  input->SetCharacterLimit(16);
  // Passes on the text at each change, so the component has the current name before OK is tapped.
  input->onValueChanged.AddPersistentListener(
      ui, [ui](const std::string& text) { ui->GetNameHand(text); });
  ui->if_EditNameHand = input;
  ui->btn_Submit = LabelButton(
      "btn_Submit", c, {0, -170}, {460, kButtonHeight}, Colors::Go, "OK", ui,
      [ui] { ui->OnClickBtnSubmit(); }, IconSprite(Icon::Check));
  CloseButton("OnClickBtnClose", c, size, ui, [ui] { ui->OnClickBtnClose(); });
  return root;
}

// ---------------------------------------------------------------------------------------------
// The shop.

GameObject* BuildHandItem(Transform* parent) {
  GameObject* root = Ui::Placed(kHandUI, parent, {0, 0}, kItemSize);
  Transform* r = root->GetTransform();
  auto* item = root->AddComponent<HandUI>();
  // 10 larger than the item on each side and behind its face, so it shows as a thin gold rim.
  GameObject* select = Ui::Placed("m_Select", r, {0, 0}, kItemSize + Vector2(20, 20));
  Ui::AddImage(select, Colors::Gold, Rounded(44));
  select->SetActive(false);
  item->m_Select = select;
  Image* face = Ui::AddImage(Ui::Stretched("Face", r), Color::FromHex(0xe9e4ff), Rounded(40));
  face->SetRaycastTarget(true);
  item->btn_Select = AddButton(root, item, [] {});
  item->btn_Select->SetTargetGraphic(face);
  item->img_Avatar = Picture("img_Avatar", r, {0, 10}, {180, 180}, nullptr);
  // Over a locked item: a dark veil with the padlock and the level, taking its taps.
  GameObject* lock = Ui::Stretched("m_Lock", r);
  Image* veil = Ui::AddImage(lock, Color(0.08f, 0.06f, 0.22f, 0.62f), Rounded(40));
  veil->SetRaycastTarget(true);
  // A second button, apart from btn_Select, so a tap on a locked item can be told from a tap on an
  // open one. The veil covers the whole item and is made last, so while it is active it gets the
  // tap first.
  item->btn_Lock = AddButton(lock, item, [] {});
  item->btn_Lock->SetTargetGraphic(veil);
  Picture("Padlock", lock->GetTransform(), {0, 24}, {96, 96}, IconSprite(Icon::Lock), Colors::Gold);
  item->txt_Lock = Ui::AddLabel(Ui::Placed("txt_Lock", lock->GetTransform(), {0, -78}, {190, 56}),
                                "", 40, Color::White(), true);
  lock->SetActive(false);
  item->m_Lock = lock;
  return root;
}

GameObject* BuildShop(Transform* parent) {
  GameObject* root = PopupRoot(kShopUI, parent);
  auto* ui = root->AddComponent<ShopUI>();
  ui->m_HandUI = Template::Find(kHandUI);
  ui->m_AnalyticsLogEvent = Shared<Quillmoor::Events::StringEvent>(Channel::LogEvent);
  Transform* c = Card("Card", root->GetTransform(), kCardAt, kCardSize)->GetTransform();
  Ribbon(c, kCardSize.y, "Shop", Colors::Win);
  ui->txt_Coin = Balance(root);
  CloseButton("OnClickBtnBack", c, kCardSize, ui, [ui] { ui->OnClickBtnBack(); });

  ui->m_AvatarHand = StandPicture("m_AvatarHand", c, {0, 410}, 620, Previews::Stand::Shop,
                                  Color::FromHex(0xfff0b3));
  ui->m_AvatarHand->SetActive(false);

  // Under the stand: the price, the padlock with the level, or the word that it is yours.
  GameObject* owned = Ui::Placed("m_Owned", c, {0, -40}, {440, 120});
  Ui::AddImage(owned, Colors::Go.WithAlpha(0.18f), Rounded(60));
  Picture("Tick", owned->GetTransform(), {-120, 0}, {80, 80}, IconSprite(Icon::Check), Colors::Go);
  Label("Label", owned->GetTransform(), {40, 0}, {260, 100}, "Owned", 60, Colors::Go, true);
  // This badge, the buy button and the lock note all sit at {0, -40} and all start hidden. The
  // screen holds a reference to each, and two shown at once would overlap.
  owned->SetActive(false);
  ui->m_Owned = owned;
  // The button's label is the price itself. LabelButton hands that text back through its last
  // argument, so it can be stored only after the call; "500" just stands there until the screen
  // sets a price.
  Text* price = nullptr;
  Button* buy = LabelButton(
      "btn_Price", c, {0, -40}, {460, 170}, Colors::Go, "500", ui, [ui] { ui->OnClickBtnBuy(); },
      CoinSprite(), &price);
  buy->GetGameObject()->SetActive(false);
  ui->btn_Price = buy->GetGameObject();
  ui->txt_Price = price;
  GameObject* lock = Ui::Placed("m_LockHand", c, {0, -40}, {560, 150});
  Ui::AddImage(lock, Colors::HudChip.WithAlpha(0.9f), Rounded(75));
  Picture("Padlock", lock->GetTransform(), {-190, 0}, {100, 100}, IconSprite(Icon::Lock),
          Colors::Gold);
  Label("Note", lock->GetTransform(), {40, 34}, {340, 56}, "Unlocks at", 38, Color::White());
  ui->txt_Lock = Ui::AddLabel(Ui::Placed("txt_Lock", lock->GetTransform(), {40, -26}, {340, 86}),
                              "", 56, Colors::Gold, true);
  lock->SetActive(false);
  ui->m_LockHand = lock;

  // 4 * 210 + 3 * 16 = 888. The window adds 12 at each side and 14 above and below, enough for the
  // 10-wide selection rim.
  const float listWidth = kItemSize.x * 4 + kItemGap * 3;
  Transform* window = Window(c, {0, -400}, {listWidth + 24, kItemSize.y + 28});
  GameObject* content = Ui::Node("m_Content", window);
  RectTransform* rt = Ui::RectOf(content);
  // Anchored and pivoted at the left, so the row starts at the window's left margin and items past
  // the fourth run off to the right, where the mask hides them.
  rt->SetAnchors({0, 0.5f}, {0, 0.5f});
  rt->SetPivot({0, 0.5f});
  rt->SetSizeDelta({listWidth, kItemSize.y});
  rt->SetAnchoredPosition({12, 0});
  auto* row = content->AddComponent<HorizontalLayoutGroup>();
  row->SetSpacing(kItemGap);
  row->SetChildAlignment(TextAnchor::MiddleLeft);
  // With expansion on, a row of two or three items would be spread over the full width instead of
  // keeping the fixed gap.
  row->SetChildForceExpandWidth(false);
  row->SetChildForceExpandHeight(false);
  ui->m_Content = content->GetTransform();

  // Unlike the inventory's, this button is neither hidden nor handed to the screen, so it shows
  // from the start.
  LabelButton(
      "OnClickBtnNext", c, {0, -680}, {380, 132}, Colors::Quiet, "More", ui,
      [ui] { ui->OnClickBtnNext(); }, IconSprite(Icon::Arrow));
  return root;
}

}  // namespace

void RegisterHandScreens() {
  // One key stands for all five, since they are registered together; a second call does nothing.
  if (Template::Find(kInventoryUI) != nullptr) return;
  // Each entry goes in before the popup that looks it up, so the popup's builder finds it whenever
  // it runs. Keep that order when adding screens.
  Template::Register(kHandInventoryUI, BuildHandEntry);
  Template::Register(kInventoryUI, BuildInventory);
  Template::Register(kRenameHandUI, BuildRename);
  Template::Register(kHandUI, BuildHandItem);
  Template::Register(kShopUI, BuildShop);
}

}  // namespace Content::Game::Screens
