// The input handler's finger each frame and the joystick's camera-relative direction.
#include "framework/state_machine/inputs.hpp"

#include "engine/core/transform.hpp"
#include "framework/debug/quillog.hpp"

namespace Quillmoor::Inputs {

const std::vector<Engine::Finger>& FingerFilter::UpdateAndGetFingers() {
  fingers_.clear();
  for (const Engine::Finger& f : Engine::Input::GetFingers())
    if (!ignoreStartedOverGui || !f.startedOverUI) fingers_.push_back(f);
  return fingers_;
}

void InputHandler::Start() {
  if (Variables::InputHandlerDataVariable* v = inputHandlerDataVariable.Get())
    v->SetValue(data);
  else
    DebugUtils::Quillog::LogError("InputHandler on '" + GetName() +
                                  "' has no InputHandlerDataVariable to share its input through");
}

void InputHandler::Update() {
  data->Finger.reset();
  if (data->Stopped) return;
  fingers = use.UpdateAndGetFingers();
  if (!fingers.empty()) data->Finger = fingers.front();
}

void InputHandler::OnStopInput() {
  data->Stopped = true;
  data->Finger.reset();
}

void InputJoystick::GetInput() {
  if (Stop) {
    Direction = Engine::Vector3::Zero();
    return;
  }
  if ((Direction - Engine::Vector3::Zero()).SqrMagnitude() < 9.99999944e-11f) return;
  const Engine::Camera* camera = mainCamera.Get();
  if (camera == nullptr) camera = Engine::Camera::GetMain();
  if (camera == nullptr) return;
  const Engine::Transform* t = camera->GetTransform();
  Engine::Vector3 forward = t->Forward();
  forward.y = 0.0f;
  cameraForward = forward.Normalized();
  const Engine::Vector3 axes = Direction;
  Direction = t->Right() * axes.x + cameraForward * axes.y;
}

}  // namespace Quillmoor::Inputs
