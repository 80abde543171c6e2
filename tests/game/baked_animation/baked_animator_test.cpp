// The baked animator: rows advancing with time, cross-fades, loops and chained clips with their
// callbacks, clips that never advance, refused clip names, tints, visibility and the update
// routine's life; and the baked data's clip lookup.
#include "game/baked_animation/baked_animator.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/camera/camera.hpp"
#include "engine/core/core.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using namespace Engine;

constexpr int kHeight = 256;

class BakedAnimatorTest : public TestSupport::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    Screen::SetSize(200, 200);
    GameObject* eye = GameObject::Create("Camera");
    eye->GetTransform()->SetPosition({0, 0, -5});
    eye->AddComponent<Camera>();

    auto mesh = std::make_shared<Mesh>();
    mesh->vertices = {{-0.5f, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}};
    mesh->uv2 = {{0, 0}, {0.25f, 0}, {0.5f, 0}};
    mesh->triangles = {0, 2, 1};
    mesh->MarkChanged();
    data = Assets::Create<BakedAnimationData>("Test Animation");
    data->SetData(mesh, Texture2D::Create(4, kHeight),
                  {{"Idle", 2.0f, 0, 120, 1.0f, true, true},
                   {"Walk", 1.0f, 121, 181, 1.0f, true, false},
                   {"Once", 2.0f, 182, 200, 1.0f, false, false},
                   {"Next", 1.0f, 201, 230, 1.0f, false, false},
                   {"Still", 1.0f, 231, 231, 1.0f, false, false},
                   {"Short", 0.1f, 240, 245, 1.0f, true, false},
                   {"Half", 1.0f, 246, 250, 0.5f, false, false}},
                  2.0f);
    material = std::make_shared<Material>("Baked");
    material->SetVertexMode(VertexMode::BakedPositions);
    go = GameObject::Create("Figure");
    filter = go->AddComponent<MeshFilter>();
    renderer = go->AddComponent<MeshRenderer>();
    renderer->SetSharedMaterial(material);
    animator = go->AddComponent<BakedAnimator>();
    animator->bakedData = data;
    animator->meshRenderer = renderer;
    animator->meshFilter = filter;
    animator->materials = {material};
  }

  // Initialised, drawn once (so in view), then playing `clip` from its first row.
  void PlayInView(const char* clip, float transition = 0.0f) {
    animator->Initialize();
    Frames(1);
    animator->Play(clip, transition);
  }
  float Value(const char* name) const {
    const float* f = renderer->PropertyBlock().FindFloat(name);
    return f != nullptr ? *f : NAN;
  }
  // Start and end callbacks, each with the frame it came in.
  std::vector<std::string> Record() {
    std::vector<std::string> events;
    animator->AddAnimationStartCallback([this](const std::string& clip) {
      events_.push_back("start " + clip + " @" + std::to_string(Time::FrameCount()));
    });
    animator->AddAnimationEndCallback([this](const std::string& clip) {
      events_.push_back("end " + clip + " @" + std::to_string(Time::FrameCount()));
    });
    return events;
  }

  BakedAnimationData* data = nullptr;
  std::shared_ptr<Material> material;
  GameObject* go = nullptr;
  MeshFilter* filter = nullptr;
  MeshRenderer* renderer = nullptr;
  BakedAnimator* animator = nullptr;
  std::vector<std::string> events_;
};

TEST_F(BakedAnimatorTest, InitializePlaysTheDefaultClipFromARowOfItAndSetsTheMaterials) {
  animator->Initialize();
  ASSERT_TRUE(animator->IsInitialized());
  ASSERT_NE(animator->currentClipData, nullptr);
  EXPECT_EQ(animator->currentClipData->Name(), "Idle");
  EXPECT_GE(animator->currentFrame, 0.0f);
  EXPECT_LT(animator->currentFrame, 120.0f);
  EXPECT_EQ(animator->currentFrame, std::floor(animator->currentFrame)) << "a whole row";
  EXPECT_EQ(filter->GetMesh(), data->Mesh());
  EXPECT_EQ(material->GetTexture("_AnimTex"), data->Texture());
  EXPECT_FLOAT_EQ(material->GetFloat("_Magnitude"), 2.0f);
  EXPECT_TRUE(animator->IsRunning());

  int starts = 0;
  animator->AddAnimationStartCallback([&](const std::string&) { ++starts; });
  animator->Initialize();
  EXPECT_EQ(starts, 0) << "a second Initialize does nothing";
}

