// Object pools: hand-out order, parking, the misuse messages and emptying at scene changes.
#include "framework/pooling/pools.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/base_mono.hpp"
#include "tests/support/world_fixture.hpp"

using namespace Quillmoor::ObjectPooling;
using Engine::GameObject;

namespace {

std::vector<std::string> g_calls;

class Hooks : public Quillmoor::Core::BaseMono {
 public:
  void Initialize() override { g_calls.push_back(GetName() + ".Initialize"); }
  void CleanUp() override { g_calls.push_back(GetName() + ".CleanUp"); }
};

class PoolsTest : public TestSupport::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    g_calls.clear();
    // A root with a hook and an inactive child with one.
    coin_ = Engine::Template::Register("Coin", [](Engine::Transform* parent) {
      GameObject* root = GameObject::Create("Coin", parent);
      root->AddComponent<Hooks>();
      GameObject* child = GameObject::Create("Shine", root->GetTransform());
      child->SetActive(false);
      child->AddComponent<Hooks>();
      return root;
    });
    pools_ = Engine::Assets::Create<Pools>("Pools");
  }
  int Alive(const std::string& name) {
    int n = 0;
    for (GameObject* go : GameObject::AllObjects(true))
      n += go->GetName() == name;
    return n;
  }
  Engine::Template* coin_ = nullptr;
  Pools* pools_ = nullptr;
};

TEST_F(PoolsTest, PreSpawnedInstancesWaitInactiveUnderAPoolKeptAcrossLoads) {
  pools_->poolDatas.push_back({coin_, 3});
  pools_->Initialize();
  pools_->Initialize();  // Once per load.
  GameObject* pool = GameObject::FindIncludingInactive("Pool");
  ASSERT_NE(pool, nullptr);
  EXPECT_TRUE(pool->IsKeptAcrossLoads());
  ASSERT_EQ(pool->GetTransform()->ChildCount(), 3);
  for (Engine::Transform* t : pool->GetTransform()->Children())
    EXPECT_FALSE(t->GetGameObject()->ActiveSelf());
  EXPECT_EQ(pools_->waitPool[coin_->GetInstanceID()].size(), 3u);
  EXPECT_TRUE(pools_->activePool.empty());
}

TEST_F(PoolsTest, ADespawnedInstanceComesBackActiveAndInitialisedAgain) {
  pools_->Initialize();
  GameObject* first = pools_->Spawn(coin_);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->ActiveSelf());
  EXPECT_EQ(first->GetName(), "Coin(Clone)");
  EXPECT_FALSE(first->IsKeptAcrossLoads()) << "without a parent it belongs to the active scene";
  pools_->DeSpawn(first);
  EXPECT_FALSE(first->ActiveSelf());
  EXPECT_EQ(first->GetTransform()->GetParent(), pools_->container.Get());
  g_calls.clear();
  GameObject* again = pools_->Spawn(coin_);
  EXPECT_EQ(again, first);
  EXPECT_TRUE(again->ActiveInHierarchy());
  EXPECT_EQ(g_calls, (std::vector<std::string>{"Coin(Clone).Initialize", "Shine.Initialize"}));
}

TEST_F(PoolsTest, ParkedInstancesAreHandedOutOldestFirstUnderTheGivenParent) {
  pools_->Initialize();
  GameObject* a = pools_->Spawn(coin_);
  GameObject* b = pools_->Spawn(coin_);
  pools_->DeSpawn(a);
  pools_->DeSpawn(b);
  GameObject* holder = GameObject::Create("Holder");
  EXPECT_EQ(pools_->Spawn(coin_, holder->GetTransform()), a);
  EXPECT_EQ(pools_->Spawn(coin_), b);
  EXPECT_EQ(a->GetTransform()->GetParent(), holder->GetTransform());
  EXPECT_EQ(pools_->Spawn<Hooks>(coin_)->GetGameObject()->GetName(), "Coin(Clone)");
}

