// The typed variables: one empty subclass per value type, each with its create-asset menu entry.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/audio.hpp"
#include "engine/camera/camera.hpp"
#include "engine/core/object.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/math.hpp"
#include "framework/types/short_double.hpp"
#include "framework/variables/input_handler_data.hpp"
#include "framework/variables/variable.hpp"

namespace Quillmoor::Variables {

class BooleanVariable : public BaseVariable<bool> {
 public:
  static constexpr const char* kCreateAssetMenu = "Variables/Boolean";
};
class IntegerVariable : public BaseVariable<int32_t> {
 public:
  static constexpr const char* kCreateAssetMenu = "Variables/Integer";
};
class FloatVariable : public BaseVariable<float> {
 public:
  static constexpr const char* kCreateAssetMenu = "Variables/Float";
};
class DoubleVariable : public BaseVariable<double> {
 public:
  static constexpr const char* kCreateAssetMenu = "Variables/Double";
};
class StringVariable : public BaseVariable<std::string> {
 public:
  static constexpr const char* kCreateAssetMenu = "Variables/StringVariable";
};
class Vector3Variable : public BaseVariable<Engine::Vector3> {
 public:
  static constexpr const char* kCreateAssetMenu = "Variables/Vector3";
};
class ShortDoubleVariable : public BaseVariable<DataType::ShortDouble> {
 public:
  static constexpr const char* kCreateAssetMenu = "Variables/ShortDouble";
};
class ObjectVariable : public BaseVariable<Engine::Ref<Engine::Object>> {
 public:
  static constexpr const char* kCreateAssetMenu = "Variables/Object";
};
class TransformVariable : public BaseVariable<Engine::Ref<Engine::Transform>> {
 public:
  static constexpr const char* kCreateAssetMenu = "Variables/Transform";
};

class AudioClipVariable : public BaseVariable<std::shared_ptr<Engine::AudioClip>> {
 public:
  static constexpr const char* kCreateAssetMenu = "Variables/Audio Clip";
};
class CameraVariable : public BaseVariable<Engine::Ref<Engine::Camera>> {
 public:
  static constexpr const char* kCreateAssetMenu = "Variables/Camera";
};
// The input handler's shared touch record; every reader sees the one record.
class InputHandlerDataVariable : public BaseVariable<InputHandlerDataPtr> {
 public:
  static constexpr const char* kCreateAssetMenu = "Variables/InputHandlerData";
};

}  // namespace Quillmoor::Variables
