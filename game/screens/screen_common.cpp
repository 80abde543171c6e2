// What the game's screens share.
#include "game/screens/screen_common.hpp"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <utility>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "framework/utils/text_form.hpp"
#include "game/level/event_sound.hpp"
#include "game/level/ui_manager.hpp"
#include "game/save/game_data.hpp"

namespace Screens {

// Hands out a reference to the shared record itself, so a change made through it is at once seen
// by every other caller. Nothing is written to storage here.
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

// The callback travels inside a shared data object as OnCompleted, the one field set here. With no
// channel the callback is dropped without being run, and the caller gets no return value to tell
// it so.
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

bool OwnsHand(const DataLocal::GameDataLocal& d, int id) {
  return std::any_of(d.OwnHands.begin(), d.OwnHands.end(),
                     [id](const DataLocal::DataHand& h) { return h.Id == id; });
}

// SlotHands holds pointers, so empty entries are passed over. Slots with Ids 1, 2, 1 give 2 for id
// 1.
int SlotsOfHand(const DataLocal::GameDataLocal& d, int id) {
  return static_cast<int>(std::count_if(d.SlotHands.begin(), d.SlotHands.end(),
                                        [id](const auto& s) { return s && s->Id == id; }));
}

// The values are matched by position, so their order must follow the fields of DataSlotHand. Each
// call makes a separate object, which lets two slots of one hand type change independently.
std::shared_ptr<DataLocal::DataSlotHand> NewSlot(int id, int paintId) {
  return std::make_shared<DataLocal::DataSlotHand>(
      DataLocal::DataSlotHand{id, paintId, false, false, false, -1, "", true});
}

// Empty entries never match but still take up a position, so the result indexes SlotHands
// directly: with an empty entry followed by two slots of Id 1 and PaintID 0, the answer is 1.
int SlotIndex(const DataLocal::GameDataLocal& d, int id, int paintId) {
  for (size_t i = 0; i < d.SlotHands.size(); ++i)
    if (const auto& s = d.SlotHands[i]; s && s->Id == id && s->PaintID == paintId)
      return static_cast<int>(i);
  return -1;
}

// Callers must test the result before using it, as the shop does before it opens the coin offer.
Velora::UIManager* ControllerAbove(const Engine::Behaviour* popup) {
  auto* ui = popup->GetGameObject()->GetComponentInParent<Velora::UIManager>(true);
  if (ui == nullptr)
    Engine::Log::Error("'" + popup->GetName() + "' is not under the level UI controller");
  return ui;
}

void SetActive(const Engine::Ref<Engine::GameObject>& go, bool active) {
  if (go) go->SetActive(active);
}

void SetText(const Engine::Ref<Engine::Text>& text, const std::string& value) {
  if (text) text->SetText(value);
}

}  // namespace Screens
