// Touch input collectors: the input handler publishes this frame's driving finger through a
// shared InputHandlerData (its variable hands the one record to every reader), and the joystick
// turns two stick axes into a direction on the ground relative to a camera.
#pragma once

#include <vector>

#include "engine/camera/camera.hpp"
#include "engine/core/behaviour.hpp"
#include "engine/input/input.hpp"
#include "framework/core/entity.hpp"
#include "framework/variables/variables.hpp"

namespace Quillmoor::Inputs {

// Which fingers count: all of them, lifted ones of this frame included, except (by default)
// those that went down over the user interface.
class FingerFilter {
 public:
  bool ignoreStartedOverGui = true;

  // The fingers that pass, in the order they went down; valid until the next frame.
  const std::vector<Engine::Finger>& UpdateAndGetFingers();

 private:
  std::vector<Engine::Finger> fingers_;
};

class InputHandler : public Engine::Behaviour {
 public:
  Engine::Ref<Variables::InputHandlerDataVariable> inputHandlerDataVariable;
  Variables::InputHandlerDataPtr data = std::make_shared<Variables::InputHandlerData>();
  FingerFilter use;
  std::vector<Engine::Finger> fingers;

  // Before ordinary behaviours, so they read this frame's finger.
  int ExecutionOrder() const override { return Core::ExecutionOrder::Third; }
  // Hands the record to the variable.
  void Start() override;
  // Clears the finger; unless stopped, takes the first finger the filter passes.
  void Update() override;
  // Stops input for good.
  void OnStopInput();
};

class InputJoystick : public Engine::Behaviour {
 public:
  // Written by the owner as stick axes (x, y); GetInput turns it into a world direction.
  Engine::Vector3 Direction;
  bool Stop = false;
  Engine::Ref<Engine::Camera> mainCamera;
  Engine::Vector3 cameraForward;

  void Initialize() {}
  // Stopped: zero. A stick at rest stays at rest. Otherwise right * x + flat forward * y.
  void GetInput();
};

}  // namespace Quillmoor::Inputs
