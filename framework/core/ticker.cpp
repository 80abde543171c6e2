// The tick scheduler and its runner.
#include "framework/core/ticker.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/tween/tween.hpp"
#include "framework/debug/quillog.hpp"

namespace Quillmoor::Core {

namespace {

using Entry = Subscriber<IEntity>;
using Entries = std::vector<Entry>;

// The list's live entries, in order.
std::shared_ptr<Entries> LiveCopy(const Ticker::HandlerList& list) {
  auto next = std::make_shared<Entries>();
  if (list)
    for (const Entry& e : *list)
      if (!e.IsGone()) next->push_back(e);
  return next;
}

}  // namespace

template <void (IEntity::*Operation)()>
void Ticker::Invoke(HandlerList& list) {
  bool gone = false;
  {
    // The snapshot keeps this list alive even if a handler replaces it.
    HandlerList snapshot = list;
    if (!snapshot) return;
    for (const Entry& e : *snapshot) {
      if (IEntity* entity = e.Get())
        (entity->*Operation)();
      else
        gone = true;
    }
  }
  if (gone) DropGone(list);
}

void Ticker::DropGone(HandlerList& list) {
  if (!list) return;
  if (list.use_count() == 1) {
    // No walk holds it: drop in place, without allocating. (Made non-const by Add.)
    auto& entries = const_cast<Entries&>(*list);
    std::erase_if(entries, [](const Entry& e) { return e.IsGone(); });
  } else {
    list = LiveCopy(list);
  }
  if (list->empty()) list.reset();
}

void Ticker::Add(HandlerList& list, IEntity* entity) {
  if (entity == nullptr) return;
  // A gone entity's memory may hold this one: drop the gone entries as the list is copied.
  auto next = LiveCopy(list);
  Entry entry(entity);
  if (entry.IsGone()) return;
  next->push_back(entry);
  list = std::move(next);
}

void Ticker::Remove(HandlerList& list, IEntity* entity) {
  if (!list) return;
  auto it = std::find_if(list->rbegin(), list->rend(),
                         [entity](const Entry& e) { return e.Holds(entity); });
  if (it == list->rend()) return;
  const Entry* removed = &*it;
  auto next = std::make_shared<Entries>();
  for (const Entry& e : *list)
    if (&e != removed && !e.IsGone()) next->push_back(e);
  if (next->empty())
    list.reset();
  else
    list = std::move(next);
}

void Ticker::SubEarlyTick(IEntity* entity) {
  Validate();
  Add(OnEarlyTickEvent, entity);
}
void Ticker::SubTick(IEntity* entity) {
  Validate();
  Add(OnTickEvent, entity);
}
void Ticker::SubLateTick(IEntity* entity) {
  Validate();
  Add(OnLateTickEvent, entity);
}
void Ticker::SubFixedTick(IEntity* entity) {
  Validate();
  Add(OnFixedTickEvent, entity);
}

void Ticker::UnsubEarlyTick(IEntity* entity) {
  Remove(OnEarlyTickEvent, entity);
}
void Ticker::UnsubTick(IEntity* entity) {
  Remove(OnTickEvent, entity);
}
void Ticker::UnsubLateTick(IEntity* entity) {
  Remove(OnLateTickEvent, entity);
}
void Ticker::UnsubFixedTick(IEntity* entity) {
  Remove(OnFixedTickEvent, entity);
}

void Ticker::EarlyTick() {
  Invoke<&IEntity::EarlyTick>(OnEarlyTickEvent);
}

void Ticker::Tick() {
  Invoke<&IEntity::Tick>(OnTickEvent);
  Engine::Tweens::Update(Engine::Time::DeltaTime(), Engine::Time::UnscaledDeltaTime());
}

void Ticker::LateTick() {
  Invoke<&IEntity::LateTick>(OnLateTickEvent);
}
void Ticker::FixedTick() {
  Invoke<&IEntity::FixedTick>(OnFixedTickEvent);
}

void Ticker::Validate() {
  if (tickerMono) return;
  Engine::GameObject* go = nullptr;
  if (Engine::Template* t = tickerMonoTemplate.Get()) go = t->Instantiate();
  if (go == nullptr) go = Engine::GameObject::Create("Ticker");
  go->SetName("Ticker");
  TickerMono* runner = go->GetComponent<TickerMono>();
  if (runner == nullptr) runner = go->AddComponent<TickerMono>();
  runner->SetTicker(this);
  tickerMono = runner;
  // Kept at once as well as at its start, so a scene load in the frame of its creation cannot
  // take it away.
  if (go->GetTransform()->GetParent() == nullptr) go->DontDestroyOnLoad();
}

void TickSubscriptions::Subscribe(IEntity* entity, const std::string& owner, Ticker* ticker,
                                  bool early, bool tick, bool late, bool fixed) {
  if (!(early || tick || late || fixed)) return;
  if (ticker == nullptr) {
    DebugUtils::Quillog::LogError("'" + owner + "' asks for ticks but has no Ticker set");
    return;
  }
  if (ticker_.Get() != ticker) UnsubscribeAll(entity);
  ticker_ = ticker;
  if (early) {
    ticker->SubEarlyTick(entity);
    ++counts_[0];
  }
  if (tick) {
    ticker->SubTick(entity);
    ++counts_[1];
  }
  if (late) {
    ticker->SubLateTick(entity);
    ++counts_[2];
  }
  if (fixed) {
    ticker->SubFixedTick(entity);
    ++counts_[3];
  }
}

void TickSubscriptions::Unsubscribe(IEntity* entity) {
  Ticker* ticker = ticker_.Get();
  if (ticker == nullptr) {
    counts_ = {};
    return;
  }
  if (counts_[0] > 0) {
    ticker->UnsubEarlyTick(entity);
    --counts_[0];
  }
  if (counts_[1] > 0) {
    ticker->UnsubTick(entity);
    --counts_[1];
  }
  if (counts_[2] > 0) {
    ticker->UnsubLateTick(entity);
    --counts_[2];
  }
  if (counts_[3] > 0) {
    ticker->UnsubFixedTick(entity);
    --counts_[3];
  }
}

void TickSubscriptions::UnsubscribeAll(IEntity* entity) {
  while (counts_ != std::array<int, 4>{})
    Unsubscribe(entity);
}

void TickerMono::Start() {
  GetGameObject()->DontDestroyOnLoad();
  CancelInvoke();
}

void TickerMono::Update() {
  if (Ticker* t = ticker_.Get()) {
    t->EarlyTick();
    t->Tick();
  }
}

void TickerMono::LateUpdate() {
  if (Ticker* t = ticker_.Get()) t->LateTick();
}

void TickerMono::FixedUpdate() {
  if (Ticker* t = ticker_.Get()) t->FixedTick();
}

}  // namespace Quillmoor::Core
