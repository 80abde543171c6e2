// The sticker panel, the second half of the paint route: a row of stickers (free, owned, 100
// coins or a video), the chosen sticker's tool to drag onto the hand, and Finish, which names a
// new hand first, then saves the painted images and goes home.
#pragma once

#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/routine.hpp"
#include "engine/input/event_system.hpp"
#include "engine/paint/paint.hpp"
#include "engine/ui/ui.hpp"
#include "framework/events/events.hpp"
#include "framework/remote_config/remote_config.hpp"

class ButtonSticker;

// A sticker's tool: a picture of the sticker on the panel that the finger drags (held above the
// finger, as the spray cans are) and that sticks where it is let go over the hand, through the
// decal painter beside it, once per drag. The painter is kept disabled, so it never paints by
// itself while a finger is down.
class StickerTool : public Engine::Behaviour,
                    public Engine::IPointerDownHandler,
                    public Engine::IDragHandler,
                    public Engine::IPointerUpHandler {
 public:
  Engine::Ref<Engine::DecalPainter> m_Painter;
  // The picture's size while held over the hand follows the sticker's size there.
  bool sizeToHand = true;

  void Awake() override;
  void OnDisable() override;
  void OnPointerDown(Engine::PointerEventData& data) override;
  void OnDrag(Engine::PointerEventData& data) override;
  void OnPointerUp(Engine::PointerEventData& data) override;

  // Sticks the sticker where the finger at `screenPoint` points (raised by the offset); true
  // when it landed on the hand.
  bool Stick(Engine::Vector2 screenPoint);
  bool IsHeld() const { return held_; }

 private:
  void Follow(Engine::Vector2 screenPoint);
  void Rest();
  Engine::Vector2 restPosition_;
  Engine::Vector2 restSize_;
  bool held_ = false;
};

class StickerUI : public Engine::Behaviour {
 public:
  Engine::Ref<Engine::GameObject> chooseStickerUI;  // The row of sticker buttons.
  Engine::Ref<Engine::GameObject> tools;            // Each child: one sticker's tool.
  Engine::Ref<Engine::Button> btn_Finish;
  Engine::Ref<Quillmoor::Events::AdsShowRewardedEvent> m_AdsShowRewardedEvent;
  Engine::Ref<Quillmoor::Events::StringEvent> m_AnalyticsLogEvent;
  // Read by its text: exactly "true" frees every sticker before the first decoration.
  Engine::Ref<Quillmoor::RemoteConfig::Config> m_UnlockFreeDiy;
  std::vector<Engine::Ref<ButtonSticker>> stickers;

  // Pixels between the finger and the held sticker on a screen 1170 high (less on a smaller
  // one, as the spray cans' offset).
  static constexpr float kPointerOffset = 110.0f;

  void Initialized();
  void OnClickBtnFinish();
  void ResetSelect();
  void ResetTool();

 private:
  void Select(ButtonSticker* button);
  void StartFinish();
  Engine::Routine Finish();
  bool finishing_ = false;
};
