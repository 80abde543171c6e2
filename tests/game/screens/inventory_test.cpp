// The hand inventory through the content's templates: the list and its preselection, the preview,
// the way to the workshop (free, paid, or for a video), copies, paging, the starter hand that
// cannot be edited, choosing and renaming.
#include "game/screens/inventory.hpp"

#include <gtest/gtest.h>

#include "game/hand/hand.hpp"
#include "game/screens/home.hpp"
#include "game/screens/result_popups.hpp"
#include "game/screens/screen_common.hpp"
#include "tests/game/screens/controller_rig.hpp"

using Engine::GameObject;

namespace {

// Fixture for the inventory popup. Slots go into the save record first, then the popup is opened
// through the UI controller, so its list reflects what AddSlot() put there.
class InventoryTest : public ScreensTest::ControllerRig {
 protected:
  void TearDown() override {
    Velora::DataRealTime::OpenPopUpInventory = false;  // The workshop visits set it.
    ControllerRig::TearDown();
  }
  // The game manager at home, where the preview stands are.
  void BuildHome() {
    // The manager is built before the scene loads, so that the home scene's stands are handed to
    // it.
    Build();
    Engine::SceneManager::LoadScene("Home Scene");
    Frames(2);
  }
  // Appends to the record and returns the same shared slot, so a test can go on changing what is
  // saved. The record already holds the starter hand at index 0, which puts the first added slot
  // at index 1.
  std::shared_ptr<DataLocal::DataSlotHand> AddSlot(int id, int paintId, bool freeEdit = true) {
    auto slot = Screens::NewSlot(id, paintId);
    slot->IsFreeEdit = freeEdit;
    D().SlotHands.push_back(slot);
    return slot;
  }
  // Returns null when no inventory came up.
  InventoryUI* Open() {
    ui_->OpenPopUpInventory();
    return Popup<InventoryUI>();
  }
  // Selects the entry of slot (id, paintId) as a tap would.
  void Choose(InventoryUI* inventory, int id, int paintId) {
    // Matches by hand id and copy number rather than by position, since copies share an id and
    // paging changes the order. With no match the test is marked failed but carries on.
    for (HandInventoryUI* e : inventory->Entries())
      if (e->DataSlot()->Id == id && e->DataSlot()->PaintID == paintId) {
        Press(e->Button());
        return;
      }
    ADD_FAILURE() << "no entry of hand " << id << " copy " << paintId;
  }
  // Object names in list order; taken before and after a page turn, they show which entries moved.
  static std::vector<std::string> Order(InventoryUI* inventory) {
    std::vector<std::string> names;
    for (HandInventoryUI* e : inventory->Entries())
      names.push_back(e->GetGameObject()->GetName());
    return names;
  }
};

TEST_F(InventoryTest, TheListShowsEverySlotWithTheSavedSelectionInThePreview) {
  AddSlot(1, 0);
  AddSlot(2, 0);
  D().SlotHands[1]->NameHand = "Pinchy";
  // IndexSlot is a position in SlotHands, not a hand id. Here it points at hand 1, named Pinchy.
  D().IndexSlot = 1;
  BuildHome();
  InventoryUI* inventory = Open();
  ASSERT_NE(inventory, nullptr);
  const auto entries = inventory->Entries();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0]->txt_NameHand->GetText(), "PlayTime");
  EXPECT_EQ(entries[1]->txt_NameHand->GetText(), "Pinchy");
  EXPECT_EQ(entries[1]->img_AvatarHand->GetSprite(), hands_->Find(1)->Avatar);
  // Checks every entry, so a second highlighted frame would fail as well as one in the wrong
  // place.
  for (size_t i = 0; i < entries.size(); ++i)
    EXPECT_EQ(entries[i]->img_Select->GetGameObject()->ActiveSelf(), i == 1) << "entry " << i;
  EXPECT_EQ(inventory->IdSelect, 1);
  EXPECT_EQ(inventory->IdPaint, 0);
  EXPECT_TRUE(inventory->img_RenderHand->ActiveSelf());
  // Read before any tap, so a click counted here could come only from the popup's own selection.
  EXPECT_EQ(Sounds(EventSound::ClickButton), 0) << "the preselection is silent";
  // The slot turns on the inventory's stand, which its camera draws for the popup's picture.
  Engine::Transform* stand = gm_->m_EventoryModel.Get();
  ASSERT_EQ(stand->ChildCount(), 1);
  HandHome* model = stand->GetChild(0)->GetGameObject()->GetComponent<HandHome>();
  ASSERT_NE(model, nullptr);
  EXPECT_TRUE(model->isRotation);
  Frames(1);
  auto* camera = GameObject::Find("InventoryStandCamera")->GetComponent<Engine::Camera>();
  EXPECT_TRUE(camera->IsEnabled());
  auto* picture = inventory->img_RenderHand->GetComponent<Engine::RawImage>();
  ASSERT_NE(picture, nullptr);
  // Camera and picture must share one texture; with two, the popup would not show what the camera
  // draws.
  EXPECT_EQ(camera->GetTargetTexture(), picture->GetTexture());

  Choose(inventory, 2, 0);
  EXPECT_EQ(inventory->IdSelect, 2);
  EXPECT_EQ(Sounds(EventSound::ClickButton), 1);
  // The entries fetched before the tap are used again: choosing switches the frames on the
  // existing objects and does not rebuild the list.
  EXPECT_FALSE(entries[1]->img_Select->GetGameObject()->ActiveSelf());
  EXPECT_TRUE(entries[2]->img_Select->GetGameObject()->ActiveSelf());

  // The stand and its camera outlive the popup, so closing has to empty the one and switch off the
  // other.
  Press("OnClickBtnBack");
  Frames(2);
  EXPECT_EQ(Popup<InventoryUI>(), nullptr);
  EXPECT_EQ(stand->ChildCount(), 0) << "the preview goes with the popup";
  EXPECT_FALSE(camera->IsEnabled());
}

