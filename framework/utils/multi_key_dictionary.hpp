// A dictionary from K1 to dictionaries from K2 to V.
#pragma once

#include <unordered_map>

namespace Quillmoor::Utils {

template <class K1, class K2, class V>
class MultiKeyDictionary : public std::unordered_map<K1, std::unordered_map<K2, V>> {
 public:
  using Inner = std::unordered_map<K2, V>;

  // Reading an absent first key stores an empty inner dictionary for it.
  Inner& operator[](const K1& key1) { return std::unordered_map<K1, Inner>::operator[](key1); }
  bool ContainsKey(const K1& key1, const K2& key2) const {
    auto it = this->find(key1);
    return it != this->end() && it->second.count(key2) != 0;
  }
  using std::unordered_map<K1, Inner>::count;
  bool ContainsKey(const K1& key1) const { return this->count(key1) != 0; }
};

}  // namespace Quillmoor::Utils
