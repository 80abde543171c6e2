// The key-value store savable variables keep their values in, behind one small interface, and
// an in-memory store with the store's conversions until the backed-up file store is connected.
//
// Reads convert the stored value to the asked type: between numbers (a fraction to an integer
// rounds to nearest, ties to even; out of range is an error), numbers to flags (non-zero is true),
// flags to numbers (0 or 1), texts parsed; vectors and abbreviated numbers only as themselves.
// Anything else fails with ConversionError, and the
// default is used only when the key is absent.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

#include "engine/math/math.hpp"
#include "framework/types/short_double.hpp"

namespace Quillmoor::Variables {

class ConversionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Main thread only.
class ISavableStore {
 public:
  virtual ~ISavableStore() = default;
  virtual bool ContainsKey(std::string_view key) const = 0;
  virtual bool GetBool(std::string_view key, bool defaultValue) const = 0;
  virtual int32_t GetInt(std::string_view key, int32_t defaultValue) const = 0;
  virtual float GetFloat(std::string_view key, float defaultValue) const = 0;
  virtual double GetDouble(std::string_view key, double defaultValue) const = 0;
  virtual std::string GetString(std::string_view key, std::string_view defaultValue) const = 0;
  virtual Engine::Vector3 GetVector3(std::string_view key,
                                     const Engine::Vector3& defaultValue) const = 0;
  virtual DataType::ShortDouble GetShortDouble(std::string_view key,
                                               DataType::ShortDouble defaultValue) const = 0;
  virtual void SetBool(std::string_view key, bool value) = 0;
  virtual void SetInt(std::string_view key, int32_t value) = 0;
  virtual void SetFloat(std::string_view key, float value) = 0;
  virtual void SetDouble(std::string_view key, double value) = 0;
  virtual void SetString(std::string_view key, std::string_view value) = 0;
  virtual void SetVector3(std::string_view key, const Engine::Vector3& value) = 0;
  virtual void SetShortDouble(std::string_view key, DataType::ShortDouble value) = 0;
};

// A value as a store holds it.
using StoredValue = std::variant<bool, int32_t, int64_t, float, double, std::string,
                                 Engine::Vector3, DataType::ShortDouble>;

// The conversions above; `key` names the entry in the error.
bool ConvertToBool(const StoredValue& value, std::string_view key);
int32_t ConvertToInt(const StoredValue& value, std::string_view key);
int64_t ConvertToLong(const StoredValue& value, std::string_view key);
float ConvertToFloat(const StoredValue& value, std::string_view key);
double ConvertToDouble(const StoredValue& value, std::string_view key);
std::string ConvertToString(const StoredValue& value, std::string_view key);
Engine::Vector3 ConvertToVector3(const StoredValue& value, std::string_view key);
DataType::ShortDouble ConvertToShortDouble(const StoredValue& value, std::string_view key);

// Values in memory only, for runs and tests without the file store.
class MemoryStore : public ISavableStore {
 public:
  bool ContainsKey(std::string_view key) const override;
  bool GetBool(std::string_view key, bool defaultValue) const override;
  int32_t GetInt(std::string_view key, int32_t defaultValue) const override;
  float GetFloat(std::string_view key, float defaultValue) const override;
  double GetDouble(std::string_view key, double defaultValue) const override;
  std::string GetString(std::string_view key, std::string_view defaultValue) const override;
  Engine::Vector3 GetVector3(std::string_view key,
                             const Engine::Vector3& defaultValue) const override;
  DataType::ShortDouble GetShortDouble(std::string_view key,
                                       DataType::ShortDouble defaultValue) const override;
  void SetBool(std::string_view key, bool value) override { Put(key, value); }
  void SetInt(std::string_view key, int32_t value) override { Put(key, value); }
  void SetFloat(std::string_view key, float value) override { Put(key, value); }
  void SetDouble(std::string_view key, double value) override { Put(key, value); }
  void SetString(std::string_view key, std::string_view value) override {
    Put(key, std::string(value));
  }
  void SetVector3(std::string_view key, const Engine::Vector3& value) override { Put(key, value); }
  void SetShortDouble(std::string_view key, DataType::ShortDouble value) override {
    Put(key, value);
  }

  // Stores a value of any kind the store knows, as other writers of the store may.
  void Put(std::string_view key, StoredValue value);
  const StoredValue* Find(std::string_view key) const;
  void Clear() { values_.clear(); }

 private:
  std::map<std::string, StoredValue, std::less<>> values_;
};

// The store savable variables use: a process-wide memory store unless another is set.
class SavableStore {
 public:
  static ISavableStore& Current();
  // `store` must outlive its use; null goes back to the memory store.
  static void Use(ISavableStore* store);
  static MemoryStore& Memory();

  template <class T>
  static T Get(std::string_view key, const T& defaultValue);
  template <class T>
  static void Set(std::string_view key, const T& value);
};

template <class T>
T SavableStore::Get(std::string_view key, const T& defaultValue) {
  ISavableStore& s = Current();
  if constexpr (std::is_same_v<T, bool>)
    return s.GetBool(key, defaultValue);
  else if constexpr (std::is_same_v<T, int32_t>)
    return s.GetInt(key, defaultValue);
  else if constexpr (std::is_same_v<T, float>)
    return s.GetFloat(key, defaultValue);
  else if constexpr (std::is_same_v<T, double>)
    return s.GetDouble(key, defaultValue);
  else if constexpr (std::is_same_v<T, std::string>)
    return s.GetString(key, defaultValue);
  else if constexpr (std::is_same_v<T, Engine::Vector3>)
    return s.GetVector3(key, defaultValue);
  else if constexpr (std::is_same_v<T, DataType::ShortDouble>)
    return s.GetShortDouble(key, defaultValue);
  else
    static_assert(sizeof(T) == 0, "The store keeps no values of this type");
}

template <class T>
void SavableStore::Set(std::string_view key, const T& value) {
  ISavableStore& s = Current();
  if constexpr (std::is_same_v<T, bool>)
    s.SetBool(key, value);
  else if constexpr (std::is_same_v<T, int32_t>)
    s.SetInt(key, value);
  else if constexpr (std::is_same_v<T, float>)
    s.SetFloat(key, value);
  else if constexpr (std::is_same_v<T, double>)
    s.SetDouble(key, value);
  else if constexpr (std::is_same_v<T, std::string>)
    s.SetString(key, value);
  else if constexpr (std::is_same_v<T, Engine::Vector3>)
    s.SetVector3(key, value);
  else if constexpr (std::is_same_v<T, DataType::ShortDouble>)
    s.SetShortDouble(key, value);
  else
    static_assert(sizeof(T) == 0, "The store keeps no values of this type");
}

// Whether values of T can live in the store.
template <class T>
inline constexpr bool kIsStorable =
    std::is_same_v<T, bool> || std::is_same_v<T, int32_t> || std::is_same_v<T, float> ||
    std::is_same_v<T, double> || std::is_same_v<T, std::string> ||
    std::is_same_v<T, Engine::Vector3> || std::is_same_v<T, DataType::ShortDouble>;

}  // namespace Quillmoor::Variables
