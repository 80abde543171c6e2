// The sticker half of the paint route: the stickers' modes (owned ones free, the remote switch
// read as text), buying one for this panel only, sticking a sticker by dragging its tool onto
// the hand, pinching the hand nearer or farther, and Finish with its name entry for a new hand.
#include "game/workshop/sticker_ui.hpp"

#include <gtest/gtest.h>

#include "game/hand/texture_hand.hpp"
#include "tests/game/workshop/workshop_fixture.hpp"

namespace WorkshopTest {
namespace {

// Walks the paint route as far as the sticker panel, then works it with button presses, injected
// mouse drags and two-finger touches. Choosing an item button switches on the tool held in its
// m_Target, and letting that tool go over the hand changes the paint textures, which the tests
// read by counting green texels. Prices and badges come from the config lists and the remote
// switch, so these are set before Begin builds the panel. Tests that need a second visit run
// TearDown and SetUp themselves and call Begin again.
class StickerUiTest : public WorkshopFixture {
 protected:
  // Straight to the sticker panel on the paint route's hand.
  void Begin() {
    MakeWorkshop();
    Frames(1);
    diy_->ActiveSticker();
    Frames(1);
    // The paint panel comes first on this route and its Next leads to the stickers. Each step gets
    // a frame before anything it creates is looked up.
    PaintPanel()->OnClickBtnNext();
    Frames(1);
    ASSERT_NE(Panel(), nullptr);
  }
  StickerUI* Panel() const { return Find<StickerUI>(); }
  HandPaint* StickerHand() const {
    return diy_->StickerStage()->GetComponentInChildren<HandPaint>();
  }
  bool Shown(const Ref<GameObject>& go) const { return go && go->ActiveSelf(); }
  // The id must be 0, 3 or 7, the buttons the fixture builds. The tool is reached through its
  // button, so it is found whether or not it is switched on.
  StickerTool* Tool(int id) const {
    return Item("Sticker " + std::to_string(id))->m_Target->GetComponent<StickerTool>();
  }
  // The sticker's colour (0.1, 0.9, 0.2) is about (26, 230, 51) in bytes and passes all three
  // limits, while the pieces' blue has a green of about 102 and fails. Each comparison adds 0 or 1
  // to the count.
  int GreenTexels() const {
    int n = 0;
    for (const auto& p : StickerHand()->paintableTextures)
      for (const Color32& c : p->PaintTexture()->Pixels())
        n += c.g > 180 && c.r < 100 && c.b < 120;
    return n;
  }
  // Presses the tool, drags it to `to` (screen pixels) and lets go there.
  void DragTool(StickerTool* tool, Vector2 to) {
    const Vector3 from = tool->GetTransform()->GetPosition();
    // The tool's position is used directly as screen pixels, so the press lands on its middle.
    Input::InjectMouseButton(0, true, {from.x, from.y});
    Frames(1);
    // Five moves at 0.2, 0.4, up to 1.0 of the way, one a frame, so the drag is seen as a path and
    // ends exactly on the point of release.
    for (int i = 1; i <= 5; ++i) {
      Input::InjectMouseMove(Vector2::Lerp({from.x, from.y}, to, i / 5.0f));
      Frames(1);
    }
    Input::InjectMouseButton(0, false, to);
    Frames(1);
  }
};

TEST_F(StickerUiTest, StickersAreFreeOwnedBoughtOrForAVideoAndTheRemoteSwitchIsReadAsText) {
  struct Case {
    const char* text;  // The switch's text, and its boolean reading.
    bool boolean;
    bool tutorialDone;
    bool allFree;  // Every sticker free, without badges.
  } cases[] = {
      {"false", false, false, false},
      {"true", true, false, true},
      {"true", true, true, false},
      // A service may read "True" as a boolean: paints follow it, stickers do not.
      {"True", true, false, false},
  };
  for (const Case& c : cases) {
    freeDiy_->value = std::make_shared<Quillmoor::RemoteConfig::ConfigValue>(c.text);
    // Set apart from the text so that the two readings can disagree, as in the last case.
    freeDiy_->value->BooleanValue = c.boolean;
    D().IsTutorialConnect = c.tutorialDone;
    Begin();
    // Sticker 0 is on the free list, so it has no badge whatever the switch says.
    EXPECT_FALSE(Shown(Item("Sticker 0")->m_Coin) || Shown(Item("Sticker 0")->m_Ads));
    EXPECT_EQ(Shown(Item("Sticker 3")->m_Coin), !c.allFree) << c.text << " " << c.tutorialDone;
    EXPECT_EQ(Shown(Item("Sticker 7")->m_Ads), !c.allFree) << c.text << " " << c.tutorialDone;
    // Begin builds a whole workshop, so the old one goes before the next case. SetUp also makes a
    // new config asset, which is why the value is filled in again on each pass.
    TearDown();
    SetUp();
  }

  // The same switch reading "True" frees the paints, which read it as a boolean.
  freeDiy_->value = std::make_shared<Quillmoor::RemoteConfig::ConfigValue>("True");
  freeDiy_->value->BooleanValue = true;
  MakeWorkshop();
  Frames(1);
  diy_->ActiveSticker();
  Frames(1);
  EXPECT_FALSE(Shown(PaintButton(1)->m_Coin));
}

TEST_F(StickerUiTest, AStickerFromTheDailyRewardShowsNoBadgeAndIsChosenAtOnce) {
  // Sticker 7 is on neither config list and would cost a video; owning it is what removes the
  // badge here.
  D().Sticker = {7};
  D().Coin = 0;
  Begin();
  EXPECT_FALSE(Shown(Item("Sticker 7")->m_Ads));
  Click("Sticker 7");
  EXPECT_TRUE(Item("Sticker 7")->m_Target->ActiveSelf());
  EXPECT_TRUE(videos_.requests.empty());
  EXPECT_FLOAT_EQ(D().Coin, 0.0f);
}

TEST_F(StickerUiTest, ABoughtStickerIsChosenFreelyInThisPanelAndLockedAgainAtTheNextVisit) {
  // Exactly the price, so the purchase leaves 0 and a second charge could not go unnoticed.
  D().Coin = 100;
  Begin();
  Click("Sticker 3");
  EXPECT_FLOAT_EQ(D().Coin, 0.0f);
  EXPECT_TRUE(Item("Sticker 3")->m_Target->ActiveSelf());
  EXPECT_FALSE(Item("Sticker 0")->m_Target->ActiveSelf()) << "one tool at a time";
  EXPECT_TRUE(Shown(Item("Sticker 3")->m_Select));
  EXPECT_FALSE(Shown(Item("Sticker 3")->m_Coin)) << "the badge goes";
  EXPECT_TRUE(names_.Has("SPEND_VIRTUAL_CURRENCY_SKIN"));
  EXPECT_EQ(Posted(EventID::OnChangeCoin), 1);
  // Leaving for another sticker and coming back shows that the purchase lasts within the panel.
  Click("Sticker 0");
  Click("Sticker 3");
  EXPECT_FLOAT_EQ(D().Coin, 0.0f) << "paid once";
  EXPECT_TRUE(D().Sticker.empty()) << "not kept for good";

  // Short of coins: the bonus offer, whose video unlocks it without coins.
  D().Coin = 99.5f;
  TearDown();
  SetUp();
  D().Coin = 99.5f;
  Begin();
  EXPECT_TRUE(Shown(Item("Sticker 3")->m_Coin)) << "locked again";
  Click("Sticker 3");
  auto* offer = Find<BonusCoinUI>();
  ASSERT_NE(offer, nullptr);
  offer->btn_Ads->Press();
  // The offer's video takes the place of the price, so the balance must stay at 99.5.
  videos_.CompleteLast();
  Frames(1);
  EXPECT_TRUE(Item("Sticker 3")->m_Target->ActiveSelf());
  EXPECT_FLOAT_EQ(D().Coin, 99.5f);
}

TEST_F(StickerUiTest, DraggingTheToolOntoTheHandSticksItOnceWhereItIsLetGoAndTheToolGoesBack) {
  Begin();
  Click("Sticker 0");
  StickerTool* tool = Tool(0);
  ASSERT_TRUE(tool->GetGameObject()->ActiveInHierarchy());
  const Vector3 rest = tool->GetTransform()->GetPosition();
  // The sticker is held the offset above the finger, and lands there.
  const float offset = tool->m_Painter->pointerOffset;
  EXPECT_GT(offset, 0.0f);
  EXPECT_LT(offset, PaintUI::kPointerOffset) << "nearer the fingertip than a can";
  // The pointer goes `offset` pixels below the target, because the sticker is held that far above
  // it. With the hand at y 960 and an offset of 60, the pointer is let go at 900 and the sticker
  // lands at 960.
  const Vector2 onHand =
      ScreenOf(StickerHand()->GetTransform()->GetPosition()) - Vector2(0, offset);
  const Vector3 from = tool->GetTransform()->GetPosition();
  Input::InjectMouseButton(0, true, {from.x, from.y});
  Frames(1);
  Input::InjectMouseMove(onHand);
  Frames(3);
  EXPECT_NEAR(tool->GetTransform()->GetPosition().y, onHand.y + offset, 0.5f);
  EXPECT_EQ(GreenTexels(), 0) << "nothing sticks while it is held";
  Input::InjectMouseButton(0, false, onHand);
  Frames(1);
  // Kept as the baseline for the second drag, which must not change the count.
  const int stuck = GreenTexels();
  EXPECT_GT(stuck, 0);
  EXPECT_NEAR(Vector3::Distance(tool->GetTransform()->GetPosition(), rest), 0.0f, 0.01f);
  EXPECT_EQ(Sounds(EventSound::ClickButton) > 0, true);

  // (5, 5) is in a corner of the 1080 by 1920 screen, far from the hand in the middle.
  DragTool(tool, {5, 5});
  EXPECT_EQ(GreenTexels(), stuck) << "let go off the hand, it sticks nowhere";
}

TEST_F(StickerUiTest, PinchingKeepsTheHandsDepthWithinItsLimits) {
  struct Case {
    float z, spread;  // The fingers' distance grows by `spread` pixels this frame.
    float expected;
  } cases[] = {
      {1.0f, 100.0f, 0.9f}, {1.0f, -200.0f, 1.2f}, {0.75f, 300.0f, 0.7f}, {1.25f, -500.0f, 1.3f}};
  // The arguments are the depth, each finger's position and its movement this frame, then the
  // limits. With a spread of 100 the fingers were at 550 and 450 and are now at 600 and 400: the
  // gap grew from 100 to 200, so the depth falls by 0.1 to 0.9, or 0.001 a pixel. A spread of -500
  // would take 1.25 to 1.75, and the limit holds it at 1.3.
  for (const Case& c : cases)
    EXPECT_NEAR(Sticker::PinchZ(c.z, {600, 0}, {c.spread * 0.5f, 0}, {400, 0},
                                {-c.spread * 0.5f, 0}, 0.7f, 1.3f),
                c.expected, 1e-4f)
        << c.z << " " << c.spread;

  Begin();
  Transform* model = diy_->StickerStage()->GetComponent<Sticker>()->m_HandPaint.Get();
  ASSERT_NE(model, nullptr);
  // The middle of the range from 0.7 to 1.3, so the pinch has room to move before it meets a
  // limit.
  model->SetLocalPosition({0, 0, 1.0f});
  Input::InjectTouch(1, TouchPhase::Began, {500, 900});
  Input::InjectTouch(2, TouchPhase::Began, {580, 900});
  Frames(1);
  // The gap widens by 80 pixels a frame, 800 in all. At 0.001 a pixel that would take the depth
  // from 1.0 to 0.2, well past the limit. The fingers end at 100 and 980, still on the 1080-pixel
  // screen.
  for (int i = 1; i <= 10; ++i) {
    Input::InjectTouch(1, TouchPhase::Moved, {500.0f - 40 * i, 900});
    Input::InjectTouch(2, TouchPhase::Moved, {580.0f + 40 * i, 900});
    Frames(1);
  }
  EXPECT_NEAR(model->GetLocalPosition().z, 0.7f, 1e-4f) << "spread wide: as near as allowed";
  EXPECT_FLOAT_EQ(model->GetLocalPosition().x, 0.0f);
}

TEST_F(StickerUiTest, FinishNamesANewHandThenSavesThePaintAndGoesHomeAfterTwoSeconds) {
  Begin();
  Panel()->OnClickBtnFinish();
  Frames(1);
  EXPECT_FALSE(Panel()->chooseStickerUI->ActiveSelf());
  EXPECT_FALSE(Panel()->tools->ActiveSelf());
  EXPECT_FALSE(Panel()->btn_Finish->GetGameObject()->ActiveSelf());
  auto* entry = Find<EnterNameUI>();
  ASSERT_NE(entry, nullptr);
  EXPECT_FALSE(Prefs::HasKey(HandLook::SaveName(7, 0, 0))) << "saved only once named";
  auto* field = entry->GetComponentInChildren<InputField>();
  // Setting the field's text runs its change listener, which passes the name to SetNameHand; the
  // next check proves that link.
  field->SetText("Bolt");
  EXPECT_EQ(entry->m_NameHand, "Bolt");
  entry->btn_Submit->Press();
  Frames(1);
  EXPECT_EQ(Find<EnterNameUI>(), nullptr);
  EXPECT_EQ(slot_->NameHand, "Bolt");
  EXPECT_FALSE(slot_->IsFreeEdit);
  EXPECT_FALSE(slot_->IsStencil);
  EXPECT_TRUE(D().IsTutorialConnect);
  EXPECT_EQ(Sounds(EventSound::FinishDIY), 1);
  for (int k = 0; k < kPieces; ++k)
    EXPECT_TRUE(Prefs::HasKey(HandLook::SaveName(7, 0, k))) << k;
  EXPECT_TRUE(StickerHand()->m_Effect->ActiveSelf());
  // The checks at 1.9 and 2.1 seconds enclose the two-second wait before the scene changes.
  Seconds(1.9f);
  EXPECT_NE(SceneManager::GetActiveScene()->GetName(), "Home Scene");
  Seconds(0.2f);
  EXPECT_EQ(SceneManager::GetActiveScene()->GetName(), "Home Scene");
}

TEST_F(StickerUiTest, AHandFinishedBeforeGoesStraightToTheFinishAndKeepsItsName) {
  slot_->IsFreeEdit = false;
  Begin();
  Panel()->OnClickBtnFinish();
  // Pressed again with no frame between, so the second call must be refused by the panel's own
  // state; a repeated finish would play the sound twice.
  Panel()->OnClickBtnFinish();
  Frames(1);
  EXPECT_EQ(Find<EnterNameUI>(), nullptr);
  EXPECT_EQ(slot_->NameHand, "PlayTime");
  EXPECT_EQ(Sounds(EventSound::FinishDIY), 1) << "one finish";
  EXPECT_TRUE(Prefs::HasKey(HandLook::SaveName(7, 0, 0)));
}

TEST_F(StickerUiTest, ANameNeverTypedIsSubmittedEmpty) {
  Begin();
  Panel()->OnClickBtnFinish();
  Frames(1);
  Find<EnterNameUI>()->btn_Submit->Press();
  Frames(1);
  // The slot starts out named "PlayTime", so an empty name shows that submitting overwrites the
  // old one.
  EXPECT_EQ(slot_->NameHand, "");
}

}  // namespace
}  // namespace WorkshopTest
