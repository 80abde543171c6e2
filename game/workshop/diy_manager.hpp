// The workshop ("Paint" scene) controller: it runs the stages one after another from their
// templates (cleaning, assembly, the route choice, painting with stickers or the stencil), hosts
// their panels, shows the first-time hints and the spray can's hold ring, switches the banner
// between top and bottom, opens the bonus-coin and name-entry popups for the stages, and leads
// back home.
#pragma once

#include <functional>
#include <memory>

#include "engine/anim/animator.hpp"
#include "engine/core/asset.hpp"
#include "engine/core/behaviour.hpp"
#include "engine/core/routine.hpp"
#include "engine/render/texture.hpp"
#include "engine/tween/tween.hpp"
#include "engine/ui/ui.hpp"
#include "framework/events/events.hpp"
#include "game/dispatcher/event_dispatcher.hpp"
#include "game/hand/texture_hand.hpp"
#include "game/level/level_config.hpp"
#include "game/save/game_data_local.hpp"

class HandPaint;

class DIYManager : public Engine::Behaviour {
 public:
  // Parent of every stage panel and popup except the bonus-coin popup.
  Engine::Ref<Engine::Transform> popUps;
  // The workshop canvas: parent of the bonus-coin popup; its size converts the ring's place.
  Engine::Ref<Engine::RectTransform> m_Canvas;
  // Stage templates: cleaning (Clear), assembly (ConnectHandManager), stickers (Sticker) and
  // the stencil (Stencil).
  Engine::Ref<Engine::Template> clear, connectHand, sticker, stencil;
  // The set of spray cans (PaintPot).
  Engine::Ref<Engine::Template> m_PaintTool;
  // Panel templates, one per stage.
  Engine::Ref<Engine::Template> m_ClearUI, m_ConnectHandUI, m_ChooseMakerUI, m_PaintUI, m_StickerUI,
      m_StencilUI;
  // Popup templates.
  Engine::Ref<Engine::Template> m_BonusCoinUI, m_EnterNameUI;
  Engine::Ref<Engine::Text> txt_Coin;
  // Cleaning and painting guidance (its first child is the pointer image) and its text, shared
  // with the rotating hint.
  Engine::Ref<Engine::RectTransform> m_TutorialClear;
  Engine::Ref<Engine::Text> txt_TutorialClear;
  Engine::Ref<Engine::RectTransform> m_TutorialRotate;
  // The animated pointer hand of the assembly guidance.
  Engine::Ref<Engine::Animator> m_TutorialConnectHand;
  // The hold ring of a spray can warming up.
  Engine::Ref<Engine::RectTransform> m_Delay;
  Engine::Ref<Engine::Image> m_Filled;
  // Banner requests to the ad manager.
  Engine::Ref<Quillmoor::Events::Event> m_ShowBannerTop, m_ShowBannerBottom, m_HideBannetTop,
      m_HideBannerBottom;

  // The looping drag of the assembly pointer.
  Engine::Tween m_TweenTutorialConnect;
  bool isTutorialRotateFinish = false;

  void Start() override;
  void OnDestroy() override;

  // The slot under edit (the game manager's); null when the workshop was opened without one.
  std::shared_ptr<DataLocal::DataSlotHand> GetSlotHand() const;
  // The hand configuration of the slot's Id, or null.
  DataHandConfig* GetConfigHand() const;
  // The save list's entry with the Id and PaintID of the slot under edit, or null.
  std::shared_ptr<DataLocal::DataSlotHand> FindSlotEntry() const;
  // The hand's stencil textures (its TextureHand set); null when it has none.
  const TextureHand* TextureSet() const;
  // The slot's stencil texture: its hand's set at TextureID (0 when negative), or null.
  std::shared_ptr<Engine::Texture2D> SlotTexture() const;
  // The hand model of the stage in progress, or null.
  HandPaint* CurrentHand() const;

  // Stages.
  void ActiveClear();
  void ActiveConnectHand();
  void ActiveChooseMaker();
  void ActiveSticker();
  void OpenPopUpSticker();
  void ActiveStencil();
  void OpenPopUpBonusCoinUI(float coin, std::function<void()> callback);
  void OpenPopEnterNameUI(std::function<void()> callback);
  void OnClickBtnBack();

  // Banners.
  void ShowBannerTop();
  void ShowBannerBottom();

  // Cleaning, painting and rotating hints (only while the workshop guidance is on).
  void SetTutorialClearAndPaint(Engine::Transform* target);
  void ActiveTutorial(bool isActive, bool isClear);
  void SetTutorialRotate(Engine::Transform* target);
  void ActiveTutorialRotate(bool isActive);

  // The assembly pointer: at the cover, then dragging from a connector to its socket, then at
  // Next (these two only while the guidance is on).
  void SetTutorialConnectOpen(Engine::Transform* target);
  void SetTutorialConnect(Engine::Transform* start, Engine::Transform* end);
  void SetTutorialConnectNext();
  void SetActiveTutorialConnectHand(bool isActive);

  // The hold ring: shown with `value` (0..1) filled, placed at a screen point, hidden.
  void SetFill(float value);
  void SetPos(Engine::Vector2 screenPoint);
  void ResetDelay();

  // The stage objects in progress (for the stages and tests).
  Engine::GameObject* ClearStage() const { return clearStage_.Get(); }
  Engine::GameObject* StickerStage() const { return stickerStage_.Get(); }
  Engine::GameObject* ConnectStage() const { return connectStage_.Get(); }
  Engine::GameObject* StencilStage() const { return stencilStage_.Get(); }

 private:
  // Places a guidance element at the main camera's view of `target`.
  void PlaceAt(Engine::Transform* element, Engine::Transform* target) const;
  Engine::Routine HideTutorial(Engine::Ref<Engine::RectTransform> element);
  // Every cleaning, painting and rotating hint hidden at once.
  void HideHints();
  void ShowCoin();
  // The stage's hand model from the configuration, made under `stage`; null (logged) without.
  Engine::GameObject* MakeModel(Engine::Template* model, Engine::GameObject* stage,
                                const char* what);

  Engine::Ref<Engine::GameObject> clearStage_, connectStage_, stickerStage_, stencilStage_;
  Engine::Ref<Engine::GameObject> connectPanel_;
  Engine::RoutineHandle hideHint_;
  bool leaving_ = false;
  EventCallback onChangeCoin_;
};
