// The hand inventory: the popup listing every slot of the save record with its avatar and name
// (six to a page), the selected slot turning in a 3D preview, and the ways to play with a slot,
// take it to the workshop (free for a slot never finished, else 200 coins), copy it (400 coins)
// and rename it; one list entry; the rename popup. Each popup is made from its template by the
// level UI controller and destroys its own object when it closes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/game_object.hpp"
#include "engine/render/texture.hpp"
#include "engine/ui/ui.hpp"
#include "game/level/level_config.hpp"
#include "game/save/game_data_local.hpp"
#include "game/screens/game_ui.hpp"

class HandInventoryUI : public Engine::Behaviour, public ITutorialHandEntry {
 public:
  Engine::Ref<Engine::Image> img_AvatarHand;
  Engine::Ref<Engine::Image> img_Select;
  Engine::Ref<Engine::Text> txt_NameHand;
  Engine::Ref<Engine::Button> btn_EditNameHand;
  std::shared_ptr<DataLocal::DataSlotHand> m_Data;

  const std::shared_ptr<DataLocal::DataSlotHand>& DataSlot() const { return m_Data; }

  // Shows the slot's name and `avatar`, unselected.
  void Initialized(std::shared_ptr<DataLocal::DataSlotHand> dataSlot,
                   std::shared_ptr<Engine::Sprite> avatar);
  void ActiveSelect(bool isActive);
  // Opens the rename popup on the slot's name; submitting renames the slot and this label.
  void OnClickBtnEditNameHand();
  // The entry's own button (the whole entry).
  Engine::Button* Button() const { return GetComponent<Engine::Button>(); }

  int32_t TutorialHandId() const override { return m_Data ? m_Data->Id : -1; }
  void SetTutorial() override;
  Engine::Button* TutorialButton() const override { return Button(); }
};

class InventoryUI : public Engine::Behaviour, public ITutorialInventory {
 public:
  static constexpr float kEditPrice = 200.0f;
  static constexpr float kCopyPrice = 400.0f;
  // The starter hand's type, which the workshop never takes.
  static constexpr int32_t kUneditableHand = 7;
  static constexpr int kEntriesPerPage = 6;

  Engine::Ref<Engine::Text> txt_Coin;
  Engine::Ref<Engine::Text> txt_CoinEdit;
  Engine::Ref<Engine::Template> m_HandEventoryUI;
  Engine::Ref<Engine::Transform> m_Layout;
  Engine::Ref<Engine::GameObject> img_RenderHand;
  Engine::Ref<Engine::GameObject> edit;
  Engine::Ref<Engine::GameObject> btn_Next;
  int32_t IdSelect = 0;
  int32_t IdPaint = 0;
  Engine::Ref<ConfigHands> m_ConfigHands;

  void OnDestroy() override;

  // Lists every slot of the save record, the one at `slotActive` selected.
  void Initialized(ConfigHands* handConfig, int32_t slotActive);
  // Plays with the selected slot from now on and closes.
  void OnClickBtnSelect();
  // Takes the selected slot to the workshop: free, 200 coins, or a video when coins fall short.
  void OnClickBtnEdit();
  // Adds a copy of the selected slot for 400 coins (or a video when coins fall short).
  void OnClickBtnDuplicate();
  // The next page: the first entry (two with more than seven) goes to the end.
  void OnClickBtnNext();
  void OnClickBtnBack();

  // The entries in list order (entries being destroyed left out).
  std::vector<HandInventoryUI*> Entries() const;
  Engine::Button* TutorialEditButton() const override;

 private:
  HandInventoryUI* AddEntry(std::shared_ptr<DataLocal::DataSlotHand> slot);
  void Select(HandInventoryUI* entry, bool withSound);
  void AddCopy();
  void ShowCoin();
  void ShowPageButton();
  // Pays `price` when the coins reach it and runs `then`; otherwise offers the coins for a video
  // whose completion runs `then` without paying.
  void PayOrOffer(float price, std::function<void()> then);
  void Close();
};

class RenameHandUI : public Engine::Behaviour {
 public:
  Engine::Ref<Engine::InputField> if_EditNameHand;
  Engine::Ref<Engine::Button> btn_Submit;
  // The text the field reported last.
  std::string nameHand;

  // Puts `nameHand` in the field and focuses it; Submit passes the field's text to `callback`.
  void Initialized(const std::string& nameHand, std::function<void(std::string)> callback);
  void GetNameHand(const std::string& name);
  void OnClickBtnSubmit();
  void OnClickBtnClose();

 private:
  std::function<void(std::string)> callback_;
  bool closed_ = false;
};
