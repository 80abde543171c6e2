// The asset-keyed level loader over the keyed-asset service: a load places one level, a second
// call while loading changes nothing, and a failed load clears the flag and reports the error.
#include "framework/levels/level_root.hpp"

#include <gtest/gtest.h>

#include "engine/core/core.hpp"
#include "engine/core/keyed_assets.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using namespace Engine;

// Counts Initialize calls on the placed level.
class CountingMap : public LevelMap {
 public:
  static inline int initialized = 0;
  void Initialize() override { ++initialized; }
};

class FalseRecorder : public Quillmoor::Events::IEventListener<bool> {
 public:
  void OnEventRaised(const bool& v) override { values.push_back(v); }
  std::vector<bool> values;
};

class LevelRootTest : public TestSupport::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    CountingMap::initialized = 0;
    for (int n : {3, 4})
      KeyedAssets::Register("Level" + std::to_string(n),
                            Template::Register("Map " + std::to_string(n), [](Transform* parent) {
                              GameObject* go = GameObject::Create("Map", parent);
                              go->AddComponent<CountingMap>();
                              return go;
                            }));
    GameObject* go = GameObject::Create("Levels");
    root_ = go->AddComponent<LevelRoot>();
    root_->parent = GameObject::Create("Parent", go->GetTransform())->GetTransform();
    auto* shown = Assets::Create<Quillmoor::Events::BooleanEvent>("Show Loading Level");
    shown->AddListener(&shown_);
    root_->showLoadingLevelEvent = shown;
  }
  LevelRoot* root_ = nullptr;
  FalseRecorder shown_;
};

TEST_F(LevelRootTest, TheKeyIsLevelWithThePlainNumber) {
  EXPECT_EQ(LevelRoot::LevelKey(3), "Level3");
  EXPECT_EQ(LevelRoot::LevelKey(12), "Level12");
  EXPECT_EQ(LevelRoot::LevelKey(-1), "Level-1");
}

TEST_F(LevelRootTest, ALoadReplacesTheLevelUnderTheParentAndInitialisesIt) {
  auto first = root_->LoadLevel(3);
  EXPECT_TRUE(root_->isLoadLevel);
  EXPECT_FALSE(first->IsDone()) << "loads are asynchronous";
  auto ignored = root_->LoadLevel(4);
  EXPECT_TRUE(ignored->IsDone()) << "a call while loading ends at once";
  Frames(2);
  ASSERT_TRUE(first->IsDone());
  EXPECT_FALSE(first->IsFaulted());
  EXPECT_FALSE(root_->isLoadLevel);
  ASSERT_TRUE(root_->currentLevel);
  EXPECT_EQ(root_->currentLevel->GetTransform()->GetParent(), root_->parent.Get());
  EXPECT_EQ(CountingMap::initialized, 1);
  EXPECT_EQ(shown_.values, std::vector<bool>{false});

  auto second = root_->LoadLevel(4);
  Frames(2);
  EXPECT_TRUE(second->IsDone());
  EXPECT_EQ(root_->parent->ChildCount(), 1) << "the previous level is gone";
  EXPECT_EQ(root_->parent->GetChild(0)->GetName(), "Map 4(Clone)");
}

TEST_F(LevelRootTest, AFailedLoadClearsTheFlagAndEndsTheTaskWithTheError) {
  KeyedAssets::SetFailure("Level3", "the bundle is missing");
  LogCapture log;
  auto broken = root_->LoadLevel(3);
  Frames(2);
  ASSERT_TRUE(broken->IsFaulted());
  EXPECT_NE(broken->Error().find("the bundle is missing"), std::string::npos);
  EXPECT_FALSE(root_->isLoadLevel);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Level3"));
  auto unknown = root_->LoadLevel(9);
  Frames(2);
  EXPECT_TRUE(unknown->IsDone()) << unknown->Error();
  EXPECT_NE(unknown->Error().find("No asset is registered under the key 'Level9'"),
            std::string::npos);
  EXPECT_TRUE(shown_.values.empty());
}

TEST_F(LevelRootTest, KeyedLoadsTakeTheirTimeAndCallBackOnce) {
  KeyedAssets::SetLoadSeconds("Level4", 0.5f);
  auto load = KeyedAssets::LoadAsync("Level4");
  int calls = 0;
  load->completed = [&](const KeyedAssetLoad& l) {
    ++calls;
    EXPECT_TRUE(l.Succeeded());
  };
  Seconds(0.3f);
  EXPECT_FALSE(load->IsDone());
  EXPECT_GT(load->Progress(), 0.4f);
  Seconds(0.3f);
  EXPECT_TRUE(load->IsDone());
  EXPECT_NE(load->ResultAs<Template>(), nullptr);
  Frames(3);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(KeyedAssets::PendingCount(), 0);
}

}  // namespace