TEST_F(BakedAnimatorTest, AtSixtyFramesASecondAClipAdvancesOneRowPerFrame) {
  PlayInView("Walk");
  for (int i = 1; i <= 30; ++i) {
    Frames(1);
    ASSERT_NEAR(animator->currentFrame, 121.0f + i, 1e-3f) << "frame " << i;
    ASSERT_NEAR(Value("_OffsetY1"), (121.0f + i) / kHeight, 1e-5f);
  }
  // The clip's own speed and the animator's scale it.
  animator->Play("Half", 0.0f);
  animator->speed = 2.0f;
  Frames(3);
  EXPECT_NEAR(animator->currentFrame, 249.0f, 1e-3f);
}

TEST_F(BakedAnimatorTest, ACrossFadeLastsItsShareOfTheNewClipAndFadesFromTheOldRow) {
  PlayInView("Walk");
  Frames(10);
  animator->Play("Idle", 0.0f);
  Frames(1);
  EXPECT_FLOAT_EQ(Value("_OffsetYLerp"), 0.0f) << "Play(name, 0) fades nothing";

  animator->Play("Walk", 0.1f);  // A 1-second clip: 0.1 s.
  EXPECT_FLOAT_EQ(animator->transitionTime, 0.1f);
  animator->Play("Idle", 0.1f);  // A 2-second clip: 0.2 s.
  EXPECT_FLOAT_EQ(animator->transitionTime, 0.2f);
  const struct {
    int frames;
    float weight;
  } fade[] = {{1, 11.0f / 12.0f}, {5, 0.5f}, {6, 0.0f}, {6, 0.0f}};
  for (const auto& step : fade) {
    Frames(step.frames);
    EXPECT_NEAR(Value("_OffsetYLerp"), step.weight, 1e-4f) << "after " << step.frames;
  }
  // While fading, the second row is the old clip's, clamped to it.
  animator->Play("Once", 1.0f);
  Frames(1);
  EXPECT_NEAR(Value("_OffsetY2"), animator->prevFrame / kHeight, 1e-5f);
  EXPECT_GE(animator->prevFrame, 0.0f);
}

TEST_F(BakedAnimatorTest, ALoopingClipReportsItsEndThenItsStartEachTimeItWraps) {
  PlayInView("Short");
  Record();
  const int64_t wrapFrame = Time::FrameCount() + 6;  // Five rows, then the end's step.
  Frames(6);
  const std::string at = " @" + std::to_string(wrapFrame);
  EXPECT_EQ(events_, (std::vector<std::string>{"end Short" + at, "start Short" + at}));
  EXPECT_FLOAT_EQ(animator->currentFrame, 240.0f);
  Frames(6);
  EXPECT_EQ(events_.size(), 4u) << "again at the next wrap";
}

TEST_F(BakedAnimatorTest, AChainedClipEndsTheFirstAndStartsTheSecondInOneStep) {
  animator->SetTransition({{"Once", "Next"}});
  PlayInView("Once");
  Record();
  const int64_t chainFrame = Time::FrameCount() + 19;
  Frames(19);
  const std::string at = " @" + std::to_string(chainFrame);
  EXPECT_EQ(events_, (std::vector<std::string>{"end Once" + at, "start Next" + at}));
  EXPECT_EQ(animator->currentClipData->Name(), "Next");
  EXPECT_FLOAT_EQ(animator->transitionTime, 0.1f) << "chained clips fade over 0.1 of theirs";
  // A clip with no successor stays on its last row, and ends once.
  Frames(60);
  EXPECT_FLOAT_EQ(Value("_OffsetY1"), 230.0f / kHeight);
  EXPECT_EQ(events_.size(), 3u);
}

