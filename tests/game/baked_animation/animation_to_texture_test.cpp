// The baking tools: rows per clip and where the next clip starts, the texture's size for several
// characters, the magnitude and its round trip through eight bits, the default clip, dropped
// frames, and the rotation tool's extra clip.
#include "game/baked_animation/animation_to_texture.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/core.hpp"
#include "game/baked_animation/transform_to_texture.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using namespace Engine;

class BakeTest : public TestSupport::WorldTest {
 protected:
  // A rig of one bone holding a strip of `vertices` vertices (at y 0, spread along x).
  GameObject* Rig(const std::string& name, int vertices) {
    GameObject* root = GameObject::Create(name);
    GameObject* bone = GameObject::Create("Bone", root->GetTransform());
    GameObject* skin = GameObject::Create("Skin", root->GetTransform());
    auto mesh = std::make_shared<Mesh>();
    for (int i = 0; i < vertices; ++i) {
      mesh->vertices.push_back({0.001f * static_cast<float>(i), 0.0f, 0.0f});
      mesh->boneWeights.push_back(BoneWeight());
    }
    mesh->triangles = {0, 1, 2};
    auto* renderer = skin->AddComponent<SkinnedMeshRenderer>();
    renderer->SetBones({bone->GetTransform()});
    renderer->SetSharedMesh(mesh);
    renderer->BindPose();
    return root;
  }
  // A clip of `seconds` lifting the bone from 0 to 1.
  static AnimationClipData Lift(const std::string& name, float seconds, bool isDefault = false) {
    auto clip = std::make_shared<AnimationClip>(name, true);
    clip->AddPositionTrack("Bone", {{0.0f, {0, 0, 0}}, {seconds, {0, 1, 0}}});
    return {clip, 1.0f, isDefault};
  }
  AnimationToTexture* Tool(std::vector<AnimData> animDatas) {
    auto* tool = GameObject::Create("Bake")->AddComponent<AnimationToTexture>();
    tool->animDatas = std::move(animDatas);
    return tool;
  }
  void Bake(AnimationToTexture* tool) {
    LogCapture log;
    tool->Do();
    ASSERT_TRUE(World().RunUntil([tool] { return tool->IsDone(); }, 60.0f));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
  }
  static AnimData Character(const std::string& name, GameObject* rig,
                            std::vector<AnimationClipData> clips) {
    AnimData a;
    a.dataName = name;
    a.target = rig;
    a.clips = std::move(clips);
    return a;
  }
};

TEST_F(BakeTest, AOneSecondClipGivesSixtyOneRowsAndTheNextClipStartsAfterThem) {
  AnimationToTexture* tool =
      Tool({Character("Strip", Rig("Rig", 4), {Lift("Up", 1.0f), Lift("Half", 0.5f, true)})});
  Bake(tool);
  const AnimData& a = tool->animDatas[0];
  ASSERT_EQ(a.clipDatas.size(), 2u);
  EXPECT_EQ(a.clipDatas[0].FrameStart(), 0);
  EXPECT_EQ(a.clipDatas[0].FrameEnd(), 60);
  EXPECT_EQ(a.clipDatas[1].FrameStart(), 61);
  EXPECT_EQ(a.clipDatas[1].FrameEnd(), 91);
  EXPECT_EQ(a.data.frames.size(), 92u);
  EXPECT_TRUE(a.clipDatas[0].Loop());
  EXPECT_FLOAT_EQ(a.clipDatas[0].Duration(), 1.0f);
  // The first clip is the default whatever the entry said; the second keeps its own mark.
  ASSERT_NE(a.baked, nullptr);
  EXPECT_EQ(a.baked->DefaultClip()->Name(), "Up");
  EXPECT_TRUE(a.baked->GetClipData("Half")->IsDefault());
  EXPECT_EQ(tool->BakedTexture()->Height(), 128);
  EXPECT_EQ(a.baked->Mesh()->name, "Strip baked mesh");
  // Row 30 of "Up" is half way: the bone at 0.5, so every vertex's y.
  const Color32 mid = tool->BakedTexture()->GetPixel(2, 30);
  EXPECT_NEAR((mid.g / 255.0f - 0.5f) * a.magnitude, 0.5f, a.magnitude / 255.0f);
}

