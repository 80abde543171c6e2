// A world for screen tests: the tick runner (tweens advance), a game manager object holding the
// dispatcher, a fresh save record, the silent audio backend, and recorders for the channels the
// screens raise.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.hpp"
#include "engine/core/core.hpp"
#include "engine/services/vibration.hpp"
#include "framework/core/ticker.hpp"
#include "framework/events/events.hpp"
#include "game/dispatcher/event_dispatcher.hpp"
#include "game/level/event_sound.hpp"
#include "game/save/game_data.hpp"
#include "tests/support/world_fixture.hpp"

namespace ScreensTest {

// Records every name raised on a string channel.
class NameRecorder : public Quillmoor::Events::IEventListener<std::string> {
 public:
  void OnEventRaised(const std::string& value) override { names.push_back(value); }
  bool Has(const std::string& name) const {
    for (const auto& n : names)
      if (n == name) return true;
    return false;
  }
  std::vector<std::string> names;
};

// Keeps every rewarded request; the test completes or drops them.
class RewardedRecorder : public Quillmoor::Events::IEventListener<
                             std::shared_ptr<Quillmoor::Events::AdsShowRewardedData>> {
 public:
  void OnEventRaised(
      const std::shared_ptr<Quillmoor::Events::AdsShowRewardedData>& value) override {
    requests.push_back(value);
  }
  // Completes the latest request (the video was watched).
  void CompleteLast() {
    ASSERT_FALSE(requests.empty()) << "no rewarded video was requested";
    auto data = requests.back();
    requests.pop_back();
    if (data->OnCompleted) data->OnCompleted();
  }
  // Closes the latest request early: only its closed action would run.
  void CloseLast() {
    ASSERT_FALSE(requests.empty()) << "no rewarded video was requested";
    auto data = requests.back();
    requests.pop_back();
    if (data->OnClosed) data->OnClosed();
  }
  std::vector<std::shared_ptr<Quillmoor::Events::AdsShowRewardedData>> requests;
};

class CountingVibration : public Engine::Services::IVibration {
 public:
  bool HasVibrator() const override { return true; }
  void Vibrate(int64_t milliseconds, int amplitude) override {
    calls.push_back({milliseconds, amplitude});
  }
  struct Call {
    int64_t milliseconds;
    int amplitude;
  };
  std::vector<Call> calls;
};

class ScreensTest : public TestSupport::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    Engine::Audio::SetBackend(nullptr);
    Engine::Assets::Create<Quillmoor::Core::Ticker>("Ticker")->Validate();
    host_ = Engine::GameObject::Create("GameManager");
    host_->DontDestroyOnLoad();  // The dispatcher with the recorders outlives scene loads.
    Engine::Ref<Engine::GameObject> host = host_;
    EventDispatcher::SetHost([host] { return host.Get(); });
    DataLocal::GameData::Data =
        std::make_unique<DataLocal::GameDataLocal>(DataLocal::GameData::GetGameData());
    analytics_ = Engine::Assets::Create<Quillmoor::Events::StringEvent>("Analytics");
    analytics_->AddListener(&names_);
    rewarded_ = Engine::Assets::Create<Quillmoor::Events::AdsShowRewardedEvent>("Rewarded");
    rewarded_->AddListener(&videos_);
    vibration_ = std::make_shared<CountingVibration>();
    Engine::Services::SetVibration(vibration_);
    EventDispatcher::Instance()->RegisterListener(
        EventID::PlayAudio, EventCallback([this](const std::any& p) {
          if (const auto* s = std::any_cast<EventSound>(&p)) sounds_.push_back(*s);
        }));
    for (EventID id : {EventID::OnChangeCoin, EventID::OnChangeMusic, EventID::OnChangeSound,
                       EventID::EffectCoin})
      EventDispatcher::Instance()->RegisterListener(
          id, EventCallback([this, id](const std::any&) { posted_.push_back(id); }));
  }
  void TearDown() override {
    analytics_->RemoveListener(&names_);
    rewarded_->RemoveListener(&videos_);
    world_.reset();
    EventDispatcher::SetHost(nullptr);
    Engine::Services::SetVibration(nullptr);
    DataLocal::GameData::Data.reset();
    WorldTest::TearDown();
  }
  DataLocal::GameDataLocal& D() { return *DataLocal::GameData::Data; }
  int Posted(EventID id) const {
    int n = 0;
    for (EventID p : posted_)
      n += p == id ? 1 : 0;
    return n;
  }
  int Sounds(EventSound s) const {
    int n = 0;
    for (EventSound p : sounds_)
      n += p == s ? 1 : 0;
    return n;
  }

  Engine::GameObject* host_ = nullptr;
  Quillmoor::Events::StringEvent* analytics_ = nullptr;
  Quillmoor::Events::AdsShowRewardedEvent* rewarded_ = nullptr;
  NameRecorder names_;
  RewardedRecorder videos_;
  std::shared_ptr<CountingVibration> vibration_;
  std::vector<EventSound> sounds_;
  std::vector<EventID> posted_;
};

}  // namespace ScreensTest
