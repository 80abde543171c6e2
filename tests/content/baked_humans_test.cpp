// The human models' bakes: the committed files are what the bake tool makes of the models today
// (so a changed model cannot ship with a stale bake), every model has the clips the game plays,
// a bake that does not match its model is refused with the reason, and a clip list that cannot
// be read says where.
#include <gtest/gtest.h>

#include <fstream>

#include "content/data_files.hpp"
#include "content/humans/baked_humans.hpp"
#include "content/humans/human_models.hpp"
#include "engine/core/core.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using namespace Engine;
namespace H = Content::Humans;

class BakedHumansTest : public TestSupport::WorldTest {};

TEST_F(BakedHumansTest, TheCommittedBakesAreWhatTheToolMakesOfTheModelsNow) {
  LogCapture quiet;
  for (int kind = 0; kind <= H::kSpectator; ++kind) {
    const std::string name = H::Model(kind).name;
    AnimationToTexture* bake = H::SetUpBake(kind, nullptr, nullptr);
    bake->Do();
    ASSERT_TRUE(World().RunUntil([bake] { return bake->IsDone(); }, 60.0f)) << name;
    BakedAnimationData* committed = H::BakedData(kind);
    ASSERT_NE(committed, nullptr) << name << ": " << H::ClipListFileName(name);
    const Texture2D& fresh = *bake->BakedTexture();
    const Texture2D& kept = *committed->Texture();
    ASSERT_EQ(fresh.Width(), kept.Width()) << name;
    ASSERT_EQ(fresh.Height(), kept.Height()) << name;
    int off = 0;
    for (size_t i = 0; i < fresh.Pixels().size(); ++i) {
      const Color32 a = fresh.Pixels()[i], b = kept.Pixels()[i];
      off += std::abs(a.r - b.r) > 1 || std::abs(a.g - b.g) > 1 || std::abs(a.b - b.b) > 1;
    }
    EXPECT_EQ(off, 0) << name << ": run app/bake and commit content/baked";
    EXPECT_NEAR(committed->Magnitude(), bake->animDatas[0].magnitude, 1e-5f) << name;
    const auto& clips = bake->animDatas[0].baked->clipDatas;
    ASSERT_EQ(committed->clipDatas.size(), clips.size()) << name;
    for (size_t c = 0; c < clips.size(); ++c) {
      const ClipData& a = clips[c];
      const ClipData& b = committed->clipDatas[c];
      EXPECT_EQ(a.Name(), b.Name());
      EXPECT_EQ(a.FrameStart(), b.FrameStart()) << a.Name();
      EXPECT_EQ(a.FrameEnd(), b.FrameEnd()) << a.Name();
      EXPECT_FLOAT_EQ(a.Speed(), b.Speed()) << a.Name();
      EXPECT_EQ(a.Loop(), b.Loop()) << a.Name();
      EXPECT_EQ(a.IsDefault(), b.IsDefault()) << a.Name();
    }
    Object::Destroy(bake->GetGameObject());
  }
}

TEST_F(BakedHumansTest, EveryModelHasTheClipsTheGamePlaysWithinItsTexture) {
  const std::vector<std::string> human = {H::kIdle,     H::kWalk, H::kWave, H::kPanic,
                                          H::kStruggle, H::kSit,  H::kSitUp};
  const std::vector<std::string> spectator = {H::kIdle, H::kCheer, H::kWave};
  for (int kind = 0; kind <= H::kSpectator; ++kind) {
    BakedAnimationData* data = H::BakedData(kind);
    ASSERT_NE(data, nullptr) << H::Model(kind).name;
    EXPECT_EQ(data->DefaultClip()->Name(), H::kIdle);
    for (const std::string& clip : kind == H::kSpectator ? spectator : human) {
      const ClipData* c = data->GetClipData(clip);
      ASSERT_NE(c, nullptr) << H::Model(kind).name << " " << clip;
      EXPECT_LT(c->FrameEnd(), data->Texture()->Height());
    }
    EXPECT_LE(data->Texture()->Width(), 512) << "a column per vertex, in a phone-sized texture";
    EXPECT_EQ(data->Mesh()->VertexCount(), H::Model(kind).mesh->VertexCount());
    // Culled by where the poses go, not where the mesh rests.
    EXPECT_GT(data->Mesh()->GetBounds().Max().y, H::Model(kind).mesh->GetBounds().Max().y - 1e-3f);
  }
}