TEST_F(BakedAnimatorTest, AClipOfOneRowNeverAdvancesNorEnds) {
  PlayInView("Still");
  Record();
  Frames(120);
  EXPECT_FLOAT_EQ(animator->currentFrame, 231.0f);
  EXPECT_TRUE(events_.empty());
}

TEST_F(BakedAnimatorTest, AClipNameTheDataDoesNotHoldIsRefusedWithItsLog) {
  PlayInView("Walk");
  {
    LogCapture log;
    animator->Play("Dance", 0.0f);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "'Dance'")) << "named in the log";
    EXPECT_EQ(animator->currentClipData->Name(), "Walk") << "nothing changed";
  }
  LogCapture log;
  animator->SetTransition({{"Once", "Dance"}});
  animator->Play("Once", 0.0f);
  Frames(25);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "'Dance'"));
  EXPECT_EQ(animator->currentClipData->Name(), "Once");
  EXPECT_FLOAT_EQ(Value("_OffsetY1"), 200.0f / kHeight) << "held on its last row";
}

TEST_F(BakedAnimatorTest, PowerUpWinsOverToxicAndTintsShowFromTheNextPose) {
  PlayInView("Walk");
  const struct {
    bool toxic, powerUp;
    Color color;
    float strength;
  } cases[] = {
      {false, false, Color::White(), 0.0f},
      {true, false, Color(0, 1, 0, 1), 0.8f},
      {false, true, Color(1, 0.92156863f, 0.015686275f, 1), 0.8f},
      {true, true, Color(1, 0.92156863f, 0.015686275f, 1), 0.8f},
  };
  for (const auto& c : cases) {
    animator->SetToxic(c.toxic);
    animator->SetPowerUp(c.powerUp);
    Frames(1);
    const Color* tint = renderer->PropertyBlock().FindColor("_Color");
    ASSERT_NE(tint, nullptr);
    EXPECT_NEAR(tint->r, c.color.r, 1e-6f);
    EXPECT_NEAR(tint->g, c.color.g, 1e-6f);
    EXPECT_NEAR(tint->b, c.color.b, 1e-6f);
    EXPECT_FLOAT_EQ(Value("_ColorStrength"), c.strength) << c.toxic << c.powerUp;
  }
}

TEST_F(BakedAnimatorTest, ARendererOutOfViewGetsNoValuesUntilItIsSeen) {
  go->GetTransform()->SetPosition({0, 0, -50});  // Behind the camera.
  animator->Initialize();
  Frames(5);
  EXPECT_FALSE(renderer->HasPropertyBlock());
  EXPECT_FALSE(renderer->IsVisible());
  go->GetTransform()->SetPosition({0, 0, 0});
  Frames(2);
  EXPECT_TRUE(renderer->HasPropertyBlock());
}

TEST_F(BakedAnimatorTest, AnimatorsSharingOrTakingOverARendererStillFollowItsVisibility) {
  // A second animator on the same renderer asks the renderer; the first keeps its mirror.
  auto* second = go->AddComponent<BakedAnimator>();
  second->bakedData = data;
  second->meshRenderer = renderer;
  PlayInView("Walk");
  animator->CleanUp();
  second->Initialize();
  second->Play("Once", 0.0f);
  Frames(3);
  EXPECT_NEAR(Value("_OffsetY1"), (182.0f + 3) / kHeight, 1e-5f) << "the second writes";
  go->GetTransform()->SetPosition({0, 0, -50});
  Frames(2);
  const float hidden = Value("_OffsetY1");
  Frames(3);
  EXPECT_FLOAT_EQ(Value("_OffsetY1"), hidden) << "out of view: nothing written";

  // Destroyed animators let the renderer go; the next one takes its visibility over.
  Object::Destroy(animator);
  Object::Destroy(second);
  Frames(1);
  EXPECT_EQ(renderer->VisibilityMirror(), nullptr);
  go->GetTransform()->SetPosition({0, 0, 0});
  auto* third = go->AddComponent<BakedAnimator>();
  third->bakedData = data;
  third->meshRenderer = renderer;
  third->Initialize();
  EXPECT_NE(renderer->VisibilityMirror(), nullptr);
  Frames(1);
  third->Play("Walk", 0.0f);
  Frames(2);
  EXPECT_NEAR(Value("_OffsetY1"), (121.0f + 2) / kHeight, 1e-5f);
}

