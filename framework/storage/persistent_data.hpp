// The key-value store's in-memory data: string keys to boxed values (bool, 32- and 64-bit
// integers, floats, doubles, text, ShortDouble, 3D vectors, nested children), with the typed
// reads that convert between primitive kinds.
#pragma once

#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "engine/math/math.hpp"
#include "framework/types/short_double.hpp"
#include "framework/types/svector.hpp"

namespace Quillmoor::DataStorage {

class PersistentData;
// Children are shared like the objects they model: a child taken from the store and changed is
// changed in the store.
using PersistentDataPtr = std::shared_ptr<PersistentData>;

using Value = std::variant<bool, int32_t, int64_t, float, double, std::string,
                           DataType::ShortDouble, Engine::Vector3, PersistentDataPtr>;

// A stored value that cannot become the requested type; the caller gets this, never a default.
class ConversionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The type's name in messages ("Int32", "String", ...).
const char* ValueTypeName(const Value& v);

// Converts a stored value the way the runtime converts between primitive kinds: unchanged when
// it already is a `T`; numbers to numbers (floating to integer rounds half to even, out of range
// is an error); numbers to bool are non-zero; bools to numbers are 0 or 1; text is parsed and
// numbers print in their round-trip form. Enumerations go through Int32. Anything else throws.
template <class T>
T ConvertValue(const Value& v);

// Any value a caller may store; enumerations are kept as their Int32 value.
template <class T>
Value ToValue(T v);

// Objects that save themselves into a PersistentData under their own key.
class IDataPersistent {
 public:
  virtual ~IDataPersistent() = default;
  virtual std::string Key() const = 0;
  virtual void LoadData(PersistentData& data) = 0;
  virtual void StoreData(PersistentData& data) = 0;
};

template <class K, class V>
class AbstractPersistentData {
 public:
  using Map = std::map<K, V, std::less<>>;

  Map data;

  // The raw value, when the key is present.
  bool TryGetValue(std::string_view key, V& value) const {
    auto it = data.find(key);
    if (it == data.end()) return false;
    value = it->second;
    return true;
  }
  const V* Find(std::string_view key) const {
    auto it = data.find(key);
    return it == data.end() ? nullptr : &it->second;
  }
  // False and the empty value when absent; a value that cannot be converted throws ConversionError.
  template <class T>
  bool TryGet(std::string_view key, T& value) const {
    const V* v = Find(key);
    if (v == nullptr) {
      value = T{};
      return false;
    }
    value = Convert<T>(*v, key);
    return true;
  }
  template <class T>
  T Get(std::string_view key, T defaultValue) const {
    const V* v = Find(key);
    return v == nullptr ? defaultValue : Convert<T>(*v, key);
  }
  void Set(std::string_view key, V value) { data.insert_or_assign(K(key), std::move(value)); }
  bool ContainsKey(std::string_view key) const { return data.find(key) != data.end(); }
  void Remove(std::string_view key) {
    auto it = data.find(key);
    if (it != data.end()) data.erase(it);
  }
  void Clear() { data.clear(); }
  size_t Count() const { return data.size(); }
  auto begin() const { return data.begin(); }
  auto end() const { return data.end(); }

 protected:
  template <class T>
  static T Convert(const V& v, std::string_view key) {
    if constexpr (std::is_same_v<V, Value>) {
      try {
        return ConvertValue<T>(v);
      } catch (const ConversionError& e) {
        throw ConversionError("Cannot read '" + std::string(key) + "': " + e.what());
      }
    } else {
      return static_cast<T>(v);
    }
  }
};

class PersistentData : public AbstractPersistentData<std::string, Value> {
 public:
  using AbstractPersistentData::Set;
  template <class T>
  requires(!std::same_as<std::remove_cvref_t<T>, Value>) void Set(std::string_view key, T&& value) {
    Set(key, ToValue(std::forward<T>(value)));
  }

