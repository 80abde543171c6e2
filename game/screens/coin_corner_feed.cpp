// The corner coin counter's feed.
#include "game/screens/coin_corner_feed.hpp"

#include <memory>

#include "engine/core/application.hpp"
#include "engine/core/game_object.hpp"
#include "game/level/event_sound.hpp"
#include "game/level/human.hpp"
#include "game/save/game_data.hpp"

namespace {

float Balance() {
  return DataLocal::GameData::Data ? DataLocal::GameData::Data->Coin : 0.0f;
}

}  // namespace

void CoinCornerFeed::Awake() {
  Engine::Ref<CoinCornerFeed> self = this;
  onChangeCoin_ = EventCallback([self](const std::any&) {
    CoinCornerFeed* feed = self.Get();
    if (feed == nullptr) return;
    if (Balance() > feed->shown_)
      feed->pending_ = true;
    else
      feed->ShowBalance();  // A spend shows at once.
  });
  EventDispatcher::Instance()->RegisterListener(EventID::OnChangeCoin, onChangeCoin_);
}

void CoinCornerFeed::OnDestroy() {
  if (EventDispatcher::HasInstance())
    EventDispatcher::Instance()->RemoveListener(EventID::OnChangeCoin, onChangeCoin_);
}

void CoinCornerFeed::OnEnable() {
  pending_ = false;
  ShowBalance();
  if (Quillmoor::UI::CoinCorner* c = corner.Get()) c->Show();
}

void CoinCornerFeed::ShowBalance() {
  shown_ = Balance();
  if (Quillmoor::Variables::ShortDoubleVariable* v = coins.Get())
    v->SetValue(Quillmoor::DataType::ShortDouble(shown_));
}

bool CoinCornerFeed::PopupOpen() const {
  const Engine::Transform* layer = popupLayer.Get();
  if (layer == nullptr) return false;
  for (const Engine::Transform* child : layer->Children())
    if (child->GetGameObject()->ActiveSelf() && !child->GetGameObject()->IsDestroyed()) return true;
  return false;
}

void CoinCornerFeed::Update() {
  if (pending_ && !PopupOpen()) Fly();
}

void CoinCornerFeed::Fly() {
  pending_ = false;
  Quillmoor::Events::FlyCoinEvent* channel = flyCoinEvent.Get();
  if (channel == nullptr) {
    ShowBalance();
    return;
  }
  auto data = std::make_shared<Quillmoor::Events::FlyCoinData>();
  data->Position = {Engine::Screen::Width() * 0.5f, Engine::Screen::Height() * 0.5f};
  Engine::Ref<CoinCornerFeed> self = this;
  data->OnCompleted = [self] {
    if (CoinCornerFeed* feed = self.Get()) {
      feed->ShowBalance();
      Velora::PostGameEvent(EventID::PlayAudio, EventSound::Coin);
    }
  };
  shown_ = Balance();  // Taken now, so a second gain during the flight flies on its own.
  channel->Raise(data);
}
