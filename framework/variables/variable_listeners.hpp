// Variable listeners: channel listeners on a variable that can also hand the variable's current
// value to their response the moment they are enabled (setOnEnable), so a label shows the value
// at once instead of waiting for the next assignment.
#pragma once

#include <string>

#include "framework/events/events.hpp"
#include "framework/variables/variables.hpp"

namespace Quillmoor::Variables {

template <class TType, class TVariable, class TResponse>
class BaseVariableListener : public Events::BaseEventListener<TType, TVariable, TResponse> {
 public:
  bool setOnEnable = false;

  // Registers, then (with setOnEnable) calls only this listener with the current value.
  void OnEnable() override {
    Events::BaseEventListener<TType, TVariable, TResponse>::OnEnable();
    if (!setOnEnable) return;
    if (TVariable* v = this->event.Get()) this->OnEventRaised(v->Value());
  }
};

class BooleanVariableListener
    : public BaseVariableListener<bool, BooleanVariable, Events::BooleanEventResponse> {};
class IntegerVariableListener
    : public BaseVariableListener<int32_t, IntegerVariable, Events::IntegerEventResponse> {};
class FloatVariableListener
    : public BaseVariableListener<float, FloatVariable, Events::FloatEventResponse> {};
class StringVariableListener
    : public BaseVariableListener<std::string, StringVariable, Events::StringEventResponse> {};
class ShortDoubleVariableListener
    : public BaseVariableListener<DataType::ShortDouble, ShortDoubleVariable,
                                  Events::ShortDoubleEventResponse> {};

}  // namespace Quillmoor::Variables
