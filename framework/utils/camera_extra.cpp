// Camera fitting to the screen's shape.
#include "framework/utils/camera_extra.hpp"

#include <cmath>

#include "engine/core/game_object.hpp"

namespace Quillmoor::Utils {

void CameraExtra::Awake() {
  cam = GetComponent<Engine::Camera>();
  Setup();
  Apply();
}

void CameraExtra::Setup() {
  if (setup) return;
  Engine::Camera* c = cam.Get();
  if (c == nullptr) return;
  originalFov = c->GetFieldOfView();
  originalOrthoSize = c->GetOrthographicSize();
  setup = true;
}

void CameraExtra::Apply() {
  if (keepMinHorizontalFov) KeepMinHorizontalFov();
  if (keepMaxHorizontalFov) KeepMaxHorizontalFov();
}

void CameraExtra::KeepMinHorizontalFov() {
  if (minReferenceAspect.y != 0.0f) Keep(minReferenceAspect.x / minReferenceAspect.y, false);
}

void CameraExtra::KeepMaxHorizontalFov() {
  if (maxReferenceAspect.y != 0.0f) Keep(maxReferenceAspect.x / maxReferenceAspect.y, true);
}

void CameraExtra::Keep(float reference, bool maximum) {
  Engine::Camera* c = cam.Get();
  if (c == nullptr) return;
  Setup();
  float aspect = c->GetAspect();
  if (!(aspect > 0.0f)) return;
  if (maximum ? !(aspect > reference) : !(aspect < reference)) return;
  if (c->IsOrthographic()) {
    float size = originalOrthoSize * reference / aspect;
    c->SetOrthographicSize(size);
    if (Variables::FloatVariable* v = cameraOrthoSize.Get()) v->SetValue(size);
  } else {
    constexpr float kDeg2Rad = Engine::Mathf::Deg2Rad;
    float horizontal = 2.0f * std::atan(std::tan(originalFov * kDeg2Rad / 2.0f) * reference);
    c->SetFieldOfView(2.0f * std::atan(std::tan(horizontal / 2.0f) / aspect) *
                      Engine::Mathf::Rad2Deg);
  }
}

}  // namespace Quillmoor::Utils
