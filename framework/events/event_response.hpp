// Responses: the callback lists listener components invoke, set up by content as authoring would
// (a target held weakly and a callable). A binding whose target has been destroyed is skipped.
//
//   listener->response.Bind(ads, &Ads::ShowInterstitial);
//   listener->response.BindArgument(panel, &Panel::SetVisible, false);
#pragma once

#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/object.hpp"
#include "framework/events/event.hpp"

namespace Quillmoor::Events {

namespace detail {
// Copy on write without reference counting: a change during an invocation replaces the list and
// keeps the old one alive until the outermost invocation ends, so an invocation walks the list as
// it stood when it began. Member-function bindings are called through a plain function pointer;
// anything else through std::function.
template <class... Args>
class BindingList {
 public:
  using Call = std::function<void(const Args&...)>;
  using Thunk = void (*)(void* object, const void* method, const Args&... args);

  BindingList() = default;
  BindingList(const BindingList& other) : bindings_(Copy(other.bindings_)) {}
  BindingList& operator=(const BindingList& other) {
    if (this != &other) Replace(Copy(other.bindings_));
    return *this;
  }

  // `target` may be null for a binding with no object behind it; it is then always called.
  void Add(Engine::Object* target, Call call) {
    Binding b;
    b.target = target;
    b.hasTarget = target != nullptr;
    b.call = std::move(call);
    Push(std::move(b));
  }
  // `method` of `target`, called by `thunk`; skipped once `target` is destroyed.
  template <class C, class M>
  void AddMethod(C* target, M method, Thunk thunk) {
    static_assert(sizeof(M) <= sizeof(Binding::method), "member pointer too large");
    Binding b;
    b.target = target;
    b.hasTarget = target != nullptr;
    b.object = static_cast<void*>(target);
    b.thunk = thunk;
    std::memcpy(b.method, &method, sizeof(M));
    Push(std::move(b));
  }
  // In list order.
  void Invoke(const Args&... args) const {
    const std::vector<Binding>* list = bindings_.get();
    if (list == nullptr) return;
    Walk walk(*this);
    for (const Binding& b : *list) {
      if (b.hasTarget && !b.target) continue;
      if (b.thunk != nullptr)
        b.thunk(b.object, b.method, args...);
      else if (b.call)
        b.call(args...);
    }
  }
  int Count() const { return bindings_ ? static_cast<int>(bindings_->size()) : 0; }
  void Clear() { Replace(nullptr); }

 private:
  struct Binding {
    Engine::Ref<Engine::Object> target;
    bool hasTarget = false;
    Thunk thunk = nullptr;
    void* object = nullptr;
    alignas(void*) unsigned char method[2 * sizeof(void*)] = {};
    Call call;
  };
  using List = std::vector<Binding>;
  struct Walk {
    explicit Walk(const BindingList& l) : list(l) { ++list.walking_; }
    ~Walk() {
      if (--list.walking_ == 0) list.retired_.clear();
    }
    const BindingList& list;
  };
  static std::unique_ptr<List> Copy(const std::unique_ptr<List>& from) {
    return from ? std::make_unique<List>(*from) : nullptr;
  }
  void Push(Binding b) {
    auto next = bindings_ ? std::make_unique<List>(*bindings_) : std::make_unique<List>();
    next->push_back(std::move(b));
    Replace(std::move(next));
  }
  void Replace(std::unique_ptr<List> next) {
    if (walking_ > 0 && bindings_) retired_.push_back(std::move(bindings_));
    bindings_ = std::move(next);
  }
  std::unique_ptr<List> bindings_;
  mutable std::vector<std::unique_ptr<List>> retired_;
  mutable int walking_ = 0;
};
}  // namespace detail

template <class TType = void>
class BaseEventResponse : public IEventResponse {
 public:
  using Call = std::function<void(const TType&)>;

  void Bind(Engine::Object* target, Call call) { bindings_.Add(target, std::move(call)); }
  // A method that takes the payload.
  template <class C, class A>
  void Bind(C* target, void (C::*method)(A)) {
    using M = void (C::*)(A);
    bindings_.AddMethod(target, method, [](void* object, const void* m, const TType& value) {
      M mp;
      std::memcpy(&mp, m, sizeof mp);
      (static_cast<C*>(object)->*mp)(value);
    });
  }
  // A method that takes nothing; the payload is dropped.
  template <class C>
  void Bind(C* target, void (C::*method)()) {
    using M = void (C::*)();
    bindings_.AddMethod(target, method, [](void* object, const void* m, const TType&) {
      M mp;
      std::memcpy(&mp, m, sizeof mp);
      (static_cast<C*>(object)->*mp)();
    });
  }
  // A method called with a fixed argument instead of the payload.
  template <class C, class A, class V>
  void BindArgument(C* target, void (C::*method)(A), V fixed) {
    Bind(target, [target, method, fixed](const TType&) { (target->*method)(fixed); });
  }

  void Invoke(const TType& value) const { bindings_.Invoke(value); }
  int Count() const { return bindings_.Count(); }
  void Clear() { bindings_.Clear(); }

 private:
  detail::BindingList<TType> bindings_;
};

template <>
class BaseEventResponse<void> : public IEventResponse {
 public:
  using Call = std::function<void()>;

  void Bind(Engine::Object* target, Call call) { bindings_.Add(target, std::move(call)); }
  template <class C>
  void Bind(C* target, void (C::*method)()) {
    using M = void (C::*)();
    bindings_.AddMethod(target, method, [](void* object, const void* m) {
      M mp;
      std::memcpy(&mp, m, sizeof mp);
      (static_cast<C*>(object)->*mp)();
    });
  }
  template <class C, class A, class V>
  void BindArgument(C* target, void (C::*method)(A), V fixed) {
    Bind(target, [target, method, fixed] { (target->*method)(fixed); });
  }

  void Invoke() const { bindings_.Invoke(); }
  int Count() const { return bindings_.Count(); }
  void Clear() { bindings_.Clear(); }

 private:
  detail::BindingList<> bindings_;
};

}  // namespace Quillmoor::Events
