// The paintable hand model: showing a slot's old decoration, wiping it, fresh textures for
// painting, saving them under the slot's names, and turning the model by dragging it.
#include "game/workshop/hand_paint.hpp"

#include <gtest/gtest.h>

#include "engine/core/base64.hpp"
#include "game/hand/texture_hand.hpp"
#include "tests/game/workshop/workshop_fixture.hpp"

namespace WorkshopTest {
namespace {

// These tests use the hand model without the workshop's flow: they build it bare, call its methods
// directly, and add a camera or a sticker stage only where one is needed.
class HandPaintTest : public WorkshopFixture {
 protected:
  HandPaint* MakeHand() {
    GameObject* root = BuildHand(nullptr);
    return root->GetComponent<HandPaint>();
  }
  // Base64 of a PNG is the form in which a painted piece is stored under its key, so the result
  // can go straight into Prefs as a saved entry.
  static std::string RedPng(int size) {
    Texture2D t(size, size, Color32(255, 0, 0, 255));
    return Base64::Encode(t.EncodePNG());
  }
};

TEST_F(HandPaintTest, LoadingAStencilSlotShowsItsTextureOnEveryPieceOnAWhiteMaterial) {
  HandPaint* hand = MakeHand();
  auto stencil = Texture2D::Create(4, 4, Color32(0, 255, 0, 255));
  DataLocal::DataSlotHand slot{12, 3, false, true, true, 1, "", false};
  // With a texture given, it goes on all the pieces and the saved entries play no part; the
  // painted slot further down passes null to take the other path.
  hand->Load(slot, stencil);
  for (const auto& p : hand->paintableTextures) {
    EXPECT_EQ(p->GetMainTexture(), stencil);
    // A material's colour multiplies its texture, so white is what shows the stencil in its true
    // colours.
    EXPECT_EQ(p->GetComponent<MeshRenderer>()->GetSharedMaterial()->GetColor(), Color::White());
  }
  EXPECT_EQ(hand->paintableTextures[2]->GetSaveName(), "Hand12_3_2");
  EXPECT_TRUE(hand->TriggerClear()->GetGameObject()->ActiveSelf()) << "dirty for the cleaning";
  EXPECT_FALSE(hand->m_Effect->ActiveSelf());
  // The argument includes inactive objects, so a turner on a hidden part is checked too.
  for (RotateHand* r : hand->GetComponentsInChildren<RotateHand>(true))
    EXPECT_FALSE(r->IsEnabled()) << "no turning while cleaning";
}

TEST_F(HandPaintTest, LoadingAPaintedSlotLoadsEachSavedPieceAndLeavesTheOthersInTheirColour) {
  // Only piece 1 gets an entry, and before Load, so a single call shows both the loaded and the
  // missing case.
  Prefs::SetString("Hand7_0_1", RedPng(32));
  HandPaint* hand = MakeHand();
  hand->Load(*slot_, nullptr);
  for (const auto& p : hand->paintableTextures)
    EXPECT_TRUE(p->IsActivated());
  // PNG is lossless, so the loaded pixel can be compared exactly.
  EXPECT_EQ(hand->paintableTextures[1]->PaintTexture()->GetPixel(5, 5), Color32(255, 0, 0, 255));
  EXPECT_EQ(hand->paintableTextures[0]->PaintTexture()->GetPixel(5, 5),
            Color32(Color(0.2f, 0.4f, 0.9f)))
      << "no saved entry: the piece's own colour";
}

TEST_F(HandPaintTest, FinishingTheCleaningWipesTheLookAndTheSavedEntries) {
  Prefs::SetString("Hand7_0_0", RedPng(32));
  // Pieces 0 and 2 have entries and piece 1 has none, so the wipe also has to cope with a key that
  // does not exist.
  Prefs::SetString("Hand7_0_2", RedPng(32));
  HandPaint* hand = MakeHand();
  hand->Load(*slot_, nullptr);
  hand->OnFinishClear();
  EXPECT_FALSE(Prefs::HasKey("Hand7_0_0"));
  EXPECT_FALSE(Prefs::HasKey("Hand7_0_2"));
  // Reading the store again makes the check look at what was written out, not just at the values
  // in memory.
  Prefs::Reload();
  EXPECT_FALSE(Prefs::HasKey("Hand7_0_0")) << "flushed to disk";
  for (const auto& p : hand->paintableTextures) {
    EXPECT_FALSE(p->IsActivated());
    EXPECT_EQ(p->GetComponent<MeshRenderer>()->GetSharedMaterial()->GetColor(),
              Color(0.2f, 0.4f, 0.9f))
        << "clean, in its own colour";
  }
  EXPECT_TRUE(hand->m_Effect->ActiveSelf());
}

TEST_F(HandPaintTest, FreshTexturesForPaintingAreNamedAfterTheSlotAndSavedInTheirOrder) {
  MakeTemplates();
  GameObject* stage = GameObject::Create("Sticker");
  auto* sticker = stage->AddComponent<Sticker>();
  // Set before the copy is made, so both slots start as stencil slots and Save has a flag to clear
  // on one and to leave on the other.
  slot_->IsStencil = true;
  auto other = std::make_shared<DataLocal::DataSlotHand>(*slot_);
  other->PaintID = 1;
  D().SlotHands.push_back(other);
  sticker->Initialized(&hands_->handConfigs[0], slot_);
  HandPaint* hand = stage->GetComponentInChildren<HandPaint>();
  ASSERT_NE(hand, nullptr);
  EXPECT_FALSE(hand->TriggerClear()->GetGameObject()->ActiveSelf());
  for (RotateHand* r : hand->GetComponentsInChildren<RotateHand>(true))
    EXPECT_TRUE(r->IsEnabled());
  // Painted at the piece's own position and at full strength, so the green must reach the middle
  // of its texture unmixed.
  hand->paintableTextures[2]->PaintSphere(hand->paintableTextures[2]->GetTransform()->GetPosition(),
                                          0.2f, Color::Green(), 1.0f);
  sticker->Save();
  for (int k = 0; k < kPieces; ++k)
    EXPECT_TRUE(Prefs::HasKey(HandLook::SaveName(7, 0, k))) << k;
  EXPECT_FALSE(slot_->IsStencil);
  EXPECT_TRUE(other->IsStencil) << "the slot with another PaintID is not touched";

  // What a level's hand shows from those entries: piece 2 in green at its middle.
  auto texture = LoadTexture::LoadFromData(LoadTexture::LoadBytes("Hand7_0_2"));
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->GetPixel(16, 16), Color32(0, 255, 0, 255));
}

TEST_F(HandPaintTest, SaveNamesAreDecimalWithoutLeadingZeros) {
  struct Case {
    int id, paint, k;
    const char* name;
  } cases[] = {{12, 3, 2, "Hand12_3_2"}, {3, 0, 1, "Hand3_0_1"}, {7, 10, 0, "Hand7_10_0"}};
  for (const Case& c : cases)
    EXPECT_EQ(HandLook::SaveName(c.id, c.paint, c.k), c.name);
}

TEST_F(HandPaintTest, AnglesWrapIntoMinus180To180KeepingTheSign) {
  struct Case {
    // Whole turns are taken off or added: 181 - 360 = -179, 725 - 720 = 5, -540 + 360 = -180. Both
    // 180 and -180 are allowed results, and the input's sign decides which one comes out.
    float in, out;
  } cases[] = {{0, 0},   {180, 180}, {181, -179},  {190, -170}, {-190, 170},
               {360, 0}, {540, 180}, {-540, -180}, {725, 5},    {-181, 179}};
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(RotateHand::WrapAngle(c.in), c.out) << c.in;
}

TEST_F(HandPaintTest, DraggingTheHandTurnsItFromThePressPointWithoutDrift) {
  // The camera has to exist first, since the press point is worked out through it.
  MakeCamera();
  HandPaint* hand = MakeHand();
  const Vector2 press = ScreenOf(hand->paintableTextures[1]->GetTransform()->GetPosition());
  Input::InjectMouseButton(0, true, press);
  Frames(1);
  auto* turner = hand->paintableTextures[1]->GetComponent<RotateHand>();
  ASSERT_TRUE(turner->isRotate);
  // A quarter of the screen's width to the right turns it 90 degrees to the left.
  Input::InjectMouseMove(press + Vector2(270, 0));
  Frames(1);
  // 270 of 1080 pixels is a quarter, and a quarter of 360 degrees is 90. Turning left makes it
  // -90, which Euler angles report as 270.
  EXPECT_NEAR(hand->GetTransform()->GetEulerAngles().y, 270.0f, 0.01f);
  Input::InjectMouseMove(press + Vector2(270, 480));
  Frames(1);
  // 480 of 1920 pixels is again a quarter, so 90 degrees. The reading is wrapped because Euler
  // angles run from 0 to 360 and would give 270 for -90.
  EXPECT_NEAR(RotateHand::WrapAngle(hand->GetTransform()->GetEulerAngles().z), -90.0f, 0.5f)
      << "up a quarter of the height, with the model turned past 180: the other way";
  Input::InjectMouseMove(press);
  // Several frames pass with the finger still, so a turn that added up frame by frame, not
  // measured from the press point, would show itself here.
  Frames(3);
  EXPECT_TRUE(hand->GetTransform()->GetRotation() == Quaternion::Identity())
      << "back at the press point, back where it started";
  Input::InjectMouseButton(0, false, press);
  Frames(1);
  EXPECT_FALSE(turner->isRotate);
}

}  // namespace
}  // namespace WorkshopTest
