// Small helpers the workshop's stages share: showing and hiding what may be gone, whether the
// first-time guidance is still on, the save entry of the slot under edit, and the item buttons'
// three ways to be had (free, 100 coins, a video) with the bonus-coin offer when coins are short.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "framework/events/events.hpp"
#include "game/save/game_data.hpp"

class ButtonSticker;
class ConfigSticker;
class DIYManager;

namespace Workshop {

inline void SetShown(Engine::GameObject* go, bool shown) {
  if (go != nullptr) go->SetActive(shown);
}
inline void SetShown(const Engine::Ref<Engine::GameObject>& go, bool shown) {
  SetShown(go.Get(), shown);
}
inline void SetShown(Engine::Component* c, bool shown) {
  if (c != nullptr) c->GetGameObject()->SetActive(shown);
}
inline bool Shown(Engine::Component* c) {
  return c != nullptr && c->GetGameObject()->ActiveSelf();
}

// The hints show until the player finishes a first decoration.
inline bool GuidanceOn() {
  return DataLocal::GameData::Data && !DataLocal::GameData::Data->IsTutorialConnect;
}

// The save list's entry with the same Id and PaintID as `slot` (several slots may share an Id),
// or null.
std::shared_ptr<DataLocal::DataSlotHand> FindSlotEntry(const DataLocal::DataSlotHand* slot);

bool Contains(const std::vector<int32_t>& list, int id);

// How an item of a workshop panel is had.
enum class ItemMode { Free, Coin, Video };

// The item's mode by the price list (free when there is none, or when `freeAnyway`), its button
// marked to match (video or coin tag).
ItemMode InitItemButton(ButtonSticker* button, const ConfigSticker* config, bool freeAnyway);

// What an item button does when tapped, by its mode. `select` uses the item; `unlock` runs once
// it has been paid for (coins, or the video of the bonus-coin offer or of its own) and then uses
// it; `spendEvent` is the analytics name of a coin purchase (none when empty).
struct ItemActions {
  std::function<void()> select;
  std::function<void()> unlock;
  std::string spendEvent;
};

// Items cost this many coins.
inline constexpr float kItemPrice = 100.0f;

// Wires the button's click: the click sound, then select when free or already unlocked here;
// otherwise coins (100 taken, OnChangeCoin posted) or the bonus-coin offer when short, or a
// rewarded video through `rewarded`.
void BindItemButton(ButtonSticker* button, ItemMode mode, ItemActions actions,
                    Engine::Ref<Quillmoor::Events::AdsShowRewardedEvent> rewarded,
                    Engine::Ref<Quillmoor::Events::StringEvent> analytics);

}  // namespace Workshop
