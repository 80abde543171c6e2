// The cleaning stage: the stage root fitted to the screen, the wiper the player drags over the
// dirty hand (each dirt mark its spray touches counts once), and the panel with the progress bar,
// the Next button past 70 % and the finish that wipes the old decoration away.
#pragma once

#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/routine.hpp"
#include "engine/input/event_system.hpp"
#include "engine/ui/ui.hpp"

class DIYManager;
class HandPaint;
class ClearUI;

// The stage root; the hand model is made under it.
class Clear : public Engine::Behaviour {
 public:
  // Narrower screens than 16:9 set the stage back: z = (16/9 - width / height) / 1.5.
  void Initialized();
  // The same fitting for any stage root (the painting stands where the cleaning stood).
  static void FitToScreen(Engine::Transform* stage);
};

// A dirt mark's look: it fades away once the wiper has counted it.
class DirtMark : public Engine::Behaviour {
 public:
  float fadeSeconds = 0.35f;
  bool IsWiped() const { return wiped_; }
  void Wipe();

 private:
  Engine::Routine Fade();
  bool wiped_ = false;
};

class ClearHand : public Engine::Behaviour, public Engine::IColliderPointerHandler {
 public:
  // The wiping spray, shown only while wiping; its position and up direction make the ray.
  Engine::Ref<Engine::GameObject> m_Paint;
  // Shown while the ray touches something (placed where it does).
  Engine::Ref<Engine::GameObject> vfxHit;
  // Where the guidance pointer is placed.
  Engine::Ref<Engine::Transform> targetScreen;

  bool m_IsClick = false;
  bool m_IsDrag = false;
  bool m_IsFinish = false;
  float time = 0.25f;  // Hold left before wiping, seconds.
  // The dirt marks touched so far.
  std::vector<Engine::Ref<Engine::GameObject>> trigger;
  Engine::Ref<ClearUI> m_ClearUI;
  Engine::Ref<HandPaint> m_HandPaint;
  Engine::Ref<DIYManager> m_DIYManager;

  static constexpr float kHoldSeconds = 0.25f;
  static constexpr float kRayLength = 100.0f;

  void Start() override;
  void Update() override;
  void OnColliderPress(const Engine::PointerEventData& data) override;
  void OnColliderDrag(const Engine::PointerEventData& data) override;
  void OnColliderRelease(const Engine::PointerEventData& data) override;

  // The number of dirt marks on the hand model (0 without one).
  int Goal() const;

 private:
  void Wipe();
};

class ClearUI : public Engine::Behaviour {
 public:
  Engine::Ref<Engine::Image> img_Process;
  Engine::Ref<Engine::Button> btn_Next;

  // Progress as value / maxValue: the bar's fill, and Next once above 70 %.
  void SetProcess(int value, int maxValue);
  // The Next button: the finish routine.
  void OnClickBtnFinish();
  void OnClickBtnBack();
  // Starts the finish routine (completion or Next); later calls do nothing.
  void StartFinish();

 private:
  DIYManager* Controller();
  Engine::Routine Finish();
  Engine::Ref<DIYManager> controller_;
  bool finishing_ = false;
};
