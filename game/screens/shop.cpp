// The hand shop and its list items.
#include "game/screens/shop.hpp"

#include <string>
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

// Does nothing when there is no GameManager instance; the rest of the shop's display does not
// depend on it.
void ShowOnStand(int32_t id, bool isLock) {
  if (Velora::GameManager* gm = Velora::GameManager::instance.Get())
    gm->InstantiateHandShop(id, isLock);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// HandUI

void HandUI::Initialized(std::shared_ptr<Engine::Sprite> avatar, bool isLock,
                         std::function<void()> callbackSelect, std::function<void()> callbackLock) {
  // The shop calls this once for each item, right after creating it, so each button gets one
  // listener from here.
  if (img_Avatar) img_Avatar->SetSprite(std::move(avatar));
  SetActive(m_Lock, isLock);
  if (btn_Select) btn_Select->onClick.AddListener(this, std::move(callbackSelect));
  if (btn_Lock) btn_Lock->onClick.AddListener(this, std::move(callbackLock));
}

void HandUI::SetSelect(bool isSelect) {
  SetActive(m_Select, isSelect);
}

// ---------------------------------------------------------------------------------------------
// ShopUI

void ShopUI::OnDestroy() {
  // The stand goes with the popup: its camera stops drawing.
  if (Velora::GameManager* gm = Velora::GameManager::instance.Get())
    if (Engine::Transform* stand = gm->m_ShopModel.Get())
      Quillmoor::Utils::Extensions::Clear(stand);
}

void ShopUI::ShowCoin() {
  SetText(txt_Coin, Screens::CoinText(Screens::Save().Coin));
}

std::vector<HandUI*> ShopUI::Items() const {
  return Screens::ListedUnder<HandUI>(m_Content.Get());
}

// Makes one item per configuration, in configuration order, then opens on kFirstShown. The coin
// text and the hidden panels are set before the checks, so a shop that cannot build its list still
// shows the balance and no buy button.
void ShopUI::Initialized(ConfigHands* configHands) {
  ShowCoin();
  SetActive(m_AvatarHand, false);
  SetActive(btn_Price, false);
  if (configHands == nullptr) {
    Engine::Log::Error("The shop has no hand configurations to show");
    return;
  }
  if (!m_HandUI || !m_Content) {
    Engine::Log::Error("The shop has no item template or list to show its hands in");
    return;
  }
  const DataLocal::GameDataLocal& d = Screens::Save();
  // The button callbacks run long after this method returns. They hold references they can test,
  // not raw pointers, because the shop or the item may be gone by then.
  Ref<ShopUI> self = this;
  HandUI* first = nullptr;
  for (const DataHandConfig& config : configHands->handConfigs) {
    Engine::GameObject* go = m_HandUI->Instantiate(m_Content.Get());
    auto* item = go != nullptr ? go->GetComponent<HandUI>() : nullptr;
    if (item == nullptr) {
      Engine::Log::Error("The shop's item template makes no HandUI");
      if (go != nullptr) Engine::Object::Destroy(go);
      return;
    }
    go->SetName("Hand " + std::to_string(config.Id));  // So scripts and people can find it.
    // The unlock level itself counts as unlocked: with LevelUnlock 5, level 4 is locked and level
    // 5 is not.
    const bool isLock = d.CurrentLevel < config.LevelUnlock;
    Ref<HandUI> itemRef = item;
    // A copy for the callbacks to own, so that a later tap does not depend on the configuration
    // list still being there.
    const DataHandConfig shown = config;
    SetText(item->txt_Lock, "Lv." + std::to_string(config.LevelUnlock));
    item->Initialized(
        config.Avatar, isLock,
        [self, itemRef, shown] {
          if (!self || !itemRef) return;
          Screens::PostClickSound();
          self->Show(shown, itemRef.Get());
        },
        [self, shown] {
          if (!self) return;
          Screens::PostClickSound();
          self->ShowLocked(shown);
        });
    if (config.Id == kFirstShown && first == nullptr) first = item;
  }
  // When no configuration has the Id kFirstShown, the shop opens with nothing selected and
  // IdSelect unchanged.
  if (first == nullptr) return;
  // The first extra hand opens the shop, shown as it looks unlocked, with no buy button.
  for (HandUI* item : Items())
    item->SetSelect(false);
  first->SetSelect(true);
  SetActive(m_AvatarHand, true);
  SetActive(btn_Price, false);
  SetActive(m_Owned, Screens::OwnsHand(d, kFirstShown));
  ShowOnStand(kFirstShown, false);
  IdSelect = kFirstShown;
}

// Clears the mark on all items before setting it on one, so a single item is marked whichever was
// selected before. The IdSelect stored at the end is the hand that OnClickBtnBuy will buy.
void ShopUI::Show(const DataHandConfig& config, HandUI* item) {
  for (HandUI* i : Items())
    i->SetSelect(false);
  item->SetSelect(true);
  SetActive(m_AvatarHand, true);
  SetActive(m_LockHand, false);
  // Ownership is read from the record on each tap, so a hand bought a moment ago shows m_Owned in
  // place of the buy button.
  const bool owned = Screens::OwnsHand(Screens::Save(), config.Id);
  SetActive(btn_Price, !owned);
  SetActive(m_Owned, owned);
  ShowOnStand(config.Id, false);
  SetText(txt_Price, Screens::CoinText(kPrice));
  IdSelect = config.Id;
}

// IdSelect is not changed here, so it does not name the locked hand on the stand. Hiding btn_Price
// takes the purchase away while such a hand is shown.
void ShopUI::ShowLocked(const DataHandConfig& config) {
  for (HandUI* i : Items())
    i->SetSelect(false);
  SetActive(btn_Price, false);
  SetActive(m_Owned, false);
  SetActive(m_LockHand, true);
  SetActive(m_AvatarHand, true);
  SetText(txt_Lock, "Lv." + std::to_string(config.LevelUnlock));
  ShowOnStand(config.Id, true);
}

void ShopUI::OnClickBtnBuy() {
  Screens::PostClickSound();
  DataLocal::GameDataLocal& d = Screens::Save();
  // Kept apart from IdSelect, which changes if another hand is selected before the video
  // completes; the callback grants the hand that was asked for.
  const int32_t id = IdSelect;
  // Sold once: a hand already owned shows no buy button, but a second tap can come before the
  // screen shows that.
  if (Screens::OwnsHand(d, id)) return;
  // Exactly 500 coins is enough and leaves 0; with 499 the video offer opens instead.
  if (d.Coin < kPrice) {
    Ref<ShopUI> self = this;
    // On this path the video stands in for the price: the callback grants the hand and leaves the
    // coin balance alone.
    if (Velora::UIManager* ui = Screens::ControllerAbove(this))
      ui->OpenPopUpBonusCoin(kPrice, [self, id] {
        if (self) self->Grant(id);
      });
    return;
  }
  // The balance is lowered before the event is posted, so listeners that read the record see the
  // new amount. ShowCoin then refreshes this popup's own text.
  d.Coin -= kPrice;
  Screens::Post(EventID::OnChangeCoin);
  ShowCoin();
  Grant(id);
}

// Both ways of paying end here. Ownership is checked again because the video may complete after
// the hand has been acquired another way; the buy button is hidden in either case.
void ShopUI::Grant(int32_t id) {
  DataLocal::GameDataLocal& d = Screens::Save();
  SetActive(btn_Price, false);
  if (Screens::OwnsHand(d, id)) return;
  // The owned type and its first slot, with PaintID 0, are added together, so a hand bought here
  // comes with a slot to work on.
  d.OwnHands.push_back(DataLocal::DataHand{id, false, true});
  d.SlotHands.push_back(Screens::NewSlot(id, 0));
  Screens::LogAnalytics(m_AnalyticsLogEvent, "SHOP_UNLOCK_HAND_" + std::to_string(id));
  SetText(txt_Lock, "Own");
  SetActive(m_Owned, true);
}

// Rotates the list by one place: items 1, 2, 3 become 2, 3, 1. The selection and the hand on the
// stand stay as they are, and an empty list is left alone.
void ShopUI::OnClickBtnNext() {
  Screens::PostClickSound();
  const std::vector<HandUI*> items = Items();
  if (!items.empty()) items.front()->GetTransform()->SetAsLastSibling();
}

void ShopUI::OnClickBtnBack() {
  Screens::PostClickSound();
  Engine::Object::Destroy(GetGameObject());
}
