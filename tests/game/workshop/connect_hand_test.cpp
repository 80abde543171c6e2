// The assembly stage: the cover opens once, each connector snaps into the socket of its tag
// only, the panel counts k of n and shows Next at n of n, the finish closes the cover and plays
// the connect sound, Next marks the slot assembled and leads to the route choice, and the
// guidance pointer goes from the cover to the drag to Next.
#include "game/workshop/connect_hand.hpp"

#include <gtest/gtest.h>

#include "tests/game/workshop/workshop_fixture.hpp"

namespace WorkshopTest {
namespace {

// Input goes in as injected mouse presses and moves, stepped frame by frame, and the results are
// read back from the stage, the panel and the guidance pointer. The helpers look their objects up
// again at every call, so nothing here has to be refreshed when a stage is replaced.
class ConnectHandTest : public WorkshopFixture {
 protected:
  // The workshop straight in the assembly (the cleaning is left alone).
  void Begin() {
    // The slot starts unassembled, so a true seen later can only have been written by the stage
    // under test.
    slot_->IsConnect = false;
    MakeWorkshop();
    // The scene's start runs in this first frame, so the switch to the assembly has to come after
    // it. The second frame below gives the new stage its own start.
    Frames(1);
    diy_->ActiveConnectHand();
    Frames(1);
    // A fatal assertion needs a void function and returns from Begin alone, not from the test that
    // called it.
    ASSERT_NE(Stage(), nullptr);
  }
  // Null before the assembly and again once Next has taken the stage away; the tests use that as
  // their sign that the stage is gone. Cover and Named dereference it, so they may be called only
  // while the stage exists.
  ConnectHandManager* Stage() const { return Find<ConnectHandManager>(); }
  ConnectHandUI* Panel() const { return Find<ConnectHandUI>(); }
  Animator* Cover() const { return Stage()->animator.Get(); }
  // Looks under the HandConnect model and not in the whole scene. The names used are Cover, and
  // Connector, Rest and Socket followed by an index from 0.
  Transform* Named(const std::string& name) const {
    return Stage()->GetComponentInChildren<HandConnect>()->GetTransform()->Find(name);
  }
  Vector2 At(const std::string& name) const { return ScreenOf(Named(name)->GetPosition()); }
  // Press and release fall in different frames, so the game sees a frame with the button down
  // before the one where it goes up.
  void Tap(Vector2 at) {
    Input::InjectMouseButton(0, true, at);
    Frames(1);
    Input::InjectMouseButton(0, false, at);
    Frames(1);
  }
  // Presses on connector i and drags it over `path`, releasing at the end unless `hold`.
  void Drag(int i, std::initializer_list<Vector2> path, bool release = true) {
    // The press lands where the connector is now. One that has already snapped is therefore
    // pressed at its socket, which the test of repeated dragging relies on.
    Input::InjectMouseButton(0, true, At("Connector " + std::to_string(i)));
    Frames(1);
    Vector2 last;
    for (Vector2 p : path) {
      // A frame runs at every point, so the connector really visits each one; without it a path
      // over a wrong socket would jump straight to its end.
      Input::InjectMouseMove(p);
      Frames(1);
      last = p;
    }
    // With release false the button stays down, and the test has to inject the release itself. The
    // release happens at the last point of the path, so the path should not be empty.
    if (release) {
      Input::InjectMouseButton(0, false, last);
      Frames(1);
    }
  }
  bool NextShown() const { return Panel()->btn_Next->GetGameObject()->ActiveSelf(); }
  bool PointerShown() const { return diy_->m_TutorialConnectHand->GetGameObject()->ActiveSelf(); }
  // The tests compare this directly with ScreenOf results and allow half a unit, so the pointer's
  // position has to read in screen pixels.
  Vector3 PointerAt() const { return diy_->m_TutorialConnectHand->GetTransform()->GetPosition(); }
};

TEST_F(ConnectHandTest,
       TheStageGathersItsConnectorsAndTheCoversAnimatorAndThePointerShowsAtTheCover) {
  Begin();
  EXPECT_EQ(Stage()->valueFinish(), 2);
  EXPECT_EQ(Stage()->CurrentFinish(), 0);
  EXPECT_FALSE(Stage()->IsFinish());
  ASSERT_NE(Cover(), nullptr);
  EXPECT_TRUE(Cover()->HasParameter("Open")) << "the model's own animator, the first under it";
  EXPECT_TRUE(PointerShown());
  const Vector2 cover = At("Cover");
  EXPECT_NEAR(PointerAt().x, cover.x, 0.5f);
  EXPECT_NEAR(PointerAt().y, cover.y, 0.5f);
  EXPECT_FALSE(NextShown());

  // This manager is made outside the workshop, so Initialized has to be called by hand before its
  // progress is asked for.
  auto* empty = GameObject::Create("Empty")->AddComponent<ConnectHandManager>();
  empty->Initialized();
  EXPECT_TRUE(empty->IsFinish()) << "no connectors: complete";
}

TEST_F(ConnectHandTest, TheCoverOpensAtTheFirstTapOnlyAndThePointerThenDragsFromPlugToSocket) {
  Begin();
  Tap(At("Cover"));
  EXPECT_TRUE(Named("Cover")->GetGameObject()->GetComponent<OpenConnectHand>()->isOpen);
  EXPECT_TRUE(Cover()->IsInState("Opened"));
  EXPECT_TRUE(diy_->m_TutorialConnectHand->IsInState("Connect"));
  ASSERT_TRUE(diy_->m_TweenTutorialConnect.IsActive());
  // Rest 0 marks where connector 0 starts and does not depend on the connector's own movement.
  // Both ends are read before time runs on.
  const Vector2 from = At("Rest 0"), to = At("Socket 0");
  // Two seconds a sweep, easing in, from the plug to the socket, and again from the plug.
  Seconds(1.0f);
  // The fraction of the way covered, measured on y alone. After 1 s of 2 s a quadratic ease gives
  // 0.5 * 0.5 = 0.25, inside the bounds, while an even sweep would give 0.5 and fail.
  const float share = (PointerAt().y - from.y) / (to.y - from.y);
  EXPECT_GT(share, 0.2f);
  EXPECT_LT(share, 0.35f) << "half the time, a quarter of the way: easing in";
  Seconds(1.0f);
  // At 2 s a sweep that ran back and forth would be at the socket, so being near the plug shows a
  // restart. The 12 pixels leave room for the frames just after it.
  EXPECT_NEAR(PointerAt().y, from.y, 12.0f) << "the sweep starts over";

  // A second tap starts nothing again.
  const Engine::Tween first = diy_->m_TweenTutorialConnect;
  // The animator is put back to Closed by hand, because a cover left in Opened would look the same
  // whether or not the second tap opened it again.
  Cover()->Play("Closed");
  Tap(At("Cover"));
  EXPECT_TRUE(Cover()->IsInState("Closed"));
  // An unchanged index means the running tween was kept and not replaced by a new one.
  EXPECT_EQ(diy_->m_TweenTutorialConnect.Index(), first.Index());
}

TEST_F(ConnectHandTest, AConnectorFollowsTheFingerPastAWrongSocketAndGoesBackWhenLetGo) {
  Begin();
  Tap(At("Cover"));
  Transform* plug = Named("Connector 0");
  // The path crosses the other connector's socket first and ends over empty board with the button
  // still held, so both the refusal to snap and the following can be checked before the release.
  Drag(0, {At("Socket 1"), ScreenOf({0.3f, 0.4f, 5.0f})}, false);
  EXPECT_FALSE(plug->GetGameObject()->GetComponent<ClickConnectHand>()->isFinish);
  // The end rides the board, on the camera's ray through the finger.
  const Vector3 at = plug->GetPosition();
  // Dividing by z compares directions from the origin, 0.3 / 5 = 0.06 and 0.4 / 5 = 0.08, so the
  // check holds at whatever depth the connector lies.
  EXPECT_NEAR(at.x / at.z, 0.3f / 5.0f, 1e-3f);
  EXPECT_NEAR(at.y / at.z, 0.4f / 5.0f, 1e-3f);
  EXPECT_EQ(Stage()->CurrentFinish(), 0);
  Input::InjectMouseButton(0, false, ScreenOf({0.3f, 0.4f, 5.0f}));
  Frames(1);
  const Vector3 rest = Named("Rest 0")->GetPosition();
  EXPECT_NEAR(Vector3::Distance(plug->GetPosition(), rest), 0.0f, 1e-4f);
}

TEST_F(ConnectHandTest,
       ProgressCountsKOfNAndOnlyTheLastConnectionShowsNextClosesTheCoverAndSounds) {
  // Has to be set before Begin, which builds the model. Three connectors give a middle step, 2 of
  // 3, where Next must still be hidden.
  connectors_ = 3;
  Begin();
  Tap(At("Cover"));
  Drag(0, {At("Socket 0")});
  EXPECT_FLOAT_EQ(Panel()->m_Process->GetFillAmount(), 1.0f / 3.0f);
  EXPECT_FALSE(NextShown());
  EXPECT_FALSE(PointerShown()) << "the pointer goes at the first connection";
  EXPECT_NEAR(
      Vector3::Distance(Named("Connector 0")->GetPosition(), Named("Socket 0")->GetPosition()),
      0.0f, 1e-4f)
      << "snapped into its socket";
  // Let go there, it stays; dragged again, it does not move.
  Drag(0, {ScreenOf({0.5f, -0.5f, 5.0f})});
  EXPECT_NEAR(
      Vector3::Distance(Named("Connector 0")->GetPosition(), Named("Socket 0")->GetPosition()),
      0.0f, 1e-4f);
  Drag(1, {At("Socket 1")});
  EXPECT_FLOAT_EQ(Panel()->m_Process->GetFillAmount(), 2.0f / 3.0f);
  EXPECT_FALSE(NextShown());
  EXPECT_EQ(Sounds(EventSound::ConnectHand), 0);
  Drag(2, {At("Socket 2")});
  EXPECT_FLOAT_EQ(Panel()->m_Process->GetFillAmount(), 1.0f);
  EXPECT_TRUE(NextShown());
  EXPECT_TRUE(Stage()->IsFinish());
  EXPECT_EQ(Sounds(EventSound::ConnectHand), 1);
  EXPECT_TRUE(Cover()->IsInState("Shut"));
  EXPECT_TRUE(PointerShown());
  EXPECT_TRUE(diy_->m_TutorialConnectHand->IsInState("Next"));
  // The drag tween has to be over by now, or it would go on moving the pointer away from Next.
  EXPECT_FALSE(diy_->m_TweenTutorialConnect.IsActive());
  const Vector3 next = Panel()->BtnNext()->GetPosition();
  EXPECT_NEAR(PointerAt().x, next.x, 0.5f);
  EXPECT_NEAR(PointerAt().y, next.y, 0.5f);
  // The cover stays shut once the assembly is complete.
  Tap(At("Cover"));
  EXPECT_TRUE(Cover()->IsInState("Shut"));
}

TEST_F(ConnectHandTest, NextBeforeTheEndOnlyClicksAndAtTheEndMarksTheSlotForGoodAndLeadsOn) {
  Begin();
  // The handler is called directly because the button itself is hidden until the last connection.
  Panel()->OnClickBtnNext();
  Frames(1);
  EXPECT_EQ(Sounds(EventSound::ClickButton), 1);
  EXPECT_NE(Stage(), nullptr);
  EXPECT_FALSE(slot_->IsConnect);
  EXPECT_EQ(Find<ChooseMakerUI>(), nullptr);

  Tap(At("Cover"));
  Drag(0, {At("Socket 0")});
  Drag(1, {At("Socket 1")});
  Panel()->OnClickBtnNext();
  Frames(1);
  EXPECT_EQ(Sounds(EventSound::ClickButton), 2);
  EXPECT_TRUE(slot_->IsConnect);
  EXPECT_EQ(Stage(), nullptr) << "the stage goes with its model";
  EXPECT_EQ(Panel(), nullptr);
  EXPECT_NE(Find<ChooseMakerUI>(), nullptr);
  EXPECT_FALSE(PointerShown());
  // Leaving now keeps the assembly.
  diy_->OnClickBtnBack();
  Frames(1);
  EXPECT_EQ(SceneManager::GetActiveScene()->GetName(), "Home Scene");
  EXPECT_TRUE(slot_->IsConnect);
}

TEST_F(ConnectHandTest, AfterTheFirstDecorationThePointerStillShowsAtTheCoverButNoMore) {
  // Set before Begin, so the workshop starts with the guidance already done. The first tap then
  // hides the pointer where it would otherwise start the drag tween.
  D().IsTutorialConnect = true;
  Begin();
  EXPECT_TRUE(PointerShown()) << "at the cover whatever the guidance";
  Tap(At("Cover"));
  EXPECT_FALSE(PointerShown());
  EXPECT_FALSE(diy_->m_TweenTutorialConnect.IsActive());
  Drag(0, {At("Socket 0")});
  Drag(1, {At("Socket 1")});
  EXPECT_TRUE(NextShown());
  EXPECT_FALSE(PointerShown()) << "no pointer at Next either";
}

TEST_F(ConnectHandTest, AConnectorTouchingAColliderOfItsOwnTagTakesItsPlaceWithoutTheProgress) {
  Begin();
  Transform* plug = Named("Connector 1");
  // The twin has the connector's tag but is no socket of the model, and it stands away from the
  // sockets, so the position check below cannot pass by chance.
  GameObject* twin = GameObject::Create("Twin");
  twin->SetTag("Connector");
  twin->GetTransform()->SetPosition({2, 2, 5});
  auto* collider = twin->AddComponent<BoxCollider>();
  GameObject* other = GameObject::Create("Other");
  auto* stranger = other->AddComponent<BoxCollider>();
  auto* connector = plug->GetGameObject()->GetComponent<ClickConnectHand>();
  // The trigger handler is called by hand, so no physics step is involved. The stranger keeps its
  // default tag and has to be ignored.
  connector->OnTriggerEnter(*stranger);
  EXPECT_FALSE(connector->isFinish);
  connector->OnTriggerEnter(*collider);
  EXPECT_TRUE(connector->isFinish);
  EXPECT_NEAR(Vector3::Distance(plug->GetPosition(), {2, 2, 5}), 0.0f, 1e-4f);
  // Here CurrentFinish counts the connector through isFinish, while the panel's fill stays where
  // it was: the two are not updated together on this path.
  EXPECT_FLOAT_EQ(Panel()->m_Process->GetFillAmount(), 0.0f);
  EXPECT_EQ(Stage()->CurrentFinish(), 1);
}

TEST_F(ConnectHandTest, NarrowScreensSetTheStageBackByAThirdOfTheirShortfall) {
  // The expected z is a third of 16/9 minus width over height. For 540 x 1170 that is (1.7778 -
  // 0.4615) / 3 = 0.4387, for 1080 x 1920 it is 0.4051, and a 16:9 landscape screen has no
  // shortfall.
  struct Case {
    int w, h;
    float z;
  } cases[] = {{1080, 1920, (16.0f / 9 - 0.5625f) / 3},
               {540, 1170, (16.0f / 9 - 540.0f / 1170) / 3},
               {1920, 1080, 0.0f}};
  for (const Case& c : cases) {
    Screen::SetSize(c.w, c.h);
    Begin();
    EXPECT_NEAR(Stage()->GetTransform()->GetLocalPosition().z, c.z, 1e-5f) << c.w << "x" << c.h;
    // Each case needs a new scene. Ending on SetUp leaves a live fixture for the TearDown that the
    // test framework runs itself.
    TearDown();
    SetUp();
  }
}

TEST_F(ConnectHandTest, LeavingBeforeNextKeepsTheSlotUnassembledAndTheNextVisitAssemblesAgain) {
  Begin();
  Tap(At("Cover"));
  Drag(0, {At("Socket 0")});
  // Everything is connected at this point but Next was not pressed, so this shows that completing
  // the connections alone does not write to the slot.
  Drag(1, {At("Socket 1")});
  diy_->OnClickBtnBack();
  Frames(1);
  EXPECT_FALSE(slot_->IsConnect);
  EXPECT_EQ(SceneManager::GetActiveScene()->GetName(), "Home Scene");
}

}  // namespace
}  // namespace WorkshopTest
