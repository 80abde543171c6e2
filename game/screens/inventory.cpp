// The hand inventory, its entries and the rename popup.
#include "game/screens/inventory.hpp"

#include <utility>

#include "engine/core/log.hpp"
#include "framework/utils/extensions.hpp"
#include "game/level/game_manager.hpp"
#include "game/level/ui_manager.hpp"
#include "game/save/game_data.hpp"
#include "game/screens/screen_common.hpp"

using Engine::Ref;
using Screens::SetActive;
using Screens::SetText;

namespace {

// The save record's entry for a slot shown by the screens (the same object, or an equal pair).
std::shared_ptr<DataLocal::DataSlotHand> SavedSlot(int id, int paintId) {
  // Returns null when SlotIndex finds no such pair, so callers test the result before writing
  // through it.
  DataLocal::GameDataLocal& d = Screens::Save();
  const int index = Screens::SlotIndex(d, id, paintId);
  return index >= 0 ? d.SlotHands[static_cast<size_t>(index)] : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// HandInventoryUI

void HandInventoryUI::Initialized(std::shared_ptr<DataLocal::DataSlotHand> dataSlot,
                                  std::shared_ptr<Engine::Sprite> avatar) {
  // A null slot is accepted: the entry then has an empty name, and its rename button does nothing.
  m_Data = std::move(dataSlot);
  if (img_Select) img_Select->GetGameObject()->SetActive(false);
  SetText(txt_NameHand, m_Data ? m_Data->NameHand : std::string());
  if (img_AvatarHand) img_AvatarHand->SetSprite(std::move(avatar));
}

void HandInventoryUI::ActiveSelect(bool isActive) {
  if (img_Select) img_Select->GetGameObject()->SetActive(isActive);
}

// The edit button is only made unclickable, and nothing in this class turns it back on, so
// renaming stays off for the life of the entry.
void HandInventoryUI::SetTutorial() {
  if (btn_EditNameHand) btn_EditNameHand->SetInteractable(false);
}

// The rename is written to the save record's own entry, looked up again by Id and PaintID, because
// m_Data may be a separate object with the same pair. Without a saved entry or a UI controller
// above this one, no popup opens.
void HandInventoryUI::OnClickBtnEditNameHand() {
  if (!m_Data) return;
  const std::shared_ptr<DataLocal::DataSlotHand> slot = SavedSlot(m_Data->Id, m_Data->PaintID);
  if (!slot) {
    Engine::Log::Warning("The entry of hand " + std::to_string(m_Data->Id) + " copy " +
                         std::to_string(m_Data->PaintID) + " has no slot in the save record");
    return;
  }
  Velora::UIManager* ui = Screens::ControllerAbove(this);
  if (ui == nullptr) return;
  // The rename popup can outlast this entry. The shared slot keeps the new name valid in that
  // case, while the checked reference skips the label.
  Ref<HandInventoryUI> self = this;
  ui->OpenPopUpRenameUI(slot->NameHand, [self, slot](std::string name) {
    slot->NameHand = name;
    if (self) SetText(self->txt_NameHand, name);
  });
}

// ---------------------------------------------------------------------------------------------
// InventoryUI

void InventoryUI::OnDestroy() {
  // The preview goes with the popup: its camera stops drawing an empty stand.
  if (Velora::GameManager* gm = Velora::GameManager::instance.Get())
    gm->InstantiateHandEventory(nullptr);
}

void InventoryUI::ShowCoin() {
  SetText(txt_Coin, Screens::CoinText(Screens::Save().Coin));
}

// The list is read from the layout on each call, so it follows the current sibling order, which
// OnClickBtnNext changes. Don't keep the result across a move or an added entry.
std::vector<HandInventoryUI*> InventoryUI::Entries() const {
  return Screens::ListedUnder<HandInventoryUI>(m_Layout.Get());
}

Engine::Button* InventoryUI::TutorialEditButton() const {
  return edit ? edit->GetComponentInChildren<Engine::Button>(true) : nullptr;
}

// Six entries fit on one page and hide the button; a seventh shows it. Call this again after the
// number of entries changes.
void InventoryUI::ShowPageButton() {
  SetActive(btn_Next, static_cast<int>(Entries().size()) > kEntriesPerPage);
}

// The configuration is stored first because AddEntry takes the avatars from it. The list is then
// emptied, so calling this again does not show a slot twice.
void InventoryUI::Initialized(ConfigHands* handConfig, int32_t slotActive) {
  m_ConfigHands = handConfig;
  ShowCoin();
  if (Engine::Transform* layout = m_Layout.Get()) Quillmoor::Utils::Extensions::Clear(layout);
  const auto& slots = Screens::Save().SlotHands;
  // `slotActive` is compared with the index in the save record, where skipped null slots still
  // count, and not with the position in the visible list. If it matches no listed slot, nothing is
  // selected and IdSelect and IdPaint keep their values.
  for (size_t i = 0; i < slots.size(); ++i) {
    if (!slots[i]) continue;
    HandInventoryUI* entry = AddEntry(slots[i]);
    if (entry != nullptr && static_cast<int32_t>(i) == slotActive) Select(entry, false);
  }
  ShowPageButton();
}

// `slot` must not be null, as its numbers are read for the object's name. Returns null when no
// usable entry could be made.
HandInventoryUI* InventoryUI::AddEntry(std::shared_ptr<DataLocal::DataSlotHand> slot) {
  if (!m_HandEventoryUI || !m_Layout) {
    Engine::Log::Error("The inventory has no entry template or list to show its slots in");
    return nullptr;
  }
  Engine::GameObject* go = m_HandEventoryUI->Instantiate(m_Layout.Get());
  auto* entry = go != nullptr ? go->GetComponent<HandInventoryUI>() : nullptr;
  if (entry == nullptr) {
    Engine::Log::Error("The inventory's entry template makes no HandInventoryUI");
    // The object was already placed in the layout, so it is removed again rather than left as a
    // blank item.
    if (go != nullptr) Engine::Object::Destroy(go);
    return nullptr;
  }
  // Named by the slot, so scripts and people can find it.
  go->SetName("Slot " + std::to_string(slot->Id) + "_" + std::to_string(slot->PaintID));
  ConfigHands* hands = m_ConfigHands.Get();
  // A hand missing from the configuration is still listed, with a null avatar.
  const DataHandConfig* config = hands != nullptr ? hands->Find(slot->Id) : nullptr;
  entry->Initialized(slot, config != nullptr ? config->Avatar : nullptr);
  if (Engine::Button* button = entry->Button()) {
    // The listener holds checked references, so a click that arrives after the popup or the entry
    // has gone does nothing.
    Ref<InventoryUI> self = this;
    Ref<HandInventoryUI> chosen = entry;
    button->onClick.AddListener(this, [self, chosen] {
      if (self && chosen) self->Select(chosen.Get(), true);
    });
  }
  return entry;
}

// `entry` must be non-null and hold a slot. Clearing every mark before setting one keeps a single
// entry selected, whichever was selected before.
void InventoryUI::Select(HandInventoryUI* entry, bool withSound) {
  if (withSound) Screens::PostClickSound();
  for (HandInventoryUI* e : Entries())
    e->ActiveSelect(false);
  entry->ActiveSelect(true);
  SetActive(img_RenderHand, true);
  const std::shared_ptr<DataLocal::DataSlotHand>& slot = entry->DataSlot();
  if (Velora::GameManager* gm = Velora::GameManager::instance.Get())
    gm->InstantiateHandEventory(slot);
  SetActive(edit, slot->Id != kUneditableHand);
  // The selection is kept as this pair of numbers, not as a pointer. The select, edit and
  // duplicate buttons look the slot up in the save record from it.
  IdSelect = slot->Id;
  IdPaint = slot->PaintID;
  SetText(txt_CoinEdit, slot->IsFreeEdit ? "Free" : Screens::CoinText(kEditPrice));
}

void InventoryUI::OnClickBtnSelect() {
  Screens::PostClickSound();
  DataLocal::GameDataLocal& d = Screens::Save();
  // If the pair is no longer in the save record, the previous IndexSlot stays and the home hand is
  // updated with that.
  if (const int index = Screens::SlotIndex(d, IdSelect, IdPaint); index >= 0) d.IndexSlot = index;
  if (Velora::GameManager* gm = Velora::GameManager::instance.Get())
    gm->UpdateHandHome(d.IndexSlot);
  Close();
}

// A balance equal to the price is enough: 200 coins pay for a 200 edit and leave 0, while 199 lead
// to the offer. In the paying branch the coins are taken and the change is announced before `then`
// runs. With too few coins and no UI controller, nothing is paid and `then` does not run.
void InventoryUI::PayOrOffer(float price, std::function<void()> then) {
  DataLocal::GameDataLocal& d = Screens::Save();
  if (d.Coin < price) {
    if (Velora::UIManager* ui = Screens::ControllerAbove(this))
      ui->OpenPopUpBonusCoin(price, std::move(then));
    return;
  }
  d.Coin -= price;
  ShowCoin();
  Screens::Post(EventID::OnChangeCoin);
  then();
}

void InventoryUI::OnClickBtnEdit() {
  Screens::PostClickSound();
  // The slot is resolved before any payment, so a missing one costs nothing.
  std::shared_ptr<DataLocal::DataSlotHand> slot = SavedSlot(IdSelect, IdPaint);
  if (!slot) {
    Engine::Log::Warning("Edit: no slot of hand " + std::to_string(IdSelect) + " copy " +
                         std::to_string(IdPaint) + " in the save record");
    return;
  }
  Ref<InventoryUI> self = this;
  // This may run much later, after a video, so the game manager is fetched at that point and the
  // popup is checked before closing. The slot is handed over before the workshop scene starts
  // loading.
  auto toWorkshop = [self, slot] {
    Velora::GameManager* gm = Velora::GameManager::instance.Get();
    if (gm == nullptr || !gm->UIManager) {
      Engine::Log::Error("The workshop cannot open: there is no game manager");
      return;
    }
    gm->SetSlotHandEdit(slot);
    gm->UIManager->LoadingScene("Paint");
    if (self) self->Close();
  };
  if (slot->IsFreeEdit)
    toWorkshop();
  else
    PayOrOffer(kEditPrice, toWorkshop);
}

void InventoryUI::OnClickBtnDuplicate() {
  Screens::PostClickSound();
  Ref<InventoryUI> self = this;
  PayOrOffer(kCopyPrice, [self] {
    if (self) self->AddCopy();
  });
}

void InventoryUI::AddCopy() {
  DataLocal::GameDataLocal& d = Screens::Save();
  const std::shared_ptr<DataLocal::DataSlotHand> source = SavedSlot(IdSelect, IdPaint);
  // The new slot's second number is what SlotsOfHand gives before the copy is added; a hand's
  // first slot elsewhere gets 0.
  auto copy = Screens::NewSlot(IdSelect, Screens::SlotsOfHand(d, IdSelect));
  if (source) {
    // Just these three fields come from the source. The name and the free-edit flag stay as
    // NewSlot made them.
    copy->IsConnect = source->IsConnect;
    copy->IsStencil = source->IsStencil;
    copy->TextureID = source->TextureID;
  }
  // The record and the new list entry share this one object.
  d.SlotHands.push_back(copy);
  AddEntry(copy);
  ShowPageButton();
}

// The list rotates instead of scrolling. With seven entries A to G, A moves to the end and B
// leads; with eight, A and B both move and C leads. The entries are collected before the first
// move, so entries[1] is still the original second one.
void InventoryUI::OnClickBtnNext() {
  Screens::PostClickSound();
  const std::vector<HandInventoryUI*> entries = Entries();
  const int count = static_cast<int>(entries.size());
  if (count <= kEntriesPerPage) return;
  entries[0]->GetTransform()->SetAsLastSibling();
  if (count > kEntriesPerPage + 1) entries[1]->GetTransform()->SetAsLastSibling();
}

void InventoryUI::OnClickBtnBack() {
  Screens::PostClickSound();
  Close();
}

// Destroying the object also leads to OnDestroy, which clears the 3D preview.
void InventoryUI::Close() {
  Engine::Object::Destroy(GetGameObject());
}

// ---------------------------------------------------------------------------------------------
// RenameHandUI

void RenameHandUI::Initialized(const std::string& name, std::function<void(std::string)> callback) {
  callback_ = std::move(callback);
  // The field starts with the current name, so Submit without typing keeps it.
  nameHand = name;
  if (Engine::InputField* field = if_EditNameHand.Get()) {
    field->SetText(name);
    field->ActivateInputField();
  }
}

// Stores the field's text rather than returning it; Submit reads what was stored here last.
void RenameHandUI::GetNameHand(const std::string& name) {
  nameHand = name;
}

// closed_ is shared with the close button, so the first of the two clicks decides and later ones
// are ignored. The callback runs before the popup is destroyed.
void RenameHandUI::OnClickBtnSubmit() {
  if (closed_) return;
  closed_ = true;
  Screens::PostClickSound();
  if (callback_) callback_(nameHand);
  Engine::Object::Destroy(GetGameObject());
}

// Closes without running the callback, so the hand keeps its name.
void RenameHandUI::OnClickBtnClose() {
  if (closed_) return;
  closed_ = true;
  Screens::PostClickSound();
  Engine::Object::Destroy(GetGameObject());
}
