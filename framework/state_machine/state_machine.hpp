// A finite state machine that a behaviour owns and drives from its frame and fixed-step updates:
// one current state of a family derived from State, changed with enter and exit hooks.
//
//   machine.InitStates({playing, won, lost});
//   machine.ChangeState<WonState>(reward);   // exit(playing) with the machine already on won
#pragma once

#include <any>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "framework/core/collections.hpp"
#include "framework/debug/quillog.hpp"

namespace Quillmoor::FiniteStateMachine {

class State {
 public:
  virtual ~State() = default;

  // `from` is the state left (null for the first); `data` is what the change carried.
  void StateEnter(State* from, const std::any& data) { OnStateEnter(from, data); }
  void StateUpdate() { OnStateUpdate(); }
  void StateFixedUpdate() { OnStateFixedUpdate(); }
  // `to` is the state entered; the machine's current state is already `to`.
  void StateExit(State* to) { OnStateExit(to); }

 protected:
  virtual void OnStateEnter(State* /*from*/, const std::any& /*data*/) {}
  virtual void OnStateUpdate() {}
  virtual void OnStateFixedUpdate() {}
  virtual void OnStateExit(State* /*to*/) {}
};

template <class T>
class StateMachine {
  static_assert(std::is_base_of_v<State, T>, "a state machine's states derive from State");

 public:
  // The machine owns its states; CurrentState points at one of them (or at a state the caller
  // keeps alive), null before the first change.
  std::vector<std::shared_ptr<T>> States;
  T* CurrentState = nullptr;

  void InitStates(std::vector<std::shared_ptr<T>> states) { States = std::move(states); }

  // Nothing for the current state. Logs "State: {type}", then exits the old state (the machine
  // already on the new one) and enters the new. Null leaves the current state for none.
  void ChangeState(T* state, const std::any& data = {}) {
    if (state == CurrentState) return;
    if (state != nullptr)
      DebugUtils::Quillog::LogFormat(
          "State: {0}", Collections::detail::DottedTypeName(typeid(*static_cast<State*>(state))));
    T* from = CurrentState;
    CurrentState = state;
    if (from != nullptr) from->StateExit(state);
    if (state != nullptr) state->StateEnter(from, data);
  }
  // The first state of type TK; with none, an error is logged and nothing changes.
  template <class TK>
  void ChangeState(const std::any& data = {}) {
    for (const std::shared_ptr<T>& s : States)
      if (auto* match = dynamic_cast<TK*>(s.get())) {
        ChangeState(match, data);
        return;
      }
    DebugUtils::Quillog::LogError("The state machine has no state of type " +
                                  Collections::detail::DottedTypeName(typeid(TK)));
  }

  void Update() {
    if (CurrentState != nullptr) CurrentState->StateUpdate();
  }
  void FixedUpdate() {
    if (CurrentState != nullptr) CurrentState->StateFixedUpdate();
  }
};

}  // namespace Quillmoor::FiniteStateMachine
