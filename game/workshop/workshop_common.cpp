// What the workshop's stages share: the slot's save entry and the item buttons' ways to be had.
#include "game/workshop/workshop_common.hpp"

#include <algorithm>

#include "engine/ui/ui.hpp"
#include "game/level/level_config.hpp"
#include "game/screens/screen_common.hpp"
#include "game/workshop/diy_manager.hpp"
#include "game/workshop/paint_ui.hpp"

namespace Workshop {

// Ties the item buttons to the save data: it finds the entry a stage should change, decides how
// each item is had and runs the payment when it is tapped. A panel first calls InitItemButton for
// the mode and then hands that mode to BindItemButton, whose click handler ends in the panel's own
// select or unlock. The coins are taken here, while marking the item unlocked is left to the
// unlock callback.
std::shared_ptr<DataLocal::DataSlotHand> FindSlotEntry(const DataLocal::DataSlotHand* slot) {
  if (slot == nullptr || !DataLocal::GameData::Data) return nullptr;
  for (const auto& entry : DataLocal::GameData::Data->SlotHands)
    if (entry && entry->Id == slot->Id && entry->PaintID == slot->PaintID) return entry;
  return nullptr;
}

bool Contains(const std::vector<int32_t>& list, int id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}

ItemMode InitItemButton(ButtonSticker* button, const ConfigSticker* config, bool freeAnyway) {
  // Free wins over coin when an Id is in both lists, and an Id in neither needs a video. With Free
  // {1, 2} and Coin {2, 3}, items 1 and 2 are free, 3 costs coins and 4 a video.
  const bool isFree = freeAnyway || config == nullptr || Contains(config->Free, button->Id);
  const bool isCoin = !isFree && Contains(config->Coin, button->Id);
  const ItemMode mode = isFree ? ItemMode::Free : isCoin ? ItemMode::Coin : ItemMode::Video;
  button->Initialized(mode == ItemMode::Video, isCoin);
  return mode;
}

namespace {

void BuyWithCoins(ButtonSticker* button, const ItemActions& actions,
                  const Engine::Ref<Quillmoor::Events::StringEvent>& analytics) {
  auto& save = Screens::Save();
  // Exactly 100 coins are enough and leave 0. The event is posted after the deduction, so
  // listeners read the new balance.
  if (save.Coin >= kItemPrice) {
    save.Coin -= kItemPrice;
    actions.unlock();
    Screens::Post(EventID::OnChangeCoin);
    if (!actions.spendEvent.empty()) Screens::LogAnalytics(analytics, actions.spendEvent);
    return;
  }
  // Short of coins: the same item for a video.
  DIYManager* diy = Engine::GameObject::FindObjectOfType<DIYManager>();
  if (diy == nullptr) return;
  Engine::Ref<ButtonSticker> target = button;
  std::function<void()> unlock = actions.unlock;
  // No coins are taken on this path: with 60 coins the player keeps all 60 and the item is
  // unlocked by the callback.
  diy->OpenPopUpBonusCoinUI(kItemPrice, [target, unlock] {
    if (target) unlock();
  });
}

}  // namespace

void BindItemButton(ButtonSticker* button, ItemMode mode, ItemActions actions,
                    Engine::Ref<Quillmoor::Events::AdsShowRewardedEvent> rewarded,
                    Engine::Ref<Quillmoor::Events::StringEvent> analytics) {
  Engine::Button* click = button != nullptr ? button->GetComponent<Engine::Button>() : nullptr;
  if (click == nullptr) return;
  Engine::Ref<ButtonSticker> target = button;
  click->onClick.AddListener(button, [target, mode, actions, rewarded, analytics] {
    ButtonSticker* b = target.Get();
    if (b == nullptr) return;
    Screens::PostClickSound();
    // The mode is fixed when the button is bound, but unLock is read at each tap, so an item paid
    // for once goes to select from then on.
    if (mode == ItemMode::Free || b->unLock()) {
      actions.select();
    } else if (mode == ItemMode::Coin) {
      BuyWithCoins(b, actions, analytics);
    } else {
      std::function<void()> unlock = actions.unlock;
      Screens::RequestRewarded(rewarded, [target, unlock] {
        if (target) unlock();
      });
    }
  });
}

}  // namespace Workshop
