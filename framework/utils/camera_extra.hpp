// Fits a camera to the screen's shape: a screen narrower than the minimum reference still shows
// the reference's horizontal extent, and one wider than the maximum reference shows no more.
#pragma once

#include "engine/camera/camera.hpp"
#include "engine/core/behaviour.hpp"
#include "engine/math/math.hpp"
#include "framework/variables/variables.hpp"

namespace Quillmoor::Utils {

class CameraExtra : public Engine::Behaviour {
 public:
  bool keepMinHorizontalFov = false;
  Engine::Vector2 minReferenceAspect{9.0f, 16.0f};  // Width, height.
  bool keepMaxHorizontalFov = false;
  Engine::Vector2 maxReferenceAspect{9.0f, 16.0f};
  // Receives the fitted orthographic size.
  Engine::Ref<Variables::FloatVariable> cameraOrthoSize;

  float originalFov = 0.0f;
  float originalOrthoSize = 0.0f;
  Engine::Ref<Engine::Camera> cam;
  bool setup = false;

  void Awake() override;
  // Both fits the settings ask for, minimum first.
  void Apply();
  void KeepMinHorizontalFov();
  void KeepMaxHorizontalFov();

 private:
  void Setup();
  void Keep(float referenceAspect, bool maximum);
};

}  // namespace Quillmoor::Utils
