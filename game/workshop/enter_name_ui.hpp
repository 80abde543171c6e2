// The name entry for a new hand: a text field and Submit, which runs the caller's action and then
// names the slot under edit.
#pragma once

#include <functional>
#include <string>

#include "engine/core/behaviour.hpp"
#include "engine/ui/ui.hpp"

class EnterNameUI : public Engine::Behaviour {
 public:
  Engine::Ref<Engine::Button> btn_Submit;
  std::string m_NameHand;  // Empty until the player types.

  // Submit runs `callback` first, then names the slot and closes the popup.
  void Initialized(std::function<void()> callback);
  // The text field reports each change here.
  void SetNameHand(const std::string& name);

 private:
  void Submit();
  std::function<void()> callback_;
  bool submitted_ = false;
};
