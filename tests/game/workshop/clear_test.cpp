// The cleaning stage through the pointer: the wiper's hold delay, counting dirt marks, the
// progress bar and Next, and the finish that leads on by the slot's assembly.
#include "game/workshop/clear.hpp"

#include <gtest/gtest.h>

#include "tests/game/workshop/workshop_fixture.hpp"

namespace WorkshopTest {
namespace {

class ClearTest : public WorkshopFixture {
 protected:
  void Begin() {
    MakeWorkshop();
    Frames(2);
    ASSERT_NE(Wiper(), nullptr);
    ASSERT_NE(Hand(), nullptr);
  }
  Transform* Rig() const { return Wiper()->GetTransform()->GetParent(); }
  // The finger that puts the wiper's rig at the world point (x, y) at its own depth.
  Vector2 FingerFor(float x, float y) const { return ScreenOf({x, y, Rig()->GetPosition().z}); }
  Vector3 MarkWorld(int i) const { return Hand()->TriggerClear()->GetChild(i)->GetPosition(); }
  // Presses the wiper and holds it until it wipes.
  void GrabWiper() {
    Input::InjectMouseButton(0, true, ScreenOf(Rig()->GetPosition()));
    Frames(18);  // 0.3 s
    ASSERT_TRUE(Wiper()->m_IsDrag);
  }
  void WipeAt(const Vector3& world, int frames = 3) {
    Input::InjectMouseMove(FingerFor(world.x, world.y));
    Frames(frames);
  }
  bool NextShown() const { return ClearPanel()->btn_Next->GetGameObject()->ActiveSelf(); }
};

TEST_F(ClearTest, TheWipeStartsAQuarterSecondAfterThePressAndAShortTapNeverWipes) {
  Begin();
  const Vector3 rest = Rig()->GetPosition();
  const Vector2 onWiper = ScreenOf(rest);
  // A tap released after 0.2 s.
  Input::InjectMouseButton(0, true, onWiper);
  Frames(12);
  EXPECT_TRUE(Wiper()->m_IsClick);
  EXPECT_FALSE(Wiper()->m_Paint->ActiveSelf());
  Input::InjectMouseButton(0, false, onWiper);
  Frames(1);
  EXPECT_FALSE(Wiper()->m_IsClick);
  EXPECT_FLOAT_EQ(Wiper()->time, ClearHand::kHoldSeconds) << "the delay starts over";

  // Held and moved at once: the wiper stays until the quarter second has passed.
  Input::InjectMouseButton(0, true, onWiper);
  Frames(1);
  Input::InjectMouseMove(FingerFor(0.5f, 0.3f));
  Frames(12);
  EXPECT_EQ(Rig()->GetPosition(), rest);
  EXPECT_FALSE(Wiper()->m_Paint->ActiveSelf());
  Frames(4);
  EXPECT_TRUE(Wiper()->m_IsDrag);
  EXPECT_TRUE(Wiper()->m_Paint->ActiveSelf());
  EXPECT_NEAR(Rig()->GetPosition().x, 0.5f, 1e-3f);
  EXPECT_NEAR(Rig()->GetPosition().y, 0.3f, 1e-3f);
  EXPECT_FLOAT_EQ(Rig()->GetPosition().z, rest.z) << "the rig keeps its depth";

  Input::InjectMouseButton(0, false, FingerFor(0.5f, 0.3f));
  Frames(1);
  EXPECT_FALSE(Wiper()->m_IsDrag);
  EXPECT_FALSE(Wiper()->m_Paint->ActiveSelf());
}

TEST_F(ClearTest, AMarkCountsOnceAHitElsewhereShowsTheSplashButAddsNothing) {
  Begin();
  GrabWiper();
  WipeAt(MarkWorld(0), 6);
  EXPECT_EQ(Wiper()->trigger.size(), 1u) << "touched for six frames, counted once";
  EXPECT_FLOAT_EQ(ClearPanel()->img_Process->GetFillAmount(), 0.1f);
  EXPECT_TRUE(Wiper()->vfxHit->ActiveSelf());
  EXPECT_TRUE(
      Hand()->TriggerClear()->GetChild(0)->GetGameObject()->GetComponent<DirtMark>()->IsWiped());

  // The middle quad's lower half: the hand itself, not tagged "Clear".
  WipeAt({0.0f, -0.3f, 0.0f});
  EXPECT_TRUE(Wiper()->vfxHit->ActiveSelf());
  EXPECT_NEAR(Wiper()->vfxHit->GetTransform()->GetPosition().y, -0.3f, 1e-3f);
  EXPECT_EQ(Wiper()->trigger.size(), 1u);
  // Past the hand: nothing under the spray.
  WipeAt({4.0f, 3.0f, 0.0f});
  EXPECT_FALSE(Wiper()->vfxHit->ActiveSelf());
}

TEST_F(ClearTest, NextShowsOnlyAboveSeventyPercentAndStaysThereafter) {
  Begin();
  GrabWiper();
  for (int i = 0; i < 7; ++i)
    WipeAt(MarkWorld(i));
  EXPECT_EQ(Wiper()->trigger.size(), 7u);
  EXPECT_FALSE(NextShown()) << "0.7 is not above 0.7";
  WipeAt(MarkWorld(7));
  EXPECT_TRUE(NextShown());

  ClearUI* panel = ClearPanel();
  panel->SetProcess(1, 10);
  EXPECT_TRUE(NextShown()) << "progress never hides it again";
  EXPECT_FLOAT_EQ(panel->img_Process->GetFillAmount(), 0.1f);
}

TEST_F(ClearTest, NextFinishesOnceWipingTheOldPaintAndAfterTwoSecondsLeadsToTheRouteChoice) {
  Prefs::SetString("Hand7_0_1", "old paint");
  Begin();
  GrabWiper();
  for (int i = 0; i < 8; ++i)
    WipeAt(MarkWorld(i));
  Input::InjectMouseButton(0, false, FingerFor(0, 0));
  Frames(1);
  ClearPanel()->OnClickBtnFinish();
  ClearPanel()->OnClickBtnFinish();
  Frames(1);
  EXPECT_EQ(Sounds(EventSound::FinishDIY), 1) << "one finish, however often Next is pressed";
  EXPECT_FALSE(Prefs::HasKey("Hand7_0_1")) << "the saved paint goes with the old decoration";
  EXPECT_TRUE(Hand()->m_Effect->ActiveSelf());
  EXPECT_EQ(Wiper(), nullptr) << "the wiper is hidden";
  EXPECT_FALSE(NextShown());
  Seconds(1.9f);
  EXPECT_EQ(Find<ChooseMakerUI>(), nullptr);
  Seconds(0.2f);
  EXPECT_NE(Find<ChooseMakerUI>(), nullptr) << "an assembled slot goes on to the route choice";
  EXPECT_EQ(diy_->ConnectStage(), nullptr);
  Frames(1);
  EXPECT_EQ(ClearPanel(), nullptr);
  EXPECT_EQ(diy_->ClearStage(), nullptr) << "the stage, wiper and model are gone";
}

TEST_F(ClearTest, WipingEveryMarkFinishesByItselfAndAnUnassembledSlotGoesToAssembly) {
  slot_->IsConnect = false;
  marks_ = 3;
  Begin();
  GrabWiper();
  for (int i = 0; i < 3; ++i)
    WipeAt(MarkWorld(i));
  EXPECT_EQ(Wiper(), nullptr) << "finished: the wiper is hidden";
  EXPECT_EQ(Sounds(EventSound::FinishDIY), 1);
  Seconds(2.1f);
  EXPECT_NE(diy_->ConnectStage(), nullptr);
  EXPECT_NE(Find<ConnectHandUI>(), nullptr);
  EXPECT_EQ(Find<ChooseMakerUI>(), nullptr);
}

TEST_F(ClearTest, AHandWithoutDirtMarksFinishesAtTheFirstHit) {
  marks_ = 0;
  Begin();
  GrabWiper();
  WipeAt({0.0f, -0.3f, 0.0f});
  EXPECT_EQ(Sounds(EventSound::FinishDIY), 1);
  EXPECT_FLOAT_EQ(ClearPanel()->img_Process->GetFillAmount(), 0.0f) << "the bar never moves";
}

TEST_F(ClearTest, NarrowScreensSetTheStageBack) {
  struct Case {
    int w, h;
    float z;
  } cases[] = {{1080, 1920, (16.0f / 9 - 0.5625f) / 1.5f},
               {540, 1170, (16.0f / 9 - 540.0f / 1170) / 1.5f},
               {1920, 1080, 0.0f}};
  for (const Case& c : cases) {
    Screen::SetSize(c.w, c.h);
    GameObject* root = GameObject::Create("Clear");
    root->AddComponent<Clear>()->Initialized();
    EXPECT_NEAR(root->GetTransform()->GetLocalPosition().z, c.z, 1e-5f) << c.w << "x" << c.h;
  }
}

}  // namespace
}  // namespace WorkshopTest
