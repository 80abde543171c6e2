// Collection assets and the tick collections framework behaviours join.
#include "framework/core/collections.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include "framework/core/base_mono.hpp"
#include "tests/support/world_fixture.hpp"

using namespace Quillmoor::Collections;

namespace {

class NullTick : public ITick {
 public:
  void EarlyTick() override {}
  void Tick() override {}
  void LateTick() override {}
  void FixedTick() override {}
};

using CollectionTest = TestSupport::WorldTest;

TEST_F(CollectionTest, ListOperationsAndTextForm) {
  auto* c = Engine::Assets::Create<TickCollection>("Ticks");
  NullTick a, b, absent;
  c->Add(&a);
  c->Add(&b);
  c->Add(&a);
  EXPECT_EQ(c->ToString(), "Collection<Quillmoor.Collections.ITick>(3)");
  c->Remove(&absent);
  EXPECT_EQ(c->Count(), 3);
  c->Remove(&a);
  EXPECT_EQ(c->ToArray(), (std::vector<ITick*>{&b, &a})) << "the first occurrence goes";
  EXPECT_EQ(c->IndexOf(&a), 1);
  EXPECT_EQ(c->IndexOf(&absent), -1);
  c->Insert(0, &absent);
  EXPECT_EQ((*c)[0], &absent);
  EXPECT_THROW(c->RemoveAt(3), std::out_of_range);
  EXPECT_THROW(c->Insert(5, &a), std::out_of_range);
  c->RemoveAt(0);
  EXPECT_TRUE(c->Contains(&b));
  c->Clear();
  EXPECT_EQ(c->Count(), 0);
}

TEST_F(CollectionTest, ClearOnPlayEmptiesTheAuthoredListWhenLoaded) {
  NullTick a, b;
  auto* cleared = Engine::Assets::CreateAuthored<TickCollection>("A", [&](TickCollection& c) {
    c.list = {&a, &b};
  });
  auto* kept = Engine::Assets::CreateAuthored<TickCollection>("B", [&](TickCollection& c) {
    c.clearOnPlay = false;
    c.list = {&a, &b};
  });
  EXPECT_EQ(cleared->Count(), 0);
  EXPECT_EQ(kept->Count(), 2);
}

TEST_F(CollectionTest, ATickBehaviourIsInItsCollectionsExactlyWhileEnabled) {
  auto* ticks = Engine::Assets::Create<TickCollection>("Ticks");
  auto* late = Engine::Assets::Create<TickCollection>("Late");
  Engine::GameObject* go = Engine::GameObject::Create("T");
  go->SetActive(false);
  auto* t = go->AddComponent<Quillmoor::Core::BaseTickMono>();
  t->tickCollection = ticks;
  t->lateTickCollection = late;
  go->SetActive(true);
  EXPECT_TRUE(ticks->Contains(t));
  EXPECT_TRUE(late->Contains(t));
  go->SetActive(false);
  EXPECT_EQ(ticks->Count(), 0);
  EXPECT_EQ(late->Count(), 0);
}

TEST_F(CollectionTest, AnObjectCollectionHoldsObjectsWeaklyAndNamesTheirType) {
  auto* c = Engine::Assets::Create<ObjectCollection>("Objects");
  Engine::GameObject* go = Engine::GameObject::Create("Entry");
  c->Add(go);
  c->Add(go);
  EXPECT_EQ(c->ToString(), "Collection<Engine.Object>(2)");
  Engine::Object::Destroy(go);
  Frames(1);
  EXPECT_EQ((*c)[0].Get(), nullptr) << "a destroyed entry reads as empty";
}

}  // namespace
