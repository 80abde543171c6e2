// A channel raise and a tick fan-out allocate nothing beyond what the handlers do, also when
// they drop a subscriber destroyed without leaving: counted by replacing the global allocator in
// this test binary.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

#include "framework/core/ticker.hpp"
#include "framework/events/events.hpp"
#include "tests/support/world_fixture.hpp"

namespace {
bool g_counting = false;
long g_allocations = 0;
}  // namespace

// The replacement pairs malloc with free on purpose; the compiler cannot see that through new.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
void* Allocate(std::size_t size) {
  if (g_counting) ++g_allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* AllocateAligned(std::size_t size, std::align_val_t align) {
  if (g_counting) ++g_allocations;
  std::size_t a = static_cast<std::size_t>(align);
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}
}  // namespace

// Every form, so that no allocation and release pair mixes this allocator with another.
void* operator new(std::size_t size) {
  return Allocate(size);
}
void* operator new[](std::size_t size) {
  return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new(std::size_t size, std::align_val_t align) {
  return AllocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
  return AllocateAligned(size, align);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}

using namespace Quillmoor::Events;

namespace {

class Counter : public Engine::Behaviour {
 public:
  float sum = 0.0f;
  int calls = 0;
  void Add(float v) { sum += v; }
  void Ping() { ++calls; }
};

using RaiseAllocationTest = TestSupport::WorldTest;

TEST_F(RaiseAllocationTest, RaisingToEightListenersAllocatesNothing) {
  auto* floats = Engine::Assets::Create<FloatEvent>("Floats");
  auto* plain = Engine::Assets::Create<Event>("Plain");
  auto* texts = Engine::Assets::Create<StringEvent>("Texts");
  auto* counter = Engine::GameObject::Create("Counter")->AddComponent<Counter>();
  size_t textBytes = 0;
  for (int i = 0; i < 8; ++i) {
    Engine::GameObject* go = Engine::GameObject::Create("L");
    go->SetActive(false);
    auto* f = go->AddComponent<FloatEventListener>();
    f->event = floats;
    f->response.Bind(counter, &Counter::Add);
    auto* p = go->AddComponent<EventListener>();
    p->event = plain;
    p->response.Bind(counter, &Counter::Ping);
    auto* t = go->AddComponent<StringEventListener>();
    t->event = texts;
    t->response.Bind(nullptr, [&textBytes](const std::string& s) { textBytes += s.size(); });
    go->SetActive(true);
  }
  const std::string longText(100, 'x');
  g_allocations = 0;
  g_counting = true;
  floats->Raise(1.5f);
  plain->Raise();
  texts->Raise(longText);
  g_counting = false;
  EXPECT_EQ(g_allocations, 0);
  EXPECT_FLOAT_EQ(counter->sum, 12.0f);
  EXPECT_EQ(counter->calls, 8);
  EXPECT_EQ(textBytes, 800u);
}

// A tick subscriber and channel listener in one, that never leaves either (no framework base).
class Forgetful : public Engine::Behaviour,
                  public Quillmoor::Core::IEntity,
                  public IEventListener<float> {
 public:
  int ticks = 0;
  float heard = 0.0f;
  void BindVariable() override {}
  void ListenEvents() override {}
  void DoEnable() override {}
  void Initialize() override {}
  void EarlyTick() override {}
  void Tick() override { ++ticks; }
  void LateTick() override {}
  void FixedTick() override {}
  void CleanUp() override {}
  void DoDisable() override {}
  void StopListenEvents() override {}
  void UnbindVariable() override {}
  void OnEventRaised(const float& v) override { heard += v; }
};

TEST_F(RaiseAllocationTest, TicksAndRaisesThatDropADestroyedSubscriberAllocateNothing) {
  auto* ticker = Engine::Assets::Create<Quillmoor::Core::Ticker>("Ticker");
  auto* floats = Engine::Assets::Create<FloatEvent>("Floats");
  std::vector<Forgetful*> made;
  for (int i = 0; i < 8; ++i) {
    auto* f = Engine::GameObject::Create("F")->AddComponent<Forgetful>();
    ticker->SubTick(f);
    floats->AddListener(f);
    made.push_back(f);
  }
  Engine::Object::Destroy(made[3]->GetGameObject());  // Gone at once, freed at the frame's end.
  g_allocations = 0;
  g_counting = true;
  ticker->Tick();
  floats->Raise(0.5f);
  ticker->Tick();
  floats->Raise(0.5f);
  g_counting = false;
  EXPECT_EQ(g_allocations, 0);
  EXPECT_EQ(ticker->OnTickEvent->size(), 7u) << "dropped";
  EXPECT_EQ(floats->listeners.items.size(), 7u) << "dropped";
  EXPECT_EQ(made[0]->heard, 1.0f);
  EXPECT_EQ(made[0]->ticks, 2);
  EXPECT_EQ(made[3]->ticks, 0);
}

}  // namespace