TEST_F(InventoryTest, ChoosingASlotMakesItTheOneAtHomeAndInLevels) {
  AddSlot(1, 0);
  AddSlot(1, 1);
  BuildHome();
  InventoryUI* inventory = Open();
  Choose(inventory, 1, 1);
  Press("OnClickBtnSelect");
  // The starter is 0, copy 0 is 1 and copy 1 is 2. The saved value is the position, as both added
  // slots have hand id 1.
  EXPECT_EQ(D().IndexSlot, 2);
  Frames(1);
  EXPECT_EQ(Popup<InventoryUI>(), nullptr);
  // Exactly one child: the hand that stood there before has been replaced, not joined.
  ASSERT_EQ(gm_->m_HomeModel->ChildCount(), 1);
  EXPECT_NE(gm_->m_HomeModel->GetChild(0)->GetName().find("HandHome"), std::string::npos);
}

TEST_F(InventoryTest, EditIsFreeForASlotNeverFinishedAndCostsTwoHundredOtherwise) {
  AddSlot(1, 0, true);
  AddSlot(2, 0, false);
  // Enough for one paid edit: the free one leaves 250, the paid one 250 - 200 = 50.
  D().Coin = 250;
  Build();
  struct Case {
    int id;
    const char* label;
    float coinsAfter;
  };
  for (Case c : {Case{1, "Free", 250}, Case{2, "200", 50}}) {
    InventoryUI* inventory = Open();
    Choose(inventory, c.id, 0);
    EXPECT_EQ(inventory->txt_CoinEdit->GetText(), c.label);
    // The event counter runs on across both cases, so each case compares against its own starting
    // count.
    const int changes = Posted(EventID::OnChangeCoin);
    Press("OnClickBtnEdit");
    EXPECT_FLOAT_EQ(D().Coin, c.coinsAfter) << "hand " << c.id;
    EXPECT_EQ(Posted(EventID::OnChangeCoin) - changes, c.coinsAfter < 250 ? 1 : 0);
    ASSERT_TRUE(gm_->SlotHandEdit());
    EXPECT_EQ(gm_->SlotHandEdit()->Id, c.id);
    // The id serves as the index here because hand 1 was added at index 1 and hand 2 at index 2.
    // Comparing the pointers rules out a copy, whose changes would not reach the record.
    EXPECT_EQ(gm_->SlotHandEdit(), D().SlotHands[static_cast<size_t>(c.id)])
        << "the workshop edits the saved slot itself";
    Frames(1);
    EXPECT_EQ(Popup<InventoryUI>(), nullptr) << "closed on the way to the workshop";
    Seconds(0.5f);
    EXPECT_EQ(ActiveScene(), "Paint");
    // Home again, as the workshop leaves it, without its reopening of the inventory.
    ui_->ActiveUIDIY(true);
    // Cleared before the load, because the home scene opens the inventory by itself when it finds
    // the flag set, and the next round opens its own.
    Velora::DataRealTime::OpenPopUpInventory = false;
    Engine::SceneManager::LoadScene("Home Scene");
    Frames(2);
  }
}

