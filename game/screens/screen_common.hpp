// What the game's screens share: the save record and its hands and slots, the click sound,
// analytics names, rewarded videos, the coin text and the controller above a popup. Main thread
// only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/object.hpp"
#include "engine/ui/ui.hpp"
#include "framework/events/events.hpp"
#include "game/dispatcher/event_dispatcher.hpp"
#include "game/save/game_data_local.hpp"

namespace Velora {
class UIManager;
}

namespace Screens {

// The save record; throws std::logic_error before the record is loaded.
DataLocal::GameDataLocal& Save();

// PlayAudio with ClickButton on the game dispatcher.
void PostClickSound();
// Posts an event of the game dispatcher with no payload.
void Post(EventID eventId);

// Raises `channel` with `name`; a missing channel is logged as a warning.
void LogAnalytics(const Engine::Ref<Quillmoor::Events::StringEvent>& channel,
                  const std::string& name);

// Requests a rewarded video whose completion (only) runs `onCompleted`. A missing channel is
// logged as an error and nothing is granted.
void RequestRewarded(const Engine::Ref<Quillmoor::Events::AdsShowRewardedEvent>& channel,
                     std::function<void()> onCompleted);

// A coin amount as the screens show it: the float's shortest form ("120", "12.5").
std::string CoinText(float coins);

// Whether the record owns hand type `id`.
bool OwnsHand(const DataLocal::GameDataLocal& d, int id);
// How many slots of hand type `id` the record holds.
int SlotsOfHand(const DataLocal::GameDataLocal& d, int id);
// A fresh slot of hand type `id`: never cleaned, assembled or decorated, no name, a free edit.
std::shared_ptr<DataLocal::DataSlotHand> NewSlot(int id, int paintId);
// The index in SlotHands of the first slot with this Id and PaintID; -1 when there is none.
int SlotIndex(const DataLocal::GameDataLocal& d, int id, int paintId);

// The level UI controller above `popup`; null (logged) when it is not under one.
Velora::UIManager* ControllerAbove(const Engine::Behaviour* popup);

// The components T of the direct children of `parent`, in child order, leaving out children
// being destroyed (a list emptied and filled again in one frame).
template <class T>
std::vector<T*> ListedUnder(Engine::Transform* parent) {
  std::vector<T*> listed;
  if (parent == nullptr) return listed;
  for (Engine::Transform* child : parent->Children())
    if (!child->GetGameObject()->IsDestroyed())
      if (T* t = child->GetGameObject()->GetComponent<T>()) listed.push_back(t);
  return listed;
}

// Shows or hides what `go` refers to; nothing when it is not set.
void SetActive(const Engine::Ref<Engine::GameObject>& go, bool active);
void SetText(const Engine::Ref<Engine::Text>& text, const std::string& value);

}  // namespace Screens
