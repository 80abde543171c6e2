// Animators: track sampling, clips on children by path, transitions, blending and enabling.
#include "engine/anim/animator.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "tests/support/world_fixture.hpp"

using namespace Engine;

namespace {

// Plays short hand-made clips on a small object tree and reads back where the door stands or what
// colour it has. The clips move a child found by its path from the animated root, and most tests
// reach them through a controller of states, parameters and transitions given to an Animator. Time
// advances by whole frames, 60 to the second, so expected poses follow from frame counts. Changes
// to parameters show only after a further frame has run. Two tests use no Animator: they sample a
// track or a clip directly.
class Tint : public Component, public IColorTarget {
 public:
  Color color = Color::White();
  Color GetColor() const override { return color; }
  void SetColor(const Color& c) override { color = c; }
};

// Builds a clip that moves the object at the path along x between two keys. With equal ends it is
// a constant pose, so a test can tell from the door's x which state is playing.
std::shared_ptr<AnimationClip> Slide(const char* name, const char* path, float from, float to,
                                     float seconds, bool loop = false) {
  auto clip = std::make_shared<AnimationClip>(name, loop);
  clip->AddPositionTrack(path, {{0.0f, {from, 0, 0}}, {seconds, {to, 0, 0}}});
  return clip;
}

// Gives each test the tree Cage / Frame / Door. Clip paths start below the root, so the door is
// "Frame/Door".
class AnimatorTest : public TestSupport::WorldTest {
 protected:
  void SetUp() override {
    // The base fixture goes first, since the objects are created in the world it prepares.
    WorldTest::SetUp();
    root = GameObject::Create("Cage");
    // The inner call makes Frame under the root and hands its transform on as the parent of Door.
    door = GameObject::Create("Door",
                              GameObject::Create("Frame", root->GetTransform())->GetTransform());
  }
  float DoorX() const { return door->GetTransform()->GetLocalPosition().x; }

