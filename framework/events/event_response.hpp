// Responses: the callback lists listener components invoke, set up by content as authoring would
// (a target held weakly and a callable). A binding whose target has been destroyed is skipped.
//
//   listener->response.Bind(ads, &Ads::ShowInterstitial);
//   listener->response.BindArgument(panel, &Panel::SetVisible, false);
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/object.hpp"
#include "framework/events/event.hpp"

namespace Quillmoor::Events {

namespace detail {
template <class Call>
class BindingList {
 public:
  // `target` may be null for a binding with no object behind it; it is then always called.
  void Add(Engine::Object* target, Call call) {
    auto next = bindings_ ? std::make_shared<std::vector<Binding>>(*bindings_)
                          : std::make_shared<std::vector<Binding>>();
    next->push_back(
        Binding{Engine::Ref<Engine::Object>(target), target != nullptr, std::move(call)});
    bindings_ = std::move(next);
  }
  // In list order; the list as it stood when the invocation began.
  template <class... Args>
  void Invoke(const Args&... args) const {
    auto snapshot = bindings_;
    if (!snapshot) return;
    for (const Binding& b : *snapshot) {
      if (b.hasTarget && !b.target) continue;
      if (b.call) b.call(args...);
    }
  }
  int Count() const { return bindings_ ? static_cast<int>(bindings_->size()) : 0; }
  void Clear() { bindings_.reset(); }

 private:
  struct Binding {
    Engine::Ref<Engine::Object> target;
    bool hasTarget;
    Call call;
  };
  std::shared_ptr<const std::vector<Binding>> bindings_;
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
    Bind(target, [target, method](const TType& value) { (target->*method)(value); });
  }
  // A method that takes nothing; the payload is dropped.
  template <class C>
  void Bind(C* target, void (C::*method)()) {
    Bind(target, [target, method](const TType&) { (target->*method)(); });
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
  detail::BindingList<Call> bindings_;
};

template <>
class BaseEventResponse<void> : public IEventResponse {
 public:
  using Call = std::function<void()>;

  void Bind(Engine::Object* target, Call call) { bindings_.Add(target, std::move(call)); }
  template <class C>
  void Bind(C* target, void (C::*method)()) {
    Bind(target, [target, method] { (target->*method)(); });
  }
  template <class C, class A, class V>
  void BindArgument(C* target, void (C::*method)(A), V fixed) {
    Bind(target, [target, method, fixed] { (target->*method)(fixed); });
  }

  void Invoke() const { bindings_.Invoke(); }
  int Count() const { return bindings_.Count(); }
  void Clear() { bindings_.Clear(); }

 private:
  detail::BindingList<Call> bindings_;
};

}  // namespace Quillmoor::Events
