// The name entry.
#include "game/workshop/enter_name_ui.hpp"

#include "engine/core/game_object.hpp"
#include "game/workshop/diy_manager.hpp"
#include "game/workshop/workshop_common.hpp"

// Wires the popup's one path: a tap on Submit runs the opener's callback, then writes the typed
// name into the save entry of the slot under edit and destroys the popup.
void EnterNameUI::Initialized(std::function<void()> callback) {
  callback_ = std::move(callback);
  if (Engine::Button* submit = btn_Submit.Get())
    submit->onClick.AddListener(this, [this] { Submit(); });
}

void EnterNameUI::SetNameHand(const std::string& name) {
  m_NameHand = name;
}

void EnterNameUI::Submit() {
  // One name per popup: a second tap before it goes changes nothing.
  if (submitted_) return;
  submitted_ = true;
  if (callback_) callback_();
  DIYManager* diy = Engine::GameObject::FindObjectOfType<DIYManager>();
  // Looked up after the callback, so an entry the callback adds can be found. Without a match no
  // name is written, but the popup still closes.
  if (const auto entry =
          Workshop::FindSlotEntry(diy != nullptr ? diy->GetSlotHand().get() : nullptr))
    entry->NameHand = m_NameHand;
  Engine::Object::Destroy(GetGameObject());
}
