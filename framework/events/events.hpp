// The typed channels, listeners and responses: one empty subclass per payload type. Records and
// dictionaries travel as shared pointers, so every listener sees the raiser's one record.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/audio.hpp"
#include "engine/core/object.hpp"
#include "engine/math/math.hpp"
#include "framework/events/event.hpp"
#include "framework/events/event_listener.hpp"
#include "framework/events/event_response.hpp"
#include "framework/events/payloads.hpp"
#include "framework/types/short_double.hpp"
#include "framework/utils/dictionary.hpp"

namespace Quillmoor::Events {

using DictionaryPayload = std::shared_ptr<Utils::Dictionary>;
using AudioClipPayload = std::shared_ptr<Engine::AudioClip>;

// Each channel kind names its entry in the authoring tool's create-asset menu.
class Event : public BaseEvent<> {
 public:
  static constexpr const char* kCreateAssetMenu = "Event/Event";
};
class EventResponse : public BaseEventResponse<> {};
class EventListener : public BaseEventListener<Event, EventResponse> {};

class BooleanEvent : public BaseEvent<bool> {
 public:
  static constexpr const char* kCreateAssetMenu = "Event/Boolean Event";
};
class BooleanEventResponse : public BaseEventResponse<bool> {};
class BooleanEventListener : public BaseEventListener<bool, BooleanEvent, BooleanEventResponse> {};

class IntegerEvent : public BaseEvent<int32_t> {
 public:
  static constexpr const char* kCreateAssetMenu = "Event/Integer Event";
};
class IntegerEventResponse : public BaseEventResponse<int32_t> {};
class IntegerEventListener : public BaseEventListener<int32_t, IntegerEvent, IntegerEventResponse> {
};

class FloatEvent : public BaseEvent<float> {
 public:
  static constexpr const char* kCreateAssetMenu = "Event/Float Event";
};
class FloatEventResponse : public BaseEventResponse<float> {};
class FloatEventListener : public BaseEventListener<float, FloatEvent, FloatEventResponse> {};

class StringEvent : public BaseEvent<std::string> {
 public:
  static constexpr const char* kCreateAssetMenu = "Event/String Event";
};
class StringEventResponse : public BaseEventResponse<std::string> {};
class StringEventListener
    : public BaseEventListener<std::string, StringEvent, StringEventResponse> {};

class Vector3Event : public BaseEvent<Engine::Vector3> {
 public:
  static constexpr const char* kCreateAssetMenu = "Event/Vector3 Event";
};
class Vector3EventResponse : public BaseEventResponse<Engine::Vector3> {};
class Vector3EventListener
    : public BaseEventListener<Engine::Vector3, Vector3Event, Vector3EventResponse> {};

class ShortDoubleEvent : public BaseEvent<DataType::ShortDouble> {
 public:
  static constexpr const char* kCreateAssetMenu = "Event/ShortDouble Event";
};
class ShortDoubleEventResponse : public BaseEventResponse<DataType::ShortDouble> {};
class ShortDoubleEventListener
    : public BaseEventListener<DataType::ShortDouble, ShortDoubleEvent, ShortDoubleEventResponse> {
};

class PlayAudioEvent : public BaseEvent<AudioClipPayload> {
 public:
  static constexpr const char* kCreateAssetMenu = "Event/Play Audio Event";
};
class PlayAudioEventResponse : public BaseEventResponse<AudioClipPayload> {};
class PlayAudioEventListener
    : public BaseEventListener<AudioClipPayload, PlayAudioEvent, PlayAudioEventResponse> {};

class ObjectEvent : public BaseEvent<Engine::Ref<Engine::Object>> {
 public:
  static constexpr const char* kCreateAssetMenu = "Event/Object Event";
};
class ObjectEventResponse : public BaseEventResponse<Engine::Ref<Engine::Object>> {};
class ObjectEventListener
    : public BaseEventListener<Engine::Ref<Engine::Object>, ObjectEvent, ObjectEventResponse> {};

class DictionaryEvent : public BaseEvent<DictionaryPayload> {
 public:
  static constexpr const char* kCreateAssetMenu = "Event/DictionaryEvent";
};
class DictionaryEventResponse : public BaseEventResponse<DictionaryPayload> {};
class DictionaryEventListener
    : public BaseEventListener<DictionaryPayload, DictionaryEvent, DictionaryEventResponse> {};

class LoadingScreenEvent : public BaseEvent<std::shared_ptr<LoadingScreenData>> {
 public:
  static constexpr const char* kCreateAssetMenu = "Event/Loading Screen Event";
};
class LoadingScreenEventResponse : public BaseEventResponse<std::shared_ptr<LoadingScreenData>> {};
class LoadingScreenEventListener
    : public BaseEventListener<std::shared_ptr<LoadingScreenData>, LoadingScreenEvent,
                               LoadingScreenEventResponse> {};

class FlyCoinEvent : public BaseEvent<std::shared_ptr<FlyCoinData>> {
 public:
  static constexpr const char* kCreateAssetMenu = "Event/Fly Coin Event";
};
class FlyCoinEventResponse : public BaseEventResponse<std::shared_ptr<FlyCoinData>> {};
class FlyCoinEventListener
    : public BaseEventListener<std::shared_ptr<FlyCoinData>, FlyCoinEvent, FlyCoinEventResponse> {};

class AdsShowRewardedEvent : public BaseEvent<std::shared_ptr<AdsShowRewardedData>> {
 public:
  static constexpr const char* kCreateAssetMenu = "Event/Ads Request Show Rewarded Event";
};
class AdsShowRewardedEventResponse
    : public BaseEventResponse<std::shared_ptr<AdsShowRewardedData>> {};
class AdsShowRewardedEventListener
    : public BaseEventListener<std::shared_ptr<AdsShowRewardedData>, AdsShowRewardedEvent,
                               AdsShowRewardedEventResponse> {};

}  // namespace Quillmoor::Events