TEST_F(InventoryTest, ShortOfCoinsTheEditOffersAVideoThatOpensTheWorkshopWithoutPaying) {
  AddSlot(1, 0, false);
  // 150 is below the price of 200, so the tap leads to the offer instead of a payment.
  D().Coin = 150;
  Build();
  InventoryUI* inventory = Open();
  Choose(inventory, 1, 0);
  Press("OnClickBtnEdit");
  BonusCoinUI* bonus = Popup<BonusCoinUI>();
  ASSERT_NE(bonus, nullptr);
  EXPECT_EQ(bonus->txt_CoinBonus->GetText(), "200");
  EXPECT_FALSE(gm_->SlotHandEdit()) << "nothing before the video";
  Press("btn_Ads");
  videos_.CompleteLast();
  // Still 150: the video replaces the price, and its 200 is neither added nor taken.
  EXPECT_FLOAT_EQ(D().Coin, 150.0f);
  ASSERT_TRUE(gm_->SlotHandEdit());
  EXPECT_EQ(gm_->SlotHandEdit()->Id, 1);
  Seconds(0.5f);
  EXPECT_EQ(ActiveScene(), "Paint");
}

TEST_F(InventoryTest, CopiesAreNumberedInOrderAndStartFreeWithTheSourcesBuild) {
  // The source is given the opposite of what a copy should start with: edit not free, cleared,
  // named. The connect, stencil and texture values are the ones expected to carry over.
  auto source = AddSlot(3, 0, false);
  source->IsConnect = true;
  source->IsStencil = true;
  source->TextureID = 2;
  source->IsClear = true;
  source->NameHand = "Sparks";
  // Three copies at 400 cost 1200 and leave 100, too little for a fourth.
  D().Coin = 1300;
  Build();
  InventoryUI* inventory = Open();
  Choose(inventory, 3, 0);
  for (int expected : {1, 2, 3}) {
    Press("OnClickBtnDuplicate");
    // New copies are appended, so the back of the list is the one just made.
    const DataLocal::DataSlotHand& copy = *D().SlotHands.back();
    EXPECT_EQ(copy.Id, 3);
    EXPECT_EQ(copy.PaintID, expected);
    EXPECT_TRUE(copy.IsConnect);
    EXPECT_TRUE(copy.IsStencil);
    EXPECT_EQ(copy.TextureID, 2);
    EXPECT_FALSE(copy.IsClear);
    EXPECT_TRUE(copy.NameHand.empty());
    EXPECT_TRUE(copy.IsFreeEdit);
  }
  EXPECT_FLOAT_EQ(D().Coin, 100.0f);
  EXPECT_EQ(inventory->txt_Coin->GetText(), "100");
  // The starter, the source and three copies.
  EXPECT_EQ(inventory->Entries().size(), 5u);
  EXPECT_EQ(inventory->IdPaint, 0) << "a copy is not selected by itself";
  // Copy 2 is chosen on purpose. Its label is Free though the source's edit is not, and
  // duplicating it below gives number 4, not 3: the numbering follows the copies that exist, not
  // the one selected.
  Choose(inventory, 3, 2);
  EXPECT_EQ(inventory->txt_CoinEdit->GetText(), "Free");

  // Short of 400 coins: the copy comes with the video, for nothing.
  Press("OnClickBtnDuplicate");
  ASSERT_NE(Popup<BonusCoinUI>(), nullptr);
  EXPECT_EQ(Popup<BonusCoinUI>()->txt_CoinBonus->GetText(), "400");
  Press("btn_Ads");
  videos_.CompleteLast();
  EXPECT_EQ(D().SlotHands.back()->PaintID, 4);
  EXPECT_FLOAT_EQ(D().Coin, 100.0f);
}

