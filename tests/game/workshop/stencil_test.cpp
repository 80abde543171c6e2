// The stencil route: button n applies texture n - 1 after the two-second spray, one at a time;
// coin and video textures; Finish stores the chosen index (0 without a choice) with the saved
// paint cleared, names a new hand first, and goes home.
#include "game/workshop/stencil.hpp"

#include <gtest/gtest.h>

#include "game/hand/texture_hand.hpp"
#include "tests/game/workshop/workshop_fixture.hpp"

namespace WorkshopTest {
namespace {

// Drives the stencil panel on simulated frames and checks what reaches the pieces, the slot and
// the preferences. Begin opens the panel for the fixture's slot, and the lookups below search
// again at each call, so a test sees the panel and the spray as they stand on that frame. Click
// already spends one frame, and Seconds carries time past the spray or up to the trip home. The
// slot starts as never finished, so a test that wants Finish to skip the name entry clears
// IsFreeEdit before pressing it.
class StencilTest : public WorkshopFixture {
 protected:
  // The controller starts on the frame after it is made, so ActiveStencil waits for that frame;
  // the second frame lets the panel appear. It returns void because ASSERT_NE can only be used in
  // such a function.
  void Begin() {
    MakeWorkshop();
    Frames(1);
    diy_->ActiveStencil();
    Frames(1);
    ASSERT_NE(Panel(), nullptr);
  }
  StencilUI* Panel() const { return Find<StencilUI>(); }
  HandPaint* StencilHand() const {
    return diy_->StencilStage()->GetComponentInChildren<HandPaint>();
  }
  // The index must be 0 to 2, as MakeWorkshop gives the hand three textures and the subscript
  // checks no range.
  const std::shared_ptr<Texture2D>& Texture(int index) const {
    return diy_->TextureSet()->texture2Ds[static_cast<size_t>(index)];
  }
  // The texture every piece shows (null when they differ or show none).
  std::shared_ptr<Texture2D> Shows() const {
    // Textures are compared as pointers, so equal pixels in another texture do not count. Pieces
    // showing A, A, B give null at the third, and a single bare piece gives null too.
    std::shared_ptr<Texture2D> shown;
    for (const auto& p : StencilHand()->paintableTextures) {
      auto t = p->GetMainTexture();
      if (!t || (shown && t != shown)) return nullptr;
      shown = t;
    }
    return shown;
  }
  bool Spraying() const { return Find<PaintStencil>() != nullptr; }
};

TEST_F(StencilTest, ButtonOneAppliesTheFirstTextureAfterATwoSecondSprayAndFinishStoresIndexZero) {
  // Old paint is saved for each piece first, so the missing keys after Finish prove a removal.
  for (int k = 0; k < kPieces; ++k)
    Prefs::SetString(HandLook::SaveName(7, 0, k), "old");
  Begin();
  EXPECT_EQ(Shows(), nullptr) << "the pieces start plain";
  Click("Stencil 1");
  EXPECT_TRUE(Spraying());
  EXPECT_TRUE(Panel()->isSelect);
  // 1.9 and then 0.2 seconds put one check on each side of the two-second mark.
  Seconds(1.9f);
  EXPECT_EQ(Shows(), nullptr);
  Seconds(0.2f);
  EXPECT_EQ(Shows(), Texture(0));
  EXPECT_FALSE(Spraying()) << "the spray goes when the texture is on";
  EXPECT_FALSE(Panel()->isSelect);
  EXPECT_EQ(Panel()->m_TextureId, 0);

  // Set after the panel is open and still obeyed, so the flag is read when Finish is pressed.
  slot_->IsFreeEdit = false;
  Panel()->OnClickBtnFinish();
  Frames(1);
  EXPECT_EQ(Find<EnterNameUI>(), nullptr) << "a hand finished before is not named again";
  EXPECT_TRUE(slot_->IsStencil);
  EXPECT_EQ(slot_->TextureID, 0);
  EXPECT_TRUE(D().IsTutorialConnect);
  EXPECT_EQ(Sounds(EventSound::FinishDIY), 1);
  for (int k = 0; k < kPieces; ++k)
    EXPECT_FALSE(Prefs::HasKey(HandLook::SaveName(7, 0, k))) << "a stencil keeps no paint";
  EXPECT_TRUE(StencilHand()->m_Effect->ActiveSelf());
  Seconds(2.1f);
  EXPECT_EQ(SceneManager::GetActiveScene()->GetName(), "Home Scene");
}

TEST_F(StencilTest, AChoiceWhileOneIsAppliedIsIgnoredAndFinishWaitsForIt) {
  Begin();
  Click("Stencil 1");
  Seconds(0.5f);
  // Exactly the price of sticker or texture alike: the purchase goes through in mid-spray although
  // the choice is refused.
  D().Coin = 100;
  Click("Stencil 3");
  EXPECT_EQ(Find<BonusCoinUI>(), nullptr);
  EXPECT_FLOAT_EQ(D().Coin, 0.0f) << "the coins are spent on the button";
  Panel()->OnClickBtnFinish();
  Frames(1);
  EXPECT_FALSE(slot_->IsStencil) << "Finish does nothing while the spray is on";
  // 0.5 and 1.6 make 2.1 seconds since the first click, so that spray has ended.
  Seconds(1.6f);
  EXPECT_EQ(Shows(), Texture(0)) << "only the first choice was applied";
  Click("Stencil 3");
  Seconds(2.1f);
  EXPECT_EQ(Shows(), Texture(2)) << "bought, it is chosen freely now";
  EXPECT_FLOAT_EQ(D().Coin, 0.0f);
  EXPECT_TRUE(Item("Stencil 3")->m_Select->ActiveSelf()) << "marked as the player's";
  EXPECT_EQ(Panel()->m_TextureId, 2);
}

TEST_F(StencilTest, FinishWithoutAChoiceStoresTheFirstTextureAndANewHandIsNamedFirst) {
  // No valid index to begin with, so the 0 found at the end was written by Finish.
  slot_->TextureID = -1;
  Begin();
  Panel()->OnClickBtnFinish();
  Frames(1);
  EXPECT_FALSE(Panel()->chooseStencilUI->ActiveSelf());
  EXPECT_FALSE(Panel()->btn_Finish->GetGameObject()->ActiveSelf());
  auto* entry = Find<EnterNameUI>();
  ASSERT_NE(entry, nullptr);
  EXPECT_FALSE(slot_->IsStencil) << "finished once named";
  entry->SetNameHand("Stripy");
  entry->btn_Submit->Press();
  Frames(1);
  EXPECT_EQ(slot_->NameHand, "Stripy");
  EXPECT_TRUE(slot_->IsStencil);
  EXPECT_EQ(slot_->TextureID, 0);
  EXPECT_FALSE(slot_->IsFreeEdit);
}

TEST_F(StencilTest, AVideoTextureComesWithTheVideoAndAnIndexWithoutATextureIsStillStored) {
  Begin();
  Click("Stencil 5");
  EXPECT_FALSE(Spraying());
  ASSERT_EQ(videos_.requests.size(), 1u);
  // The click only asks for a video; the spray starts once that video is completed.
  videos_.CompleteLast();
  Frames(1);
  EXPECT_TRUE(Spraying());
  EXPECT_FALSE(Item("Stencil 5")->m_Ads->ActiveSelf());
  Seconds(2.1f);
  EXPECT_EQ(Shows(), nullptr) << "the hand has three textures: nothing to show for the fifth";
  EXPECT_EQ(Panel()->m_TextureId, 4);
  slot_->IsFreeEdit = false;
  Panel()->OnClickBtnFinish();
  Frames(1);
  EXPECT_EQ(slot_->TextureID, 4);
}

TEST_F(StencilTest, TheSpraysSoundFollowsTheSoundSetting) {
  // Each pass needs a workshop of its own, so the fixture is torn down and set up by hand. The
  // last SetUp is matched by the TearDown the framework runs after the test. Sound is set inside
  // the loop because SetUp turns it on again.
  for (bool sound : {true, false}) {
    D().Sound = sound;
    Begin();
    Click("Stencil 1");
    Frames(1);
    auto* effect = Find<PaintStencil>();
    ASSERT_NE(effect, nullptr);
    EXPECT_FLOAT_EQ(effect->audioSources[0]->GetVolume(), sound ? 1.0f : 0.0f);
    TearDown();
    SetUp();
  }
}

}  // namespace
}  // namespace WorkshopTest
