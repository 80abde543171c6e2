// Aiming by drag, and the pointer-driven variant.
#include "game/level/input_scope.hpp"

#include <cmath>

#include "engine/core/application.hpp"
#include "engine/core/time.hpp"
#include "engine/input/input.hpp"
#include "game/level/ui_manager.hpp"

using Engine::Quaternion;
using Engine::Vector3;

namespace {

Vector3 Positive(const Vector3& euler) {
  return {Engine::Mathf::Repeat(euler.x, 360.0f), Engine::Mathf::Repeat(euler.y, 360.0f),
          Engine::Mathf::Repeat(euler.z, 360.0f)};
}

// Slerps `current` toward the drag's target, then keeps pitch and yaw inside the limits with
// the roll at 0.
Quaternion Turn(const Quaternion& current, const Vector3& start, const Vector3& drag, float limitX,
                float limitY) {
  const Quaternion target = Quaternion::Euler(start.x + drag.x, start.y + drag.y, 0.0f);
  const Quaternion turned = Quaternion::Slerp(current, target, Engine::Time::DeltaTime() * 10.0f);
  const Vector3 e = turned.EulerAngles();
  const float pitch = Engine::Mathf::Clamp(InputScope::RoundAngle(e.x), -limitX, limitX);
  const float yaw = Engine::Mathf::Clamp(InputScope::RoundAngle(e.y), -limitY, limitY);
  return Quaternion::Euler(pitch, yaw, 0.0f);
}

}  // namespace

float InputScope::RoundAngle(float angle) {
  float a = std::fmod(angle, 360.0f);
  if (a > 180.0f) a -= 360.0f;
  if (a < -180.0f) a += 360.0f;
  return a;
}

Vector3 InputScope::DragToAngles(const Vector3& offset, float limitX, float limitY, float speed,
                                 int screenWidth, int screenHeight) {
  const int halfHeight = screenHeight / 2;
  const int halfWidth = screenWidth / 2;
  Vector3 r;
  if (halfHeight > 0) r.x = -(offset.y * limitX * speed) / static_cast<float>(halfHeight);
  if (halfWidth > 0) r.y = offset.x * limitY * speed / static_cast<float>(halfWidth);
  return r;
}

void InputScope::Start() {
  UIManager = GetComponentInParent<Velora::UIManager>(true);
}

void InputScope::SetLimitAngles(int limitX, int limitY) {
  limitAnglesX = static_cast<float>(limitX);
  limitAnglesY = static_cast<float>(limitY);
}

void InputScope::SetBeganPos() {
  if (const Engine::Finger* f = Engine::Input::GetFinger(0)) posOldMouse = f->screenPosition;
  if (Engine::Transform* cam = cameraMain.Get())
    rotationCamera = Positive(cam->GetLocalEulerAngles());
}

void InputScope::Update() {
  if (Engine::Input::GetTouchCount() > 1) {
    multiTouch = true;
    return;
  }
  Engine::Transform* cam = cameraMain.Get();
  const Engine::Finger* finger = Engine::Input::GetFinger(0);
  if (cam == nullptr || finger == nullptr) {
    pressSeen_ = false;
    return;
  }
  const Engine::TouchPhase phase = finger->GetPhase();
  if (Engine::Input::GetTouchCount() > 0 && phase == Engine::TouchPhase::Began) {
    posOldMouse = finger->screenPosition;
    rotationCamera = Positive(cam->GetLocalEulerAngles());
    pressSeen_ = true;
  }
  if (phase == Engine::TouchPhase::Ended || phase == Engine::TouchPhase::Canceled)
    pressSeen_ = false;
  if (phase != Engine::TouchPhase::Moved) return;
  // After a second finger the drag restarts where this finger and the camera are now; keeping
  // the old start angles would swing the camera back to where the first drag began.
  if (multiTouch || !pressSeen_) {
    SetBeganPos();
    multiTouch = false;
    pressSeen_ = true;
  }
  if (Velora::UIManager* ui = UIManager.Get())
    if (Engine::GameObject* tutorial = ui->IsActiveTutorial(); tutorial && tutorial->ActiveSelf())
      ui->SetTutorial();
  mouseOffset = Vector3(finger->screenPosition - posOldMouse);
  rotation = DragToAngles(mouseOffset, limitAnglesX, limitAnglesY, speedRotate,
                          Engine::Screen::Width(), Engine::Screen::Height());
  cam->SetLocalRotation(
      Turn(cam->GetLocalRotation(), rotationCamera, rotation, limitAnglesX, limitAnglesY));
}

namespace Velora {

void EventPoiter::OnPointerDown(Engine::PointerEventData&) {
  posOldMouse = Engine::Input::GetMousePosition();
  if (Engine::Transform* cam = cameraMain.Get()) rotationCamera = Positive(cam->GetEulerAngles());
  isRotate = true;
}

void EventPoiter::OnPointerUp(Engine::PointerEventData&) {
  isRotate = false;
}

void EventPoiter::Update() {
  if (!isRotate) return;
  Engine::Transform* cam = cameraMain.Get();
  if (cam == nullptr) return;
  mouseOffset = Engine::Input::GetMousePosition() - posOldMouse;
  mouseOffset.z = 0.0f;
  rotation = InputScope::DragToAngles(mouseOffset, limitAnglesX, limitAnglesY, speedRotate,
                                      Engine::Screen::Width(), Engine::Screen::Height());
  cam->SetRotation(Turn(cam->GetRotation(), rotationCamera, rotation, limitAnglesX, limitAnglesY));
}

}  // namespace Velora
