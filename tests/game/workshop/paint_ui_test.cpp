// The painting stage: a can sprays only after a second's hold and stops at a second finger; the
// paint buttons' modes and prices; the pointer offset and brush size; colour cycling; and Next,
// which hands the painted hand on to the sticker panel.
#include "game/workshop/paint_ui.hpp"

#include <gtest/gtest.h>

#include "game/hand/texture_hand.hpp"
#include "tests/game/workshop/workshop_fixture.hpp"

namespace WorkshopTest {
namespace {

// Works on the paint route with cans 0, 1 and 2, whose buttons stand for a free paint, one bought
// with coins and one unlocked by a video.
class PaintUiTest : public WorkshopFixture {
 protected:
  // The workshop straight on the paint route (the cleaning is left alone).
  void Begin() {
    MakeWorkshop();
    Frames(1);
    diy_->ActiveSticker();
    Frames(1);
    ASSERT_NE(PaintPanel(), nullptr);
  }
  // Presses the paint button with this id. It hides the fixture's Click, which takes a handler's
  // name, so that form cannot be called unqualified in these tests.
  void Click(int id) {
    PaintButton(id)->GetComponent<Button>()->Press();
    Frames(1);
  }
  // An unset reference counts as not shown, so a button without a given badge needs no check of
  // its own.
  bool Shown(const Ref<GameObject>& go) const { return go && go->ActiveSelf(); }
  HandPaint* PaintedHand() const {
    return diy_->StickerStage()->GetComponentInChildren<HandPaint>();
  }
  // Counts the strongly red texels over all the pieces. The pieces' own blue has a red of about 51
  // and is not counted, so the number is a measure of the paint. Every piece must already have its
  // paint texture.
  int PaintedTexels() const {
    int n = 0;
    for (const auto& p : PaintedHand()->paintableTextures)
      for (const Color32& c : p->PaintTexture()->Pixels())
        n += c.r > 200 && c.g < 100;
    return n;
  }
};

TEST_F(PaintUiTest, ACanSpraysOnlyAfterASecondsHoldWhileTheRingFillsAndPaintsWhereItIsDragged) {
  Begin();
  PaintPot* can = Can(0);
  const Vector2 onCan = ScreenOf(can->GetTransform()->GetPosition());
  Input::InjectMouseButton(0, true, onCan);
  // The frames run at 60 a second, so 30 are half of the one second hold, and the ring has to be
  // half full.
  Frames(30);
  EXPECT_TRUE(can->m_IsClick);
  EXPECT_FALSE(can->IsSpraying());
  EXPECT_TRUE(diy_->m_Delay->GetGameObject()->ActiveSelf());
  EXPECT_NEAR(diy_->m_Filled->GetFillAmount(), 0.5f, 0.02f);
  Frames(28);
  EXPECT_FALSE(can->IsSpraying()) << "0.97 s";
  // 61 frames in all, about 1.02 s. Together with the check at 58 this pins the start of the spray
  // to within three frames of the full second.
  Frames(3);
  EXPECT_TRUE(can->IsSpraying());
  EXPECT_FALSE(diy_->m_Delay->GetGameObject()->ActiveSelf())
      << "the ring goes when spraying starts";
  EXPECT_FLOAT_EQ(diy_->m_Filled->GetFillAmount(), 0.0f);

  // Dragged up over the hand: the can follows at its depth and the paint lands above it.
  const float depth = can->GetTransform()->GetPosition().z;
  Input::InjectMouseMove(ScreenOf({0.0f, -0.3f, depth}));
  Frames(3);
  EXPECT_NEAR(can->GetTransform()->GetPosition().y, -0.3f, 1e-3f);
  EXPECT_FLOAT_EQ(can->GetTransform()->GetPosition().z, depth);
  EXPECT_GT(PaintedTexels(), 0);

  Input::InjectMouseButton(0, false, ScreenOf({0.0f, -0.3f, depth}));
  Frames(1);
  EXPECT_FALSE(can->m_IsClick);
  EXPECT_FALSE(can->IsSpraying());
  const int painted = PaintedTexels();
  Input::InjectMouseButton(0, true, ScreenOf({0.0f, 0.5f, depth}));
  Frames(30);
  EXPECT_EQ(PaintedTexels(), painted) << "a press off the can paints nothing";
}

TEST_F(PaintUiTest, AShortPressNeverSpraysAndASecondFingerStopsTheSprayAtOnce) {
  Begin();
  PaintPot* can = Can(0);
  const Vector2 onCan = ScreenOf(can->GetTransform()->GetPosition());
  Input::InjectMouseButton(0, true, onCan);
  Frames(50);
  Input::InjectMouseButton(0, false, onCan);
  // The press lasted 50 frames, 0.83 s. These 20 more pass the one second mark, so a timer that
  // kept running after the release would be caught.
  Frames(20);
  EXPECT_FALSE(can->IsSpraying());

  Input::InjectTouch(1, TouchPhase::Began, onCan);
  // 70 frames, about 1.17 s, so the spray is running when the second finger comes down.
  Frames(70);
  ASSERT_TRUE(can->IsSpraying());
  Input::InjectTouch(2, TouchPhase::Began, onCan + Vector2(300, 0));
  Frames(1);
  EXPECT_FALSE(can->IsSpraying());
  EXPECT_FALSE(can->m_IsClick);
  EXPECT_FALSE(diy_->m_Delay->GetGameObject()->ActiveSelf());
  // The forced stop counts as letting the can go, so it brings up the same hint as a normal
  // release.
  EXPECT_TRUE(diy_->m_TutorialRotate->GetGameObject()->ActiveSelf()) << "the turning hint";
  EXPECT_EQ(diy_->txt_TutorialClear->GetText(), "rotate the arm to spray");
}

TEST_F(PaintUiTest,
       ThePaintsAreFreeBoughtOrForAVideoAndTheRemoteSwitchFreesThemBeforeTheFirstDecoration) {
  struct Case {
    // The paints become free only with the switch on and the first decoration still to come;
    // either condition alone leaves the coin and video marks in place.
    const char* freeDiy;
    bool tutorialDone;
    bool free1, free2;
  } cases[] = {
      {"false", false, false, false},
      {"true", false, true, true},
      {"true", true, false, false},
  };
  for (const Case& c : cases) {
    // The switch and the flag are both set before Begin, since the buttons take their modes when
    // the panel is built.
    freeDiy_->defaultValue = c.freeDiy;
    freeDiy_->LoadDefaultValue();
    D().IsTutorialConnect = c.tutorialDone;
    Begin();
    EXPECT_FALSE(Shown(PaintButton(0)->m_Coin) || Shown(PaintButton(0)->m_Ads)) << "Free lists 0";
    EXPECT_EQ(Shown(PaintButton(1)->m_Coin), !c.free1) << c.freeDiy << " " << c.tutorialDone;
    EXPECT_FALSE(Shown(PaintButton(1)->m_Ads));
    EXPECT_EQ(Shown(PaintButton(2)->m_Ads), !c.free2) << "neither list: a video";
    EXPECT_EQ(PaintButton(2)->m_Target.Get(), Can(2)->GetGameObject());
    TearDown();
    SetUp();
  }
}

TEST_F(PaintUiTest, ACoinPaintCostsAHundredOnceAndBelowThatTheBonusOfferOpens) {
  // Exactly the price, so this checks the limit itself: 100 is enough and leaves 0.
  D().Coin = 100.0f;
  Begin();
  Click(1);
  EXPECT_FLOAT_EQ(D().Coin, 0.0f);
  EXPECT_TRUE(Can(1)->GetGameObject()->ActiveSelf());
  EXPECT_FALSE(Can(0)->GetGameObject()->ActiveSelf()) << "one can at a time";
  EXPECT_TRUE(Shown(PaintButton(1)->m_Select));
  EXPECT_FALSE(Shown(PaintButton(1)->m_Coin));
  EXPECT_EQ(Posted(EventID::OnChangeCoin), 1);
  EXPECT_TRUE(names_.Has("SPEND_VIRTUAL_CURRENCY_PAINT"));
  Click(0);
  // There are no coins left by now, so a second charge could not be paid and the can would not
  // come back.
  Click(1);
  EXPECT_FLOAT_EQ(D().Coin, 0.0f) << "bought once, selected again for nothing";
  EXPECT_TRUE(Can(1)->GetGameObject()->ActiveSelf());

  TearDown();
  SetUp();
  // Half a coin short of the price. An amount rounded to a whole number before the comparison
  // would wrongly pass as 100.
  D().Coin = 99.5f;
  Begin();
  Click(1);
  EXPECT_FLOAT_EQ(D().Coin, 99.5f);
  EXPECT_FALSE(Can(1)->GetGameObject()->ActiveSelf());
  BonusCoinUI* offer = GameObject::FindObjectOfType<BonusCoinUI>();
  ASSERT_NE(offer, nullptr) << "not enough coins never blocks: a video instead";
  EXPECT_EQ(offer->GetTransform()->GetParent(), diy_->m_Canvas.Get());
  offer->btn_Ads->Press();
  videos_.CompleteLast();
  Frames(1);
  EXPECT_TRUE(Can(1)->GetGameObject()->ActiveSelf());
  EXPECT_FALSE(Shown(PaintButton(1)->m_Coin));
  EXPECT_FLOAT_EQ(D().Coin, 99.5f) << "the video pays for it, not the coins";
}

TEST_F(PaintUiTest, AVideoPaintUnlocksOnlyWhenTheVideoCompletes) {
  Begin();
  Click(2);
  ASSERT_EQ(videos_.requests.size(), 1u);
  EXPECT_FALSE(Can(2)->GetGameObject()->ActiveSelf());
  // Closing ends the request without a reward, so the button has to stay locked and ask for a new
  // video at the next press.
  videos_.CloseLast();
  Frames(1);
  EXPECT_FALSE(Can(2)->GetGameObject()->ActiveSelf()) << "a skipped video changes nothing";
  Click(2);
  videos_.CompleteLast();
  Frames(1);
  EXPECT_TRUE(Can(2)->GetGameObject()->ActiveSelf());
  Click(2);
  // The earlier requests are used up once they are closed or completed, so an empty list means
  // that this press asked for no video.
  EXPECT_TRUE(videos_.requests.empty()) << "unlocked for this visit";
}

TEST_F(PaintUiTest, TheSprayRisesByTheScreensShareOf250PixelsAndTheSliderSetsEveryBrush) {
  struct Case {
    // From 1170 pixels of height up the offset stays at 250; below that it shrinks in proportion,
    // so 960 gives 960 * 250 / 1170 = 205.1.
    int height;
    float offset;
  } cases[] = {{1920, 250.0f}, {1170, 250.0f}, {960, 960 * 250.0f / 1170}};
  for (const Case& c : cases) {
    Screen::SetSize(540, c.height);
    Begin();
    // The argument true includes inactive objects, which is needed because only one can is shown
    // at a time.
    for (int id = 0; id < 3; ++id)
      EXPECT_FLOAT_EQ(Can(id)->GetComponentInChildren<DecalPainter>(true)->pointerOffset, c.offset)
          << c.height;
    PaintPanel()->m_SliderRadius->SetValue(0.12f);
    PaintPanel()->OnChangeValueRadius();
    for (int id = 0; id < 3; ++id)
      EXPECT_FLOAT_EQ(Can(id)->GetComponentInChildren<DecalPainter>(true)->radius, 0.12f);
    TearDown();
    SetUp();
  }
}

TEST_F(PaintUiTest, ACyclingColourGoesUpAndDownWithAPeriodOfTwoOverItsSpeed) {
  GameObject* can = GameObject::Create("Can");
  GameObject* spray = GameObject::Create("Spray", can->GetTransform());
  auto* decal = spray->AddComponent<DecalPainter>();
  auto* cycle = can->AddComponent<GradientColorPaint>();
  // From black to white the red channel equals the position on the gradient, so the colour can be
  // checked with the same numbers as valueGradient.
  cycle->color = Gradient({{Color::Black(), 0.0f}, {Color::White(), 1.0f}});
  cycle->speedChangeColor = 2.0f;
  Frames(1);  // Start finds the painter.
  // The frame above has already moved the value, so it is put back to 0 to make the times below
  // count from a known point.
  cycle->valueGradient = 0.0f;
  Frames(30);  // Half a period at speed 2: up to 1.
  EXPECT_NEAR(cycle->valueGradient, 1.0f, 0.02f);
  EXPECT_NEAR(decal->color.r, 1.0f, 0.02f);
  Frames(30);
  EXPECT_NEAR(cycle->valueGradient, 0.0f, 0.06f) << "and back down again";
  EXPECT_NEAR(decal->color.r, 0.0f, 0.06f);
  // A quarter of a second at speed 2 moves the value by 0.5, so it is halfway up again after
  // touching the bottom.
  Frames(15);
  EXPECT_NEAR(decal->color.r, 0.5f, 0.06f);
}

TEST_F(PaintUiTest, NextOpensTheStickerPanelOnTheSameHandAndTakesTheCansAndHintsAway) {
  Begin();
  PaintPot* can = Can(0);
  Input::InjectMouseButton(0, true, ScreenOf(can->GetTransform()->GetPosition()));
  // Held past the one second mark and then released, so the hint is showing and Next has something
  // to take away.
  Frames(70);
  Input::InjectMouseButton(0, false, ScreenOf(can->GetTransform()->GetPosition()));
  Frames(1);
  ASSERT_TRUE(diy_->m_TutorialRotate->GetGameObject()->ActiveSelf());
  // Kept as a pointer, so the check after Next proves it is the same object and not a new hand
  // with the same look.
  HandPaint* hand = PaintedHand();
  PaintPanel()->OnClickBtnNext();
  Frames(1);
  EXPECT_NE(Find<StickerUI>(), nullptr);
  EXPECT_EQ(PaintPanel(), nullptr);
  EXPECT_EQ(Can(0), nullptr) << "the cans go with the panel";
  EXPECT_EQ(PaintedHand(), hand) << "the stickers go on the painted hand";
  EXPECT_FALSE(diy_->m_TutorialRotate->GetGameObject()->ActiveSelf());
  EXPECT_FALSE(diy_->txt_TutorialClear->GetGameObject()->ActiveSelf());
  EXPECT_FALSE(Prefs::HasKey(HandLook::SaveName(7, 0, 0))) << "nothing is saved before Finish";
  EXPECT_EQ(Sounds(EventSound::FinishDIY), 0);
}

}  // namespace
}  // namespace WorkshopTest