TEST_F(BakedAnimatorTest, CleanUpAndDeactivationStopTheRoutineForGood) {
  PlayInView("Walk");
  Frames(2);
  animator->CleanUp();
  EXPECT_TRUE(animator->IsCleaned());
  const float held = animator->currentFrame;
  Frames(10);
  EXPECT_FLOAT_EQ(animator->currentFrame, held) << "the last pose stays";

  GameObject* other = GameObject::Create("Other");
  auto* r = other->AddComponent<MeshRenderer>();
  r->SetSharedMaterial(material);
  auto* a = other->AddComponent<BakedAnimator>();
  a->bakedData = data;
  a->meshRenderer = r;
  a->Initialize();
  a->SetEnabled(false);
  EXPECT_TRUE(a->IsRunning()) << "disabling the component alone does not stop it";
  other->SetActive(false);
  Frames(1);
  other->SetActive(true);
  EXPECT_FALSE(a->IsRunning()) << "as a routine, it ends with its object's deactivation";
  EXPECT_FALSE(a->IsCleaned());
}

TEST_F(BakedAnimatorTest, ShowFirstFrameSetsTheDefaultClipsFirstRowWithoutTheRoutine) {
  animator->ShowFirstFrame();
  EXPECT_FALSE(animator->IsRunning());
  EXPECT_FALSE(animator->IsInitialized());
  EXPECT_FLOAT_EQ(Value("_OffsetY1"), 0.0f);
  EXPECT_FLOAT_EQ(Value("_OffsetYLerp"), 0.0f);
  Frames(10);
  EXPECT_FLOAT_EQ(animator->currentFrame, 0.0f);
}

TEST_F(BakedAnimatorTest, SetAngrySwapsToTheAngryMaterialsWhenThereAreAny) {
  animator->SetAngry(true);
  EXPECT_EQ(renderer->GetSharedMaterial(), material) << "no angry set: nothing changes";
  auto angry = std::make_shared<Material>("Angry");
  animator->materialsAngry = {angry};
  animator->SetAngry(true);
  EXPECT_EQ(renderer->GetSharedMaterial(), angry);
  animator->SetAngry(false);
  EXPECT_EQ(renderer->GetSharedMaterial(), material);
}

TEST(BakedAnimationData, TheLookupKeepsTheLastClipOfANameAndRefusesUnknownOnes) {
  TestSupport::TempDir dir;
  World world;
  auto* data = Assets::Create<BakedAnimationData>("Lookup");
  data->SetData(nullptr, nullptr,
                {{"A", 1, 0, 10, 1, false, false},
                 {"B", 1, 11, 20, 1, false, true},
                 {"A", 1, 21, 30, 1, false, true}},
                1.0f);
  EXPECT_EQ(data->AnimCount(), 3);
  ASSERT_NE(data->GetClipData("A"), nullptr);
  EXPECT_EQ(data->GetClipData("A")->FrameStart(), 21);
  EXPECT_EQ(data->DefaultClip()->Name(), "B") << "the first marked default";
  EXPECT_EQ(data->GetClipData(0)->FrameStart(), 0);
  LogCapture log;
  EXPECT_EQ(data->GetClipData("C"), nullptr);
  EXPECT_EQ(data->GetClipData(3), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error), 2);
  // New data: the lookup follows it.
  data->SetData(nullptr, nullptr, {{"C", 1, 0, 5, 1, false, false}}, 1.0f);
  EXPECT_NE(data->GetClipData("C"), nullptr);
  EXPECT_EQ(data->DefaultClip(), nullptr);
}

}  // namespace
