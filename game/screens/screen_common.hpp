// What the game's screens share: the save record, the click sound, analytics names, rewarded
// videos and the coin text. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "engine/core/object.hpp"
#include "framework/events/events.hpp"
#include "game/dispatcher/event_dispatcher.hpp"
#include "game/save/game_data_local.hpp"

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

}  // namespace Screens
