// References: a setting that holds either a constant or a shared variable, switched by one flag,
// so a behaviour's field can follow a variable without its code changing. They live by value
// inside their owner.
//
//   FloatReference speed;            // speed.constantValue = 90
//   speed.useVariable = true;        // now reads and writes speed.variable
#pragma once

#include <memory>
#include <string>

#include "engine/core/object.hpp"
#include "framework/debug/quillog.hpp"
#include "framework/utils/text_form.hpp"
#include "framework/variables/variables.hpp"

namespace Quillmoor::Variables {

template <class TType = void, class TVariable = void>
class IReference {
 public:
  virtual ~IReference() = default;
  virtual TType Value() const = 0;
  virtual void SetValue(TType value) = 0;
};
template <>
class IReference<void, void> {
 public:
  virtual ~IReference() = default;
};

template <class TType = void, class TVariable = void>
class BaseReference;

// The empty base of every reference.
template <>
class BaseReference<void, void> : public IReference<> {};

template <class TType, class TVariable>
class BaseReference : public BaseReference<>, public IReference<TType, TVariable> {
 public:
  bool useVariable = false;
  TType constantValue{};
  Engine::Ref<TVariable> variable;

  BaseReference() = default;
  explicit BaseReference(TType constant) : constantValue(std::move(constant)) {}

  // The variable's value (its store and raise rules included) when useVariable is set and the
  // variable exists; otherwise the constant. A missing variable is logged once.
  TType Value() const override {
    if (const TVariable* v = Variable()) return v->Value();
    return constantValue;
  }
  void SetValue(TType value) override {
    if (TVariable* v = Variable())
      v->SetValue(std::move(value));
    else
      constantValue = std::move(value);
  }
  std::string ToString() const { return Utils::TextForm(Value()); }

 private:
  TVariable* Variable() const {
    if (!useVariable) return nullptr;
    TVariable* v = variable.Get();
    if (v == nullptr && !warnedMissing_) {
      warnedMissing_ = true;
      DebugUtils::Quillog::LogError(
          "A reference set to use its variable has none; it uses its constant instead");
    }
    return v;
  }
  mutable bool warnedMissing_ = false;
};

class BooleanReference : public BaseReference<bool, BooleanVariable> {
 public:
  using BaseReference::BaseReference;
};
class IntegerReference : public BaseReference<int32_t, IntegerVariable> {
 public:
  using BaseReference::BaseReference;
};
class FloatReference : public BaseReference<float, FloatVariable> {
 public:
  using BaseReference::BaseReference;
};
class Vector3Reference : public BaseReference<Engine::Vector3, Vector3Variable> {
 public:
  using BaseReference::BaseReference;
};
class ShortDoubleReference : public BaseReference<DataType::ShortDouble, ShortDoubleVariable> {
 public:
  using BaseReference::BaseReference;
};
class ObjectReference : public BaseReference<Engine::Ref<Engine::Object>, ObjectVariable> {
 public:
  using BaseReference::BaseReference;
};
class TransformReference : public BaseReference<Engine::Ref<Engine::Transform>, TransformVariable> {
 public:
  using BaseReference::BaseReference;
};
class CameraReference : public BaseReference<Engine::Ref<Engine::Camera>, CameraVariable> {
 public:
  using BaseReference::BaseReference;
};
class AudioClipReference
    : public BaseReference<std::shared_ptr<Engine::AudioClip>, AudioClipVariable> {
 public:
  using BaseReference::BaseReference;
};
class InputHandlerDataReference
    : public BaseReference<InputHandlerDataPtr, InputHandlerDataVariable> {
 public:
  using BaseReference::BaseReference;
};

}  // namespace Quillmoor::Variables