TEST_F(BakeTest, TwoCharactersOf300And500VerticesAnd100RowsShareA512By128Texture) {
  AnimationToTexture* tool =
      Tool({Character("Small", Rig("A", 300), {Lift("One", 0.5f)}),
            Character("Large", Rig("B", 500), {Lift("Two", 1.0f), Lift("Three", 0.125f)})});
  Bake(tool);
  EXPECT_EQ(tool->BakedTexture()->Width(), 512);
  EXPECT_EQ(tool->BakedTexture()->Height(), 128);
  EXPECT_EQ(tool->BakedTexture()->filter, FilterMode::Point);
  const AnimData& large = tool->animDatas[1];
  EXPECT_EQ(large.clipDatas[0].FrameStart(), 31) << "after the first character's 31 rows";
  EXPECT_EQ(large.clipDatas[1].FrameEnd(), 99);
  ASSERT_EQ(large.baked->Mesh()->uv2.size(), 500u);
  EXPECT_FLOAT_EQ(large.baked->Mesh()->uv2[499].x, 499.0f / 512.0f);
  EXPECT_NE(tool->animDatas[0].baked->Mesh(), large.baked->Mesh());
  EXPECT_EQ(tool->animDatas[0].baked->Texture(), large.baked->Texture()) << "one texture";
}

TEST(SampledMeshData, PositionsScaleByTwiceTheLargestCoordinateAndSurviveEightBits) {
  SampledMeshData data;
  data.AddFrame({{-0.7f, 0.1f, 0.4f}, {0.4f, -0.2f, 0.0f}});
  data.AddFrame({{-0.3f, 0.2f, 0.1f}, {0.2f, 0.0f, -0.5f}});
  const float magnitude = data.Normalized();
  EXPECT_FLOAT_EQ(magnitude, 1.4f);
  EXPECT_NEAR(data.frames[0].vertices[0].z, 0.4f / 1.4f + 0.5f, 1e-6f);  // About 0.786.
  auto texture = AnimationToTexture::CreateTexture(data, 2, 2);
  const Color32 stored = texture->GetPixel(0, 0);
  EXPECT_NEAR((stored.b / 255.0f - 0.5f) * magnitude, 0.4f, magnitude / 255.0f);
  EXPECT_NEAR((stored.r / 255.0f - 0.5f) * magnitude, -0.7f, magnitude / 255.0f);

  SampledMeshData still;
  still.AddFrame({{0, 0, 0}});
  EXPECT_EQ(still.Normalized(), 0.0f) << "nothing to scale, and no division by zero";
  EXPECT_EQ(still.frames[0].vertices[0], Vector3(0.5f, 0.5f, 0.5f));
}

TEST(SampledMeshData, AFrameOfAnotherVertexCountIsDroppedWithItsLog) {
  LogCapture log;
  SampledMeshData data;
  data.AddFrame({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  data.AddFrame({{0, 0, 0}, {1, 0, 0}});
  EXPECT_EQ(data.frames.size(), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Vertices length inconsistent 3 vs 2"));
  EXPECT_EQ(data.VertexCount(), 3);
}

TEST_F(BakeTest, TheRotationToolBakesATurnAsOneMoreClipAfterTheCharactersClips) {
  GameObject* rig = Rig("Rig", 3);
  AnimData a = Character("Turning", rig, {Lift("Up", 0.5f)});
  auto* tool = GameObject::Create("Turn")->AddComponent<TransformToTexture>();
  tool->dataName = "Roll";
  tool->target = rig;
  tool->from = GameObject::Create("From");
  tool->to = GameObject::Create("To");
  tool->clipFrom = a.clips[0].clip;
  tool->duration = 0.5f;
  a.rotations.push_back({tool, {0, 0, 90}, {0, 0, 0}});
  AnimationToTexture* bake = Tool({a});
  Bake(bake);
  const AnimData& done = bake->animDatas[0];
  ASSERT_EQ(done.clipDatas.size(), 2u);
  const ClipData& roll = done.clipDatas[1];
  EXPECT_EQ(roll.Name(), "Roll");
  EXPECT_EQ(roll.FrameStart(), 31);
  EXPECT_EQ(roll.FrameEnd(), 61);
  EXPECT_FALSE(roll.Loop());
  EXPECT_FLOAT_EQ(roll.Speed(), 1.0f);
  // Held at the end of "Up" (the bone lifted by 1), the strip turns about the rig's root from
  // lying on its side to upright: its vertex at the bone goes from (-1, 0) to (0, 1).
  const auto decode = [&](int row) {
    const Color32 c = bake->BakedTexture()->GetPixel(0, row);
    const float m = done.magnitude;
    return Vector3((c.r / 255.0f - 0.5f) * m, (c.g / 255.0f - 0.5f) * m, (c.b / 255.0f - 0.5f) * m);
  };
  const float step = done.magnitude / 255.0f;
  EXPECT_NEAR(decode(31).x, -1.0f, step);
  EXPECT_NEAR(decode(31).y, 0.0f, step);
  EXPECT_NEAR(decode(61).x, 0.0f, step);
  EXPECT_NEAR(decode(61).y, 1.0f, step);
}

}  // namespace
