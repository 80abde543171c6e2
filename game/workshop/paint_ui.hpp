// The painting stage: the panel with its row of paint buttons (free, 100 coins or a video), the
// brush-size slider and Next; the spray cans, which spray only after a second's hold; and the
// colour cycling of some cans.
#pragma once

#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/input/event_system.hpp"
#include "engine/math/gradient.hpp"
#include "engine/paint/paint.hpp"
#include "engine/ui/ui.hpp"
#include "framework/events/events.hpp"
#include "framework/remote_config/remote_config.hpp"

class DIYManager;

// One item button (a paint here, a sticker on the sticker panel).
class ButtonSticker : public Engine::Behaviour {
 public:
  int Id = 0;
  // What the button shows when selected: a spray can, or a sticker tool.
  Engine::Ref<Engine::GameObject> m_Target;
  Engine::Ref<Engine::GameObject> m_Ads, m_Coin;
  Engine::Ref<Engine::GameObject> m_Select;  // Optional.
  bool m_UnLock = false;

  // Shows the video and coin badges as asked.
  void Initialized(bool isAds, bool isCoin);
  // Shows the target, marks the item unlocked in this panel and shows the selection.
  void SetActiveTarget();
  void DisActiveSelect();
  void SetTarget(Engine::GameObject* target) { m_Target = target; }
  bool unLock() const { return m_UnLock; }
};

// One spray can: held for a second (the ring fills), then it sprays while dragged.
class PaintPot : public Engine::Behaviour, public Engine::IColliderPointerHandler {
 public:
  int Id = 0;
  // The spray with its sound (and the painters): shown only while spraying.
  Engine::Ref<Engine::GameObject> m_Particle;
  bool m_IsClick = false;
  float m_TimeDelayPaint = 1.0f;
  Engine::Vector3 m_PosOrigin;
  Engine::Vector2 m_PosDelay;
  Engine::Ref<DIYManager> m_DiyManager;

  static constexpr float kHoldSeconds = 1.0f;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnApplicationFocus(bool hasFocus) override;
  void OnColliderPress(const Engine::PointerEventData& data) override;
  void OnColliderRelease(const Engine::PointerEventData& data) override;

  bool IsSpraying() const;

 private:
  // Back to idle; `rotateHint` asks for the turning hint (release and second finger).
  void Stop(bool rotateHint);
};

// Cycles a painting tool's colour through a gradient, back and forth.
class GradientColorPaint : public Engine::Behaviour {
 public:
  bool m_IsGradient = true;
  Engine::Gradient color;
  float valueGradient = 0.0f;
  float speedChangeColor = 1.0f;
  bool reverse = false;

  void Start() override;
  void Update() override;

 private:
  Engine::Ref<Engine::SpherePainter> sphere_;
  Engine::Ref<Engine::DecalPainter> decal_;
};

class PaintUI : public Engine::Behaviour {
 public:
  // The spray-can set (given at initialise).
  Engine::Ref<Engine::GameObject> tools;
  // Its paint buttons (found at initialise).
  std::vector<Engine::Ref<ButtonSticker>> paints;
  Engine::Ref<Engine::Slider> m_SliderRadius;
  Engine::Ref<Quillmoor::Events::AdsShowRewardedEvent> m_AdsShowRewardedEvent;
  Engine::Ref<Quillmoor::Events::StringEvent> m_AnalyticsLogEvent;
  Engine::Ref<Quillmoor::RemoteConfig::Config> m_UnlockFreeDiy;

  static constexpr float kPointerOffset = 250.0f;
  static constexpr int kPointerOffsetScreen = 1170;

  void Initialized(Engine::GameObject* tools);
  void OnClickBtnNext();
  void OnChangeValueRadius();
  void ResetSelect();
  void ResetTool();

 private:
  void Select(ButtonSticker* button);
  DIYManager* controller_ = nullptr;
};