  GameObject* root = nullptr;
  GameObject* door = nullptr;
};

// The keys start at 1 second rather than 0, so the case at time 0 tests holding before the first
// key, as the case at 9 does after the last.
TEST(AnimationTrackTest, SamplesKeysLinearlyOrSmoothlyAndHoldsTheEnds) {
  AnimationTrack linear{"",
                        AnimatedProperty::LocalPosition,
                        KeyInterpolation::Linear,
                        {{1.0f, {0, 0, 0, 0}}, {2.0f, {10, 0, 0, 0}}, {4.0f, {0, 0, 0, 0}}}};
  AnimationTrack smooth = linear;
  smooth.interpolation = KeyInterpolation::Smooth;
  // Smooth follows 3t² - 2t³ between two keys. At 1.25, t is 0.25 and the factor 0.15625, giving
  // 1.5625 where linear gives 2.5. Halfway the two agree, so only the quarter points tell them
  // apart.
  struct Case {
    float time, linearX, smoothX;
  } cases[] = {
      {0.0f, 0, 0},   {1.0f, 0, 0}, {1.25f, 2.5f, 1.5625f}, {1.5f, 5, 5},
      {2.0f, 10, 10}, {3.0f, 5, 5}, {3.5f, 2.5f, 1.5625f},  {9.0f, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(linear.Evaluate(c.time).x, c.linearX, 1e-4f) << "linear at " << c.time;
    EXPECT_NEAR(smooth.Evaluate(c.time).x, c.smoothX, 1e-4f) << "smooth at " << c.time;
  }

  AnimationClip clip("Turn");
  clip.AddRotationTrack("", {{0.0f, {0, 0, 0}}, {1.0f, {0, 90, 0}}});
  // The keys are given as Euler angles, but the track yields a quaternion packed as x, y, z, w.
  // Half of a 90 degree turn must come out as 45 degrees.
  Vector4 q = clip.Tracks()[0].Evaluate(0.5f);
  EXPECT_EQ(Quaternion(q.x, q.y, q.z, q.w), Quaternion::Euler(0, 45, 0));
  EXPECT_FLOAT_EQ(clip.Length(), 1.0f);
}

TEST_F(AnimatorTest, AClipPosesAnyObjectAtAnyTimeWithoutAnAnimator) {
  auto clip = Slide("Open", "Frame/Door", 0.0f, 2.0f, 1.0f);
  clip->AddRotationTrack("Frame", {{0.0f, {0, 0, 0}}, {1.0f, {0, 90, 0}}});
  // Nothing exists at this path. The clip must still pose the other two targets.
  clip->AddPositionTrack("Frame/Gone", {{0.0f, {5, 5, 5}}});
  // A quarter of the way, 0.25 * 2 = 0.5 along x and 0.25 * 90 = 22.5 degrees.
  clip->SampleAnimation(*root, 0.25f);
  EXPECT_FLOAT_EQ(DoorX(), 0.5f);
  EXPECT_NEAR(root->GetTransform()->Find("Frame")->GetLocalEulerAngles().y, 22.5f, 1e-3f);
  clip->SampleAnimation(*root, 3.0f);
  EXPECT_FLOAT_EQ(DoorX(), 2.0f) << "held at the end, not wrapped";
  clip->SampleAnimation(*root, 0.0f);
  EXPECT_FLOAT_EQ(DoorX(), 0.0f) << "and back: each time on its own";
}

TEST_F(AnimatorTest, PlaysTheDefaultClipOnAChildByPathAndHoldsOrLoops) {
  auto once = std::make_shared<AnimatorController>("Once");
  once->AddState("Open Door", Slide("Open", "Frame/Door", 0, 6, 1.0f));
  auto* a = root->AddComponent<Animator>();
  // No state is named as the start: the only state added plays by default.
  a->SetController(once);
  Frames(30);
  EXPECT_NEAR(DoorX(), 3.0f, 1e-3f);
  Frames(60);
  EXPECT_NEAR(DoorX(), 6.0f, 1e-4f) << "a clip that does not loop holds its last pose";
  // The normalized time goes on counting after the pose is held: 90 frames of a one-second clip
  // make about 1.5.
  EXPECT_GT(a->NormalizedTime(), 1.0f);

  auto looping = std::make_shared<AnimatorController>("Loop");
  looping->AddState("Tutorial", Slide("Tap", "Frame/Door", 0, 6, 1.0f, true));
  // A new controller starts its own state from the beginning. After 90 frames the time is 1.5
  // seconds, which wraps to 0.5 and puts the door at 3; without the loop it would be at 6.
  a->SetController(looping);
  Frames(90);
  EXPECT_NEAR(DoorX(), 3.0f, 1e-3f) << "one and a half loops";
}

TEST_F(AnimatorTest, TransitionsFollowBoolsTriggersFloatsAndExitTimes) {
  auto ctl = std::make_shared<AnimatorController>("Door");
  ctl->AddBool("Hold").AddTrigger("Open Door").AddFloat("Speed");
  // Closed is added first and so is the starting state. The constant poses 0, 5, 7 and 9 mark the
  // states, and the transition time of 0 makes each change immediate.
  ctl->AddState("Closed", Slide("Closed", "Frame/Door", 0, 0, 0.1f))
      .AddState("Open", Slide("Open", "Frame/Door", 5, 5, 0.1f))
      .AddState("Held", Slide("Held", "Frame/Door", 7, 7, 0.1f))
      .AddState("Fast", Slide("Fast", "Frame/Door", 9, 9, 0.5f))
      .AddTransition("Closed", "Open", {AnimatorCondition::If("Open Door")}, 0)
      .AddTransition("Open", "Closed", {AnimatorCondition::If("Open Door")}, 0)
      .AddTransition(kAnyState, "Held", {AnimatorCondition::If("Hold")}, 0)
      .AddTransition("Held", "Fast", {AnimatorCondition::Greater("Speed", 2)}, 0)
      .AddExitTransition("Fast", "Closed", 1.0f, 0);
  auto* a = root->AddComponent<Animator>();
  a->SetController(ctl);
  Frames(1);
  EXPECT_TRUE(a->IsInState("Closed"));

  a->SetTrigger("Open Door");
  Frames(1);
  EXPECT_TRUE(a->IsInState("Open"));
  EXPECT_FALSE(a->IsTriggerSet("Open Door")) << "the transition consumed the trigger";
  // The same trigger leads from Open back to Closed. If it were still set, these frames would show
  // the door closed again.
  Frames(5);
  EXPECT_TRUE(a->IsInState("Open")) << "a consumed trigger does not fire the way back";
  EXPECT_FLOAT_EQ(DoorX(), 5.0f);

  a->SetBool("Hold", true);
  Frames(3);
  EXPECT_TRUE(a->IsInState("Held")) << "an any-state transition does not re-enter its own state";
  // Hold must be off before the move to Fast, or the any-state transition would pull the animator
  // back to Held.
  a->SetBool("Hold", false);
  a->SetFloat("Speed", 2.0f);
  Frames(1);
  EXPECT_TRUE(a->IsInState("Held")) << "2 is not greater than 2";
  a->SetFloat("Speed", 2.5f);
  Frames(1);
  EXPECT_TRUE(a->IsInState("Fast"));
  // Twenty frames are 0.33 seconds, short of the clip's 0.5. The 12 that follow bring it to 0.53,
  // past the exit time.
  Frames(20);
  EXPECT_TRUE(a->IsInState("Fast")) << "exit time 1 waits for the whole 0.5 s clip";
  Frames(12);
  EXPECT_TRUE(a->IsInState("Closed"));
}

TEST_F(AnimatorTest, BlendsFromThePoseOnScreenOverTheTransitionTime) {
  auto ctl = std::make_shared<AnimatorController>("Grip");
  ctl->AddBool("Hold")
      .AddState("Open", Slide("Open", "Frame/Door", 0, 0, 0.1f))
      .AddState("Closed", Slide("Closed", "Frame/Door", 10, 10, 0.1f))
      .AddTransition("Open", "Closed", {AnimatorCondition::If("Hold")}, 0.5f);
  auto* a = root->AddComponent<Animator>();
  a->SetController(ctl);
  Frames(2);
  a->SetBool("Hold", true);
  // Fifteen frames are 0.25 seconds, half of the 0.5 second blend, so the door is midway between 0
  // and 10.
  Frames(15);
  EXPECT_TRUE(a->IsInTransition());
  EXPECT_NEAR(DoorX(), 5.0f, 1e-3f);
  // One frame more than the other half, so the end of the blend does not hang on rounding.
  Frames(16);
  EXPECT_FALSE(a->IsInTransition());
  EXPECT_NEAR(DoorX(), 10.0f, 1e-4f);
}

TEST_F(AnimatorTest, ADisabledAnimatorHoldsItsPoseAndKeepsItsTriggers) {
  auto ctl = std::make_shared<AnimatorController>("Door");
  ctl->AddTrigger("Open Door")
      .AddState("Closed", Slide("Closing", "Frame/Door", 0, 4, 1.0f))
      .AddState("Open", Slide("Opening", "Frame/Door", 4, 8, 1.0f))
      .AddTransition("Closed", "Open", {AnimatorCondition::If("Open Door")}, 0);
  auto* a = root->AddComponent<Animator>();
  a->SetController(ctl);
  Frames(30);
  // After half a second the door is near 2, in the middle of its move, so an animator that kept
  // running would visibly shift it.
  const float held = DoorX();
  a->SetEnabled(false);
  // Set while disabled: the trigger has to wait and then fire on the first frame after enabling.
  a->SetTrigger("Open Door");
  Frames(30);
  EXPECT_FLOAT_EQ(DoorX(), held);
  EXPECT_TRUE(a->IsTriggerSet("Open Door"));
  EXPECT_TRUE(a->IsInState("Closed"));

  a->SetEnabled(true);
  Frames(1);
  EXPECT_TRUE(a->IsInState("Open"));
  EXPECT_FALSE(a->IsTriggerSet("Open Door"));
}

TEST_F(AnimatorTest, ColourTracksDriveAColourTargetAndUnscaledAnimatorsRunWhilePaused) {
  // The clip reaches this component through the colour interface, as it would any other colour
  // target.
  auto* tint = door->AddComponent<Tint>();
  auto clip = std::make_shared<AnimationClip>("Fade");
  clip->AddColorTrack("Frame/Door", {{0.0f, Color(1, 1, 1, 1)}, {1.0f, Color(1, 0, 0, 0)}});
  auto ctl = std::make_shared<AnimatorController>("Fade");
  ctl->AddState("Fade", clip);
  auto* a = root->AddComponent<Animator>();
  a->SetController(ctl);
  a->SetUnscaledTime(true);
  Time::SetTimeScale(0.0f);
  Frames(30);
  // The time scale is global, so it is put back before the checks and does not carry over into
  // later tests.
  Time::SetTimeScale(1.0f);
  // Half a second into the fade, green and alpha have gone from 1 to 0.5; red is 1 in both keys.
  EXPECT_NEAR(tint->color.g, 0.5f, 1e-3f);
  EXPECT_NEAR(tint->color.a, 0.5f, 1e-3f);
  EXPECT_FLOAT_EQ(tint->color.r, 1.0f);
}

TEST_F(AnimatorTest, MistakesAreReportedNotIgnored) {
  LogCapture log;
  auto ctl = std::make_shared<AnimatorController>("Grip");
  ctl->AddBool("Hold").AddState("Open", Slide("Open", "Missing/Child", 0, 1, 1.0f));
  // Building errors throw: a parameter name used twice, an unknown target state, a numeric
  // comparison on a bool, and a transition with no condition.
  EXPECT_THROW(ctl->AddBool("Hold"), std::invalid_argument);
  EXPECT_THROW(ctl->AddTransition("Open", "Nowhere", {AnimatorCondition::If("Hold")}),
               std::invalid_argument);
  EXPECT_THROW(ctl->AddTransition("Open", "Open", {AnimatorCondition::Greater("Hold", 1)}),
               std::invalid_argument);
  EXPECT_THROW(ctl->AddTransition("Open", "Open", {}), std::invalid_argument);

  auto* a = root->AddComponent<Animator>();
  a->SetController(ctl);
  // Hold exists but is a bool. At run time this gives a warning instead of an exception.
  a->SetTrigger("Hold");
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "trigger parameter named 'Hold'"));
  Frames(3);
  // One warning comes from the wrong trigger and one from the missing child, although three frames
  // tried to animate it.
  EXPECT_EQ(log.Count(LogLevel::Warning), 2)
      << "a missing target is reported once, not every frame";
  EXPECT_TRUE(log.Contains("nothing to animate at 'Missing/Child'"));
}

}  // namespace
