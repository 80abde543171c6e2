// The assembly stage, once per slot: tap the hand's cover to open it, then drag each loose
// connector to the socket of its tag. The panel counts the connections; when all are in, the
// cover closes, the connect sound plays and Next leads to the route choice and marks the slot
// assembled.
#pragma once

#include <vector>

#include "engine/anim/animator.hpp"
#include "engine/core/behaviour.hpp"
#include "engine/input/event_system.hpp"
#include "engine/physics/physics.hpp"
#include "engine/ui/ui.hpp"

class ClickConnectHand;
class ConnectHandUI;
class DIYManager;

// The stage root; the model (HandConnect) is made under it.
class ConnectHandManager : public Engine::Behaviour {
 public:
  std::vector<Engine::Ref<ClickConnectHand>> clickConnectHands;
  // The first animator under the root: the cover's, with the triggers "Open" and "Close".
  Engine::Ref<Engine::Animator> animator;

  // Narrower screens than 16:9 set the stage back: z = (16/9 - width / height) / 3.
  void Start() override;
  // Gathers the connectors under the root (in hierarchy order) and the first animator.
  void Initialized();
  // Connectors in their sockets, and how many there are.
  int CurrentFinish() const;
  int valueFinish() const { return static_cast<int>(clickConnectHands.size()); }
  // Every connector is in (true for none).
  bool IsFinish() const;
  void PlayAnimStart();
  // "Close", then the guidance pointer goes to Next.
  void PlayAnimFinish();
};

// The assembly model of one hand type: where the guidance pointer goes.
class HandConnect : public Engine::Behaviour {
 public:
  Engine::Ref<Engine::Transform> m_TargetOpen;
  Engine::Ref<Engine::Transform> m_TargetStartConnect;
  Engine::Ref<Engine::Transform> m_TargetEndConnect;

  Engine::Transform* TargetOpen() const { return m_TargetOpen.Get(); }
  Engine::Transform* TargetStartConnect() const { return m_TargetStartConnect.Get(); }
  Engine::Transform* TargetEndConnect() const { return m_TargetEndConnect.Get(); }
};

// The tap target on the cover: the first press opens it, later ones do nothing.
class OpenConnectHand : public Engine::Behaviour, public Engine::IColliderPointerHandler {
 public:
  bool isOpen = false;

  void OnColliderPress(const Engine::PointerEventData& data) override;
};

// One connector: its moving end follows the finger over whatever the camera's ray meets and snaps
// into the first object tagged `tagObject` it passes; released anywhere else it goes back.
class ClickConnectHand : public Engine::Behaviour,
                         public Engine::IColliderPointerHandler,
                         public Engine::ITriggerHandler,
                         public Engine::ICollisionHandler {
 public:
  Engine::Ref<Engine::Transform> start;  // The rest point.
  Engine::Ref<Engine::Transform> end;    // The end the player drags.
  std::string tagObject;                 // The socket's tag.
  bool isFinish = false;

  void OnColliderDrag(const Engine::PointerEventData& data) override;
  void OnColliderRelease(const Engine::PointerEventData& data) override;
  void OnTriggerEnter(Engine::Collider& other) override;
  void OnCollisionEnter(const Engine::Collision& collision) override;

 private:
  // The contact path: another collider with this object's own tag takes it, without the
  // progress or the finish.
  void Touch(Engine::Collider& other);
};

class ConnectHandUI : public Engine::Behaviour {
 public:
  Engine::Ref<Engine::Image> m_Process;
  Engine::Ref<Engine::Button> btn_Next;  // Hidden at first.

  // The bar at current / max, and Next once all are in.
  void SetProcess(int currentValue, int maxValue);
  // Ends the stage when the assembly is complete; the click sound in every case.
  void OnClickBtnNext();
  Engine::Transform* BtnNext() const;
};