TEST_F(BakedHumansTest, ABakeThatDoesNotMatchItsModelIsRefusedWithTheReason) {
  const std::string list = H::ClipListFileName("Willy");
  std::string text = *Content::Data::BakedFile(list);
  const size_t at = text.find("\"vertexCount\": ");
  ASSERT_NE(at, std::string::npos);
  text.replace(at, text.find(',', at) - at, "\"vertexCount\": 3");
  std::ofstream(dir_.File(list)) << text;
  Content::Data::SetOverrideDirectory(dir_.Path());
  H::ReloadBakes();
  {
    LogCapture log;
    EXPECT_EQ(H::BakedData(2), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "3 vertices were baked"));
    EXPECT_TRUE(log.Contains("run app/bake"));
  }
  Content::Data::SetOverrideDirectory("");
  H::ReloadBakes();
  EXPECT_NE(H::BakedData(2), nullptr);
}

TEST(ClipList, AListThatCannotBeReadSaysWhere) {
  const struct {
    const char* json;
    const char* reason;
  } cases[] = {
      {"[]", "not a JSON object"},
      {R"({"width": 4, "height": 4, "characters": []})", "\"texture\""},
      {R"({"texture": "t.png", "width": "4", "height": 4, "characters": []})",
       "\"width\" has the wrong type"},
      {R"({"texture": "t.png", "width": 4, "height": 4})", "\"characters\""},
      {R"({"texture": "t.png", "width": 4, "height": 4, "characters": [{"dataName": "A", "vertexCount": 3, "magnitude": 1}]})",
       "'A' needs a \"clips\" list"},
      {R"({"texture": "t.png", "width": 4, "height": 4, "characters": [{"dataName": "A", "vertexCount": 3, "magnitude": 1, "clips": [{"name": "Idle"}]}]})",
       "\"duration\""},
  };
  for (const auto& c : cases) {
    H::ClipList list;
    std::string error;
    EXPECT_FALSE(H::ParseClipList(c.json, &list, &error)) << c.json;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error << " for " << c.json;
  }
  H::ClipList list;
  std::string error;
  ASSERT_TRUE(
      H::ParseClipList(*Content::Data::BakedFile(H::ClipListFileName("Rainbow")), &list, &error))
      << error;
  EXPECT_EQ(list.texture, H::TextureFileName("Rainbow"));
  EXPECT_EQ(list.characters.at(0).clips.size(), 7u);
}

TEST(PositionPlanes, AreThePositionsChannelByChannelAndComeBackWhole) {
  Texture2D positions(2, 1);
  positions.MutablePixels() = {Color32(10, 20, 30), Color32(40, 50, 60)};
  const std::shared_ptr<Texture2D> planes = H::PositionPlanes(positions);
  ASSERT_EQ(planes->Width(), 2);
  ASSERT_EQ(planes->Height(), 3);
  std::vector<int> grey;
  for (const Color32& c : planes->Pixels())
    grey.push_back(c.g == c.r && c.b == c.r ? c.r : -1);
  EXPECT_EQ(grey, (std::vector<int>{10, 40, 20, 50, 30, 60}));

  std::string error;
  const std::shared_ptr<Texture2D> back = H::PositionsFromPlanes(*planes, &error);
  ASSERT_NE(back, nullptr) << error;
  ASSERT_EQ(back->Height(), 1);
  EXPECT_EQ(back->Pixels()[1].r, 40);
  EXPECT_EQ(back->Pixels()[1].g, 50);
  EXPECT_EQ(back->Pixels()[1].b, 60);

  // A colour picture of the old layout is two rows, not three planes.
  EXPECT_EQ(H::PositionsFromPlanes(Texture2D(2, 2), &error), nullptr);
  EXPECT_NE(error.find("2x2, not three planes"), std::string::npos) << error;
}

}  // namespace
