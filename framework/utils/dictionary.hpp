// An ordered dictionary from text keys to small values (flags, integers, numbers, texts): the
// parameters of analytics events and ad-revenue records. Entries keep their insertion order.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "framework/utils/text_form.hpp"

namespace Quillmoor::Utils {

// std::monostate is an empty entry, whose text is empty.
using DictionaryValue =
    std::variant<std::monostate, bool, int32_t, int64_t, float, double, std::string>;

std::string ToText(const DictionaryValue& value);

class Dictionary {
 public:
  using Entry = std::pair<std::string, DictionaryValue>;

  Dictionary() = default;
  Dictionary(std::initializer_list<Entry> entries) {
    for (const Entry& e : entries)
      Add(e.first, e.second);
  }

  // Adds a new key; an existing key is an error, as for any dictionary.
  void Add(std::string key, DictionaryValue value) {
    if (Find(key) != nullptr)
      throw std::invalid_argument("An entry with the key '" + key + "' already exists");
    entries_.emplace_back(std::move(key), std::move(value));
  }
  // Stores or replaces (a replaced entry keeps its place).
  void Set(std::string_view key, DictionaryValue value) {
    if (DictionaryValue* v = Find(key))
      *v = std::move(value);
    else
      entries_.emplace_back(std::string(key), std::move(value));
  }
  // The value under `key`; a missing key is an error.
  const DictionaryValue& At(std::string_view key) const {
    if (const DictionaryValue* v = Find(key)) return *v;
    throw std::out_of_range("The key '" + std::string(key) + "' is not in the dictionary");
  }
  const DictionaryValue* Find(std::string_view key) const {
    for (const Entry& e : entries_)
      if (e.first == key) return &e.second;
    return nullptr;
  }
  DictionaryValue* Find(std::string_view key) {
    for (Entry& e : entries_)
      if (e.first == key) return &e.second;
    return nullptr;
  }
  bool ContainsKey(std::string_view key) const { return Find(key) != nullptr; }
  bool Remove(std::string_view key) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
      if (it->first == key) {
        entries_.erase(it);
        return true;
      }
    return false;
  }
  int Count() const { return static_cast<int>(entries_.size()); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

  // A number entry as a 64-bit float (integers and floats convert; other kinds are an error).
  double GetDouble(std::string_view key) const;
  // An integer entry (floats are an error rather than silently truncated).
  int64_t GetInteger(std::string_view key) const;

 private:
  std::vector<Entry> entries_;
};

}  // namespace Quillmoor::Utils
