// What the game's screens share.
#include "game/screens/screen_common.hpp"

#include <memory>
#include <stdexcept>
#include <utility>

#include "engine/core/log.hpp"
#include "framework/utils/text_form.hpp"
#include "game/level/event_sound.hpp"
#include "game/save/game_data.hpp"

namespace Screens {

DataLocal::GameDataLocal& Save() {
  if (!DataLocal::GameData::Data)
    throw std::logic_error("The save record is not loaded yet (GameData::LoadData comes first)");
  return *DataLocal::GameData::Data;
}

void PostClickSound() {
  EventDispatcher::Instance()->PostEvent(EventID::PlayAudio, EventSound::ClickButton);
}

void Post(EventID eventId) {
  EventDispatcher::Instance()->PostEvent(eventId);
}

void LogAnalytics(const Engine::Ref<Quillmoor::Events::StringEvent>& channel,
                  const std::string& name) {
  if (!channel) {
    Engine::Log::Warning("Analytics event '" + name + "' dropped: no analytics channel is set");
    return;
  }
  channel->Raise(name);
}

void RequestRewarded(const Engine::Ref<Quillmoor::Events::AdsShowRewardedEvent>& channel,
                     std::function<void()> onCompleted) {
  if (!channel) {
    Engine::Log::Error("A rewarded video was asked for, but no rewarded-video channel is set");
    return;
  }
  auto data = std::make_shared<Quillmoor::Events::AdsShowRewardedData>();
  data->OnCompleted = std::move(onCompleted);
  channel->Raise(data);
}

std::string CoinText(float coins) {
  return Quillmoor::Utils::FloatToText(coins);
}

}  // namespace Screens
