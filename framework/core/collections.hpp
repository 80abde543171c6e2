// Collection assets: a shared list authored beside the scenes or filled during the run (tick
// collections, object registries). Main thread only.
#pragma once

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/object.hpp"
#include "framework/core/base_so.hpp"

namespace Quillmoor::Collections {

class ITick {
 public:
  virtual ~ITick() = default;
  virtual void EarlyTick() = 0;
  virtual void Tick() = 0;
  virtual void LateTick() = 0;
  virtual void FixedTick() = 0;
};

namespace detail {
// "Quillmoor.Collections.ITick" for Quillmoor::Collections::ITick (pointers name their pointee).
std::string DottedTypeName(const std::type_info& type);
// What a collection's text names: the pointee of a pointer or a weak handle.
template <class T>
struct ElementOf {
  using type = std::remove_pointer_t<T>;
};
template <class U>
struct ElementOf<Engine::Ref<U>> {
  using type = U;
};
}  // namespace detail

template <class T>
class BaseCollection : public Core::BaseSO {
 public:
  // Empty the list whenever the asset's data is loaded; with it cleared the authored list stays.
  bool clearOnPlay = true;
  std::vector<T> list;

  T& operator[](size_t index) { return list.at(index); }
  const T& operator[](size_t index) const { return list.at(index); }
  std::vector<T>& List() { return list; }
  const std::type_info& Type() const { return typeid(T); }
  int Count() const { return static_cast<int>(list.size()); }
  // Duplicates are allowed.
  void Add(const T& item) { list.push_back(item); }
  // The first occurrence; nothing when absent.
  void Remove(const T& item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) list.erase(it);
  }
  void Clear() { list.clear(); }
  bool Contains(const T& value) const {
    return std::find(list.begin(), list.end(), value) != list.end();
  }
  int IndexOf(const T& value) const {
    auto it = std::find(list.begin(), list.end(), value);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
  }
  void RemoveAt(size_t index) {
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(CheckIndex(index, false)));
  }
  void Insert(size_t index, const T& value) {
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(CheckIndex(index, true)), value);
  }
  auto begin() { return list.begin(); }
  auto end() { return list.end(); }
  auto begin() const { return list.begin(); }
  auto end() const { return list.end(); }
  std::vector<T> ToArray() const { return list; }
  std::string ToString() const {
    using Element = typename detail::ElementOf<T>::type;
    return "Collection<" + detail::DottedTypeName(typeid(Element)) + ">(" +
           std::to_string(Count()) + ")";
  }

  void OnAfterLoad() override {
    if (clearOnPlay) list.clear();
  }

 private:
  size_t CheckIndex(size_t index, bool insert) const {
    if (index > list.size() || (!insert && index == list.size()))
      throw std::out_of_range("Collection index " + std::to_string(index) + " is outside 0.." +
                              std::to_string(list.size()));
    return index;
  }
};

class TickCollection : public BaseCollection<ITick*> {
 public:
  static constexpr const char* kCreateAssetMenu = "Collections/Tick";
};

// Engine objects, held weakly: an entry whose object has been destroyed reads as empty.
class ObjectCollection : public BaseCollection<Engine::Ref<Engine::Object>> {
 public:
  static constexpr const char* kCreateAssetMenu = "Collections/Object";
};

}  // namespace Quillmoor::Collections