  // The converted value when present; otherwise a new default `T` (an empty child for
  // PersistentDataPtr) is stored under `key` and returned.
  template <class T>
  T GetOrCreate(std::string_view key) {
    if (const Value* v = Find(key)) return Convert<T>(*v, key);
    T fresh{};
    if constexpr (std::is_same_v<T, PersistentDataPtr>) fresh = std::make_shared<PersistentData>();
    Set(key, ToValue(fresh));
    return fresh;
  }
  // A new child filled by `target`, stored under `key` in place of any old value.
  void Store(std::string_view key, IDataPersistent& target);
  // `target` loads from the child under `key`, when there is one.
  void Load(std::string_view key, IDataPersistent& target) const;
  // Removes every entry that is not a child, and does the same inside every child.
  void ClearMaintainChildren();
};

// -----------------------------------------------------------------------------------------------
// Conversion details

namespace Detail {

template <class T>
concept StoredInteger = std::is_integral_v<T> && std::is_signed_v<T> && !std::is_same_v<T, bool>;

[[noreturn]] void ThrowCannotConvert(const Value& v, const char* to, const std::string& why = "");
bool ToBool(const Value& v);
int32_t ToInt32(const Value& v);
int64_t ToInt64(const Value& v);
float ToSingle(const Value& v);
double ToDouble(const Value& v);
std::string ToText(const Value& v);

}  // namespace Detail

template <class T>
T ConvertValue(const Value& v) {
  using U = std::remove_cvref_t<T>;
  if constexpr (std::is_enum_v<U>) {
    return static_cast<U>(Detail::ToInt32(v));
  } else if constexpr (std::is_same_v<U, bool>) {
    return Detail::ToBool(v);
  } else if constexpr (Detail::StoredInteger<U> && sizeof(U) <= 4) {
    int32_t i = Detail::ToInt32(v);
    if constexpr (sizeof(U) < 4) {
      if (i < std::numeric_limits<U>::min() || i > std::numeric_limits<U>::max())
        Detail::ThrowCannotConvert(v, "a narrower integer", "the value is out of range");
    }
    return static_cast<U>(i);
  } else if constexpr (Detail::StoredInteger<U> && sizeof(U) == 8) {
    return static_cast<U>(Detail::ToInt64(v));
  } else if constexpr (std::is_same_v<U, float>) {
    return Detail::ToSingle(v);
  } else if constexpr (std::is_same_v<U, double>) {
    return Detail::ToDouble(v);
  } else if constexpr (std::is_same_v<U, std::string>) {
    return Detail::ToText(v);
  } else if constexpr (std::is_same_v<U, DataType::SVector3>) {
    if (const auto* p = std::get_if<Engine::Vector3>(&v)) return DataType::SVector3(*p);
    Detail::ThrowCannotConvert(v, "Vector3");
  } else {
    static_assert(std::is_same_v<U, DataType::ShortDouble> || std::is_same_v<U, Engine::Vector3> ||
                      std::is_same_v<U, PersistentDataPtr>,
                  "the key-value store cannot read this type");
    if (const auto* p = std::get_if<U>(&v)) return *p;
    Detail::ThrowCannotConvert(v, std::is_same_v<U, DataType::ShortDouble> ? "ShortDouble"
                                  : std::is_same_v<U, Engine::Vector3>     ? "Vector3"
                                                                           : "PersistentData");
  }
}

template <class T>
Value ToValue(T v) {
  using U = std::remove_cvref_t<T>;
  if constexpr (std::is_enum_v<U>) {
    return static_cast<int32_t>(v);
  } else if constexpr (std::is_same_v<U, bool>) {
    return v;
  } else if constexpr (Detail::StoredInteger<U> && sizeof(U) <= 4) {
    return static_cast<int32_t>(v);
  } else if constexpr (Detail::StoredInteger<U> && sizeof(U) == 8) {
    return static_cast<int64_t>(v);
  } else if constexpr (std::is_same_v<U, float> || std::is_same_v<U, double> ||
                       std::is_same_v<U, DataType::ShortDouble> ||
                       std::is_same_v<U, Engine::Vector3>) {
    return v;
  } else if constexpr (std::is_same_v<U, DataType::SVector3>) {
    return Engine::Vector3(v);
  } else if constexpr (std::is_same_v<U, PersistentDataPtr>) {
    if (!v) throw std::invalid_argument("a child of the key-value store cannot be empty");
    return v;
  } else {
    static_assert(std::is_convertible_v<U, std::string_view>,
                  "the key-value store cannot keep this type");
    return std::string(std::string_view(v));
  }
}

}  // namespace Quillmoor::DataStorage
