// The hand shop through the content's templates: the opening on the first extra hand, locks by
// unlock level, owned hands without a buy button, buying with coins or a video, the new slot it
// makes for the inventory, paging, and the stand with its silhouette of a locked hand.
#include "game/screens/shop.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "game/screens/inventory.hpp"
#include "game/screens/result_popups.hpp"
#include "game/screens/screen_common.hpp"
#include "tests/game/screens/controller_rig.hpp"

using Engine::GameObject;

namespace {

class ShopTest : public ScreensTest::ControllerRig {
 protected:
  // The game manager at home, where the shop's stand is.
  void BuildHome() {
    Build();
    Engine::SceneManager::LoadScene("Home Scene");
    Frames(2);
  }
  ShopUI* Open() {
    Press("OnClickBtnShop");  // The home panel's button.
    return Popup<ShopUI>();
  }
  static HandUI* Item(ShopUI* shop, int id) {
    for (HandUI* item : shop->Items())
      if (item->GetGameObject()->GetName() == "Hand " + std::to_string(id)) return item;
    ADD_FAILURE() << "no item of hand " << id;
    return nullptr;
  }
  // Taps an item as the player would: its lock veil while locked, else the item.
  void Tap(ShopUI* shop, int id) {
    HandUI* item = Item(shop, id);
    if (item == nullptr) return;
    Press((item->m_Lock->ActiveSelf() ? item->btn_Lock : item->btn_Select).Get());
  }
  static bool Locked(ShopUI* shop, int id) { return Item(shop, id)->m_Lock->ActiveSelf(); }
  void GiveHand(int id) {
    D().OwnHands.push_back(DataLocal::DataHand{id, false, true});
    D().SlotHands.push_back(Screens::NewSlot(id, 0));
  }
};

TEST_F(ShopTest, ItOpensOnTheFirstExtraHandWithoutABuyButtonOwnedOrNot) {
  D().CurrentLevel = 2;
  BuildHome();
  for (bool owned : {false, true}) {
    if (owned) GiveHand(1);
    ShopUI* shop = Open();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->IdSelect, 1);
    EXPECT_TRUE(shop->m_AvatarHand->ActiveSelf());
    EXPECT_FALSE(shop->btn_Price->ActiveSelf());
    EXPECT_EQ(shop->m_Owned->ActiveSelf(), owned);
    EXPECT_TRUE(Item(shop, 1)->m_Select->ActiveSelf());
    EXPECT_EQ(shop->Items().size(), hands_->handConfigs.size()) << "every hand type, in order";
    EXPECT_EQ(shop->Items()[0]->GetGameObject()->GetName(), "Hand 7");
    EXPECT_EQ(shop->txt_Coin->GetText(), "0");
    // Hand 1 stands on the shop's stand as it looks unlocked.
    Engine::Transform* stand = gm_->m_ShopModel.Get();
    ASSERT_EQ(stand->ChildCount(), 1);
    for (auto* r : stand->GetComponentsInChildren<Engine::MeshRenderer>())
      EXPECT_NE(r->GetSharedMaterial()->GetColor(), Engine::Color(0, 0, 0, 1));
    Press("OnClickBtnBack");
    Frames(1);
    EXPECT_EQ(Popup<ShopUI>(), nullptr);
    EXPECT_EQ(stand->ChildCount(), 0) << "the stand is cleared with the popup";
  }
}

TEST_F(ShopTest, AHandIsLockedBelowItsUnlockLevelAndShowsItOnItsPadlock) {
  // The first extra hand unlocks at the remote value + 1: level 5 here.
  SetRemote("level_unlock_first_hand", "4");
  BuildHome();
  ASSERT_EQ(hands_->Find(1)->LevelUnlock, 5);
  for (int current : {4, 5}) {
    D().CurrentLevel = current;
    ShopUI* shop = Open();
    const bool locked = current < 5;
    EXPECT_EQ(Locked(shop, 1), locked) << "at level " << current;
    EXPECT_EQ(Item(shop, 1)->txt_Lock->GetText(), "Lv.5");
    EXPECT_FALSE(Locked(shop, 7)) << "the starter is never locked";
    Tap(shop, 7);
    const int sounds = Sounds(EventSound::ClickButton);
    Tap(shop, 1);
    EXPECT_EQ(Sounds(EventSound::ClickButton), sounds + 1);
    EXPECT_EQ(shop->m_LockHand->ActiveSelf(), locked);
    EXPECT_EQ(shop->btn_Price->ActiveSelf(), !locked);
    EXPECT_EQ(Item(shop, 1)->m_Select->ActiveSelf(), !locked);
    if (locked) {
      EXPECT_EQ(shop->txt_Lock->GetText(), "Lv.5");
      EXPECT_EQ(shop->IdSelect, 7) << "a locked hand is shown, not selected";
      for (auto* r : gm_->m_ShopModel->GetComponentsInChildren<Engine::MeshRenderer>())
        EXPECT_EQ(r->GetMaterial()->GetColor(), Engine::Color(0, 0, 0, 1))
            << "a silhouette on the stand";
    } else {
      EXPECT_EQ(shop->txt_Price->GetText(), "500");
      EXPECT_EQ(shop->IdSelect, 1);
    }
    Press("OnClickBtnBack");
    Frames(1);
  }
}

