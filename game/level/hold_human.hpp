// The player's device in a level: it carries the main camera (with the hand in front of it),
// zooms the scope by button or pinch, fires the hand along the line of sight, brings a grabbed
// human back, swings over to the cage to drop it in, and decides the level's end: the winning
// cage opens the result, a trip that leaves no turns the more-chance offer.
#pragma once

#include <cstdint>

#include "engine/camera/camera.hpp"
#include "engine/core/behaviour.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/routine.hpp"
#include "engine/math/math.hpp"
#include "engine/ui/ui.hpp"
#include "game/hand/hand.hpp"
#include "game/level/human.hpp"

class InputScope;

class HoldHuman : public Engine::Behaviour {
 public:
  Engine::Ref<Engine::Camera> cameraMain;
  // The camera that draws the hand over the scene; hidden while the scope is raised.
  Engine::Ref<Engine::GameObject> cameraHand;
  Engine::Ref<Engine::GameObject> img_ScopeOverlay;
  // Shown after a while without a successful grab.
  Engine::Ref<Engine::GameObject> m_TutorialHint;
  Engine::Ref<Engine::Button> btn_Scope;
  Engine::Ref<Engine::Button> btn_Attack;
  float scopedFOV = 30.0f;
  bool m_IsScope = false;
  bool m_IsZoom = false;
  bool m_IsMoveHand = false;
  int32_t m_MaxTurn = 0;
  int32_t m_HumanCage = 0;
  // Seconds of each of the hand's flights out and back.
  float timeMoveHand = 0.5f;
  Engine::Ref<Hand> m_Hand;
  Engine::Vector3 m_LocalPosHand;
  Engine::Ref<Cage> m_Cage;
  float timeHint = 10.0f;
  bool isHint = false;
  // How far behind the claw the camera rides in the final grab, looking down at it. At zero it
  // keeps its own offset from the claw, which for a claw held just before the eye is too close
  // to see a whole human.
  float finalGrabDistance = 0.0f;

  bool IsMoveHand() const { return m_IsMoveHand; }

  void Start() override;
  void Update() override;

  void SetHand(Hand* hand);
  void Initialized(int32_t turn, int32_t scopedFOV);
  // Extra turns accepted in the more-chance offer.
  void MoreChance(int32_t turn);

  // The buttons' actions.
  void OnClickScope();
  void OnClickAttack();
  void Attack();

 private:
  InputScope* Aiming() const;
  void EnableAiming(bool enabled);
  Engine::Transform* Part() const;
  Engine::Routine ZoomIn();
  Engine::Routine ZoomOut();
  Engine::Routine SendHand(Engine::Vector3 target, Engine::Ref<Velora::Human> human);
  Engine::Routine Caging(Engine::Ref<Velora::Human> human, bool isWin);
  Engine::Routine GiveControlBack();
  void SlowMotion(Engine::Vector3 hitPoint, Velora::Human* human);
  void PinchZoom();
  void HintTimer();
  void SetFieldOfView(float fov);
  float FieldOfView() const;
};
