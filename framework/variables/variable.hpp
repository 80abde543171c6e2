// Variables: data assets holding one typed value that are themselves channels of that type. An
// assignment can raise the channel (isRaiseEvent), and a savable variable keeps its value in the
// key-value store under its Id instead of in memory. Main thread only.
#pragma once

#include <string>
#include <utility>

#include "framework/debug/quillog.hpp"
#include "framework/events/event.hpp"
#include "framework/utils/text_form.hpp"
#include "framework/variables/savable_store.hpp"

namespace Quillmoor::Variables {

template <class TType>
class IVariable {
 public:
  virtual ~IVariable() = default;
  virtual TType Value() const = 0;
  virtual void SetValue(TType value) = 0;
};

template <class TType>
class BaseVariable : public Events::BaseEvent<TType>, public IVariable<TType> {
 public:
  // The initial value, and the default of savable reads.
  TType initializeValue{};
  bool isSavable = false;
  // Every assignment raises the channel, also one of the value already held.
  bool isRaiseEvent = false;

  // Savable: the store's value under Id converted to TType (a failed conversion throws
  // ConversionError), or initializeValue when absent; read anew every time. Otherwise the
  // in-memory value.
  TType Value() const override {
    if constexpr (kIsStorable<TType>) {
      if (UsesStore()) return SavableStore::Get<TType>(this->Id(), initializeValue);
    } else {
      UsesStore();
    }
    return Runtime();
  }
  // Stores first, then raises, so listeners reading Value see the new value.
  void SetValue(TType value) override {
    bool stored = false;
    if constexpr (kIsStorable<TType>) {
      if (UsesStore()) {
        SavableStore::Set<TType>(this->Id(), value);
        stored = true;
      }
    } else {
      UsesStore();
    }
    if (!stored) Runtime() = value;
    if (isRaiseEvent) this->Raise(value);
  }

  std::string ToString() const { return Utils::TextForm(Value()); }

  // Each load starts the in-memory value at initializeValue (taken at the first use, so
  // fields authored after creation count).
  void OnAfterLoad() override { runtimeLoaded_ = false; }

 protected:
  // Never persisted.
  mutable TType runtimeValue{};

 private:
  TType& Runtime() const {
    if (!runtimeLoaded_) {
      runtimeValue = initializeValue;
      runtimeLoaded_ = true;
    }
    return runtimeValue;
  }
  bool UsesStore() const {
    if (!isSavable) return false;
    if constexpr (kIsStorable<TType>) {
      return true;
    } else {
      // References to engine objects mean nothing in the store.
      if (!warnedNotStorable_) {
        warnedNotStorable_ = true;
        DebugUtils::Quillog::LogError(
            "Variable '" + this->GetName() +
            "' cannot be savable: its values cannot be stored; it keeps them in memory");
      }
      return false;
    }
  }
  mutable bool runtimeLoaded_ = false;
  mutable bool warnedNotStorable_ = false;
};

}  // namespace Quillmoor::Variables