TEST_F(ShopTest, AnOwnedHandShowsNoBuyButton) {
  D().CurrentLevel = 20;
  BuildHome();
  GiveHand(3);
  ShopUI* shop = Open();
  Tap(shop, 3);
  EXPECT_FALSE(shop->btn_Price->ActiveSelf());
  EXPECT_TRUE(shop->m_Owned->ActiveSelf());
  Tap(shop, 4);
  EXPECT_TRUE(shop->btn_Price->ActiveSelf());
  EXPECT_FALSE(shop->m_Owned->ActiveSelf());
}

TEST_F(ShopTest, FiveHundredCoinsBuyTheHandAndFourHundredNinetyNineOfferAVideoForIt) {
  D().CurrentLevel = 20;
  D().Coin = 999;
  BuildHome();
  ShopUI* shop = Open();
  Tap(shop, 4);
  Press("btn_Price");
  EXPECT_FLOAT_EQ(D().Coin, 499.0f);
  EXPECT_EQ(shop->txt_Coin->GetText(), "499");
  EXPECT_EQ(Posted(EventID::OnChangeCoin), 1);
  EXPECT_FALSE(shop->btn_Price->ActiveSelf());
  EXPECT_TRUE(shop->m_Owned->ActiveSelf());
  EXPECT_TRUE(names_.Has("SHOP_UNLOCK_HAND_4"));
  EXPECT_TRUE(Screens::OwnsHand(D(), 4));
  const DataLocal::DataSlotHand& slot = *D().SlotHands.back();
  EXPECT_EQ(slot.Id, 4);
  EXPECT_EQ(slot.PaintID, 0);
  EXPECT_TRUE(slot.IsFreeEdit);
  EXPECT_EQ(slot.TextureID, -1);
  EXPECT_EQ(D().OwnHands.back().IsConnect, false);
  EXPECT_EQ(D().OwnHands.back().IsUnlock, true);

  Tap(shop, 5);
  Press("btn_Price");
  BonusCoinUI* bonus = Popup<BonusCoinUI>();
  ASSERT_NE(bonus, nullptr);
  EXPECT_EQ(bonus->txt_CoinBonus->GetText(), "500");
  EXPECT_FALSE(Screens::OwnsHand(D(), 5)) << "nothing before the video";
  Press("btn_Ads");
  videos_.CompleteLast();
  EXPECT_TRUE(Screens::OwnsHand(D(), 5));
  EXPECT_FLOAT_EQ(D().Coin, 499.0f) << "the video pays for it";
  EXPECT_TRUE(names_.Has("SHOP_UNLOCK_HAND_5"));
  int owned = 0;
  for (const auto& h : D().OwnHands)
    owned += h.Id == 5 ? 1 : 0;
  EXPECT_EQ(owned, 1);
}

TEST_F(ShopTest, ABoughtHandIsAFreshSlotInTheInventory) {
  D().CurrentLevel = 20;
  D().Coin = 500;
  BuildHome();
  ShopUI* shop = Open();
  Tap(shop, 2);
  Press("btn_Price");
  Press("OnClickBtnBack");
  Frames(1);
  ui_->OpenPopUpInventory();
  InventoryUI* inventory = Popup<InventoryUI>();
  ASSERT_NE(inventory, nullptr);
  HandInventoryUI* entry = inventory->Entries().back();
  EXPECT_EQ(entry->DataSlot()->Id, 2);
  EXPECT_EQ(entry->img_AvatarHand->GetSprite(), hands_->Find(2)->Avatar);
  Press(entry->Button());
  EXPECT_EQ(inventory->txt_CoinEdit->GetText(), "Free");
  EXPECT_TRUE(inventory->edit->ActiveSelf());
}

TEST_F(ShopTest, TheNextButtonTurnsTheListByOne) {
  BuildHome();
  ShopUI* shop = Open();
  std::vector<std::string> before;
  for (HandUI* item : shop->Items())
    before.push_back(item->GetGameObject()->GetName());
  Press("OnClickBtnNext");
  std::vector<std::string> after;
  for (HandUI* item : shop->Items())
    after.push_back(item->GetGameObject()->GetName());
  std::rotate(before.begin(), before.begin() + 1, before.end());
  EXPECT_EQ(after, before);
}

}  // namespace
