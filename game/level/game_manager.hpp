// The one long-lived gameplay object: kept across scene loads, it carries the level UI controller,
// the hand device and the aiming input, owns the configuration assets, counts the humans still
// standing, computes a level's turn budget and places the hand models of levels, home, inventory
// and shop.
#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/math.hpp"
#include "framework/remote_config/remote_config.hpp"
#include "game/dispatcher/event_dispatcher.hpp"
#include "game/level/level_config.hpp"
#include "game/save/game_data_local.hpp"

class Cage;
class HoldHuman;

namespace Velora {

class Human;
class UIManager;

class GameManager : public Engine::Behaviour {
 public:
  static Engine::Ref<GameManager> instance;

  Engine::Ref<::Velora::UIManager> UIManager;
  int32_t m_NumberHuman = 0;
  std::vector<Engine::Ref<Human>> m_Humans;
  Engine::Ref<ConfigLevel> m_ConfigLevel;
  Engine::Ref<ConfigLevel> m_ConfigLevelUnlimited;
  Engine::Ref<ConfigLevel> m_ConfigLevelBonus;
  Engine::Ref<::ConfigHands> m_ConfigHands;
  Engine::Ref<::ConfigSticker> m_ConfigSticker;
  Engine::Ref<::ConfigSticker> m_ConfigPaint;
  Engine::Ref<::ConfigSticker> m_ConfigTexture;
  Engine::Ref<Quillmoor::RemoteConfig::Config> m_LevelUnlockFirstHand;
  Engine::Ref<Quillmoor::RemoteConfig::Config> m_UnlimitedHands;
  Engine::Vector3 m_PosHandHome;
  Engine::Ref<Engine::Transform> m_HomeModel;
  Engine::Ref<Engine::Transform> m_EventoryModel;
  Engine::Ref<Engine::Transform> m_ShopModel;
  int32_t m_MaxMap = 0;
  // Where the level hand is created (in front of the main camera).
  Engine::Ref<Engine::Transform> posHand;
  std::shared_ptr<DataLocal::DataSlotHand> m_SlotHandEdit;

  ::ConfigHands* ConfigHands() const { return m_ConfigHands.Get(); }
  ::ConfigSticker* ConfigSticker() const { return m_ConfigSticker.Get(); }
  ::ConfigSticker* ConfigPaint() const { return m_ConfigPaint.Get(); }
  ::ConfigSticker* ConfigTexture() const { return m_ConfigTexture.Get(); }
  int32_t MaxMap() const { return m_MaxMap; }
  const std::shared_ptr<DataLocal::DataSlotHand>& SlotHandEdit() const { return m_SlotHandEdit; }
  void SetSlotHandEdit(std::shared_ptr<DataLocal::DataSlotHand> slot) {
    m_SlotHandEdit = std::move(slot);
  }

  void Awake() override;
  void OnDestroy() override;
  void OnApplicationQuit() override;

  // Level start, called by the level root: the hand, the humans, the turn budget, the HUD, the
  // device pose, the camera and the aiming limits.
  void Initialized(const std::vector<Human*>& humans, Engine::Transform* posCam,
                   const Engine::Vector3& rotCam, int32_t limitAngleX, int32_t limitAngleY,
                   int32_t scopedFOV);
  void InitCage(Cage* cage);
  void SetPosHandHome(const Engine::Vector3& pos, Engine::Transform* homeModel,
                      Engine::Transform* eventoryModel, Engine::Transform* shopModel);
  void InstantiateHandHome();
  void UpdateHandHome(int32_t indexSlot);
  void InstantiateHandEventory(const std::shared_ptr<DataLocal::DataSlotHand>& dataSlot);
  void InstantiateHandShop(int32_t Id, bool isLock);

  // The first human still standing, or null.
  Human* GetHuman() const;
  int32_t GetCurrentHuman() const { return m_NumberHuman; }
  // The turns of the current map and level by the turn tables and the unlimited switch.
  int32_t TurnBudget() const;
  // The hand device among the descendants, inactive ones included.
  HoldHuman* Device() const;

 private:
  void InstantiateHandHold();
  void OnHumanDead(const std::any& param);

  EventCallback onHumanDead_;
};

}  // namespace Velora