TEST_F(PoolsTest, MisusedDespawnsAreLoggedAndChangeNothingElse) {
  pools_->Initialize();
  GameObject* a = pools_->Spawn(coin_);
  GameObject* stranger = GameObject::Create("Stranger");
  Engine::LogCapture capture;
  pools_->DeSpawn(a);
  pools_->DeSpawn(a);
  pools_->DeSpawn(stranger);
  EXPECT_TRUE(capture.Contains(Engine::LogLevel::Error, "Coin(Clone) is not in active pool!"));
  EXPECT_TRUE(capture.Contains(Engine::LogLevel::Error, "Stranger is not a pooled object!"));
  EXPECT_TRUE(stranger->ActiveSelf());
  EXPECT_EQ(stranger->GetTransform()->GetParent(), nullptr);

  // Handed out and parked at once: it leaves the active list, and the queue keeps one entry.
  pools_->activePool.emplace_back(a);
  g_calls.clear();
  pools_->DeSpawn(a);
  EXPECT_TRUE(capture.Contains(Engine::LogLevel::Error, "Coin(Clone) is already pooled!"));
  EXPECT_TRUE(pools_->activePool.empty());
  EXPECT_EQ(pools_->waitPool[coin_->GetInstanceID()].size(), 1u);
  EXPECT_TRUE(g_calls.empty()) << "no clean-up for an instance already parked";
}

TEST_F(PoolsTest, DespawningWithDestroyCleansUpAndKeepsItOutOfTheQueue) {
  pools_->Initialize();
  GameObject* a = pools_->Spawn(coin_);
  Engine::Ref<GameObject> aRef = a;
  g_calls.clear();
  pools_->DeSpawn(a, true);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"Coin(Clone).CleanUp", "Shine.CleanUp"}));
  Frames(1);
  EXPECT_FALSE(aRef);
  EXPECT_TRUE(pools_->waitPool[coin_->GetInstanceID()].empty());
}

TEST_F(PoolsTest, DespawnAllThenDestroyAllLeavesNoInstance) {
  pools_->poolDatas.push_back({coin_, 2});
  pools_->Initialize();
  pools_->Spawn(coin_);
  pools_->Spawn(coin_);
  pools_->Spawn(coin_);
  pools_->DespawnAll();
  EXPECT_TRUE(pools_->activePool.empty());
  pools_->DestroyAll();
  Frames(1);
  EXPECT_EQ(Alive("Coin(Clone)"), 0);
  EXPECT_TRUE(pools_->waitPool.empty());
  EXPECT_NE(pools_->Spawn(coin_), nullptr) << "queues are rebuilt on demand";
}

TEST_F(PoolsTest, InstancesThatWentWithTheirSceneAreSkipped) {
  pools_->Initialize();
  pools_->Spawn(coin_);
  Engine::SceneManager::Register("Next", [](Engine::Scene&) {});
  Engine::SceneManager::LoadScene("Next");
  Frames(2);
  EXPECT_EQ(Alive("Coin(Clone)"), 0);
  pools_->DespawnAll();
  EXPECT_TRUE(pools_->activePool.empty());
}

TEST_F(PoolsTest, AParticleCallbackDespawnsItsObjectOneFrameAfterTheParticlesStop) {
  auto* fx = Engine::Template::Register("Fx", [this](Engine::Transform* parent) {
    GameObject* go = GameObject::Create("Fx", parent);
    go->AddComponent<PooledParticleCallback>()->pools = pools_;
    return go;
  });
  pools_->Initialize();
  GameObject* a = pools_->Spawn(fx);
  a->GetComponent<PooledParticleCallback>()->OnParticleSystemStopped();
  EXPECT_TRUE(a->ActiveSelf());
  Frames(2);
  EXPECT_FALSE(a->ActiveSelf());
  EXPECT_TRUE(pools_->activePool.empty());
}

}  // namespace