TEST_F(InventoryTest, ThePageButtonShowsPastSixEntriesAndTurnsOneOrTwoOfThem) {
  struct Case {
    int entries;
    bool button;
    int moved;
  };
  for (Case c : {Case{6, false, 0}, Case{7, true, 1}, Case{9, true, 2}}) {
    // Cuts the record back to the starter hand. The loop below then adds entries - 1 slots,
    // numbered from 0, to reach the case's total.
    D().SlotHands.resize(1);
    for (int i = 1; i < c.entries; ++i)
      AddSlot(1, i - 1);
    // Built in the first round only; later rounds reuse the same manager and UI with a changed
    // record.
    if (!gm_) Build();
    InventoryUI* inventory = Open();
    ASSERT_EQ(static_cast<int>(inventory->Entries().size()), c.entries);
    EXPECT_EQ(inventory->btn_Next->ActiveSelf(), c.button) << c.entries << " entries";
    const auto before = Order(inventory);
    // Called directly because the button is hidden at six entries, where the call must leave the
    // order alone.
    inventory->OnClickBtnNext();
    const auto after = Order(inventory);
    // The expected order is a rotation. With nine entries and two moved, entries 2 to 8 come
    // first, followed by 0 and 1.
    std::vector<std::string> expected(before.begin() + c.moved, before.end());
    expected.insert(expected.end(), before.begin(), before.begin() + c.moved);
    EXPECT_EQ(after, expected) << c.entries << " entries";
    // Closed before the next round, so that its popup is built from the new list.
    Press("OnClickBtnBack");
    Frames(1);
  }
}

TEST_F(InventoryTest, TheStarterHandCannotBeEditedButIsChosenCopiedAndRenamed) {
  AddSlot(1, 0);
  // The popup opens on hand 1, so the edit button starts visible and its hiding for hand 7 can be
  // seen.
  D().IndexSlot = 1;
  // Exactly the price of one copy: having 400 is enough, and no video is offered.
  D().Coin = 400;
  Build();
  InventoryUI* inventory = Open();
  EXPECT_TRUE(inventory->edit->ActiveSelf());
  Choose(inventory, 7, 0);
  EXPECT_FALSE(inventory->edit->ActiveSelf());
  Press("OnClickBtnDuplicate");
  EXPECT_EQ(D().SlotHands.back()->Id, 7);
  EXPECT_EQ(D().SlotHands.back()->PaintID, 1);
  Choose(inventory, 1, 0);
  EXPECT_TRUE(inventory->edit->ActiveSelf()) << "shown again for another hand";
  Choose(inventory, 7, 0);
  Press(inventory->Entries()[0]->btn_EditNameHand.Get());
  RenameHandUI* rename = Popup<RenameHandUI>();
  ASSERT_NE(rename, nullptr);
  EXPECT_EQ(rename->if_EditNameHand->GetText(), "PlayTime");
  rename->if_EditNameHand->SetText("Old Faithful");
  Press("btn_Submit");
  // The record and the open list must both change, without the popup being reopened.
  EXPECT_EQ(D().SlotHands[0]->NameHand, "Old Faithful");
  EXPECT_EQ(inventory->Entries()[0]->txt_NameHand->GetText(), "Old Faithful");
  Press("OnClickBtnSelect");
  // IndexSlot was 1 at the start, so 0 shows that the starter was really chosen.
  EXPECT_EQ(D().IndexSlot, 0);
}

TEST_F(InventoryTest, ARenamedSlotKeepsItsNameAfterARestartAndClosingTheRenameChangesNothing) {
  AddSlot(2, 0);
  Build();
  InventoryUI* inventory = Open();
  Press(inventory->Entries()[1]->btn_EditNameHand.Get());
  Popup<RenameHandUI>()->if_EditNameHand->SetText("Hooky");
  Press("btn_Submit");
  Frames(1);
  Press(inventory->Entries()[1]->btn_EditNameHand.Get());
  RenameHandUI* rename = Popup<RenameHandUI>();
  EXPECT_EQ(rename->if_EditNameHand->GetText(), "Hooky");
  // Text typed and then abandoned through the close button must reach neither the record nor the
  // list.
  rename->if_EditNameHand->SetText("Not this");
  Press("OnClickBtnClose");
  Frames(1);
  EXPECT_EQ(Popup<RenameHandUI>(), nullptr);
  EXPECT_EQ(inventory->Entries()[1]->txt_NameHand->GetText(), "Hooky");
  // Submitting without typing keeps the name too.
  Press(inventory->Entries()[1]->btn_EditNameHand.Get());
  // The field opens filled with the current name, so submitting it untouched writes the same name
  // back.
  Press("btn_Submit");
  EXPECT_EQ(D().SlotHands[1]->NameHand, "Hooky");

  D().IsClearData = true;  // As every record written after a launch.
  ASSERT_TRUE(DataLocal::GameData::SaveData());
  // Drops the record in memory, so the name checked below can come only from the file. D() must
  // not be used again until LoadData() has made a new one.
  DataLocal::GameData::Data.reset();
  DataLocal::GameData::LoadData();
  ASSERT_EQ(D().SlotHands.size(), 2u);
  EXPECT_EQ(D().SlotHands[1]->NameHand, "Hooky");
}

}  // namespace
